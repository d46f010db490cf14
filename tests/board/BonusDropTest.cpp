/*
 * Merges items by dragging one onto its twin with fixed dice, then reads the board's records and
 * the item queue to see what came along: coins, a bubble, a lucky gift or a collect token. The
 * usual order is to place the items, let them settle, drag, and count ids. BoardRoll::Override
 * decides the rolls, so it has to be set before the drag or tap that rolls. The bubble guards are
 * static flags on ItemController that outlast a single merge, so the tests either set them first
 * or check how they end.
 */
#include "liveops/LiveopsController.h"
#include "tests/board/MergeBoardFixture.h"

// Bonus drops after a merge and the at-most-one bubble guards.

namespace {
// Opens the bubble drop with a per-level share and a cap of 100. Every call writes 50 into
// Change209_4_1_Percent, so a test that wants 0 there has to set it after this call.
void BubbleConfig(DataController* dc, int luckyPercent, int maxBubbles = 5) {
  dc->CanDropBubble = true;
  auto& c = dc->DoubleBubbleConfig;
  c.PerLevel = {100, 100};
  c.Max = {100, 100};
  c.BasePercent = {0, 0, 0, 0};
  c.MaxDoubleBubble = maxBubbles;
  c.LuckyGiftPercent = luckyPercent;
  c.Change209_4_1_Percent = 50;
}
}  // namespace

TEST_F(MergeBoardTest, CoinsDropAboveLevelSix) {
  // Two made-up rows give the coin chain a step from level 6 to level 7. The second is a copy of
  // the first, so it keeps the type id and the type, and its MergeID of "0" ends the chain.
  ItemDataBase six, seven;
  six.ID = "204_4_65", six.ItemTypeID = 204, six.ItemType = 4, six.ItemLevel = 6, six.MergeID = "204_4_67";
  seven = six;
  seven.ID = "204_4_67", seven.ItemLevel = 7, seven.MergeID = "0";
  AddRow(six);
  AddRow(seven);
  struct Case {
    const char* id;
    bool full;
    int coins;
  };
  // A merge of two level 6 items makes level 7 and drops a coin, and two of level 5 stop at level
  // 6 and drop none. The coin chain itself gets nothing at level 7, and neither does a full board.
  for (const Case& c : {Case{"101_1_6", false, 1}, Case{"204_4_65", false, 0}, Case{"101_1_5", false, 0},
                        Case{"101_1_6", true, 0}}) {
    SCOPED_TRACE(std::string(c.id) + (c.full ? " full" : ""));
    // The cases share one board, so the live items are destroyed first and whatever records remain
    // are cleared after them.
    for (IItem* i : board->LiveItems()) board->DestroyItem(i->GetIngameItemData());
    g->IIDOnBoard.clear();
    Put(c.id, 4, 4);
    ItemController* d = Put(c.id, 4, 3);
    // The fill adds records without live items, and it leaves out (4,4) because the merge target
    // already has its record there.
    if (c.full)
      for (int i = 0; i < BoardController::kCellCount; ++i)
        if (i != Point(4, 4).ToArrayIndex())  // (4,3) stays taken after the dragged item leaves it
          g->IIDOnBoard.push_back(std::make_shared<IngameItemData>("102_1_1", Point(i)));
    Settle();
    DragTo(d, Point(4, 4));
    int coins = 0;
    for (const auto& r : g->IIDOnBoard) coins += r->ID == "204_4_3";
    EXPECT_EQ(coins, c.coins);
    if (c.coins) {
      EXPECT_EQ(RecordAt(5, 4)->ID, "204_4_3") << "the nearest free cell of the new item";
    }
  }
}

TEST_F(MergeBoardTest, BeforeTheBubbleTutorialTheBubbleIsATimeSkipAndOnlyOne) {
  BubbleConfig(dc, 0);
  // Each roll gives its lowest value. The tutorial's name is not in the list here, which is what
  // makes the bubble a 209_4_1.
  BoardRoll::Override = [](int lo, int) { return lo; };
  // Round 0 merges on (0,0) and round 1 on (0,2), so the second merge has its own cells and only
  // the guard can hold back a second bubble.
  for (int round = 0; round < 2; ++round) {
    Put("101_1_2", 0, 2 * round);
    ItemController* d = Put("101_1_2", 1, 2 * round);
    Settle();
    DragTo(d, Point(0, 2 * round));
  }
  int skips = 0;
  for (const auto& r : g->IIDOnBoard) skips += r->ID == "209_4_1" && r->ITEM_STATUS == ITEM_STATUS::DOUBLE_BUBBLE;
  EXPECT_EQ(skips, 1);
  EXPECT_FALSE(ItemController::canAddBubble209_4_1);
}

TEST_F(MergeBoardTest, AfterTheTutorialTheBubbleCopiesTheNewItemOnce) {
  BubbleConfig(dc, 0);
  g->Tutorials.push_back("tutorialDoubBubble");
  // Rolls up to 99 give 0 and the others give their low bound, so a percent check passes whatever
  // its lower bound is.
  BoardRoll::Override = [](int lo, int hi) { return hi == 99 ? 0 : lo; };
  // With 0 percent the bubble is not swapped for a 209_4_1 and holds a copy of the merged 101_1_3.
  dc->DoubleBubbleConfig.Change209_4_1_Percent = 0;
  for (int round = 0; round < 2; ++round) {
    Put("101_1_2", 0, 2 * round);
    ItemController* d = Put("101_1_2", 1, 2 * round);
    Settle();
    DragTo(d, Point(0, 2 * round));
  }
  int copies = 0;
  for (const auto& r : g->IIDOnBoard) copies += r->ID == "101_1_3" && r->ITEM_STATUS == ITEM_STATUS::DOUBLE_BUBBLE;
  EXPECT_EQ(copies, 1) << "the id stays in the bubble list while its bubble stands";
  EXPECT_TRUE(dc->IsContainInListBubbleID("101_1_3"));
}

TEST_F(MergeBoardTest, LuckyGiftFollowsABubbleWhileFewerThanThreeStand) {
  g->Tutorials.push_back("tutorialDoubBubble");
  struct Case {
    int bubblesBefore;
    int gifts;
  };
  // The merge adds a bubble of its own. With none before it one stands and the gift follows, while
  // with two before it three stand and no gift comes.
  for (const Case& c : {Case{0, 1}, Case{2, 0}}) {
    SCOPED_TRACE(c.bubblesBefore);
    for (IItem* i : board->LiveItems()) board->DestroyItem(i->GetIngameItemData());
    // Both cases merge into 101_1_3. If its id stayed in the list from the first case, the second
    // merge would get no bubble, so the list and the static gift guard are reset.
    dc->listBubbleID.clear();
    ItemController::canAddBubbleLuckyGift = true;
    BubbleConfig(dc, 100);
    dc->DoubleBubbleConfig.Change209_4_1_Percent = 0;
    BoardRoll::Override = [](int lo, int) { return lo; };
    for (int i = 0; i < c.bubblesBefore; ++i) Put("102_1_1", 8, i, ITEM_STATUS::DOUBLE_BUBBLE);
    Put("101_1_2", 4, 4);
    ItemController* d = Put("101_1_2", 4, 3);
    Settle();
    DragTo(d, Point(4, 4));
    EXPECT_EQ(dc->CountItem("300_1_1"), 0) << "bubbles are not counted as NONE items";
    int gifts = 0;
    for (const auto& r : g->IIDOnBoard) gifts += r->ID == "300_1_1";
    EXPECT_EQ(gifts, c.gifts);
    // The guard closes when a gift was given and stays open when none was.
    EXPECT_EQ(ItemController::canAddBubbleLuckyGift, c.gifts == 0);
  }
}

TEST_F(MergeBoardTest, ABubbleBurstClearsItsGuard) {
  auto rec = std::make_shared<IngameItemData>("209_4_1", Point(2, 2));
  rec->ITEM_STATUS = ITEM_STATUS::DOUBLE_BUBBLE;
  rec->BubbleTimeStamp = Now();
  // The guard is closed by hand, because this bubble is placed directly and does not come from a
  // merge.
  ItemController::canAddBubble209_4_1 = false;
  Place(rec);
  // The bubble is stamped with the present time, so 61 seconds outlast it. It leaves a 204_4_3 in
  // its cell.
  hw.Advance(61);
  EXPECT_TRUE(ItemController::canAddBubble209_4_1);
  EXPECT_EQ(RecordAt(2, 2)->ID, "204_4_3");
  EXPECT_TRUE(PlayedClip("sfx_bubble_break"));
}

TEST_F(MergeBoardTest, CollectTokensAreQueuedBeforeTheyFly) {
  auto* live = world().CreateObject("Liveops")->AddComponent<LiveopsController>();
  hw.Step(1);  // the hub builds its calendar when it starts
  // Both percents are 100, yet the merge below may queue just one token: a merge must not roll for
  // a spawn too.
  live->CollectMergePercent = 100;
  live->CollectSpawnPercent = 100;
  live->CollectItem = "2001_4_1";
  BoardRoll::Override = [](int lo, int) { return lo; };
  Put("101_1_1", 4, 4);
  ItemController* d = Put("101_1_1", 4, 3);
  Settle();
  DragTo(d, Point(4, 4));
  ASSERT_EQ(g->ListItemInQueue.size(), 1u);
  EXPECT_EQ(g->ListItemInQueue[0]->ID, "2001_4_1");
  // A merge of collect tokens themselves rolls nothing.
  Put("2001_4_1", 0, 0);
  // The percents are still 100 here, so a queue that stays at one entry shows that the roll was
  // skipped and not merely lost.
  ItemController* t = Put("2001_4_1", 0, 1);
  Settle();
  DragTo(t, Point(0, 0));
  EXPECT_EQ(g->ListItemInQueue.size(), 1u);
}

TEST_F(MergeBoardTest, ATapsCollectTokenIsQueuedToo) {
  auto* live = world().CreateObject("Liveops")->AddComponent<LiveopsController>();
  hw.Step(1);  // the hub builds its calendar when it starts
  live->CollectSpawnPercent = 100;
  live->CollectItem = "2002_4_1";
  BoardRoll::Override = [](int lo, int) { return lo; };
  auto rec = std::make_shared<IngameItemData>("31_3_1", Point(4, 3));
  // The producer needs drops in stock, or the tap would have nothing to give and no token to roll
  // for.
  rec->CurrentItemCandrop = 3;
  ItemController* p = Place(rec);
  Settle();
  // The first tap selects the producer and the second makes it drop, so two taps queue one token.
  p->OnPointerClick();
  p->OnPointerClick();
  ASSERT_EQ(g->ListItemInQueue.size(), 1u);
  EXPECT_EQ(g->ListItemInQueue[0]->ID, "2002_4_1");
}
