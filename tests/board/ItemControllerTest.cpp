/*
 * Places single items on a simulated merge board and checks how status, time, taps and events
 * change them. The fixture puts a record or an id on a cell, hw.Advance and hw.Step move simulated
 * time, and the checks compare the controller, its record, the list g->IIDOnBoard, the cell and
 * the bus messages, which have to agree after a change. Tests that count messages clear
 * bus.received just before the action, so set-up traffic is left out. Tests that tap advance 0.6
 * seconds first.
 */
#include "board/ItemSourceController.h"
#include "engine/Log.h"
#include "tests/board/BoardFixture.h"

namespace {
bool Shown(ItemController* item, ITEM_EFFECT e) { return item->EffectItemController->IsActive(e); }
}  // namespace

// The expected values hold right after placing, before any time passes. Point(0, y++) gives the
// rows cells (0,0) to (0,4), so no case lands on another's item.
TEST_F(BoardTest, SetUpFollowsTheStatus) {
  struct Case {
    ITEM_STATUS status;
    bool iconShown;
    bool overlay;
    // A null pointer skips the material check, as for the two sealed statuses, whose icon is
    // hidden. An empty string is still compared.
    const char* material;
    const char* animatorState;
    bool ticks;
  };
  const Case cases[] = {
      {ITEM_STATUS::NONE, true, false, "", "Default", false},
      {ITEM_STATUS::DOUBLE_BUBBLE, true, true, "", "ItemBubble", true},
      {ITEM_STATUS::COBWEBBED, true, true, "Gray", "Default", false},
      {ITEM_STATUS::SEAL_CARTON, false, true, nullptr, "Default", false},
      {ITEM_STATUS::SEAL_TO_NONE, false, true, nullptr, "Default", false},
  };
  int y = 0;
  for (const auto& c : cases) {
    auto rec = std::make_shared<IngameItemData>("101_1_4", Point(0, y++));
    rec->ITEM_STATUS = c.status;
    // The fresh stamp matters for the bubble row: with a stamp 59 seconds old, the item would turn
    // into coins instead of keeping its bubble look.
    rec->BubbleTimeStamp = Now();
    ItemController* item = Place(rec);
    SCOPED_TRACE(static_cast<int>(c.status));
    ASSERT_NE(item, nullptr);
    engine::GameObject* icon = item->Icon.Get();
    EXPECT_EQ(icon->ActiveSelf(), c.iconShown);
    EXPECT_EQ(Shown(item, ITEM_EFFECT::goImgEffect), c.overlay);
    if (c.material) {
      EXPECT_EQ(ItemVisuals::GetMaterial(icon), c.material);
    }
    if (c.iconShown) {
      EXPECT_EQ(ItemVisuals::GetSprite(icon), "icon_101_1_4");
    }
    EXPECT_EQ(item->EffectItemController->animator, c.animatorState);
    EXPECT_EQ(item->IsSubscribedToClock(), c.ticks);
    if (c.overlay) {
      // Only the presence of a sprite is checked, because the name depends on the status and a
      // carton may use one of several.
      std::string overlay = ItemVisuals::GetSprite(item->EffectItemController->GetEffect(ITEM_EFFECT::goImgEffect));
      EXPECT_FALSE(overlay.empty());
    }
    EXPECT_EQ(item->CanSwap(), c.status == ITEM_STATUS::NONE || c.status == ITEM_STATUS::DOUBLE_BUBBLE);
    EXPECT_FALSE(item->CanMove()) << "not while it glides into its cell";
  }
}

// The loop fills cells row by row, seven to a row, alternating the two sealed statuses. For i = 8
// the cell is (1,1) and the status SEAL_TO_NONE; for i = 9 it is (1,2) and SEAL_CARTON. Which
// carton is drawn is left open, so the check accepts each of the three names.
TEST_F(BoardTest, SealedCartonsDrawOneOfThreeCartons) {
  for (int i = 0; i < 20; ++i) {
    auto rec = std::make_shared<IngameItemData>("101_1_1", Point(i / 7, i % 7));
    rec->ITEM_STATUS = i % 2 ? ITEM_STATUS::SEAL_CARTON : ITEM_STATUS::SEAL_TO_NONE;
    ItemController* item = Place(rec);
    std::string s = ItemVisuals::GetSprite(item->EffectItemController->GetEffect(ITEM_EFFECT::goImgEffect));
    EXPECT_TRUE(s == "status_carton_1" || s == "status_carton_2" || s == "status_carton_3") << s;
  }
}

TEST_F(BoardTest, MarkersOfTheRow) {
  // The last part of an id is the level, so this is level 10 of its row and has to carry the max
  // marker, while level 5 of the same row must not.
  ItemController* top = Spawn("101_1_10", 0, 0);
  ItemController* mid = Spawn("101_1_5", 0, 1);
  EXPECT_TRUE(Shown(top, ITEM_EFFECT::goMax));
  EXPECT_TRUE(top->IsMaxLevel());
  EXPECT_FALSE(Shown(mid, ITEM_EFFECT::goMax));
  EXPECT_FALSE(mid->IsMaxLevel());
  // A closed chest shows its open markers only while no chest is opening.
  ItemController* chest = Spawn("61_6_1", 1, 0);
  EXPECT_TRUE(Shown(chest, ITEM_EFFECT::goCanOpen));
  EXPECT_TRUE(Shown(chest, ITEM_EFFECT::goOpenMe));
  // This id matches no item on the board, so a value naming a different chest is enough to hide
  // the markers. It is set before the second spawn because the markers are read straight after
  // set-up.
  g->CurrentUnlockChest = "some-other-chest";
  ItemController* second = Spawn("61_6_1", 1, 1);
  EXPECT_FALSE(Shown(second, ITEM_EFFECT::goCanOpen));
  EXPECT_FALSE(Shown(second, ITEM_EFFECT::goOpenMe));
}

TEST_F(BoardTest, TimedItemStartsOpeningWhenFirstSetUp) {
  // Taken before the spawn, so the stamp written during set-up can be equal or later but not
  // earlier.
  double before = Now();
  ItemController* cooker = Spawn("91_9_1", 2, 2);
  auto rec = cooker->GetIngameItemData();
  EXPECT_EQ(rec->UnlockStart, 1);
  EXPECT_GE(rec->DropItemTimeStamp, before);
  EXPECT_TRUE(cooker->IsSubscribedToClock());
  EXPECT_TRUE(cooker->ItemSourceController);
  // While it opens, the clock shows the part elapsed.
  hw.Advance(150.5);
  // Half a clock after 150.5 seconds means a full opening of about 300 seconds. The tolerance of
  // 0.02 then allows about six seconds either way.
  EXPECT_NEAR(cooker->EffectItemController->ClockFill(), 0.5, 0.02);
}

TEST_F(BoardTest, BubbleBurstsIntoCoins59SecondsAfterItsStamp) {
  auto rec = std::make_shared<IngameItemData>("101_1_4", Point(4, 4));
  rec->ITEM_STATUS = ITEM_STATUS::DOUBLE_BUBBLE;
  rec->BubbleTimeStamp = Now();
  ItemController* item = Place(rec);
  hw.Advance(57.5);
  EXPECT_EQ(item->GetIngameItemData(), rec);
  EXPECT_EQ(rec->ITEM_STATUS, ITEM_STATUS::DOUBLE_BUBBLE);
  bus.received.clear();
  hw.Advance(2.0);
  auto now = item->GetIngameItemData();
  EXPECT_EQ(now->ID, "204_4_3");
  EXPECT_EQ(now->ITEM_STATUS, ITEM_STATUS::NONE);
  // The coins get a new record that takes over the old one's cell and its place in the board list.
  // The list stays at one entry, so the old record was replaced rather than kept beside the new
  // one.
  EXPECT_EQ(now->Point, Point(4, 4));
  ASSERT_EQ(g->IIDOnBoard.size(), 1u);
  EXPECT_EQ(g->IIDOnBoard[0], now);
  // The controller survives the burst and only its record is exchanged. Code that keeps a record
  // pointer across a burst holds the old item, so read it again through GetIngameItemData.
  EXPECT_EQ(Cell(4, 4)->GetIItem(), static_cast<IItem*>(item));
  EXPECT_EQ(bus.Count(PimMessageType::OnItemOnBoardChange), 1);
  EXPECT_FALSE(item->IsSubscribedToClock());
}

TEST_F(BoardTest, BubbleDoesNotBurstWhileItsAdPlays) {
  auto rec = std::make_shared<IngameItemData>("209_4_1", Point(4, 4));
  rec->ITEM_STATUS = ITEM_STATUS::DOUBLE_BUBBLE;
  rec->BubbleTimeStamp = Now();
  ItemController* item = Place(rec);
  // The guard is static, shared by all controllers. It is closed by hand here, so the last check
  // can only pass if the burst opens it again.
  ItemController::canAddBubble209_4_1 = false;
  item->SetWatchingAdsBubble(true);
  // 61 seconds is past the 59 second limit, so only the ad flag holds the burst back. Once the
  // flag is cleared, the overdue burst follows within 1.1 seconds, without a new 59 second wait.
  hw.Advance(61);
  EXPECT_EQ(item->GetIngameItemData()->ID, "209_4_1");
  item->SetWatchingAdsBubble(false);
  hw.Advance(1.1);
  EXPECT_EQ(item->GetIngameItemData()->ID, "204_4_3");
  EXPECT_TRUE(ItemController::canAddBubble209_4_1) << "its burst frees the time-skip bubble guard";
}

TEST_F(BoardTest, ExpiredBubbleShowsAsCoinsAtSetUp) {
  auto rec = std::make_shared<IngameItemData>("101_1_4", Point(1, 1));
  rec->ITEM_STATUS = ITEM_STATUS::DOUBLE_BUBBLE;
  // Exactly 59 seconds counts as expired, so the limit is inclusive.
  rec->BubbleTimeStamp = Now() - 59;
  // The record is already listed when it is placed. The size check below also proves that placing
  // it does not list it twice.
  g->IIDOnBoard.push_back(rec);
  ItemController* item = Place(rec);
  hw.Step();
  EXPECT_EQ(item->GetIngameItemData()->ID, "204_4_3");
  ASSERT_EQ(g->IIDOnBoard.size(), 1u);
  EXPECT_EQ(g->IIDOnBoard[0]->ID, "204_4_3");
}

// Each row gives the expected gains, not balances, because the balances carry over from row to
// row. For 204_4_3 only gold changes, by 8. The row 27_4_1 gains none of the five, yet the item
// must still be used up.
TEST_F(BoardTest, ConsumablesGrantByTheAmountTables) {
  struct Case {
    const char* id;
    int gold, gem, energy, slots, collect;
  };
  const Case cases[] = {
      {"204_4_1", 1, 0, 0, 0, 0},   {"204_4_3", 8, 0, 0, 0, 0},  {"204_4_6", 120, 0, 0, 0, 0},
      {"206_4_1", 0, 1, 0, 0, 0},   {"206_4_4", 0, 16, 0, 0, 0}, {"202_4_2", 0, 0, 6, 0, 0},
      {"202_4_5", 0, 0, 100, 0, 0}, {"211_4_1", 0, 0, 0, 1, 0},  {"2001_4_3", 0, 0, 0, 0, 7},
      {"2004_4_5", 0, 0, 0, 0, 32}, {"27_4_1", 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    int gold = dc->Gold(), gem = dc->Gem(), energy = dc->Energy();
    int slots = g->InventorySlot, bought = g->InventorySlotBought, points = g->LiveopsData.CollectPoint;
    ItemController* item = Spawn(c.id, 4, 3);
    hw.Advance(0.6);
    bus.received.clear();
    item->OnPointerClick();
    EXPECT_EQ(dc->Gold(), gold) << "a first tap only selects";
    // The second tap on the selected item uses it. All gains, the removal and the messages are
    // expected at once, without a step in between.
    item->OnPointerClick();
    EXPECT_EQ(dc->Gold(), gold + c.gold);
    EXPECT_EQ(dc->Gem(), gem + c.gem);
    EXPECT_EQ(dc->Energy(), energy + c.energy);
    EXPECT_EQ(g->InventorySlot, slots + c.slots);
    EXPECT_EQ(g->InventorySlotBought, bought + c.slots);
    EXPECT_EQ(g->LiveopsData.CollectPoint, points + c.collect);
    EXPECT_EQ(bus.Count(PimMessageType::OnUpdateInventory), c.slots > 0 ? 1 : 0);
    EXPECT_EQ(bus.Count(PimMessageType::OnItemOnBoardChange), 1) << "a used consumable leaves the board";
    EXPECT_TRUE(g->IIDOnBoard.empty());
    EXPECT_TRUE(Cell(4, 3)->IsEmptyHolder());
    // A used item must also give up the selection, or the board would go on pointing at an item
    // that has left it.
    EXPECT_EQ(board->CurrentSelectedItem.Get(), nullptr);
  }
}

TEST_F(BoardTest, UnlimitedEnergyItemStartsASpan) {
  ItemController* item = Spawn("210_4_6", 4, 3);
  hw.Advance(0.6);
  item->OnPointerClick();
  item->OnPointerClick();
  hw.Advance(1.5);
  EXPECT_TRUE(dc->IsInfinityEnergy);
  // The duration is read 1.5 seconds into the span and must still be 7200, so it holds the full
  // length rather than the time left.
  EXPECT_EQ(g->InfinityEnergyDuration, 7200);
}

TEST_F(BoardTest, TimeSkipMovesOpeningClocksOn) {
  ItemController* cooker = Spawn("91_9_1", 2, 2);
  double stamp = cooker->GetIngameItemData()->DropItemTimeStamp;
  ItemController* skip = Spawn("209_4_2", 4, 3);
  hw.Advance(0.6);
  skip->OnPointerClick();
  skip->OnPointerClick();
  // Elapsed time is measured from the stamp, so moving the stamp 60 seconds back makes the opening
  // 60 seconds further along. The comparison is with the stored stamp, so the 0.6 seconds that
  // passed do not enter into it.
  EXPECT_DOUBLE_EQ(cooker->GetIngameItemData()->DropItemTimeStamp, stamp - 60);
  EXPECT_TRUE(Shown(cooker, ITEM_EFFECT::effUseTimeSkip));
  hw.Advance(0.6);
  EXPECT_FALSE(Shown(cooker, ITEM_EFFECT::effUseTimeSkip));
  EXPECT_EQ(board->GetItemControllerByItemID("209_4_2", ITEM_STATUS::NONE), nullptr);
}

// The id is a coin item that a second tap would use up if it were plain, so unchanged gold shows
// that the bubble status blocks the use.
TEST_F(BoardTest, BubbleTapsSelectButNeverUse) {
  auto rec = std::make_shared<IngameItemData>("204_4_2", Point(3, 3));
  rec->ITEM_STATUS = ITEM_STATUS::DOUBLE_BUBBLE;
  rec->BubbleTimeStamp = Now();
  ItemController* item = Place(rec);
  hw.Advance(0.6);
  int gold = dc->Gold();
  item->OnPointerClick();
  EXPECT_EQ(board->CurrentSelectedItem.Get(), static_cast<IItem*>(item));
  item->OnPointerClick();
  EXPECT_EQ(dc->Gold(), gold);
  EXPECT_EQ(g->IIDOnBoard.size(), 1u);
}

TEST_F(BoardTest, SealedItemsIgnoreTaps) {
  ItemController* item = Spawn("204_4_2", 3, 3, ITEM_STATUS::SEAL_CARTON);
  hw.Advance(0.6);
  item->OnPointerClick();
  EXPECT_EQ(board->CurrentSelectedItem.Get(), nullptr);
}

// Covers a chest and a timed item with one, zero and negative charges. Zero and negative both
// refuse the drop but leave different boards: at 0 the record is gone, at -1 or -2 it stays with
// its count unchanged.
TEST_F(BoardTest, EmptiedChestOrTimedItemRefusesTaps) {
  struct Case {
    const char* id;
    int charges;
    bool drops;
  };
  const Case cases[] = {{"61_6_1", 1, true},  {"61_6_1", 0, false}, {"61_6_1", -1, false},
                        {"91_9_1", 1, true},  {"91_9_1", 0, false}, {"91_9_1", -2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " with " + std::to_string(c.charges));
    bool asked = false;
    // The listener captures the local flag by reference, so it has to be removed before this pass
    // of the loop ends. The flag is only ever raised, so later log lines cannot undo a match.
    int listener = engine::Log::AddListener([&](engine::LogLevel, const std::string& m) {
      asked |= m.find("DropItemWhenClick") != std::string::npos;
    });
    g->IIDOnBoard.clear();
    dc->GetCollectibleById(DataController::ID_ENERGY).amount = 10;  // a timed item's tap costs one
    auto rec = std::make_shared<IngameItemData>(c.id, Point(4, 3));
    // A fresh timed item gets 1 when its opening starts; with 2 here, a charged item's taps reach
    // the drop.
    rec->UnlockStart = 2;
    rec->CurrentItemCandrop = c.charges;
    ItemController* chest = Place(rec);
    hw.Advance(0.6);
    chest->OnPointerClick();
    chest->OnPointerClick();
    engine::Log::RemoveListener(listener);
    // A charged one goes on to its drop; an emptied one drops nothing and keeps its count
    // (one of exactly 0 charges has already followed its DropItemLastID at set-up).
    bool dropped = false;
    // The list was cleared and the chest stands on (4,3), so a record on another cell is a drop.
    for (const auto& r : g->IIDOnBoard) dropped |= r->Point != Point(4, 3);
    EXPECT_EQ(asked || dropped, c.drops);
    if (!c.drops) {
      EXPECT_EQ(rec->CurrentItemCandrop, c.charges);
      EXPECT_EQ(g->IIDOnBoard.size(), c.charges == 0 ? 0u : 1u);
    }
    // Frees cell (4,3) for the next case; the step then lets the frame finish.
    board->DestroyItem(rec);
    hw.Step();
  }
}

TEST_F(BoardTest, EmptiedDropperThatVanishesTellsTheBoard) {
  ItemController* jar = Spawn("71_7_1", 4, 3);
  auto rec = jar->GetIngameItemData();
  rec->CurrentItemCandrop = 0;
  bus.received.clear();
  // The count is set to zero after set-up, so this call has to notice it. Removal is immediate:
  // list, cell and message are checked without a step.
  jar->CheckCanDropItem();
  EXPECT_TRUE(g->IIDOnBoard.empty());
  EXPECT_TRUE(Cell(4, 3)->IsEmptyHolder());
  EXPECT_EQ(bus.Count(PimMessageType::OnItemOnBoardChange), 1);
}

TEST_F(BoardTest, EmptiedDropperTurnsIntoItsLastItem) {
  // A chest row whose emptied form is another item (the shipped chests vanish).
  ItemController* item = Spawn("101_1_1", 4, 3);
  auto old = item->GetIngameItemData();
  bus.received.clear();
  // Until the frame ends the item still answers with its old record, so code running later in the
  // same frame sees the old id. The step then swaps the record, the list entry and the icon, and
  // writes the main save.
  item->Change2OtherItem("105_1_2", true);
  EXPECT_EQ(item->GetIngameItemData(), old) << "the change waits for the end of the frame";
  hw.Step();
  auto fresh = item->GetIngameItemData();
  EXPECT_EQ(fresh->ID, "105_1_2");
  EXPECT_EQ(fresh->Point, Point(4, 3));
  ASSERT_EQ(g->IIDOnBoard.size(), 1u);
  EXPECT_EQ(g->IIDOnBoard[0], fresh);
  EXPECT_EQ(bus.Count(PimMessageType::OnItemOnBoardChange), 1);
  EXPECT_TRUE(MainSaveExists());
  EXPECT_EQ(ItemVisuals::GetSprite(item->Icon.Get()), "icon_105_1_2");
}

TEST_F(BoardTest, EndOfAnEventTakesItsTokensOff) {
  Spawn("2002_4_1", 0, 0);
  Spawn("5001_4_2", 0, 1);
  Spawn("101_1_1", 0, 2);
  // The handler is called on all items and each decides for itself: the 2002 token goes with the
  // collect event, the 5001 token with the ranking event, and the plain item survives both.
  for (IItem* i : board->LiveItems()) i->OnEndEventCollect();
  EXPECT_EQ(g->IIDOnBoard.size(), 2u);
  for (IItem* i : board->LiveItems()) i->OnEndEventRanking();
  ASSERT_EQ(g->IIDOnBoard.size(), 1u);
  EXPECT_EQ(g->IIDOnBoard[0]->ID, "101_1_1");
}

TEST_F(BoardTest, RemovedItemsLeaveTheClock) {
  auto rec = std::make_shared<IngameItemData>("101_1_4", Point(4, 4));
  rec->ITEM_STATUS = ITEM_STATUS::DOUBLE_BUBBLE;
  rec->BubbleTimeStamp = Now();
  ItemController* item = Place(rec);
  int subscribed = timer->TimerCount();
  board->DestroyItem(rec);
  // DestroyItem itself unsubscribes, without waiting for a frame, so a later clock pass cannot
  // reach the removed item.
  EXPECT_EQ(timer->TimerCount(), subscribed - 1);
  EXPECT_FALSE(item->IsSubscribedToClock());
}

TEST_F(BoardTest, TaskMarksFollowTheCurrentTasks) {
  auto task = std::make_shared<GameTask>();
  task->TaskID = "0_1_1";
  task->CompleteCondition = {KeyValue("101_1_3", "1")};
  // The task is listed before the spawns because marks are set during set-up. One 101_1_3 meets
  // the condition's amount of 1, so the task also counts as complete.
  dc->ListGameCurrentTasks.push_back(task);
  ItemController* wanted = Spawn("101_1_3", 0, 0);
  ItemController* other = Spawn("101_1_2", 0, 1);
  EXPECT_TRUE(wanted->TaskRequired());
  EXPECT_TRUE(wanted->bTaskComplete);
  EXPECT_FALSE(wanted->DailyGameTaskRequired());
  EXPECT_FALSE(other->TaskRequired());
  // Marks follow a task change on the next pass over the board.
  dc->ListGameCurrentTasks.clear();
  board->CheckItemOnBoardTask();
  EXPECT_FALSE(wanted->TaskRequired());
  // Items that are not plain (a bubble) are not marked.
  dc->ListGameCurrentTasks.push_back(task);
  ItemController* bubble = Spawn("101_1_3", 0, 2, ITEM_STATUS::DOUBLE_BUBBLE);
  EXPECT_FALSE(bubble->TaskRequired());
}

TEST_F(BoardTest, SlotContainerTakesItsItemAndFollowsItsRecipe) {
  ItemController* basket = Spawn("81_8_1", 4, 3);
  ItemController* cupcake = Spawn("105_1_3", 4, 4);
  ItemController* cookie = Spawn("105_1_2", 4, 5);
  ASSERT_NE(basket->itemType8Config, nullptr);
  // The result is the index of the slot that would take the item, or -1 for a refusal. Since 0 is
  // a valid slot, it must not be tested as a boolean.
  EXPECT_EQ(basket->CanDropIntoType8("105_1_2"), -1);
  EXPECT_EQ(cupcake->CanDropIntoType8("105_1_3"), -1) << "only a container takes items";
  EXPECT_EQ(basket->CanDropIntoType8("105_1_3"), 0);
  hw.Step();
  bus.received.clear();
  // The drop call gets only a slot index, so the cupcake is first parented to the basket's cell,
  // as when a player releases it there.
  cupcake->SetPlaceHolderParent(Cell(4, 3));
  cupcake->OnDropIntoItemType8(0);
  EXPECT_EQ(bus.Count(PimMessageType::OnItemOnBoardChange), 1) << "the taken item's removal is announced";
  EXPECT_TRUE(Cell(4, 4)->IsEmptyHolder());
  EXPECT_EQ(basket->GetIngameItemData()->Type8SlotIDs, (std::vector<std::string>{"105_1_3", "", ""}));
  EXPECT_EQ(basket->CanDropIntoType8("105_1_3"), -1) << "the slot is full";
  hw.Step();  // the recipe turns the basket into its target at the end of the frame
  EXPECT_EQ(basket->GetIngameItemData()->ID, "61_6_2");
  EXPECT_EQ(bus.Count(PimMessageType::OnItemOnBoardChange), 2);
  EXPECT_TRUE(MainSaveExists());
  std::vector<std::string> ids;
  for (const auto& r : g->IIDOnBoard) ids.push_back(r->ID);
  // The order shows that the basket's record was not overwritten in place: the basket was spawned
  // first, but its replacement stands behind the cookie.
  EXPECT_EQ(ids, (std::vector<std::string>{"105_1_2", "61_6_2"}));
  (void)cookie;
}

TEST_F(BoardTest, SlotContainerInABubbleTakesNothing) {
  auto rec = std::make_shared<IngameItemData>("81_8_1", Point(4, 3));
  rec->ITEM_STATUS = ITEM_STATUS::DOUBLE_BUBBLE;
  rec->BubbleTimeStamp = Now();
  ItemController* basket = Place(rec);
  // A plain basket answers 0 for this same id, so the bubble status alone causes the refusal.
  EXPECT_EQ(basket->CanDropIntoType8("105_1_3"), -1);
}
