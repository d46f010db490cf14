// The reward-queue widget beside the board: which queued record it shows, its count, and
// placing the record on the board by a tap.
#include "engine/ui/Graphic.h"
#include "tests/board/MergeSceneFixture.h"

namespace {
// The ids of a row must agree with its parts, as in 7001_1_1. BoardConfig 1 assigns the row to the
// second board, so the default board must pass its records over.
ItemDataBase OtherBoardRow() {
  ItemDataBase row;
  row.ID = "7001_1_1";
  row.ItemType = 1;
  row.ItemTypeID = 7001;
  row.ItemLevel = 1;
  row.BoardConfig = 1;
  return row;
}
}  // namespace

class ItemQueueTest : public MergeSceneUiTest {
 protected:
  // Call this before queueing 7001_1_1. A record without a table row is shown by the widget, so
  // the board filter would not be tested.
  void AddOtherBoardRow() {
    dc->ItemDataBases.insert(dc->ItemDataBases.begin(), std::make_shared<ItemDataBase>(OtherBoardRow()));
  }
  engine::GameObject* Anchor() { return board->tfInQueue.Get(); }
};

TEST_F(ItemQueueTest, AnEmptyQueueShowsNoWidget) {
  EXPECT_EQ(Widget(), nullptr);
  EXPECT_FALSE(Anchor()->ActiveSelf());
}

// The count covers this board's records, not the whole queue: with three records queued the text
// reads 2. The notification appears once more than one record counts.
TEST_F(ItemQueueTest, OnlyRecordsOfThisBoardAreShownAndCounted) {
  AddOtherBoardRow();
  auto a = Queue("7001_1_1");
  EXPECT_EQ(Widget(), nullptr) << "a record of the other board alone shows nothing";
  EXPECT_FALSE(Anchor()->ActiveSelf());
  auto b = Queue("101_1_2");
  ASSERT_NE(Widget(), nullptr);
  EXPECT_TRUE(Anchor()->ActiveSelf());
  EXPECT_EQ(Widget()->iid, b);
  EXPECT_EQ(Widget()->txtNumber->text, "1");
  EXPECT_FALSE(Widget()->notification->ActiveSelf());
  EXPECT_EQ(ItemVisuals::GetSprite(Widget()->Icon.Get()), "icon_101_1_2");
  Queue("101_1_1");
  EXPECT_EQ(Widget()->iid, b) << "a later plain record only updates the count";
  EXPECT_EQ(Widget()->txtNumber->text, "2");
  EXPECT_TRUE(Widget()->notification->ActiveSelf());
}

// Priority changes only what is shown. The queue keeps its arrival order, with the plain record at
// index 0 and the token at index 1.
TEST_F(ItemQueueTest, ARankingTokenTakesTheWidgetAndTheOtherRecordStaysQueued) {
  auto a = Queue("101_1_2");
  ASSERT_EQ(Widget()->iid, a);
  auto token = Queue("5001_4_1");
  EXPECT_EQ(Widget()->iid, token);
  EXPECT_EQ(g->ListItemInQueue.size(), 2u);
  EXPECT_EQ(g->ListItemInQueue[0], a);
}

TEST_F(ItemQueueTest, TheBoardSwitchComesFirstAtLevelsNinetyTwoToNinetyFour) {
  g->Level = 93;
  Queue("101_1_2");
  Queue("5001_4_1");
  auto sw = Queue("901_10_1");
  EXPECT_EQ(Widget()->iid, sw);
  g->Level = 95;
  // The old widget is taken down by hand and the pointer reset, so InitInQueueItem has to choose
  // again under the new level.
  board->goInQueue->SetActive(false);
  world().Destroy(board->goInQueue.Get());
  board->goInQueue.Reset();
  board->InitInQueueItem();
  EXPECT_EQ(Widget()->iid->ID, "5001_4_1") << "outside those levels the token comes first";
}

TEST_F(ItemQueueTest, TappingPlacesTheRecordAndShowsTheNextAtOnce) {
  FillBoard();
  // One free cell left.
  auto last = RecordAt(8, 6);
  ASSERT_NE(last, nullptr);
  // The item and its record are removed in separate calls. With (8,6) as the only free cell, the
  // placement below has one possible target.
  board->DestroyItem(last);
  board->RemoveIngameItemData(last);
  auto bubble = Queue("101_1_2", ITEM_STATUS::DOUBLE_BUBBLE);
  // A fresh stamp keeps the bubble from expiring once it is on the board.
  bubble->BubbleTimeStamp = timer->GetUnixTimeStampNow(false);
  auto next = Queue("101_1_1");
  hw.Step(1);
  bus.received.clear();
  engine::GameObject* shown = board->goInQueue.Get();
  ASSERT_TRUE(events().Click(shown));
  EXPECT_EQ(bubble->Point, Point(8, 6));
  EXPECT_EQ(bubble->ITEM_STATUS, ITEM_STATUS::DOUBLE_BUBBLE) << "the record keeps its status";
  EXPECT_EQ(board->GetItemHolder(Point(8, 6))->GetIItem()->GetIngameItemData(), bubble);
  ASSERT_NE(Widget(), nullptr);
  // The next record gets a new widget object within the same click, so a pointer to the tapped one
  // must not be reused.
  EXPECT_NE(board->goInQueue.Get(), shown);
  EXPECT_EQ(Widget()->iid, next);
  EXPECT_EQ(g->ListItemInQueue.size(), 1u);
  // The spawn message comes after a short delay, none at the click and one within 0.2 seconds. It
  // reports status NONE although the record is still a bubble.
  EXPECT_EQ(Count(PimMessageType::OnItemSpawned), 0);
  hw.Advance(0.2);
  ASSERT_EQ(Count(PimMessageType::OnItemSpawned), 1);
  for (const auto& e : bus.received)
    if (e.type == PimMessageType::OnItemSpawned) {
      EXPECT_EQ(e.id, "101_1_2");
      EXPECT_EQ(e.status, ITEM_STATUS::NONE);
    }
  // The board is full now: a tap leaves the next record queued.
  events().Click(board->goInQueue.Get());
  hw.Step(1);
  EXPECT_EQ(g->ListItemInQueue.size(), 1u);
  EXPECT_EQ(Widget()->iid, next);
}

TEST_F(ItemQueueTest, ASecondTapBeforeTheWidgetGoesPlacesNothingMore) {
  Queue("101_1_2");
  ItemInQueueController* w = Widget();
  const size_t onBoard = g->IIDOnBoard.size();
  w->OnClick();
  // No frame runs between the clicks, so the same widget receives both and the second must find
  // its record already gone from the queue.
  w->OnClick();
  EXPECT_EQ(g->IIDOnBoard.size(), onBoard + 1);
  EXPECT_EQ(board->LiveItems().size(), onBoard + 1);
  EXPECT_TRUE(g->ListItemInQueue.empty());
}

TEST_F(ItemQueueTest, ARecordThatLeftTheQueueIsNotPlacedFromAStaleWidget) {
  auto a = Queue("101_1_2");
  auto token = Queue("5001_4_1");
  ASSERT_EQ(Widget()->iid, token);
  // The token leaves the queue some other way; the widget keeps showing it.
  g->ListItemInQueue.erase(g->ListItemInQueue.begin() + 1);
  const size_t onBoard = g->IIDOnBoard.size();
  Widget()->OnClick();
  hw.Step(1);
  EXPECT_EQ(g->IIDOnBoard.size(), onBoard) << "nothing placed";
  ASSERT_NE(Widget(), nullptr);
  EXPECT_EQ(Widget()->iid, a) << "the queue's real head is shown instead";
}

TEST_F(ItemQueueTest, ARecordWithoutATableRowIsPlacedAsCoins) {
  auto odd = Queue("999_1_1");
  ASSERT_NE(Widget(), nullptr);
  EXPECT_EQ(Widget()->iid, odd);
  Widget()->OnClick();
  EXPECT_TRUE(g->ListItemInQueue.empty());
  bool coins = false;
  // Placing writes the chosen cell into the queued record, so its Point tells where the coins must
  // stand.
  for (IItem* i : board->LiveItems()) coins |= i->GetIngameItemData()->ID == "204_4_1" && i->GetIngameItemData()->Point == odd->Point;
  EXPECT_TRUE(coins);
}

TEST_F(ItemQueueTest, TheHandPointsAtTheWidgetForNewPlayersWhileACellIsFree) {
  g->Level = 2;
  Queue("101_1_2");
  ItemInQueueController* w = Widget();
  hw.Step(1);
  EXPECT_TRUE(w->action);
  hw.Advance(5.1);
  EXPECT_TRUE(w->goHand->ActiveSelf());
  state->IgnoreLoopTutorial(true);
  hw.Step(1);
  EXPECT_FALSE(w->goHand->ActiveSelf()) << "a tutorial step owns the screen";
  state->IgnoreLoopTutorial(false);
  // Two seconds is less than the roughly five the hand first needed, so the wait must start over
  // after the tutorial step.
  hw.Advance(2);
  EXPECT_FALSE(w->goHand->ActiveSelf());
}

class SecondBoardQueueTest : public ItemQueueTest {
 protected:
  void Prepare() override {
    // At level 93 the switch would come first on the first board, so only the board can explain
    // why it stays hidden.
    g->Level = 93;
    dc->CurrentBoard = 1;
  }
};

TEST_F(SecondBoardQueueTest, TheFirstBoardsSwitchIsNeverShownOnTheSecondBoard) {
  auto sw = Queue("901_10_1");
  EXPECT_EQ(Widget(), nullptr) << "the switch belongs to the first board";
  auto plain = Queue("101_1_2");
  ASSERT_NE(Widget(), nullptr);
  EXPECT_EQ(Widget()->iid, plain);
  Widget()->OnClick();
  // The tap takes the plain record from behind the switch, which stays queued at the front.
  EXPECT_EQ(g->ListItemInQueue.size(), 1u);
  EXPECT_EQ(g->ListItemInQueue[0], sw);
  for (const auto& r : g->IIDOnBoard1) EXPECT_NE(r->ID, "901_10_1");
}
