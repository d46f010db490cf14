// A new player's first minutes, played through the tutorials' own buttons in the real scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/App.h"
#include "board/GamePlayController.h"
#include "board/IItem.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Screen.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "foundation/SaveFile.h"
#include "platform/Analytics.h"
#include "progression/MainMenuState.h"
#include "shell/RewardPanelController.h"
#include "shell/SceneController.h"
#include "shell/tutorial/TutorialListeners.h"
#include "shell/tutorial/TutorialStates.h"
#include "tests/support/AnalyticsLog.h"
#include "tests/support/HeadlessWorld.h"

namespace {

struct Arrivals : IMessageHandle {
  int count = 0;
  void Handle(const Message&) override { ++count; }
};

class FirstRun : public HeadlessTest {
 protected:
  Arrivals arrivals;

  void SetUp() override {
    engine::Screen::SetSize(540, 960);
    RegisterGameContent(world());
    world().LoadSceneNow(kBootSceneName, engine::LoadSceneMode::Single);
    world().GetSceneByName(kBootSceneName)->persistent = true;
    MessageManager::Instance()->AddSubcriber(PimMessageType::OnLoadingCompleted, &arrivals);
  }
  void TearDown() override {
    if (MessageManager::Instance()) MessageManager::Instance()->RemoveSubcriber(PimMessageType::OnLoadingCompleted, &arrivals);
  }
  void WaitForArrival(int n) {
    for (int i = 0; i < 60 * 20 && arrivals.count < n; ++i) hw.Step(1);
    ASSERT_EQ(arrivals.count, n);
    hw.Step(5);
  }
  engine::EventSystem& Events() { return engine::EventSystem::current(); }

  // The running tutorial's current step (null without a tutorial).
  engine::GameObject* CurrentStep() {
    for (auto* root : world().FindObjectsOfType<TutorialRoot>())
      if (auto* m = root->gameObject()->GetComponentInChildren<engine::StateMachine>()) return m->CurrentState();
    return nullptr;
  }
  std::string StepName() {
    engine::GameObject* s = CurrentStep();
    return s ? s->name : "";
  }
  // Waits (real time) until the tutorial is on the named step.
  bool WaitForStep(const std::string& name, double seconds = 5) {
    for (double t = 0; t < seconds; t += 0.1) {
      if (StepName() == name) return true;
      CloseRewardPopups();
      hw.Advance(0.1);
    }
    return StepName() == name;
  }
  // A tap on a visible button of the current step, through the event system.
  void TapStepButton(const std::string& name) {
    engine::GameObject* step = CurrentStep();
    ASSERT_NE(step, nullptr);
    engine::GameObject* btn = step->Find(name);
    ASSERT_NE(btn, nullptr) << name;
    ASSERT_TRUE(btn->ActiveInHierarchy()) << name;
    Events().Click(engine::EventSystem::ScreenPointOf(btn));
    hw.Step(1);
  }
  // Discovery rewards open a popup; the player closes it.
  void CloseRewardPopups() {
    for (auto* p : world().FindObjectsOfType<RewardPanelController>())
      if (!p->isClose) p->OnClickClose();
  }
  // Drags the item of one cell onto another through the event system.
  void DragCells(IHolder* from, IHolder* to) {
    ASSERT_TRUE(from && to);
    engine::Vec2 a = engine::EventSystem::ScreenPointOf(from->GetTransform());
    engine::Vec2 b = engine::EventSystem::ScreenPointOf(to->GetTransform());
    Events().PointerDown(a);
    for (int i = 1; i <= 20; ++i) {
      Events().PointerMove(a + (b - a) * (i / 20.0f));
      hw.Step(1);
    }
    Events().PointerUp(b);
    hw.Step(2);
  }
  void MergeTheDemonstratedPair() {
    auto* step = CurrentStep();
    ASSERT_NE(step, nullptr);
    auto* m = step->GetComponent<MergeEventListenerTutorial>();
    ASSERT_NE(m, nullptr);
    hw.Step(2);
    ASSERT_GE(m->activeHolders.size(), 2u) << step->name;
    DragCells(m->activeHolders[0].Get(), m->activeHolders[1].Get());
  }
  std::shared_ptr<GameData> OnDisk() {
    auto raw = engine::Files::Read(engine::Files::Join(hw.PersistentDir(), "data.dat"));
    return raw ? SaveFile::Decode(*raw, DataController::Instance()->KEY) : nullptr;
  }
};

bool Has(const std::vector<std::string>& list, const std::string& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

TEST_F(FirstRun, TheTutorialsLeadANewPlayerFromTheHubToTheFirstServedOrder) {
  WaitForArrival(1);
  auto* dc = DataController::Instance();
  ASSERT_NE(dc, nullptr);
  // The restaurant greets the player and holds the game still.
  ASSERT_EQ(StepName(), "Welcome");
  EXPECT_EQ(world().timeScale(), 0);
  TapStepButton("TapToContinue");
  ASSERT_TRUE(WaitForStep("Play"));
  TapStepButton("BtnPlay");
  WaitForArrival(2);
  ASSERT_NE(world().GetSceneByName("Merge"), nullptr);
  EXPECT_EQ(world().FindObjectsOfType<TutorialRoot>().size(), 1u) << "the hub's tutorial went with its scene";

  // On the board: two merges shown by the hand, then the producer, then the order.
  ASSERT_TRUE(WaitForStep("Welcome"));
  TapStepButton("TapToContinue");
  ASSERT_TRUE(WaitForStep("MergeWheat"));
  EXPECT_EQ(world().timeScale(), 1);
  MergeTheDemonstratedPair();
  ASSERT_TRUE(WaitForStep("MergeAgainSay"));
  TapStepButton("TapToContinue");
  ASSERT_TRUE(WaitForStep("MergeFlour"));
  MergeTheDemonstratedPair();
  ASSERT_TRUE(WaitForStep("ProducerSay"));
  TapStepButton("TapToContinue");
  ASSERT_TRUE(WaitForStep("TapMill"));
  hw.Step(2);
  int energy = dc->Energy();
  for (int i = 0; i < 8 && StepName() == "TapMill"; ++i) {
    TapStepButton("TapProducer");
    hw.Advance(0.3);
  }
  ASSERT_TRUE(WaitForStep("Serve"));
  EXPECT_LT(dc->Energy(), energy) << "the taps reached the real producer";
  hw.Advance(1);  // the drop lands before the step pauses the game
  EXPECT_EQ(world().timeScale(), 0);
  EXPECT_FALSE(dc->IsDoneTask("1_1_1"));
  TapStepButton("BtnServe");
  hw.Advance(2);
  EXPECT_TRUE(dc->IsDoneTask("1_1_1"));
  EXPECT_EQ(world().timeScale(), 1);
  hw.Advance(1);
  EXPECT_EQ(world().FindObjectOfType<TutorialRoot>(), nullptr) << "the tutorial removed itself";

  auto disk = OnDisk();
  ASSERT_NE(disk, nullptr);
  EXPECT_TRUE(Has(disk->Tutorials, "10000000"));
  EXPECT_TRUE(Has(disk->Tutorials, "3_1_3"));
  EXPECT_TRUE(Has(disk->DoneTasks, "1_1_1"));
}

// The player drags before, while and after the hand's step sets itself up: every drag that
// makes the demonstrated result ends the step, and nothing breaks in between.
TEST_F(FirstRun, AMergeStartedWhileTheDemonstrationSetsUpStillCounts) {
  WaitForArrival(1);
  TapStepButton("TapToContinue");
  ASSERT_TRUE(WaitForStep("Play"));
  TapStepButton("BtnPlay");
  WaitForArrival(2);
  ASSERT_TRUE(WaitForStep("Welcome"));
  TapStepButton("TapToContinue");
  auto* board = GamePlayController::instance.Get();
  ASSERT_NE(board, nullptr);
  for (int frames : {0, 3, 6, 9, 12, 15}) {
    SCOPED_TRACE(frames);
    hw.Step(frames);
    if (StepName() != "Welcome" && StepName() != "MergeWheat") break;
    // The player's own drag through the event system, whatever the tutorial is doing.
    DragCells(board->GetItemHolder(Point(5, 3)), board->GetItemHolder(Point(5, 4)));
    hw.Advance(0.5);
    if (StepName() == "MergeAgainSay") break;
  }
  ASSERT_TRUE(WaitForStep("MergeAgainSay"));
  for (int i = 0; i < 63; ++i) {
    IHolder* cell = board->GetItemHolder(Point(i / 7, i % 7));
    EXPECT_EQ(cell->GetTransform()->GetComponent<engine::Canvas>(), nullptr) << "cell " << i << " stays lifted";
  }
}

// Level 1 served and raised in the hub: its rewards wait in the queue, and the second level's
// first board visit takes them out, taps the fridge among them and merges its milk.
TEST_F(FirstRun, TheSecondLevelOpensWithTheQueueTheFridgeAndItsMilk) {
  WaitForArrival(1);
  auto* dc = DataController::Instance();
  ASSERT_NE(dc, nullptr);
  for (auto* root : world().FindObjectsOfType<TutorialRoot>()) world().DestroyImmediate(root->gameObject());
  world().SetTimeScale(1);
  for (const char* id : {"3_1_3", "Story_2"}) dc->AddDoneTutorial(id);
  auto row = dc->GetPlayerLevelData(1);
  ASSERT_NE(row, nullptr);
  for (const auto& id : row->TaskRequire) {
    auto task = dc->GetCurrentTaskData(id);
    ASSERT_NE(task, nullptr) << id;
    dc->OnFinishTask(*task);
  }
  auto* hub = world().FindObjectOfType<MainMenuState>(true);
  ASSERT_NE(hub, nullptr);
  bool done = false, raised = false;
  hub->CheckFinishAllTask([&](bool r) {
    done = true;
    raised = r;
  });
  for (int i = 0; i < 60 && !done; ++i) hw.Step(1, 0.1);
  ASSERT_TRUE(done && raised);
  ASSERT_EQ(dc->Level(), 2);
  std::vector<std::string> queued;
  for (auto& rec : dc->GetGameData()->ListItemInQueue) queued.push_back(rec->ID);
  ASSERT_GE(queued.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(queued.begin(), queued.begin() + 3),
            (std::vector<std::string>{"4_1_1", "1_1_2", "1_2_4"}));
  std::filesystem::remove(platform::Analytics::FilePath());
  auto* sc = world().FindObjectOfType<SceneController>(true);
  ASSERT_NE(sc, nullptr);
  sc->LoadScene("Merge", true, true);
  WaitForArrival(2);

  ASSERT_TRUE(WaitForStep("Queue"));
  EXPECT_TRUE(dc->IsDoneTutorial("11100000"));
  TapStepButton("TapQueue");
  hw.Advance(0.3);
  TapStepButton("TapQueue");
  ASSERT_TRUE(WaitForStep("QueueFridge"));
  TapStepButton("TapQueue");
  ASSERT_TRUE(WaitForStep("FridgeSay"));
  TapStepButton("TapToContinue");
  ASSERT_TRUE(WaitForStep("TapFridge"));
  hw.Step(2);
  for (int i = 0; i < 10 && StepName() == "TapFridge"; ++i) {
    TapStepButton("TapProducer");
    hw.Advance(0.3);
  }
  ASSERT_TRUE(WaitForStep("MilkSay"));
  TapStepButton("TapToContinue");
  ASSERT_TRUE(WaitForStep("MergeMilk"));
  MergeTheDemonstratedPair();
  for (int i = 0; i < 30 && world().FindObjectOfType<TutorialRoot>(); ++i) {
    CloseRewardPopups();
    hw.Advance(0.2);
  }
  EXPECT_EQ(world().FindObjectOfType<TutorialRoot>(), nullptr) << "the tutorial removed itself";
  EXPECT_EQ(world().timeScale(), 1);

  std::vector<std::string> guides;
  for (auto& e : AnalyticsEventsNamed("UserGuideByStep")) guides.push_back(e["params"]["source_user_guide"]);
  EXPECT_TRUE(Has(guides, "4_tap_fridge"));
  EXPECT_TRUE(Has(guides, "3_merge_1stItem"));
  auto* board = GamePlayController::instance.Get();
  ASSERT_NE(board, nullptr);
  std::vector<std::string> onBoard;
  for (auto& rec : dc->GetGameData()->IIDOnBoard) onBoard.push_back(rec->ID);
  for (const char* id : {"4_1_1", "1_2_4"}) EXPECT_TRUE(Has(onBoard, id)) << id;
  EXPECT_GE(std::count(onBoard.begin(), onBoard.end(), "1_1_2"), 2) << "the queued butter and the merged milk";
}

}  // namespace
