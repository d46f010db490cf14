// The hub's task list, a task's detail and its claim from the saved boards.
#include <algorithm>

#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "progression/DecorationDataController.h"
#include "progression/ProgressionPanels.h"
#include "progression/TaskPanelController.h"
#include "tests/progression/OrdersFixture.h"

namespace {

// Sets up task panels over saved data that the tests write by hand. Tasks and board items go in
// first and a panel is opened after that, because its cells and buttons are read from the data as
// it stood when the panel was filled. Claims are then followed by simulated time, which pays out
// the rewards and closes the panel.
class TaskPanelTest : public OrdersTest {
 protected:
  void SetUp() override {
    OrdersTest::SetUp();
    // Must come before a panel is opened, since the list is instantiated by its template name from
    // the catalogue.
    ProgressionPanels::Register(world().GetCatalogue());
    dc->PlayerLevelDatas.clear();  // the levels of each test are its own
  }
  // Plain records on the first board's saved list (the hub shows no board).
  void PutSaved(const std::string& id, int n, ITEM_STATUS status = ITEM_STATUS::NONE) {
    // Positions start at (8, 0) again on each call. The tests look at ids, statuses and counts,
    // not at places.
    for (int i = 0; i < n; ++i) {
      auto rec = std::make_shared<IngameItemData>(id, Point(8, i));
      rec->ITEM_STATUS = status;
      g->IIDOnBoard.push_back(rec);
    }
  }
  // Reads the manager's static list, which a claim has to bring up to date.
  static bool NeededByMainTasks(const std::string& id) {
    for (const auto& kv : DailyTasksManager::ListItemTaskRequired)
      if (kv.Key == id) return true;
    return false;
  }
  // Sums both saved boards whatever the status: three plain items and one cobwebbed give 4.
  int Saved(const std::string& id) const { return OnBoard(id, g->IIDOnBoard) + OnBoard(id, g->IIDOnBoard1); }
  TaskDetailPanel* OpenDetail(const std::string& taskId) {
    auto task = dc->GetCurrentTaskData(taskId);
    // EXPECT is used because ASSERT works only in functions returning void. An unknown task
    // therefore gives null, and the panel gets two steps to fill itself otherwise.
    EXPECT_NE(task, nullptr) << taskId;
    if (!task) return nullptr;
    TaskDetailPanel* p = TaskDetailPanel::Spawn(*task);
    hw.Step(2);
    return p;
  }
  TaskPanelController* OpenList() {
    world().Instantiate(TaskPanelController::kTemplate);
    hw.Step(2);
    return world().FindObjectOfType<TaskPanelController>();
  }
  // Position among the siblings, where 0 is the top of the list, or -1 if the object is not found.
  static int IndexOf(engine::GameObject* go) {
    const auto& kids = go->Parent()->Children();
    for (size_t i = 0; i < kids.size(); ++i)
      if (kids[i].get() == go) return static_cast<int>(i);
    return -1;
  }
  // Looks at the whole parent chain, so a button inside a hidden group counts as not shown. An
  // empty reference is simply false.
  bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->ActiveInHierarchy(); }
  engine::EventSystem& events() { return world().GetService<engine::EventSystem>(); }
  // The texts and ticks of the condition cells under `parent`.
  std::vector<std::pair<std::string, bool>> Cells(engine::GameObject* parent) {
    // Pairs come in child order, such as {"3/2", true}. Children without a DisplayItem and those
    // being destroyed are left out.
    std::vector<std::pair<std::string, bool>> out;
    for (auto& c : parent->Children())
      if (auto* d = c->GetComponent<DisplayItem>(); d && !c->IsDestroying())
        out.emplace_back(d->txtText->text, d->SubObject->ActiveSelf());
    return out;
  }
};

// An order wanting (A, 2) and (A, 3) needs five A: with three it is refused and takes nothing,
// with five it takes all five and pays every reward, coins included.
TEST_F(TaskPanelTest, AClaimTakesEveryWantedItemOrNothing) {
  struct Case { int onBoard; bool claimed; };
  for (auto c : {Case{3, false}, Case{5, true}}) {
    SCOPED_TRACE(c.onBoard);
    // Both rounds share one save, so items, finished tasks and queued rewards are cleared to keep
    // the first round out of the second round's counts.
    g->IIDOnBoard.clear();
    g->DoneTasks.clear();
    g->CurrentTasks.clear();
    g->ListItemInQueue.clear();
    dc->ListGameTasks.clear();
    SetMainTasks({Task("t", KVs({{"101_1_2", 2}, {"101_1_2", 3}}),
                       KVs({{"Coin", 10}, {"Gem", 2}, {"Energy", 5}, {"204_4_3", 2}, {"103_1_1", 1}})),
                  Task("u", KVs({{"102_1_4", 1}}))});
    PutSaved("101_1_2", c.onBoard);
    PutSaved("101_1_2", 1, ITEM_STATUS::COBWEBBED);  // never counted, never taken
    const int gold = dc->Gold(), gems = dc->Gem(), energy = dc->Energy();
    auto* p = OpenDetail("t");
    ASSERT_NE(p, nullptr);
    // Three items tick the first cell only; the claim button follows the added-up need.
    EXPECT_EQ(Shown(p->claimBtn), c.claimed);
    p->OnClickClaim();  // the tutorials start the claim without the button
    // Asked before time advances, so the save has to happen within the claim call and not with the
    // later payout.
    EXPECT_EQ(SaveWritten(), c.claimed) << "a claim saves at once";
    hw.Advance(1.2);
    EXPECT_EQ(dc->IsDoneTask("t"), c.claimed);
    // After the claim just the cobwebbed item is left. After the refusal the three plain ones are
    // still there too, which makes 4.
    EXPECT_EQ(Saved("101_1_2"), c.claimed ? 1 : c.onBoard + 1);
    EXPECT_EQ(std::count(g->CurrentTasks.begin(), g->CurrentTasks.end(), "t"), c.claimed ? 0 : 1);
    // The coin reward gives 10, and the two 204_4_3 items are paid as 8 coins apiece, 26 together.
    EXPECT_EQ(dc->Gold(), gold + (c.claimed ? 10 + 2 * 8 : 0));
    EXPECT_EQ(dc->Gem(), gems + (c.claimed ? 2 : 0));
    EXPECT_EQ(dc->Energy(), energy + (c.claimed ? 5 : 0));
    // Of the five rewards 103_1_1 alone is queued, as the others are paid out directly.
    EXPECT_EQ(g->ListItemInQueue.size(), c.claimed ? 1u : 0u);
    EXPECT_EQ(NeededByMainTasks("101_1_2"), !c.claimed)
        << "the items main tasks need follow the claim";
    EXPECT_TRUE(NeededByMainTasks("102_1_4"));
    // Lets the detail close before the next round opens its own.
    hw.Advance(0.6);
  }
}

TEST_F(TaskPanelTest, ADoubleTapOnTheClaimButtonClaimsOnce) {
  SetMainTasks({Task("t", KVs({{"101_1_2", 1}}), KVs({{"Coin", 10}}))});
  // Two items for a task that wants one: a second claim would find enough to take, so nothing but
  // the guard against repeated taps keeps it from paying again.
  PutSaved("101_1_2", 2);
  const int gold = dc->Gold();
  auto* p = OpenDetail("t");
  ASSERT_TRUE(Shown(p->claimBtn));
  EXPECT_TRUE(events().Click(p->claimBtn.Get()));
  EXPECT_FALSE(p->claimBtn->GetComponent<engine::Button>()->interactable);
  events().Click(p->claimBtn.Get());
  // Calls the handler past the disabled button, so the claim itself must also refuse a repeat.
  p->OnClickClaim();
  hw.Advance(1.2);
  EXPECT_EQ(dc->Gold(), gold + 10);
  EXPECT_EQ(Saved("101_1_2"), 1);
  EXPECT_EQ(std::count(g->DoneTasks.begin(), g->DoneTasks.end(), "t"), 1);
  hw.Advance(0.6);
  EXPECT_EQ(world().FindObjectOfType<TaskDetailPanel>(), nullptr) << "the detail closed after the claim";
}

TEST_F(TaskPanelTest, AClaimTakesItemsFromBothSavedBoards) {
  SetMainTasks({Task("t", KVs({{"101_1_2", 2}}))});
  // One item here is short of the two wanted, so the claim has to take the rest from the other
  // board. Nothing is left on either.
  PutSaved("101_1_2", 1);
  PutOther("101_1_2", 2, 2);
  auto* p = OpenDetail("t");
  p->OnClickClaim();
  hw.Advance(1.2);
  EXPECT_TRUE(dc->IsDoneTask("t"));
  EXPECT_EQ(Saved("101_1_2"), 0);
}

TEST_F(TaskPanelTest, TheDetailShowsWhatTheTaskWantsAndPays) {
  SetMainTasks({Task("t", KVs({{"101_1_2", 2}, {"101_1_2", 3}}), KVs({{"Coin", 10}, {"204_4_3", 1}}))});
  PutSaved("101_1_2", 3);
  auto* p = OpenDetail("t");
  // Needs for the same item add up from cell to cell. Three items cover the first 2, but the
  // second cell asks for 2 + 3 = 5 and stays unticked.
  EXPECT_EQ(Cells(p->conditions.Get()), (std::vector<std::pair<std::string, bool>>{{"3/2", true}, {"3/5", false}}));
  EXPECT_FALSE(Shown(p->claimBtn));
  // The play button takes the place of the claim button while items are short.
  EXPECT_TRUE(Shown(p->playBtn));
  EXPECT_TRUE(Shown(p->closeBtn));
  EXPECT_FALSE(Shown(p->levelCondition));
  ASSERT_EQ(p->rewards->ChildCount(), 2);
  EXPECT_EQ(p->rewards->Children()[0]->GetComponent<DisplayItem>()->txtText->text, "Coins");
}

// A level task waits for its task and its level; it has no items to take.
TEST_F(TaskPanelTest, ALevelTaskIsClaimedOnceItsTaskAndLevelAreReached) {
  GameTask level = Task("lv", {}, KVs({{"204_4_2", 1}}));
  level.TaskType = 4;
  // Key "1" names a task that must be finished and key "2" a level to reach, here 3.
  level.UnlockRequirements = {KeyValue("1", "first"), KeyValue("2", "3")};
  SetMainTasks({Task("first", KVs({{"101_1_2", 1}})), level});
  auto* list = OpenList();
  auto* row = list->GetTaskItemController("lv");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(IndexOf(row->gameObject()), 0) << "a level task is listed first";
  EXPECT_TRUE(Shown(row->goType4_5));
  EXPECT_FALSE(Shown(row->goType1));
  EXPECT_EQ(row->txtTaskDes->text, "3");
  EXPECT_TRUE(Shown(row->BtnFinish)) << "the list only looks at the level";
  auto* p = OpenDetail("lv");
  EXPECT_FALSE(Shown(p->claimBtn)) << "the detail also waits for the first task";
  EXPECT_TRUE(Shown(p->levelCondition));
  EXPECT_EQ(p->unlockDescription->text, "3");
  g->DoneTasks.push_back("first");
  // A second detail is opened because the first was filled before the task was marked as finished.
  auto* q = OpenDetail("lv");
  EXPECT_TRUE(Shown(q->claimBtn));
  const int gold = dc->Gold();
  q->OnClickClaim();
  hw.Advance(1.2);
  EXPECT_TRUE(dc->IsDoneTask("lv"));
  // The reward 204_4_2 is paid as 3 coins.
  EXPECT_EQ(dc->Gold(), gold + 3);
}

TEST_F(TaskPanelTest, TheListPutsReadyTasksFirstWithTheirFinishButton) {
  // The three tasks differ in readiness: a has none of its items, b has two of the 2 + 1 = 3 it
  // needs, and c has its one. So c moves from last to first.
  SetMainTasks({Task("a", KVs({{"101_1_3", 1}})), Task("b", KVs({{"101_1_2", 2}, {"101_1_2", 1}})),
                Task("c", KVs({{"102_1_1", 1}}))});
  PutSaved("101_1_2", 2);
  PutSaved("102_1_1", 1);
  auto* list = OpenList();
  ASSERT_EQ(list->taskItemControllers.size(), 3u);
  auto* a = list->GetTaskItemController("a");
  auto* b = list->GetTaskItemController("b");
  auto* c = list->GetTaskItemController("c");
  EXPECT_EQ(IndexOf(c->gameObject()), 0);
  EXPECT_TRUE(Shown(c->BtnFinish));
  EXPECT_FALSE(Shown(c->BtnGo));
  for (auto* row : {a, b}) {
    EXPECT_FALSE(Shown(row->BtnFinish)) << row->gameTask.TaskID;
    EXPECT_TRUE(Shown(row->BtnGo)) << row->gameTask.TaskID;
  }
  // The first cell is ticked although the task is not ready, so a tick alone does not bring up the
  // finish button.
  EXPECT_EQ(Cells(b->Content.Get()), (std::vector<std::pair<std::string, bool>>{{"2/2", true}, {"2/3", false}}));
  EXPECT_EQ(a->taskTitle->text, "a_title") << "a key without a text shows itself";
  // The finish button leads on to the detail once and closes the list.
  c->OnBtnFinishClick();
  // The second call stands for a double tap. The button is already disabled by then.
  c->OnBtnFinishClick();
  EXPECT_FALSE(c->BtnFinish->GetComponent<engine::Button>()->interactable);
  hw.Advance(0.6);
  EXPECT_EQ(world().FindObjectOfType<TaskPanelController>(), nullptr);
}

// Claims of the first tasks refill a producer; some claims set their follow-up tutorial flag.
TEST_F(TaskPanelTest, NamedTasksHaveTheirAfterClaimSteps) {
  struct Case { const char* task; const char* flag; };
  for (auto c : {Case{"0_1_1", ""}, Case{"0_2_1", "13000000"}, Case{"0_1_9", "15000000"}, Case{"0_1_13", "17000000"}}) {
    SCOPED_TRACE(c.task);
    g->IIDOnBoard.clear();
    // The test keeps its own shared pointer, so the producer's fields can still be read after the
    // claim.
    auto producer = std::make_shared<IngameItemData>("1_2_4", Point(7, 0));
    g->IIDOnBoard.push_back(producer);
    // A task without conditions can be claimed at once, which leaves just the after-claim steps to
    // look at.
    SetMainTasks({Task(c.task, {})});
    auto* p = OpenDetail(c.task);
    p->OnClickClaim();
    hw.Advance(1.2);
    EXPECT_TRUE(dc->IsDoneTask(c.task));
    const bool refill = std::string(c.task) == "0_1_1";
    // The first case alone refills the producer, to 2 and 1. The others must leave it at zero.
    EXPECT_EQ(producer->CurrentItemCandrop, refill ? 2 : 0);
    EXPECT_EQ(producer->Stack, refill ? 1 : 0);
    // An empty flag means that this case has no tutorial flag to check.
    if (*c.flag) {
      EXPECT_TRUE(dc->IsDoneTutorial(c.flag));
    }
    hw.Advance(0.6);
  }
  EXPECT_TRUE(dc->IsDoneTutorial("0_1_1_1")) << "the detail of 0_1_1 shows its tutorial once";
}

// A claimed task puts its furniture skin on a second after the claim; two parts only focus.
TEST_F(TaskPanelTest, AClaimedTaskAppliesItsSkinASecondLater) {
  // The decoration data is created here by hand. It gets one step before LoadData, and the states
  // can be looked up after that.
  auto* decoration = world().CreateObject("Decoration")->AddComponent<DecorationDataController>();
  hw.Step(1);
  decoration->LoadData();
  ASSERT_NE(decoration->GetDecorationState(102), nullptr);
  GameTask skinned = Task("s", {});
  // Three parts name piece 102 and its skin 2. The two parts of the other task below name a piece
  // without a skin.
  skinned.FunitureID = "1_102_2";
  GameTask focused = Task("f", {});
  focused.FunitureID = "1_103";
  SetMainTasks({skinned, focused});
  auto* p = OpenDetail("s");
  p->OnClickClaim();
  // Half a second in, the skin is still 0. Another 0.7 makes 1.2 seconds, past the one second
  // delay, and it is 2.
  hw.Advance(0.5);
  EXPECT_EQ(decoration->GetDecorationState(102)->Skin(), 0);
  hw.Advance(0.7);
  EXPECT_EQ(decoration->GetDecorationState(102)->Skin(), 2);
  hw.Advance(0.6);
  auto* q = OpenDetail("f");
  q->OnClickClaim();
  // Waits well past the delay, so the 0 below means that no skin was applied and not that it is
  // still to come.
  hw.Advance(1.8);
  EXPECT_TRUE(dc->IsDoneTask("f"));
  EXPECT_EQ(decoration->GetDecorationState(103)->Skin(), 0) << "no skin part, no skin";
}

}  // namespace
