// The merge scene as the game loads it: the order strip is built with the board and its serve
// button works through the event system.
#include <filesystem>

#include "board/BoardTemplates.h"
#include "board/GamePlayController.h"
#include "board/MergeScene.h"
#include "engine/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/MessageManager.h"
#include "progression/DailyMissionBtn.h"
#include "progression/DailyMissionPanelController.h"
#include "progression/DailyMissionsController.h"
#include "progression/DailyTasksManager.h"
#include "progression/NewTaskUIController.h"
#include "progression/NewTaskUIItemController.h"
#include "tests/support/HeadlessWorld.h"

namespace {

class MergeSceneOrdersTest : public HeadlessTest {
 protected:
  DataController* dc = nullptr;
  // Builds the least that the scene needs: the templates and the scene in the catalogue, the
  // services, and a level-1 player. All of it stands before a test loads the scene.
  void SetUp() override {
    BoardTemplates::Register(world().GetCatalogue());
    MergeScene::Register(world().GetCatalogue());
    auto* services = world().CreateObject("Services");
    services->AddComponent<MessageManager>();
    services->AddComponent<GlobalTimer>();
    dc = services->AddComponent<DataController>();
    dc->SetGameData(std::make_shared<GameData>());
    GameData& g = *dc->gameData;
    g.Level = 1;
    dc->GetPlayerLevelData(1);
    dc->PrepareGameData();
    // Set after PrepareGameData, so the three orders are the ones in force when the current task
    // list is reset on the next line.
    g.CurrentTasks = {"1_1_1", "1_1_2", "1_1_3"};
    dc->ReSetListGameCurrentTasks();
    DailyTasksManager::ResetDailyTask();
    // These three items make 1_1_1 and 1_1_2 ready and leave 1_1_3 unfinished, so the strip has
    // both kinds of card.
    for (auto [id, x, y] : {std::tuple{"101_1_3", 2, 2}, {"102_1_2", 2, 3}, {"101_1_1", 5, 5}})
      g.IIDOnBoard.push_back(std::make_shared<IngameItemData>(id, Point(x, y)));
    hw.Step(1);
  }
};

TEST_F(MergeSceneOrdersTest, TheStripShowsTheLevelsOrdersAndServesThroughItsButton) {
  world().LoadSceneNow(MergeScene::kName);
  hw.Advance(1.0);
  auto* board = GamePlayController::instance.Get();
  ASSERT_NE(board, nullptr);
  auto* strip = board->NewTaskUIController.Get();
  ASSERT_NE(strip, nullptr);
  // No daily kind opens at level 1: the first board cannot make their items yet.
  EXPECT_TRUE(dc->gameData->ListCurrentDailyTasks.empty()) << "a daily order at level 1";
  EXPECT_EQ(strip->Cards().size(), 3u + dc->gameData->ListCurrentDailyTasks.size());
  auto* ready = strip->GetNewTaskUIItemController("1_1_1");
  ASSERT_NE(ready, nullptr);
  EXPECT_TRUE(ready->isFinish);
  EXPECT_TRUE(strip->GetNewTaskUIItemController("1_1_2")->isFinish);
  EXPECT_FALSE(strip->GetNewTaskUIItemController("1_1_3")->isFinish);

  // The folder has to exist before the picture is written; create_directories accepts one that is
  // already there.
  std::filesystem::create_directories("test-output");
  EXPECT_TRUE(engine::Renderer::SaveScreenshot(world(), "test-output/merge_order_strip.png"));

  const int gold = dc->Gold();
  // The click goes through the event system instead of calling the card's handler, so a covered or
  // unconnected button fails here.
  ASSERT_TRUE(engine::EventSystem::current().Click(ready->BtnFinish.Get()));
  // A serve does not finish within the tap itself, so the results are read half a second later.
  hw.Advance(0.5);
  EXPECT_TRUE(dc->IsDoneTask("1_1_1"));
  EXPECT_EQ(dc->Gold(), gold + 10);
  EXPECT_EQ(strip->GetNewTaskUIItemController("1_1_1"), nullptr);
  // The wanted item must leave the saved board list too, or it would be back on the next load.
  for (const auto& r : dc->gameData->IIDOnBoard) EXPECT_NE(r->ID, "101_1_3");
}

TEST_F(MergeSceneOrdersTest, TheMissionsButtonOpensThePanelFromLevelSix) {
  // The level and the missions are set before the scene loads, so the button finds them in place
  // when it starts.
  dc->gameData->Level = 6;
  DailyMissionsController::LoadDatas();
  DailyMissionsController::ReSetDailyMissions();
  world().LoadSceneNow(MergeScene::kName);
  hw.Advance(1.0);
  auto* btn = world().FindObjectOfType<DailyMissionBtn>();
  ASSERT_NE(btn, nullptr);
  ASSERT_TRUE(btn->gameObject()->ActiveSelf());
  ASSERT_TRUE(engine::EventSystem::current().Click(btn->gameObject()));
  hw.Step(2);
  auto* panel = world().FindObjectOfType<DailyMissionPanelController>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->DailyMissionUIItems.size(), 10u);
  std::filesystem::create_directories("test-output");
  EXPECT_TRUE(engine::Renderer::SaveScreenshot(world(), "test-output/merge_daily_missions.png"));
  panel->OnHide();
  // OnHide does not remove the panel at once; after 0.6 s it can no longer be found.
  hw.Advance(0.6);
  EXPECT_EQ(world().FindObjectOfType<DailyMissionPanelController>(), nullptr);
}

}  // namespace
