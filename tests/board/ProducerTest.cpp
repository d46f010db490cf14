/*
 * Covers how producers regain charges, what a tap costs and yields, and how the next drop is
 * chosen. The board tests take a catalogue row, place a record with its ID, set its charges or
 * time stamp, then tap, run the clock or call the board, and read the result back from the same
 * record. The DropChoice tests need no board: they call the choosing methods of a bare record.
 * Where they fix the roll through the shared BoardRoll::Override, they set it back to null
 * afterwards.
 */
#include <algorithm>

#include "board/ItemSourceController.h"
#include "board/SubTypeController.h"
#include "engine/Log.h"
#include "tests/board/MergeBoardFixture.h"

// Producer charges, taps and drop choices; auto-producers.

namespace {
// A row with 3 stacks of 2 drops, so at most 6 charges, and 60 s per stack; the expected values
// below rest on these numbers. The tests use type 2 for a producer that recharges with time, 3 for
// one that refills when placed empty and 7 for one that takes no energy. The table has a single
// item, so the drop is known without fixing the roll.
ItemDataBase Producer(const std::string& id, int type) {
  ItemDataBase r;
  r.ID = id;
  r.ItemType = type;
  r.ItemTypeID = 805;
  r.ItemLevel = 1;
  r.MergeID = "0";
  r.NumberDropPerStack = 2;
  r.MaxStack = 3;
  r.StackRecharge = 60;
  r.DropItem = {{"101_1_1", "100"}};
  r.DropItemPoint = {{"101_1_1", "9"}};
  return r;
}


// Fills only the SubType drop fields and leaves the tap drops at their defaults. The recharge of
// 600 s is far longer than the tests using it run, so a changed charge count comes from drops
// alone.
ItemDataBase AutoProducer() {
  ItemDataBase r;
  r.ID = "807_1_1";
  r.ItemType = 1;
  r.ItemTypeID = 807;
  r.ItemLevel = 1;
  r.MergeID = "0";
  r.SubType = 1;
  r.DropPerStackSubType = 3;
  r.MaxStackSubType = 1;
  r.SubTypeRecharge = 600;
  r.SubTypeDrop = {{"102_1_1", "100"}};
  r.SubTypeDropPoint = {{"102_1_1", "5"}};
  return r;
}
}  // namespace

TEST_F(MergeBoardTest, RechargingProducerCreditsWholeStacks) {
  AddRow(Producer("805_2_1", 2));
  struct Case {
    double ago;
    int charges;
    double stampMoved;
  };
  // After 150 s two whole stacks are due: 1 + 2 * 2 = 5 charges, and the stamp moves by 120 s,
  // keeping the other 30 s towards the next stack. After 36000 s the charges stop at the cap of 6,
  // while the stamp moves by the whole time.
  for (const Case& c : {Case{150, 5, 120}, Case{36000, 6, 36000}}) {
    SCOPED_TRACE(c.ago);
    auto rec = std::make_shared<IngameItemData>("805_2_1", Point(4, 3));
    rec->DropItemTimeStamp = Now();
    rec->CurrentItemCandrop = 1;
    ItemController* p = Place(rec);
    const double stamp = Now() - c.ago;
    // Moved back only after placing, so the credit comes from the clock tick and not from the
    // placement.
    rec->DropItemTimeStamp = stamp;
    hw.Advance(1.0);  // one clock tick: the interval is due
    EXPECT_EQ(rec->CurrentItemCandrop, c.charges);
    EXPECT_DOUBLE_EQ(rec->DropItemTimeStamp, stamp + c.stampMoved);
    EXPECT_EQ(rec->Stack, 1);
    // Frees cell (4,3) for the next case.
    board->DestroyItem(p->GetIngameItemData());
  }
}

TEST_F(MergeBoardTest, LimitedProducerRefillsWhenFoundEmpty) {
  AddRow(Producer("805_3_1", 3));
  auto rec = std::make_shared<IngameItemData>("805_3_1", Point(4, 3));
  rec->CurrentItemCandrop = 0;
  Place(rec);
  // The test neither taps nor runs the clock itself: an empty type 3 record is filled to 2 * 3 on
  // being placed.
  EXPECT_EQ(rec->CurrentItemCandrop, 6);
}

TEST_F(MergeBoardTest, TapGuards) {
  AddRow(Producer("805_2_1", 2));
  AddRow(Producer("805_7_1", 7));
  ItemDataBase empty = Producer("805_2_2", 2);
  empty.DropItem.clear();
  empty.DropItemPoint.clear();
  AddRow(empty);
  std::vector<std::string> errors;
  // The listener writes into the local vector by reference, so it is removed before the test
  // returns.
  int listener = engine::Log::AddListener([&](engine::LogLevel level, const std::string& m) {
    if (level == engine::LogLevel::Error) errors.push_back(m);
  });
  struct Case {
    const char* name;
    const char* id;
    int energy;
    bool unlimited;
    bool fullBoard;
    bool drops;
    int energyAfter;
  };
  const Case cases[] = {
      {"a full board spends nothing", "805_2_1", 10, false, true, false, 10},
      {"no energy spends nothing", "805_2_1", 0, false, false, false, 0},
      {"energy pays one", "805_2_1", 10, false, false, true, 9},
      {"unlimited energy is free", "805_2_1", 0, true, false, true, 0},
      {"a free producer costs nothing", "805_7_1", 0, false, false, true, 0},
      {"an empty drop table spends nothing", "805_2_2", 10, false, false, false, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (IItem* i : board->LiveItems()) board->DestroyItem(i->GetIngameItemData());
    // The full-board case adds records that have no object on the board, so destroying the live
    // items is not enough to empty it.
    g->IIDOnBoard.clear();
    SetEnergy(c.energy);
    dc->IsInfinityEnergy = c.unlimited;
    auto rec = std::make_shared<IngameItemData>(c.id, Point(0, 0));
    rec->DropItemTimeStamp = Now();
    // Four of six charges, so spending one shows as 3 and a refusal as 4.
    rec->CurrentItemCandrop = 4;
    ItemController* p = Place(rec);
    // Fills indexes 1 to the end with records only, beside the producer at index 0. The cells hold
    // no objects, yet the tap has to find no room.
    if (c.fullBoard)
      for (int i = 1; i < BoardController::kCellCount; ++i)
        g->IIDOnBoard.push_back(std::make_shared<IngameItemData>("101_1_1", Point(i)));
    Settle();
    engine::Audio::System().ClearPlayLog();
    // The first click selects and the second uses the producer, so the pair spends one charge at
    // most.
    p->OnPointerClick();
    p->OnPointerClick();
    EXPECT_EQ(rec->CurrentItemCandrop, c.drops ? 3 : 4);
    EXPECT_EQ(dc->Energy(), c.energyAfter);
    // On the full board (1,0) already has a filler record, index 7, so that case must not be read
    // as a drop.
    EXPECT_EQ(RecordAt(1, 0) != nullptr && !c.fullBoard, c.drops) << "the drop lands in the nearest free cell";
    if (c.fullBoard) {
      EXPECT_TRUE(PlayedClip("sfx_cant_spawn"));
      EXPECT_TRUE(p->EffectItemController->IsActive(ITEM_EFFECT::goFull));
    }
    if (c.drops) {
      EXPECT_TRUE(PlayedClip("sfx_spawn_manual"));
    }
    const bool refusedLine = std::any_of(errors.begin(), errors.end(), [](const std::string& e) {
      return e.find("producer 805_2_2 has nothing to drop") != std::string::npos;
    });
    // Checked both ways: the line appears for the empty table and for no other case.
    EXPECT_EQ(refusedLine, std::string(c.id) == "805_2_2");
    errors.clear();
    dc->IsInfinityEnergy = false;
  }
  engine::Log::RemoveListener(listener);
}

TEST_F(MergeBoardTest, WebProducerDropsCobwebbedItems) {
  auto rec = std::make_shared<IngameItemData>("51_5_1", Point(4, 3));
  rec->CurrentItemCandrop = 3;
  ItemController* p = Place(rec);
  Settle();
  // Drops the messages of the placement, so the loop and back() below see only what the taps sent.
  bus.received.clear();
  p->OnPointerClick();
  p->OnPointerClick();
  IngameItemDataPtr drop = RecordAt(5, 3);
  ASSERT_NE(drop, nullptr);
  EXPECT_EQ(drop->ITEM_STATUS, ITEM_STATUS::COBWEBBED);
  // Without this flag the test would pass when no spawn message came, as the loop would then check
  // nothing.
  bool announced = false;
  for (const auto& e : bus.received)
    if (e.type == PimMessageType::OnItemSpawned) {
      announced = true;
      EXPECT_EQ(e.id, drop->ID);
      EXPECT_EQ(e.status, ITEM_STATUS::COBWEBBED);
    }
  EXPECT_TRUE(announced);
  // The board-change message comes last, after the spawn has been announced.
  EXPECT_EQ(bus.received.back().type, PimMessageType::OnItemOnBoardChange);
}

TEST_F(MergeBoardTest, ScriptedFirstDropsComeFirstAndOnce) {
  AddRow(Producer("805_2_1", 2));
  // The script is keyed by the producer's ID without its last part, 805_2 for 805_2_1.
  g->ListInitItemIDs = {InitItemIDs{"805_2", {"102_1_1"}}};
  auto rec = std::make_shared<IngameItemData>("805_2_1", Point(4, 3));
  rec->DropItemTimeStamp = Now();
  rec->CurrentItemCandrop = 4;
  ItemController* p = Place(rec);
  Settle();
  // One click to select, then two that drop: the first takes the scripted 102_1_1 and empties the
  // list, the second falls back to the table's 101_1_1.
  p->OnPointerClick();
  p->OnPointerClick();
  p->OnPointerClick();
  EXPECT_EQ(RecordAt(5, 3)->ID, "102_1_1");
  EXPECT_EQ(RecordAt(5, 4)->ID, "101_1_1");
  EXPECT_TRUE(g->ListInitItemIDs[0].DropIDs.empty());
}

TEST(DropChoice, CountersForceTheirItem) {
  ItemDataBase row;
  row.DropItem = {{"A", "50"}, {"B", "50"}};
  row.DropItemPoint = {{"A", "5"}, {"B", "3"}};
  IngameItemData rec("x", Point(0, 0));
  BoardRoll::Override = [](int, int) { return 1; };  // every roll lands on A
  std::vector<std::string> drops;
  for (int i = 0; i < 4; ++i) drops.push_back(rec.GetItemCanDropID(row));
  BoardRoll::Override = nullptr;
  // B's counter falls from 3 to 0 while A is drawn three times, and on the fourth call it forces B
  // although the roll still lands on A.
  EXPECT_EQ(drops, (std::vector<std::string>{"A", "A", "A", "B"}));
  // The drawn item's counter returns to its table value while the other counts down: B is back at
  // 3, and A, restored to 5 by the third drop, ends at 4.
  EXPECT_EQ(rec.DropItemPoint[1].Value, "3");
  EXPECT_EQ(rec.DropItemPoint[0].Value, "4");
}

TEST(DropChoice, WeightsThatNeverReachTheRoll) {
  ItemDataBase row;
  row.DropItem = {{"A", "10"}, {"B", "10"}};
  row.DropItemPoint = {{"A", "5"}, {"B", "5"}};
  row.SubTypeDrop = row.DropItem;
  row.SubTypeDropPoint = row.DropItemPoint;
  IngameItemData rec("x", Point(0, 0));
  // Returns the upper bound of the roll, which the two weights, 20 together, do not reach.
  BoardRoll::Override = [](int, int hi) { return hi; };
  EXPECT_EQ(rec.GetItemCanDropID(row), "A") << "taps fall back to the first row";
  EXPECT_EQ(rec.GetItemSubTypeCanDropID(row), "") << "auto-drops draw nothing";
  BoardRoll::Override = nullptr;
}

TEST(DropChoice, AutoDropCountersStartFreshEveryTime) {
  ItemDataBase row;
  row.SubTypeDrop = {{"A", "100"}, {"B", "0"}};
  row.SubTypeDropPoint = {{"A", "5"}, {"B", "0"}};
  IngameItemData rec("x", Point(0, 0));
  // B has weight 0 and A has 100, so only the counter can choose B here.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(rec.GetItemSubTypeCanDropID(row), "B") << "a table counter of 0 forces every time";
  // If counters were kept between calls, the first A would bring B from 1 to 0 and force it next.
  // Three times A shows that they are not.
  row.SubTypeDropPoint = {{"A", "5"}, {"B", "1"}};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(rec.GetItemSubTypeCanDropID(row), "A") << "nothing carries over";
}

TEST_F(MergeBoardTest, AutoProducerFillsFreeNeighboursAndKeepsTheRest) {
  AddRow(AutoProducer());
  auto rec = std::make_shared<IngameItemData>("807_1_1", Point(0, 0));
  rec->SubTypeDropTimeStamp = Now();
  rec->CurrentSubTypeItemCandrop = 3;
  Place(rec);
  // (0,0) has three neighbours; fill one so that two stay free.
  Put("102_1_1", 1, 1);
  Settle();
  board->CheckSubTypeDrop();
  hw.Advance(0.2);
  // Three charges and two free cells: two are spent and the third stays.
  EXPECT_EQ(rec->CurrentSubTypeItemCandrop, 1);
  EXPECT_NE(RecordAt(0, 1), nullptr);
  EXPECT_NE(RecordAt(1, 0), nullptr);
  EXPECT_TRUE(PlayedClip("sfx_spawn_auto"));
}

TEST_F(MergeBoardTest, AutoDropsNeverLandInTheHomeCellOfADraggedItem) {
  AddRow(AutoProducer());
  auto rec = std::make_shared<IngameItemData>("807_1_1", Point(0, 0));
  rec->SubTypeDropTimeStamp = Now();
  rec->CurrentSubTypeItemCandrop = 3;
  Place(rec);
  Put("102_1_1", 1, 1);
  Put("102_1_1", 1, 0);
  // With (1,1) and (1,0) filled, this item's cell is the last neighbour that could look free once
  // the item is lifted.
  ItemController* lifted = Put("102_1_2", 0, 1);
  Settle();
  engine::PointerEventData e;
  e.pointerDrag = lifted->gameObject();
  e.position = {5, 5};
  lifted->OnBeginDrag(e);  // its object leaves the cell; its record still claims (0,1)
  board->CheckSubTypeDrop();
  hw.Advance(0.2);
  EXPECT_EQ(rec->CurrentSubTypeItemCandrop, 3);
  // The producer and the three placed items, with no drop added.
  EXPECT_EQ(g->IIDOnBoard.size(), 4u);
  lifted->OnEndDrag(e);
  Settle();
  ExpectConsistent();
}

TEST_F(MergeBoardTest, TimeSkipCreditsADueStackAtOnce) {
  AddRow(Producer("805_2_1", 2));
  auto rec = std::make_shared<IngameItemData>("805_2_1", Point(4, 3));
  rec->DropItemTimeStamp = Now();
  rec->CurrentItemCandrop = 0;
  ItemController* p = Place(rec);
  rec->DropItemTimeStamp = Now() - 30;  // 30 s short of the next stack
  // 30 s already waited plus 60 s skipped make 90 s, enough for one stack of 2 without running the
  // clock.
  board->OnUseItemSpeedUp(60);
  EXPECT_EQ(rec->CurrentItemCandrop, 2);
  EXPECT_TRUE(p->EffectItemController->IsActive(ITEM_EFFECT::effUseTimeSkip));
}

TEST_F(MergeBoardTest, AnOpeningChestHidesTheOthersOpenMarksUntilItIsOpen) {
  auto opening = std::make_shared<IngameItemData>("61_6_1", Point(0, 0));
  ItemController* first = Place(opening);
  ItemController* other = Put("61_6_1", 0, 1);
  EXPECT_TRUE(other->EffectItemController->IsActive(ITEM_EFFECT::goCanOpen));
  // The item panel's open button: opening starts now.
  opening->UnlockStart = 1;
  opening->DropItemTimeStamp = Now();
  // Other chests lose their open mark while this names the one being opened.
  dc->SetCurrentUnlockChest(opening->InstanceID);
  first->SubscribeClock();
  first->ReSetUpData();
  EXPECT_FALSE(other->EffectItemController->IsActive(ITEM_EFFECT::goCanOpen));
  // Long enough for this chest to open: UnlockStart goes from 1 to 2, the drops are filled in and
  // the current chest is cleared, which brings back the other chest's mark.
  hw.Advance(61);
  EXPECT_EQ(opening->UnlockStart, 2);
  EXPECT_EQ(opening->CurrentItemCandrop, 4);
  EXPECT_EQ(g->CurrentUnlockChest, "");
  EXPECT_TRUE(other->EffectItemController->IsActive(ITEM_EFFECT::goCanOpen));
}
