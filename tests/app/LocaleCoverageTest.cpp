// No raw localisation key on screen: every scene and template the game registers is built
// headless, the board's items are tapped, and every key shown, held by a LocalizedText or
// asked of the look-up must have an English text.
#include <gtest/gtest.h>

#include "app/App.h"
#include "board/BoardController.h"
#include "board/GamePlayController.h"
#include "engine/Catalogue.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "foundation/DataController.h"
#include "shell/SceneController.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/ScreenTexts.h"

namespace {

class LocaleCoverage : public HeadlessTest {
 protected:
  std::vector<std::string> problems;
  void Look(const std::string& where) {
    std::vector<std::string> found;
    ScreenTexts::Collect(world(), found);
    for (auto& f : found) {
      std::string line = f + " [" + where + "]";
      bool known = false;
      for (auto& p : problems) known |= p.rfind(f, 0) == 0;
      if (!known) problems.push_back(line);
    }
  }
  void Boot() {
    RegisterGameContent(world());
    world().LoadSceneNow(kBootSceneName, engine::LoadSceneMode::Single);
    hw.Advance(3);
    ASSERT_NE(DataController::Instance(), nullptr);
    ASSERT_TRUE(DataController::Instance()->isInitData);
    Look("boot");
  }
  bool LoadCanvasShown() {
    auto* sc = world().FindByPath("SceneController/LoadCanvas");
    return sc && sc->ActiveInHierarchy();
  }
  void WaitForScene(const std::string& scene) {
    for (int i = 0; i < 900 && (!world().GetSceneByName(scene) || SceneController::Instance()->isLoading || LoadCanvasShown()); ++i)
      hw.Step(1);
    hw.Advance(2);
  }
  // Taps every item twice (select, then use); a board switch reloads the scene, so the
  // board is looked up again after each tap.
  void TapEveryCell(const std::string& where) {
    auto& ev = world().GetService<engine::EventSystem>();
    for (int i = 0; i < BoardController::kCellCount; ++i) {
      for (int tap = 0; tap < 2; ++tap) {
        WaitForScene("Merge");
        auto* board = GamePlayController::instance.Get();
        ASSERT_NE(board, nullptr);
        IHolder* cell = board->GetItemHolder(Point(i / 7, i % 7));
        if (!cell || cell->IsEmptyHolder()) break;
        ev.Click(engine::EventSystem::ScreenPointOf(cell->GetTransform()));
        hw.Advance(0.3);
        Look(where + ", tap " + std::to_string(tap + 1) + " on " + std::to_string(i / 7) + "_" + std::to_string(i % 7));
      }
    }
  }
};

TEST_F(LocaleCoverage, EverySceneTemplateAndBoardTapShowsEnglishTexts) {
  Boot();
  auto& cat = world().GetCatalogue();
  for (const std::string& scene : cat.SceneNames()) {
    if (scene == kBootSceneName) continue;
    SceneController::Instance()->LoadScene(scene, true, true);
    WaitForScene(scene);
    // Scenes that hand over to another (the curtain, the reset) are looked at where they led.
    Look("scene " + scene);
    if (scene == "Merge") {
      ASSERT_NE(world().GetSceneByName(scene), nullptr);
      ASSERT_NE(GamePlayController::instance.Get(), nullptr);
      TapEveryCell("scene Merge");
    }
  }
  // Every template (panels, cells, popups), built under a canvas of its own.
  auto* root = world().CreateObject("TemplateProbe");
  root->AddComponent<engine::Canvas>();
  root->AddComponent<engine::RectTransform>()->Stretch();
  std::vector<std::string> addresses = cat.TemplateAddresses("");
  ASSERT_FALSE(addresses.empty());
  for (const std::string& address : addresses) {
    engine::GameObject* go = world().Instantiate(address, root);
    if (!go) continue;
    engine::Ref<engine::GameObject> ref(go);  // a tutorial without its targets removes itself
    hw.Step(3);
    Look("template " + address);
    if (ref) world().Destroy(ref.Get());
    hw.Step(1);
  }
  std::string all;
  for (auto& p : problems) all += "\n  " + p;
  EXPECT_TRUE(problems.empty()) << "keys without an English text:" << all;
}

}  // namespace
