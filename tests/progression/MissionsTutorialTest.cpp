// The hub's introduction of the daily missions, as the level-6 arrival shows it.
#include <gtest/gtest.h>

#include <string>

#include "app/App.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Screen.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "progression/DailyMissionPanelController.h"
#include "shell/tutorial/TutorialStates.h"
#include "tests/support/GameBoot.h"
#include "tests/support/HubArrival.h"
#include "tests/support/HeadlessWorld.h"

namespace {

class MissionsTutorial : public HubArrivalTest {
 protected:
  void TearDown() override {
    HubArrivalTest::TearDown();
    world().SetTimeScale(1);
  }
};

// A level-5 player whose orders are all served arrives: the level rises to 6, the missions'
// introduction shows, and its button opens the missions panel where the player sees it.
TEST_F(MissionsTutorial, ItsButtonOpensTheMissionsPanel) {
  ArriveAt(5, [](DataController& dc) {
    auto level5 = dc.GetPlayerLevelData(5);
    ASSERT_TRUE(level5);
    for (const auto& t : level5->TaskRequire) dc.GetGameData()->DoneTasks.push_back(t);
  });
  ASSERT_EQ(DataController::Instance()->Level(), 6);

  engine::GameObject* look = nullptr;
  for (auto* root : world().FindObjectsOfType<TutorialRoot>())
    if (!look) look = FindShown(root->gameObject(), "BtnMissions");
  ASSERT_NE(look, nullptr) << "no missions introduction";
  engine::EventSystem::current().Click(engine::EventSystem::ScreenPointOf(look));
  hw.Advance(1);
  auto* panel = world().FindObjectOfType<DailyMissionPanelController>();
  ASSERT_NE(panel, nullptr) << "the introduction's button opens nothing";
  ASSERT_TRUE(panel->gameObject()->ActiveInHierarchy());
  // On top, once the level's rewards (held while the introduction paused the game) have flown by.
  auto onTop = [&] {
    engine::GameObject* hit = engine::EventSystem::current().Raycast(engine::EventSystem::ScreenPointOf(panel->gameObject()));
    return hit && (hit == panel->gameObject() || hit->IsChildOf(panel->gameObject()));
  };
  for (int i = 0; i < 20 && !onTop(); ++i) hw.Advance(0.5);
  EXPECT_TRUE(onTop());
}

}  // namespace
