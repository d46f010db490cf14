/*
 * Exercises the tester tools of the merge scene: the bar that drops a typed item, the edit mode
 * that opens a panel for a tapped cell, and the data panel for the queue, the board and the tasks.
 * The tests set the tester flag first, act through clicks or button handlers, let frames pass, and
 * then read the save data and the board together. Refusals matter as much as successes, so many
 * checks compare counts before and after an action. BoardIsSound follows changes to the board to
 * catch items and cells that no longer agree.
 */
#include <gtest/gtest.h>

#include <string>

#include "devtools/CheatBoardPanelController.h"
#include "devtools/CheatController.h"
#include "devtools/CheatDataPanelController.h"
#include "engine/ui/Button.h"
#include "progression/NewTaskUIController.h"
#include "tests/board/MergeSceneFixture.h"
#include "tests/support/BoardInvariant.h"

namespace {

class CheatToolsTest : public MergeSceneUiTest {
 protected:
  // The argument true includes inactive objects, so the bar is found even while it is hidden from
  // a player.
  CheatController* bar() { return world().FindObjectOfType<CheatController>(true); }
  // Counts records in the save data, not the objects on screen.
  int CountOf(const std::string& id) {
    int n = 0;
    for (const auto& r : g->IIDOnBoard) n += r->ID == id;
    return n;
  }
  // Scans the cells with seven to a row: index 9 gives Point(1, 2). Returns nullptr on a full
  // board, so callers that need a cell should check it.
  IHolder* AnEmptyCell() {
    for (int i = 0; i < BoardController::kCellCount; ++i)
      if (IHolder* cell = board->GetItemHolder(Point(i / 7, i % 7)); cell->IsEmptyHolder()) return cell;
    return nullptr;
  }
  void BeTester(bool on) {
    api->isTester = on;
    // The scene shows the bar to testers when it starts; show it as a new start would.
    if (state->cheat) state->cheat->SetActive(on);
  }
  // Looks for a panel after one frame and does not open it itself; the click has to come first.
  // Returns nullptr if none appeared.
  template <class T>
  T* OpenPanel() {
    hw.Step(1);
    return world().FindObjectOfType<T>();
  }
};

TEST_F(CheatToolsTest, TheBarDropsTheTypedItemOnlyForTestersAndOnlyKnownIds) {
  CheatController* cc = bar();
  ASSERT_NE(cc, nullptr);
  EXPECT_FALSE(state->cheat->ActiveSelf());  // a player never sees it
  struct Case {
    const char* what;
    bool tester;
    std::string id;
    int added;
  } cases[] = {{"a player", false, "204_4_1", 0},
               {"a tester", true, "204_4_1", 1},
               {"an id the table does not know", true, "999_9_9", 0},
               {"a path-like id", true, "../data", 0},
               {"nothing typed", true, "", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BeTester(c.tester);
    cc->inputField->SetText(c.id);
    // An empty id names no item, so that case relies on the spawn message count alone.
    const int before = c.id.empty() ? 0 : CountOf(c.id);
    // Messages add up over the loop, so the difference is compared: 1 for the known id typed by a
    // tester, 0 for the refusals.
    const int spawned = Count(PimMessageType::OnItemSpawned);
    cc->OnBtnAddClick();
    hw.Advance(0.6);
    if (!c.id.empty()) EXPECT_EQ(CountOf(c.id), before + c.added);
    EXPECT_EQ(Count(PimMessageType::OnItemSpawned) - spawned, c.added);
    EXPECT_TRUE(BoardIsSound(*board));
  }
}

TEST_F(CheatToolsTest, ATappedItemsIdIsAddedAgainOnAFreeCell) {
  BeTester(true);
  IngameItemDataPtr first = g->IIDOnBoard.front();
  const std::string id = first->ID;
  // Tapping an item copies its id into the input field, which is what the add button reads next.
  events().Click(CellPoint(first->Point.X, first->Point.Y));
  EXPECT_EQ(bar()->inputField->text(), id);
  const int before = CountOf(id);
  bar()->OnBtnAddClick();
  hw.Advance(0.6);
  EXPECT_EQ(CountOf(id), before + 1);
  EXPECT_TRUE(BoardIsSound(*board));
}

TEST_F(CheatToolsTest, EditModeOpensTheCellPanelThatAddsOrDeletesOnce) {
  BeTester(true);
  CheatController* cc = bar();
  cc->OnClickBoardCheat();
  EXPECT_TRUE(cc->IsEdit);
  EXPECT_TRUE(cc->goBtnEditOn->ActiveSelf());
  EXPECT_FALSE(cc->goBtnEditOff->ActiveSelf());

  // An empty cell: an item with the chosen status, made once.
  IHolder* cell = AnEmptyCell();
  ASSERT_NE(cell, nullptr);
  // The coordinates are copied so that the same cell can be tapped and read again after the panel
  // has changed it.
  const Point at = cell->GetPoint();
  events().Click(CellPoint(at.X, at.Y));
  auto* panel = OpenPanel<CheatBoardPanelController>();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->goBtnAdd->ActiveSelf());
  EXPECT_FALSE(panel->goBtnRemove->ActiveSelf());
  EXPECT_EQ(panel->ifX->text, std::to_string(at.X));
  panel->ifID->SetText("101_1_2");
  panel->OnClickStatus();
  panel->OnClickStatus();  // NONE -> DOUBLE_BUBBLE -> COBWEBBED
  EXPECT_EQ(panel->ddStatusLabel->text, "COBWEBBED");
  panel->OnClickAdd();
  // The second press comes before any frame has passed, so the panel itself must refuse it while
  // it is still closing.
  panel->OnClickAdd();
  hw.Advance(0.7);
  auto made = RecordAt(at.X, at.Y);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ID, "101_1_2");
  EXPECT_EQ(made->ITEM_STATUS, ITEM_STATUS::COBWEBBED);
  EXPECT_EQ(world().FindObjectOfType<CheatBoardPanelController>(), nullptr);  // closed
  EXPECT_TRUE(BoardIsSound(*board));

  // An occupied cell: the panel shows the item and deletes it; a normal tap does nothing else.
  events().Click(CellPoint(at.X, at.Y));
  panel = OpenPanel<CheatBoardPanelController>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->ifID->text(), "101_1_2");
  // For an occupied cell the id is shown for reading and cannot be edited.
  EXPECT_FALSE(panel->ifID->interactable);
  EXPECT_EQ(panel->ddStatusLabel->text, "COBWEBBED");
  EXPECT_TRUE(panel->goBtnRemove->ActiveSelf());
  panel->OnClickDelete();
  hw.Advance(0.7);
  EXPECT_EQ(RecordAt(at.X, at.Y), nullptr);
  EXPECT_TRUE(BoardIsSound(*board));

  // Edit mode off: a tap is a tap again.
  cc->OnClickBoardCheat();
  IngameItemDataPtr first = g->IIDOnBoard.front();
  events().Click(CellPoint(first->Point.X, first->Point.Y));
  hw.Step(1);
  EXPECT_EQ(world().FindObjectOfType<CheatBoardPanelController>(), nullptr);
}

TEST_F(CheatToolsTest, EditModeNeedsTheTesterFlag) {
  BeTester(true);
  bar()->OnClickBoardCheat();
  // Edit mode was switched on while the flag was set and is not switched off here, so the flag has
  // to be checked again at the tap. An occupied and an empty cell are both tried, since they lead
  // to different panel contents.
  BeTester(false);
  IngameItemDataPtr first = g->IIDOnBoard.front();
  events().Click(CellPoint(first->Point.X, first->Point.Y));
  IHolder* cell = AnEmptyCell();
  events().Click(CellPoint(cell->GetPoint().X, cell->GetPoint().Y));
  hw.Step(1);
  EXPECT_EQ(world().FindObjectOfType<CheatBoardPanelController>(), nullptr);
  bar()->OnClickCheatData();
  hw.Step(1);
  EXPECT_EQ(world().FindObjectOfType<CheatDataPanelController>(), nullptr);
}

TEST_F(CheatToolsTest, TheDataPanelPushesAndPopsTheQueueAndClearsTheBoard) {
  BeTester(true);
  bar()->OnClickCheatData();
  auto* panel = OpenPanel<CheatDataPanelController>();
  ASSERT_NE(panel, nullptr);
  const size_t queued = board->ListItemInQueue->size();
  while (!board->ListItemInQueue->empty()) panel->OnClickRemoveItemInQueue();
  // The loop above has emptied the queue, so this call meets an empty list, and the label then
  // shows the text "null".
  panel->OnClickRemoveItemInQueue();  // nothing left: nothing happens
  EXPECT_EQ(panel->txtLastItemInQueue->text, "null");
  panel->ifQueueItemID->SetText("999_9_9");
  panel->OnClickAddItemInQueue();
  // An id the table does not know leaves the queue empty, so the size of 1 below comes from the
  // valid id alone.
  EXPECT_TRUE(board->ListItemInQueue->empty());
  panel->ifQueueItemID->SetText("101_1_3");
  panel->OnClickAddItemInQueue();
  EXPECT_EQ(board->ListItemInQueue->size(), 1u);
  EXPECT_EQ(panel->txtLastItemInQueue->text, "101_1_3");
  (void)queued;

  // Clearing has to remove the saved records and the live items alike; both are checked after the
  // time allowed for it.
  panel->OnClickClearBoard();
  hw.Advance(0.7);
  EXPECT_TRUE(g->IIDOnBoard.empty());
  EXPECT_TRUE(board->LiveItems().empty());
  EXPECT_TRUE(BoardIsSound(*board));
}

TEST_F(CheatToolsTest, AHandMadeTaskCountsItsPiecesAndIsAddedOnce) {
  struct Case {
    const char* text;
    std::vector<KeyValue> expected;
  } cases[] = {{"101_1_2, 102_1_1,101_1_2", {{"101_1_2", "2"}, {"102_1_1", "1"}}},
               {"101_1_2,101_1_2 ,101_1_2", {{"101_1_2", "3"}}},
               {" Coin ", {{"Coin", "1"}}},
               {"", {}},
               {" , ,", {}}};
  // Pieces are split at commas, trimmed and merged by id in order of first appearance. "101_1_2,
  // 102_1_1,101_1_2" gives 2 and 1, and " , ," gives an empty list because blank pieces are
  // dropped.
  for (const auto& c : cases) EXPECT_EQ(CheatDataPanelController::CountPieces(c.text), c.expected) << c.text;

  BeTester(true);
  bar()->OnClickCheatData();
  auto* panel = OpenPanel<CheatDataPanelController>();
  ASSERT_NE(panel, nullptr);
  const size_t before = dc->ListGameCurrentTasks.size();
  panel->ifTaskID->SetText("9_9_1");
  panel->ifTaskComplete->SetText("101_1_2, 102_1_1,101_1_2");
  // Rewards are counted the same way as the condition, so "Coin,Coin" becomes one entry with the
  // value "2".
  panel->ifTaskRewards->SetText("Coin,Coin");
  panel->OnClickAddTask();
  panel->OnClickAddTask();  // already current
  ASSERT_EQ(dc->ListGameCurrentTasks.size(), before + 1);
  const auto& task = dc->ListGameCurrentTasks.back();
  EXPECT_EQ(task->TaskID, "9_9_1");
  EXPECT_EQ(task->CompleteCondition, (std::vector<KeyValue>{{"101_1_2", "2"}, {"102_1_1", "1"}}));
  EXPECT_EQ(task->Rewards, (std::vector<KeyValue>{{"Coin", "2"}}));
  // A task naming an item the table does not know is refused.
  panel->ifTaskID->SetText("9_9_2");
  // The task ID is new here, so the unknown item is the reason for the refusal and not a duplicate
  // task.
  panel->ifTaskComplete->SetText("404_4_4");
  panel->OnClickAddTask();
  EXPECT_EQ(dc->ListGameCurrentTasks.size(), before + 1);
}

}  // namespace
