// The end-of-zone panel as a player meets it: a dice-board zone ended while the game was closed,
// the next check turns it over, and the hub's arrival chain opens the panel.
#include <gtest/gtest.h>

#include <string>

#include "app/App.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Screen.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "foundation/ToolHelper.h"
#include "liveops/dice/Event1001Panels.h"
#include "progression/PanelLevelController.h"
#include "shell/RewardPanelController.h"
#include "shell/TopBarController.h"
#include "shell/tutorial/TutorialStates.h"
#include "tests/support/GameBoot.h"
#include "tests/support/HubArrival.h"
#include "tests/support/HeadlessWorld.h"

namespace {

class ZoneEndArrival : public HubArrivalTest {
 protected:
  void Tap(engine::GameObject* go) {
    ASSERT_NE(go, nullptr);
    engine::EventSystem::current().Click(engine::EventSystem::ScreenPointOf(go));
    hw.Advance(0.5);
  }
  // A level-9 player whose first dice-board zone, 2500 points and a few moves in, ended an
  // hour before this run.
  void SaveAnEndedZone() {
    auto* dc = DataController::Instance();
    ASSERT_NE(dc, nullptr);
    dc->SetLevel(9);
    dc->AddDoneTutorial("10000000");
    auto& zone = dc->LiveopsData().Event1001;
    zone.Zone = 1;
    zone.Step = 4;
    zone.Point = 2500;
    zone.EndTime = ToolHelper::ConvertToUnixTimeNow() - 3600;
    ASSERT_TRUE(dc->SaveDataAndWait(false));
    arrivals.Stop();
  }
};

// On a tall phone screen: the panel opens on the way back from the board with the zone's points
// and the energy they paid, over the whole screen and over the top bar, scaled as the hub is,
// and its OK leads on to the dice board's introduction.
TEST_F(ZoneEndArrival, TheHubShowsTheZonesPointsAndEnergyOverTheWholeScreen) {
  screenWidth = 720;
  screenHeight = 1560;
  Boot();
  WaitForArrival(1);
  SaveAnEndedZone();
  hw.Restart();
  Boot();
  WaitForArrival(1);
  ClearPopups();
  ASSERT_EQ(world().FindObjectOfType<Event1001EndPanelController>(), nullptr) << "the zone turns over at the next check";
  // Play checks the events (the turnover) and goes to the board; a claimable day milestone
  // comes first.
  Tap(HubButton("BtnPlay"));
  for (int i = 0; i < 8 && arrivals.count < 2; ++i) {
    auto* level = world().FindObjectOfType<PanelLevelController>();
    if (!level) break;
    level->OnBtnClaimMilestoneClick();
    hw.Advance(1.5);
    ClearPopups();
    Tap(HubButton("BtnPlay"));
  }
  WaitForArrival(2);
  ClearPopups();
  EXPECT_EQ(DataController::Instance()->LiveopsData().Event1001.Zone, 2);
  Tap(HubButton("BtnMenu"));  // the board's Home
  WaitForArrival(3);

  auto* panel = world().FindObjectOfType<Event1001EndPanelController>();
  ASSERT_NE(panel, nullptr) << "the arrival opens no end-of-zone panel";
  EXPECT_EQ(panel->txtPoint->text, "2500");
  EXPECT_EQ(panel->txtEnergy->text, "25");
  EXPECT_NE(panel->gameObject()->Find("Frame/PointIcon"), nullptr) << "the points are not said to be points";
  // Taps anywhere on the screen, the top bar's counters too, land on the panel.
  auto& events = engine::EventSystem::current();
  const float w = static_cast<float>(engine::Screen::Width()), h = static_cast<float>(engine::Screen::Height());
  auto* top = TopBarController::Instance();
  ASSERT_NE(top, nullptr);
  engine::GameObject* energy = FindShown(top->gameObject(), "Energy");
  ASSERT_NE(energy, nullptr);
  const engine::Vec2 points[] = {{4, 4}, {w - 4, 4}, {4, h - 4}, {w - 4, h - 4}, {w / 2, 6},
                                 engine::EventSystem::ScreenPointOf(energy)};
  for (const auto& p : points) {
    engine::GameObject* hit = events.Raycast(p);
    EXPECT_TRUE(hit && (hit == panel->gameObject() || hit->IsChildOf(panel->gameObject())))
        << "(" << p.x << ", " << p.y << ") reaches " << (hit ? hit->name : "nothing");
  }
  // Scaled with the screen as the hub is: laid out on the 540-wide reference.
  engine::GameObject* frame = panel->gameObject()->Find("Frame");
  ASSERT_NE(frame, nullptr);
  EXPECT_NEAR(engine::EventSystem::ScreenRectOf(frame).width / w, 420.f / 540.f, 0.02f);
  Tap(FindShown(panel->gameObject(), "BtnClaim"));
  hw.Advance(1);
  EXPECT_EQ(world().FindObjectOfType<Event1001EndPanelController>(), nullptr);
  EXPECT_NE(world().FindObjectOfType<Event1001BtnTutorial>(), nullptr) << "the introduction follows the panel";
}

}  // namespace
