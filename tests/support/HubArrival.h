#pragma once
#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Screen.h"
#include "foundation/DataController.h"
#include "shell/RewardPanelController.h"
#include "shell/tutorial/TutorialStates.h"
#include "tests/support/GameBoot.h"
#include "tests/support/HeadlessWorld.h"

// The whole game arriving in the hub as a player does, scene arrivals counted: a second run of a
// player at a given level, and the popups an arrival opens on its own cleared when the test's
// road is another.
class HubArrivalTest : public HeadlessTest {
 protected:
  SceneArrivals arrivals;
  int screenWidth = 540, screenHeight = 960;

  // Runs between the boot and the first frame (set-up the boot scene's services need).
  virtual void AfterBoot() {}
  void Boot() {
    engine::Screen::SetSize(screenWidth, screenHeight);
    BootGame(world());
    AfterBoot();
    arrivals.Listen();
  }
  void WaitForArrival(int n = 1) {
    for (int i = 0; i < 60 * 30 && arrivals.count < n; ++i) hw.Step(1);
    ASSERT_GE(arrivals.count, n);
    hw.Advance(2);
  }
  void TearDown() override { arrivals.Stop(); }
  // A first run saves a player at `level` past the opening tutorial (`prepare` changes the
  // record before the save); the game starts again and arrives in the hub.
  void ArriveAt(int level, const std::function<void(DataController&)>& prepare = {}) {
    Boot();
    WaitForArrival();
    auto* dc = DataController::Instance();
    ASSERT_NE(dc, nullptr);
    dc->SetLevel(level);
    dc->AddDoneTutorial("10000000");
    if (prepare) prepare(*dc);
    ASSERT_TRUE(dc->SaveDataAndWait(false));
    arrivals.Stop();
    hw.Restart();
    Boot();
    WaitForArrival();
  }
  // What the arrival opened by itself (tutorials, the day's shop, offers, and reward popups when
  // `closeRewards`) is another road; `keep` spares a panel the test is about.
  void ClearPopups(bool closeRewards = true, const std::function<bool(engine::GameObject*)>& keep = {}) {
    for (int round = 0; round < 3; ++round) {
      for (auto* root : world().FindObjectsOfType<TutorialRoot>(true)) world().Destroy(root->gameObject());
      if (closeRewards)
        for (auto* popup : world().FindObjectsOfType<RewardPanelController>()) popup->OnClickClose();
      for (auto* canvas : world().FindObjectsOfType<engine::Canvas>()) {
        engine::GameObject* go = canvas->gameObject();
        if (!go->Parent() && canvas->overrideSorting && canvas->sortingOrder >= 400 && canvas->sortingOrder < 2000 &&
            !(keep && keep(go)))
          world().Destroy(go);
      }
      world().SetTimeScale(1);
      hw.Advance(1);
    }
  }
  // The shown object of that name on any canvas.
  engine::GameObject* HubButton(const std::string& name) {
    for (auto* canvas : world().FindObjectsOfType<engine::Canvas>())
      if (auto* go = FindShown(canvas->gameObject(), name)) return go;
    return nullptr;
  }
};
