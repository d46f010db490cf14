/*
 * Checks which two items the board proposes for a merge and when it proposes the inventory
 * instead. The tests place items, let them settle, call CheckCanMerge and read the choice from
 * icCanMerge1 and icCanMerge2, with isPassiveTut telling whether a hint is up. The pair outlives
 * the call, so a test that asks several times clears the board and the old pair in between.
 */
#include "tests/board/MergeBoardFixture.h"

// The merge hint's choice of a pair and the inventory hint.

namespace {
// Accepts the item in either place, as the order within the pair is not the point here.
bool Hinted(BoardController* b, IItem* i) { return b->icCanMerge1 == i || b->icCanMerge2 == i; }
}  // namespace

// The 102 pair wins because (6,3) touches the carton at (5,3), although the 101 items lie closer
// together.
TEST_F(MergeBoardTest, HintPrefersThePairBesideACarton) {
  ItemController* a1 = Put("101_1_1", 0, 0);
  ItemController* a2 = Put("101_1_1", 0, 2);
  ItemController* b1 = Put("102_1_1", 6, 3);
  ItemController* b2 = Put("102_1_1", 8, 6);
  Put("103_1_1", 5, 3, ITEM_STATUS::SEAL_CARTON);
  Settle();
  board->CheckCanMerge(false);
  EXPECT_TRUE(Hinted(board, b1));
  EXPECT_TRUE(Hinted(board, b2));
  EXPECT_FALSE(Hinted(board, a1));
  EXPECT_FALSE(Hinted(board, a2));
  EXPECT_TRUE(board->isPassiveTut);
}

TEST_F(MergeBoardTest, HintPairsNeedANoneItem) {
  struct Case {
    ITEM_STATUS first, second;
    bool pair;
  };
  for (const Case& c : {Case{ITEM_STATUS::NONE, ITEM_STATUS::COBWEBBED, true},
                        Case{ITEM_STATUS::COBWEBBED, ITEM_STATUS::COBWEBBED, false},
                        Case{ITEM_STATUS::NONE, ITEM_STATUS::DOUBLE_BUBBLE, false}}) {
    SCOPED_TRACE(static_cast<int>(c.second));
    for (IItem* i : board->LiveItems()) board->DestroyItem(i->GetIngameItemData());
    // Drops the pair of the previous round; otherwise a round that expects none could read the old
    // one.
    board->KillCanMergeAnimation();
    Put("101_1_1", 2, 2, c.first);
    Put("101_1_1", 6, 6, c.second);
    Settle();
    board->CheckCanMerge(true);
    EXPECT_EQ(static_cast<bool>(board->icCanMerge1), c.pair);
    if (c.pair) {
      // The cobweb weighs more and sorts first; the pair leads with the first NONE item.
      EXPECT_EQ(board->icCanMerge1->GetIngameItemData()->ITEM_STATUS, ITEM_STATUS::NONE);
      EXPECT_EQ(board->icCanMerge2->GetIngameItemData()->ITEM_STATUS, ITEM_STATUS::COBWEBBED);
    }
  }
}

// Starting a drag clears the standing pair, and asking again during the drag must not bring it
// back.
TEST_F(MergeBoardTest, NoHintDuringADragAndTheDragStopsIt) {
  Put("101_1_1", 2, 2);
  ItemController* b = Put("101_1_1", 2, 5);
  Settle();
  board->CheckCanMerge(false);
  ASSERT_TRUE(board->icCanMerge1);
  engine::PointerEventData e;
  e.pointerDrag = b->gameObject();
  b->OnBeginDrag(e);
  EXPECT_FALSE(board->icCanMerge1);
  board->CheckCanMerge(false);
  EXPECT_FALSE(board->icCanMerge1);
  b->OnEndDrag(e);
}

TEST_F(MergeBoardTest, FullBoardWithoutPairsPointsToTheInventoryFromLevelFour) {
  struct Case {
    int level;
    bool inventoryHint;
  };
  for (const Case& c : {Case{4, true}, Case{3, false}}) {
    SCOPED_TRACE(c.level);
    for (IItem* i : board->LiveItems()) board->DestroyItem(i->GetIngameItemData());
    g->Level = c.level;
    // 63 items of distinct ids: the last-level coins and switches fill what the chains leave.
    std::vector<std::string> ids;
    // Stops at 62 ids so that 101_1_1 makes the 63rd, one for each cell.
    for (const auto& row : dc->ItemDataBases)
      if (row->ItemType != 1 && static_cast<int>(ids.size()) < BoardController::kCellCount - 1) ids.push_back(row->ID);
    ids.push_back("101_1_1");
    ASSERT_EQ(ids.size(), 63u);
    for (int i = 0; i < BoardController::kCellCount; ++i) {
      auto rec = std::make_shared<IngameItemData>(ids[i], Point(i));
      rec->DropItemTimeStamp = rec->SubTypeDropTimeStamp = Now();
      // Sealing the rest leaves a single NONE item, so no pair can form.
      rec->ITEM_STATUS = ids[i] == "101_1_1" ? ITEM_STATUS::NONE : ITEM_STATUS::SEAL_CARTON;
      Place(rec);
    }
    Settle();
    board->isPassiveTut = false;
    // Moves the idle clock seven seconds back, so the wait for a passive hint is over without
    // playing it. Level 3 gets the same wait and still shows nothing.
    board->passiveTutTimeStamp = static_cast<float>(world().time()) - 7;
    board->CheckCanMerge(false);
    EXPECT_FALSE(board->icCanMerge1);
    EXPECT_EQ(board->isPassiveTut, c.inventoryHint);
  }
}

TEST_F(MergeBoardTest, ItemsAnOrderNeedsAreNeverHinted) {
  ItemController* a = Put("101_1_1", 2, 2);
  ItemController* b = Put("101_1_1", 2, 5);
  Settle();
  for (ItemController* i : {a, b}) i->SetActiveItemEff(ITEM_EFFECT::goTask, true);
  board->CheckCanMerge(true);
  EXPECT_FALSE(board->icCanMerge1);
  b->SetActiveItemEff(ITEM_EFFECT::goTask, false);
  // b now carries the daily mark alone and a the order mark, so either kind must keep an item out
  // of a pair.
  b->SetActiveItemEff(ITEM_EFFECT::goDailyTask, true);
  board->CheckCanMerge(true);
  EXPECT_FALSE(board->icCanMerge1) << "a daily order's need counts too";
}
