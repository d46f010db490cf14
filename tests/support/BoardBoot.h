#pragma once
#include <string>

#include "board/GamePlayController.h"
#include "engine/ui/EventSystem.h"
#include "foundation/DataController.h"
#include "liveops/LiveopsController.h"
#include "progression/NewTaskUIController.h"
#include "services/APIController.h"
#include "shell/SceneController.h"
#include "shell/tutorial/TutorialStates.h"
#include "tests/support/GameBoot.h"

// The booted game: the hub first, then any scene through the scene loader, each arrival
// waited for and its tutorials taken away.
class BootedGameTest : public HeadlessTest {
 protected:
  SceneArrivals arrivals;
  DataController* dc = nullptr;
  LiveopsController* lc = nullptr;
  APIController* api = nullptr;

  void TearDown() override { arrivals.Stop(); }
  // Boots into the hub; false when it never came.
  bool Boot() {
    if (!BootIntoHub(hw, arrivals)) return false;
    dc = DataController::Instance();
    lc = LiveopsController::Instance();
    api = APIController::Instance();
    return dc && lc && api;
  }
  // Loads `scene` as the game does and waits for its arrival; false when it never came.
  bool Go(const std::string& scene) {
    const int n = arrivals.count + 1;
    SceneController::Instance()->LoadScene(scene, true, true);
    for (int i = 0; i < 60 * 20 && arrivals.count < n; ++i) hw.Step(1);
    if (arrivals.count != n) return false;
    hw.Advance(3);
    DropTutorials();
    return true;
  }
  void DropTutorials() {
    for (auto* t : world().FindObjectsOfType<TutorialRoot>(true)) world().Destroy(t->gameObject());
    hw.Step(1);
  }
  GameData& Data() { return *dc->GetGameData(); }
  LiveopsData& Live() { return Data().LiveopsData; }
  // The board's order strip, once the board is open.
  NewTaskUIController* Strip() {
    auto* board = GamePlayController::instance.Get();
    return board ? board->NewTaskUIController.Get() : nullptr;
  }
  // Sets the local time and the player level, then runs the live-ops hub's check.
  void CheckAt(int y, int m, int d, int h, int mi, int level) {
    hw.SetLocalTime(y, m, d, h, mi, 0);
    Data().Level = level;
    lc->CheckEvent();
  }
  // A tap at the object's place on screen.
  void Tap(engine::GameObject* go) {
    engine::EventSystem::current().Click(engine::EventSystem::ScreenPointOf(go));
    hw.Step(1);
  }
};
