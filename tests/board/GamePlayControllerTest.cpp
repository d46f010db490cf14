#include <chrono>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "foundation/SaveFile.h"
#include "foundation/ToolHelper.h"
#include "tests/board/MergeBoardFixture.h"

// The merge scene's board: building from the save, the per-second tick, first drops.

namespace {
struct LogCapture {
  std::vector<std::string> lines;
  int id = 0;
  LogCapture() {
    id = engine::Log::AddListener([this](engine::LogLevel, const std::string& m) { lines.push_back(m); });
  }
  ~LogCapture() { engine::Log::RemoveListener(id); }
  bool Has(const std::string& s) const {
    for (const auto& l : lines)
      if (l == s) return true;
    return false;
  }
};
}  // namespace

class MergeSceneTest : public MergeBoardTest {
 protected:
  void Build() {
    board->StartRoutine(board->InitGameBoard());
    hw.Advance(0.2);
    ASSERT_TRUE(board->isInit);
  }
};

TEST_F(MergeSceneTest, TwoSavedItemsOnOneCellSendTheSecondToTheQueue) {
  LogCapture log;
  auto first = std::make_shared<IngameItemData>("101_1_1", Point(2, 3));
  auto second = std::make_shared<IngameItemData>("102_1_1", Point(2, 3));
  second->CurrentItemCandrop = 7;
  auto offBoard = std::make_shared<IngameItemData>("103_1_1", Point(12, 3));
  auto queued = std::make_shared<IngameItemData>("104_1_1", Point(999, 999));
  g->ListItemInQueue = {queued};
  g->IIDOnBoard = {first, second, offBoard};
  Build();
  EXPECT_EQ(g->IIDOnBoard, (IngameItemList{first}));
  EXPECT_EQ(g->ListItemInQueue, (IngameItemList{queued, second, offBoard}));
  EXPECT_EQ(second->CurrentItemCandrop, 7) << "a displaced record keeps its state";
  EXPECT_TRUE(log.Has("Same Posision: Point(2,3)"));
  EXPECT_EQ(Cell(2, 3)->GetIItem()->GetIngameItemData(), first);
  EXPECT_EQ(board->LiveItems().size(), 1u);
}

// A save may hold any number of records on taken cells: they all move to the queue in board
// order, and leave the board list. 100,000 of them took seconds when each left the list with
// its own search and erase; one pass takes a fraction of that (the figure is in
// bench/LoadBench.cpp). The bound only catches a build that grows with the square of the records.
TEST_F(MergeSceneTest, ManyDisplacedRecordsMoveToTheQueueInOnePass) {
  const int n = 100000;
  auto queued = std::make_shared<IngameItemData>("104_1_1", Point(999, 999));
  g->ListItemInQueue = {queued};
  IngameItemList saved, expectQueue{queued};
  for (int i = 0; i < n; ++i) {
    auto rec = std::make_shared<IngameItemData>(i % 2 ? "101_1_1" : "102_1_1", Point(i % 3, 0));
    saved.push_back(rec);
    if (i >= 3) expectQueue.push_back(rec);
  }
  g->IIDOnBoard = saved;
  const auto consoleLevel = engine::Log::ConsoleLevel();
  engine::Log::SetConsoleLevel(engine::LogLevel::Warning);  // one line per displaced record
  auto t0 = std::chrono::steady_clock::now();
  Build();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  engine::Log::SetConsoleLevel(consoleLevel);
  EXPECT_EQ(g->IIDOnBoard, (IngameItemList{saved[0], saved[1], saved[2]}));
  EXPECT_TRUE(g->ListItemInQueue == expectQueue) << "every displaced record, once, in board order";
  EXPECT_LT(seconds, 20.0);
}

TEST_F(MergeSceneTest, BubbleGuardsFollowTheBubblesOnEitherBoard) {
  auto skip = std::make_shared<IngameItemData>("209_4_1", Point(1, 1));
  skip->ITEM_STATUS = ITEM_STATUS::DOUBLE_BUBBLE;
  skip->BubbleTimeStamp = Now() - 10;
  auto expiredGift = std::make_shared<IngameItemData>("300_1_1", Point(1, 2));
  expiredGift->ITEM_STATUS = ITEM_STATUS::DOUBLE_BUBBLE;
  expiredGift->BubbleTimeStamp = Now() - 100;
  g->IIDOnBoard1 = {skip};  // the board not on show
  g->IIDOnBoard = {expiredGift};
  Build();
  EXPECT_FALSE(ItemController::canAddBubble209_4_1) << "a standing time-skip bubble keeps its guard";
  EXPECT_TRUE(ItemController::canAddBubbleLuckyGift) << "an expired gift bubble does not";
}

TEST_F(MergeSceneTest, PeriodicSaveWaitsForTheDragAndGoesOnForTheWholeVisit) {
  Build();
  ItemController* item = Put("101_1_1", 0, 0);
  Settle();
  board->CheckCanSaveDataTime = 1;
  engine::PointerEventData e;
  e.pointerDrag = item->gameObject();
  item->OnBeginDrag(e);
  const int before = board->countPostData;
  hw.Advance(2.0);
  EXPECT_EQ(board->countPostData, before) << "no save while an item is dragged";
  item->OnEndDrag(e);
  hw.Advance(1.0);
  EXPECT_EQ(board->countPostData, before + 1);
  // A long visit: the 50th, 100th and 500th periodic saves are written like the first.
  for (int done : {49, 99, 499}) {
    board->countPostData = done;
    board->CheckCanSaveDataTime = 1;
    engine::Files::Remove(dc->dataPath);
    hw.Advance(1.0);
    EXPECT_TRUE((dc->FlushSaves() && engine::Files::Exists(dc->dataPath))) << "periodic save " << done + 1;
  }
}

TEST_F(MergeSceneTest, EnergyRegeneratesByTheWallClock) {
  Build();
  struct Case {
    int energy;
    double ago;
    int after;
  };
  for (const Case& c : {Case{97, 250, 99}, Case{99, 400, 100}, Case{50, 100, 50}}) {
    SCOPED_TRACE(c.energy);
    SetEnergy(c.energy);
    const double wallNow = ToolHelper::ConvertToUnixTimeNow();
    g->EnergyTimeStamp = wallNow - c.ago;
    board->OnTick();
    EXPECT_EQ(dc->Energy(), c.after);
    if (c.after != c.energy) {
      EXPECT_DOUBLE_EQ(g->EnergyTimeStamp, wallNow);
    }
  }
  // A game-clock time skip grants nothing: only wall time counts.
  SetEnergy(50);
  g->EnergyTimeStamp = ToolHelper::ConvertToUnixTimeNow();
  board->OnUseItemSpeedUp(3600);
  board->OnTick();
  EXPECT_EQ(dc->Energy(), 50);
}

TEST_F(MergeSceneTest, UserPropertiesCountDays) {
  engine::Prefs::DeleteAll();
  board->Start();  // first start on the device
  EXPECT_EQ(engine::Prefs::GetInt("retent_typecount", -1), 0);
  EXPECT_EQ(engine::Prefs::GetInt("days_playedcount", -1), 0);
  hw.SetLocalTime(2026, 6, 18, 10);  // three days later
  board->Start();
  EXPECT_EQ(engine::Prefs::GetInt("retent_typecount"), 3);
  EXPECT_EQ(engine::Prefs::GetInt("days_playedcount"), 1);
  hw.SetLocalTime(2026, 12, 30, 10);
  board->Start();
  const int before = engine::Prefs::GetInt("retent_typecount");
  hw.SetLocalTime(2027, 1, 2, 10);
  board->Start();
  EXPECT_EQ(engine::Prefs::GetInt("retent_typecount"), before + 2) << "the new day-of-year, not the true gap";
}

TEST_F(MergeSceneTest, OneTimeTutorialsOnSpawn) {
  Build();
  Put("204_4_3", 0, 0);
  EXPECT_TRUE(dc->IsDoneTutorial("204_4_3"));
  Put("209_4_1", 0, 1);
  EXPECT_FALSE(dc->IsDoneTutorial("tutorialDoubBubble")) << "a plain time skip starts no bubble tutorial";
}

TEST_F(MergeSceneTest, AShortSessionOnTheStartBoardIsSaved) {
  dc->ResetData();
  g = dc->GetGameData();
  SetEnergy(50);
  board->isInit = false;
  board->StartRoutine(board->InitGameBoard());
  hw.Advance(0.7);
  ASSERT_TRUE(board->isInit);
  ExpectConsistent();
  const size_t start = g->IIDOnBoard.size();

  // Tap the producer twice (select, then produce).
  IItem* producer = board->GetItemControllerByItemID("21_2_1", ITEM_STATUS::NONE);
  ASSERT_NE(producer, nullptr);
  auto* p = static_cast<ItemController*>(producer);
  p->OnPointerClick();
  p->OnPointerClick();
  EXPECT_EQ(g->IIDOnBoard.size(), start + 1);
  Settle();
  // Merge the two like items at (5,3) and (5,4).
  auto* a = static_cast<ItemController*>(Cell(5, 3)->GetIItem());
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->GetIngameItemData()->ID, "101_1_1");
  DragTo(a, Point(5, 4));
  EXPECT_EQ(RecordAt(5, 4)->ID, "101_1_2");
  Settle();
  // Drag one item into a free cell.
  auto* coins = static_cast<ItemController*>(Cell(6, 3)->GetIItem());
  ASSERT_NE(coins, nullptr);
  DragTo(coins, Point(7, 0));
  Settle();
  ExpectConsistent();
  ASSERT_TRUE(dc->SaveDataAndWait(false));
  auto saved = SaveFile::Decode(engine::Files::Read(dc->dataPath).value_or(""), dc->KEY);
  ASSERT_NE(saved, nullptr);
  auto has = [&](const std::string& id, Point at) {
    for (const auto& r : saved->IIDOnBoard)
      if (r->ID == id && r->Point == at) return true;
    return false;
  };
  EXPECT_TRUE(has("101_1_2", Point(5, 4)));
  EXPECT_TRUE(has("204_4_1", Point(7, 0)));
  EXPECT_EQ(saved->IIDOnBoard.size(), g->IIDOnBoard.size());
}
