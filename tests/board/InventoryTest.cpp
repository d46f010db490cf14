// The inventory: items dragged onto the button beside the board, the panel's cells, taking
// items back, new-slot marks and slot purchases.
#include "engine/Localization.h"
#include "engine/ui/Graphic.h"
#include "shop/StarterPackIcon.h"
#include "tests/board/MergeSceneFixture.h"

namespace {
// The label reads stored/slots, for example "1/3" for one item in three slots. The pointer is
// handed out unchecked, so a scene without the label stops the run instead of failing one
// expectation.
engine::Text* SlotText(InventoryHolder* h) { return h->txtSlot.Get(); }
}  // namespace

TEST_F(MergeSceneUiTest, DraggingAnItemOntoTheButtonStoresIt) {
  auto rec = RecordAt(3, 3);
  ASSERT_EQ(rec->ID, "101_1_2");
  EXPECT_EQ(SlotText(inventory)->text, "0/3");
  DragToInventory(3, 3);
  // This has to be an assertion, because the next line indexes element 0. Comparing that element
  // with rec then shows that the board's own record moved over, not a copy with equal fields.
  ASSERT_EQ(g->IIDInInventory.size(), 1u);
  EXPECT_EQ(g->IIDInInventory[0], rec);
  // A stored record carries the point (999, 999), which is no cell of the board. The tests below
  // build their stored records with the same point.
  EXPECT_EQ(rec->Point, Point(999, 999));
  // Exact equality holds only while the clock stands where the drop left it, so this check must
  // stay ahead of the hw.Advance further down.
  EXPECT_DOUBLE_EQ(rec->InInventoryTimeStamp, timer->GetUnixTimeStampNow(false));
  EXPECT_EQ(RecordAt(3, 3), nullptr);
  EXPECT_TRUE(board->GetItemHolder(Point(3, 3))->IsEmptyHolder());
  EXPECT_TRUE(inventory->effect->ActiveSelf());
  EXPECT_EQ(SlotText(inventory)->text, "1/3");
  // The whole list is compared, so an extra message or a changed order fails here. The tutorial
  // message is not in it yet, because it is sent only once time moves on.
  EXPECT_EQ(bus.Types(), (std::vector<PimMessageType>{PimMessageType::OnUpdateInventory, PimMessageType::OnItemSpawned,
                                                      PimMessageType::OnItemOnBoardChange}));
  // The tutorial step's message follows the accept effect.
  hw.Advance(0.6);
  EXPECT_FALSE(inventory->effect->ActiveSelf());
  EXPECT_EQ(Count(PimMessageType::OnTutorial20000000), 1);
  EXPECT_FALSE(board->CurrentMoveItem);
}

TEST_F(MergeSceneUiTest, AFullInventoryRefusesAndTheItemGoesBackToItsOwnCell) {
  // Three records fill the three slots a new inventory starts with. They go straight into the data
  // controller, so no drag messages or effects precede the drag under test.
  for (int i = 0; i < 3; ++i) dc->AddItemInventory(std::make_shared<IngameItemData>("101_1_1", Point(999, 999)));
  auto rec = RecordAt(3, 3);
  // The item at (8, 1) is noted before the drag, so the last check can tell that the refused item
  // did not push it out of its cell.
  auto bottom = RecordAt(8, 1);
  DragToInventory(3, 3);
  hw.Advance(0.7);
  EXPECT_EQ(g->IIDInInventory.size(), 3u);
  EXPECT_EQ(Toast(), engine::Localization::Text("noti_inventory_full"));
  // The tutorial step's message is sent for a refused drop as well, so it cannot be read as a sign
  // that the item was stored.
  EXPECT_EQ(Count(PimMessageType::OnTutorial20000000), 1);
  EXPECT_EQ(rec->Point, Point(3, 3)) << "back home, not into the last cell the drag crossed";
  EXPECT_EQ(board->GetItemHolder(Point(3, 3))->GetIItem()->GetIngameItemData(), rec);
  EXPECT_EQ(RecordAt(8, 1), bottom);
}

// One row of the drop table. A row with stored set expects the drop to be accepted, so not each
// case is a refusal.
struct RefusedCase {
  const char* name;
  const char* id;
  ITEM_STATUS status;
  // With 1 the chest has begun to open, and the test then stamps its start time too. With 0 the
  // chest is still closed.
  int unlockStart;
  bool stored;
  int messages;       // OnTutorial20000000 sent
  const char* toast;  // "" for none
};

class InventoryDropCases : public MergeSceneUiTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(InventoryDropCases, OnlyPlainItemsAreStored) {
  const RefusedCase& c = GetParam();
  IHolder* cell = board->GetItemHolder(Point(7, 3));
  // The item is spawned into this cell and must return to it after a refusal, so the cell has to
  // start out empty.
  ASSERT_TRUE(cell->IsEmptyHolder());
  auto rec = std::make_shared<IngameItemData>(c.id, Point(7, 3));
  rec->ITEM_STATUS = c.status;
  rec->UnlockStart = c.unlockStart;
  // A bubble and an opening chest get the current time as their start. Each is therefore fresh
  // when dragged, not one that seems to have been running since time zero.
  if (c.status == ITEM_STATUS::DOUBLE_BUBBLE) rec->BubbleTimeStamp = timer->GetUnixTimeStampNow(false);
  if (c.unlockStart == 1) rec->DropItemTimeStamp = timer->GetUnixTimeStampNow(false);
  board->SpawnItemController(rec, cell, cell->GetPosition());
  hw.Advance(0.7);
  // Spawning may send messages of its own. Clearing them here leaves only what the drag causes to
  // be counted.
  bus.received.clear();
  DragToInventory(7, 3);
  // The toast is read right after the drop, before time moves on. The messages and the item's
  // return are checked after the wait.
  const std::string toast = Toast();
  hw.Advance(0.7);
  EXPECT_EQ(g->IIDInInventory.size(), c.stored ? 1u : 0u);
  EXPECT_EQ(Count(PimMessageType::OnTutorial20000000), c.messages);
  // The toast shows the English text of its key.
  EXPECT_EQ(toast, *c.toast ? engine::Localization::Text(c.toast) : std::string());
  if (!c.stored) {
    EXPECT_EQ(rec->Point, Point(7, 3));
    EXPECT_EQ(board->GetItemHolder(Point(7, 3))->GetIItem()->GetIngameItemData(), rec);
  }
}

// The two chest rows differ only in unlockStart: 61_6_1 is refused with a toast at 1 and stored at
// 0. The bubble is refused without a toast but still sends the tutorial message. Each name becomes
// part of the test's name, so it must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Items, InventoryDropCases,
    ::testing::Values(RefusedCase{"CobwebIsNotEvenDragged", "101_1_1", ITEM_STATUS::COBWEBBED, 0, false, 0, ""},
                      RefusedCase{"Bubble", "101_1_1", ITEM_STATUS::DOUBLE_BUBBLE, 0, false, 1, ""},
                      RefusedCase{"BoardSwitch", "901_10_1", ITEM_STATUS::NONE, 0, false, 0, ""},
                      RefusedCase{"OpeningChest", "61_6_1", ITEM_STATUS::NONE, 1, false, 0, "noti_cant_put_into_inventory"},
                      RefusedCase{"ClosedChest", "61_6_1", ITEM_STATUS::NONE, 0, true, 1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MergeSceneUiTest, ThePanelShowsStoredEmptyAndPurchaseCellsAndTakesItemsBack) {
  auto a = std::make_shared<IngameItemData>("101_1_2", Point(999, 999));
  dc->AddItemInventory(a);
  events().Click(Button());
  ASSERT_TRUE(Panel()->gameObject()->ActiveSelf());
  auto cells = Cells();
  ASSERT_EQ(cells.size(), 4u);  // one stored, two empty, the purchase cell
  EXPECT_EQ(cells[0]->iid, a);
  EXPECT_EQ(ItemVisuals::GetSprite(cells[0]->Icon.Get()), "icon_101_1_2");
  EXPECT_EQ(cells[1]->iid, nullptr);
  EXPECT_NE(dynamic_cast<InventoryItemBuySlotController*>(cells[3]), nullptr);
  // The price list is indexed by the slots already owned: with three slots the next one costs
  // entry 3. Slots given as rewards are left out of that index, as the thirty-two slot test shows.
  EXPECT_EQ(Panel()->BuySlotCost, InventoryPanelController::ReadBuySlotPrices().at(3));

  const size_t onBoard = g->IIDOnBoard.size();
  ASSERT_TRUE(events().Click(cells[0]->gameObject()));
  EXPECT_TRUE(g->IIDInInventory.empty());
  EXPECT_EQ(g->IIDOnBoard.size(), onBoard + 1);
  // Taking the item back writes its new cell into the record, so a->Point now leads to the holder
  // it was placed in.
  ASSERT_NE(board->GetItemHolder(a->Point), nullptr);
  EXPECT_EQ(board->GetItemHolder(a->Point)->GetIItem()->GetIngameItemData(), a);
  ASSERT_GE(bus.received.size(), 2u);
  EXPECT_EQ(bus.received.front().type, PimMessageType::OnItemOnBoardChange);
  // Only the first message has a fixed place here. The spawn message is searched for, so others
  // may come between the two.
  auto spawned = std::find_if(bus.received.begin(), bus.received.end(),
                              [](const auto& e) { return e.type == PimMessageType::OnItemSpawned; });
  ASSERT_NE(spawned, bus.received.end());
  EXPECT_EQ(spawned->id, "101_1_2");
  EXPECT_EQ(spawned->status, ITEM_STATUS::NONE);
  EXPECT_EQ(Count(PimMessageType::OnUpdateInventory), 1);
  // The tapped cell lives until the end of the frame. Without this step it would still be counted
  // below.
  hw.Step(1);
  cells = Cells();
  ASSERT_EQ(cells.size(), 4u) << "the stored cell went, an empty one came before the purchase cell";
  EXPECT_EQ(cells[2]->iid, nullptr);
  EXPECT_NE(dynamic_cast<InventoryItemBuySlotController*>(cells[3]), nullptr);
  // The empty cell that replaces the stored one is added while the purchase cell already exists,
  // so the purchase cell's place as the last child is checked too.
  EXPECT_EQ(cells[3]->gameObject()->SiblingIndex(), cells[3]->gameObject()->Parent()->ChildCount() - 1);
  EXPECT_EQ(SlotText(inventory)->text, "0/3");

  Panel()->OnHide();
  hw.Advance(0.6);
  EXPECT_FALSE(Panel()->gameObject()->ActiveSelf());
}

TEST_F(MergeSceneUiTest, ARecordIsTakenBackOnceHoweverOftenItIsTapped) {
  auto a = std::make_shared<IngameItemData>("101_1_2", Point(999, 999));
  dc->AddItemInventory(a);
  Panel()->OnShow();
  auto* cell = Cells()[0];
  const size_t onBoard = g->IIDOnBoard.size();
  cell->OnItemClick();
  cell->OnItemClick();  // the cell is still there until the end of the frame
  // This call goes past the cell straight to the panel, and it must fail because the record has
  // already left the inventory.
  EXPECT_FALSE(Panel()->OnItemClick(a));
  EXPECT_EQ(g->IIDOnBoard.size(), onBoard + 1);
  // Records and live items are counted separately, so neither a second record nor a second item on
  // the board can slip through.
  EXPECT_EQ(board->LiveItems().size(), onBoard + 1);
}

TEST_F(MergeSceneUiTest, TakingBackOnAFullBoardChangesNothing) {
  auto a = std::make_shared<IngameItemData>("101_1_2", Point(999, 999));
  dc->AddItemInventory(a);
  FillBoard();
  Panel()->OnShow();
  EXPECT_FALSE(Panel()->OnItemClick(a));
  Cells()[0]->OnItemClick();
  EXPECT_EQ(g->IIDInInventory.size(), 1u);
  // The record must keep its stored point as well as its slot. A record moved to a cell before the
  // board proved full would be in neither place properly.
  EXPECT_EQ(a->Point, Point(999, 999));
  EXPECT_EQ(g->IIDOnBoard.size(), static_cast<size_t>(BoardController::kCellCount));
}

TEST_F(MergeSceneUiTest, AStoredProducerKeepsItsRechargeProgress) {
  auto producer = RecordAt(4, 3);
  ASSERT_EQ(producer->ID, "21_2_1");
  producer->DropItemTimeStamp = timer->GetUnixTimeStampNow(false) - 40;
  // Zero means that this clock was never started. Shifting it by the stored hour would turn 0 into
  // about 3600, which would read as a real time.
  producer->SubTypeDropTimeStamp = 0;
  const double sinceDrop = timer->GetUnixTimeStampNow(false) - producer->DropItemTimeStamp;
  DragToInventory(4, 3);
  ASSERT_EQ(g->IIDInInventory.size(), 1u);
  const double storedAt = timer->GetUnixTimeStampNow(false);
  hw.Advance(3600, 1.0);
  // This guards the check below: if the clock had not moved, the elapsed time would match even
  // without any shift of the stamp.
  ASSERT_GE(timer->GetUnixTimeStampNow(false) - storedAt, 3590);
  ASSERT_TRUE(Panel()->OnItemClick(producer));
  // The stamp moves forward by the time spent in storage. Dropped at T-40, stored at T and taken
  // back at T+3600, it should read about T+3560, so 40 seconds have still passed.
  EXPECT_NEAR(timer->GetUnixTimeStampNow(false) - producer->DropItemTimeStamp, sinceDrop, 1.0);
  EXPECT_EQ(producer->SubTypeDropTimeStamp, 0) << "an unset clock stays unset";
}

TEST_F(MergeSceneUiTest, ARecordOfTheOtherBoardIsMaskedAndStays) {
  auto other = std::make_shared<IngameItemData>("902_10_1", Point(999, 999));
  dc->AddItemInventory(other);
  Panel()->OnShow();
  auto* cell = Cells()[0];
  ASSERT_EQ(cell->iid, other);
  EXPECT_TRUE(cell->mask->ActiveSelf());
  // The click's own result is not asserted. Whether the mask or the cell receives it, the record
  // has to stay and no update may be sent.
  events().Click(cell->gameObject());
  EXPECT_EQ(g->IIDInInventory.size(), 1u);
  EXPECT_EQ(Count(PimMessageType::OnUpdateInventory), 0);
  EXPECT_FALSE(Panel()->OnItemClick(other)) << "not even when asked directly";
  EXPECT_EQ(other->Point, Point(999, 999));
}

TEST_F(MergeSceneUiTest, RewardSlotsAreMarkedNewOnce) {
  g->InventorySlot += 2;
  // InventorySlotBought counts slots given as rewards, not those paid for in the panel: the gem
  // purchase in the next test leaves it at 0. Here three slots become five, two of them rewards.
  g->InventorySlotBought += 2;
  // The button reads the marks when it starts: a new scene entry.
  inventory->Start();
  EXPECT_TRUE(inventory->newTag->ActiveSelf());
  events().Click(Button());
  EXPECT_FALSE(inventory->newTag->ActiveSelf());
  auto cells = Cells();
  ASSERT_EQ(cells.size(), 6u);  // five empty, the purchase cell
  std::vector<bool> marked;
  // A cell may come without a tag object, so the pointer is tested first and a missing tag counts
  // as unmarked.
  for (auto* c : cells) marked.push_back(c->newTag && c->newTag->ActiveSelf());
  EXPECT_EQ(marked, (std::vector<bool>{false, false, false, true, true, false}));
  // The panel notes that two reward slots have been shown. That is why the second OnShow marks
  // none.
  EXPECT_EQ(g->InventorySlotBoughtNewActive, 2);
  Panel()->OnShow();
  for (auto* c : Cells()) EXPECT_FALSE(c->newTag && c->newTag->ActiveSelf());
}

TEST_F(MergeSceneUiTest, BuyingASlotCostsTheListedGemsAndRaisesThePrice) {
  const auto prices = InventoryPanelController::ReadBuySlotPrices();
  ASSERT_GE(prices.size(), 32u);
  // The balance is one gem short of two purchases. With prices of 10 and 20 it would be 29: the
  // first purchase leaves 19, one too few for the second.
  dc->SetGem(prices[3] + prices[4] - 1);
  Panel()->OnShow();
  Cells().back()->OnItemClick();
  EXPECT_EQ(g->InventorySlot, 4);
  EXPECT_EQ(g->InventorySlotBought, 0);
  EXPECT_EQ(dc->Gem(), prices[4] - 1);
  EXPECT_EQ(Panel()->BuySlotCost, prices[4]);
  EXPECT_EQ(SlotText(inventory)->text, "0/4");
  EXPECT_EQ(Count(PimMessageType::OnUpdateInventory), 1);
  // Too few gems and no pack on offer (the starter pack was bought): nothing is bought, the gem
  // shop opens.
  g->Level = 5;
  dc->AddListIAP("norvane.plumvale.starter1");
  Cells().back()->OnItemClick();
  EXPECT_EQ(g->InventorySlot, 4);
  EXPECT_EQ(dc->Gem(), prices[4] - 1);
  EXPECT_TRUE(Logged("section \"GemsShop\""));
}

TEST_F(MergeSceneUiTest, NoPurchaseCellOnceThirtyTwoSlotsAreBought) {
  // 35 slots less 3 rewards makes 32 purchases, the limit. With 34 slots it is 31, so the cell
  // returns and asks for entry 31 of the prices.
  g->InventorySlot = 35;
  g->InventorySlotBought = 3;
  Panel()->OnShow();
  auto cells = Cells();
  ASSERT_EQ(cells.size(), 35u);
  for (auto* c : cells) EXPECT_EQ(dynamic_cast<InventoryItemBuySlotController*>(c), nullptr);
  g->InventorySlot = 34;
  Panel()->OnShow();
  EXPECT_NE(dynamic_cast<InventoryItemBuySlotController*>(Cells().back()), nullptr);
  EXPECT_EQ(Panel()->BuySlotCost, InventoryPanelController::ReadBuySlotPrices().at(31));
}

TEST_F(MergeSceneUiTest, ClosingTheFullPanelOffersTheInventoryPackAndTeachesOrdersAtLevelThree) {
  world().CreateObject("Offers")->AddComponent<StarterPackIcon>();
  for (int i = 0; i < 3; ++i) dc->AddItemInventory(std::make_shared<IngameItemData>("101_1_1", Point(999, 999)));
  g->Level = 3;
  Panel()->OnShow();
  Panel()->OnHide();
  // The tutorial is marked done within OnHide itself, before the closing time has passed.
  EXPECT_TRUE(dc->IsDoneTutorial("TutShowOrderInfo"));
  hw.Advance(0.6);
  EXPECT_FALSE(Panel()->gameObject()->ActiveSelf());
  g->Level = 5;
  // The three records still fill the inventory. Clearing the log makes sure that the line looked
  // for comes from this second closing, at level five.
  logs.clear();
  Panel()->OnShow();
  Panel()->OnHide();
  hw.Advance(0.6);
  EXPECT_TRUE(Logged("inventory pack"));
}
