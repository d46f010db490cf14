// The hub's furniture under a held finger, in the whole game: a built piece opens its skin panel,
// a piece not built yet does nothing.
#include <gtest/gtest.h>

#include "app/App.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Screen.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "foundation/TryInstance.h"
#include "progression/DecorationDataController.h"
#include "progression/DecorationItem.h"
#include "progression/DecorationSkinPanel.h"
#include "progression/MainMenuState.h"
#include "progression/PanelLevelController.h"
#include "shell/TopBarController.h"
#include "shell/tutorial/TutorialStates.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/GameBoot.h"

namespace {

// The first object named `name` at or below `go`.
engine::GameObject* FindNamed(engine::GameObject* go, const std::string& name) {
  if (!go) return nullptr;
  if (go->name == name) return go;
  for (const auto& child : go->Children())
    if (auto* found = FindNamed(child.get(), name)) return found;
  return nullptr;
}

class HubFurniturePress : public HeadlessTest {
 protected:
  SceneArrivals arrivals;

  void SetUp() override {
    // A new game's first tutorial holds the hub; it is not what this test is about.
    ASSERT_TRUE(BootIntoHub(hw, arrivals));
  }
  void TearDown() override {
    arrivals.Stop();
  }
  bool PanelOpen() {
    auto* p = DecorationSkinPanel::Find();
    return p && p->gameObject()->ActiveInHierarchy();
  }
  // A piece on screen, built or not, whose look is what a finger there touches.
  DecorationItem* PieceOnScreen(bool built) {
    auto& events = world().GetService<engine::EventSystem>();
    for (auto* p : world().FindObjectsOfType<DecorationItem>()) {
      if ((p->skin != 0) != built || !p->activeSkin) continue;
      const engine::Vec2 at = engine::EventSystem::ScreenPointOf(p->activeSkin.Get());
      if (at.x < 0 || at.y < 0 || at.x > 540 || at.y > 960) continue;
      if (events.Raycast(at) == p->activeSkin.Get()) return p;
    }
    return nullptr;
  }
  // A finger held on the piece for `seconds`, then lifted.
  void Hold(DecorationItem* piece, double seconds) {
    const engine::Vec2 at = engine::EventSystem::ScreenPointOf(piece->activeSkin.Get());
    engine::Input::Get().PointerDown(at);
    hw.Advance(seconds);
    engine::Input::Get().PointerUp(at);
    hw.Advance(0.5);
  }
};

TEST_F(HubFurniturePress, OnlyABuiltPieceOpensItsSkinPanelOnALongPress) {
  auto* deco = DecorationDataController::Instance();
  ASSERT_NE(deco, nullptr);
  auto* unbuilt = PieceOnScreen(false);
  ASSERT_NE(unbuilt, nullptr) << "the level's furniture stands faint in the hub";
  const std::vector<int> skins = deco->GetDecorationState(unbuilt->id)->skins;
  const int gold = DataController::Instance()->Gold();
  Hold(unbuilt, 2.0);
  EXPECT_FALSE(PanelOpen()) << "piece " << unbuilt->id << " is not built";
  EXPECT_EQ(deco->GetDecorationState(unbuilt->id)->skins, skins);
  EXPECT_EQ(unbuilt->skin, 0);
  EXPECT_EQ(DataController::Instance()->Gold(), gold);

  // The same piece once built opens its panel.
  deco->UnlockDecoration(unbuilt->id);
  deco->ApplySkin(unbuilt->id, 1);
  deco->SendSkinChanged(unbuilt->id, 1, false);
  hw.Advance(1.5);
  ASSERT_EQ(unbuilt->skin, 1);
  Hold(unbuilt, 2.0);
  ASSERT_TRUE(PanelOpen()) << "piece " << unbuilt->id << " is built";
  EXPECT_EQ(DecorationSkinPanel::Find()->furnitureId, unbuilt->id);
}

// Level 145's furniture (343) has three skins: its level-up opens the skin panel, and the level
// panel the same level-up asks for stays shut while the skin panel is open, as does the top bar's
// level button; once the skin panel is closed the button opens the level panel.
TEST_F(HubFurniturePress, TheLevel145LevelUpShowsTheSkinPanelAloneUntilItCloses) {
  auto* dc = DataController::Instance();
  auto* deco = DecorationDataController::Instance();
  auto* hubGo = world().FindByPath("DecorationScene/MainCanvas/MainMenuState");
  ASSERT_TRUE(dc && deco && hubGo);
  auto* hub = hubGo->GetComponent<MainMenuState>();
  ASSERT_NE(hub, nullptr);
  auto row = dc->GetPlayerLevelData(145);
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->FunitureID, "3_343_1");
  ASSERT_NE(deco->GetDecorationState(343), nullptr);
  ASSERT_GE(deco->GetDecorationState(343)->skins.size(), 3u);
  GameData& data = *dc->GetGameData();
  data.Level = 145;
  data.CurrentTasks.clear();
  for (const auto& id : row->TaskRequire) data.DoneTasks.push_back(id);
  auto levelPanels = [&] {
    int open = 0;
    for (auto* p : world().FindObjectsOfType<PanelLevelController>())
      if (!p->IsHiding() && !p->gameObject()->IsDestroying() && p->gameObject()->ActiveInHierarchy()) ++open;
    return open;
  };
  ASSERT_EQ(levelPanels(), 0);

  bool done = false;
  hub->CheckFinishAllTask([&](bool) { done = true; });
  for (int i = 0; i < 60 && !done; ++i) hw.Step(1, 0.1);
  ASSERT_TRUE(done);
  hw.Advance(1);
  ASSERT_EQ(dc->Level(), 146);
  ASSERT_TRUE(PanelOpen()) << "the new furniture's skin panel";
  EXPECT_EQ(DecorationSkinPanel::Find()->furnitureId, 343);
  EXPECT_EQ(levelPanels(), 0) << "no level panel with the skin panel";

  auto* top = TryInstance<TopBarController>();
  ASSERT_NE(top, nullptr);
  auto* levelBtn = FindNamed(top->gameObject(), "BtnLevel");
  ASSERT_NE(levelBtn, nullptr);
  auto tap = [&](engine::GameObject* go) {
    go->GetComponent<engine::Button>()->onClick.Invoke();
    hw.Advance(0.5);
  };
  tap(levelBtn);
  EXPECT_EQ(levelPanels(), 0) << "the level button waits while the skin panel is open";

  auto* close = FindNamed(DecorationSkinPanel::Find()->gameObject(), "BtnClose");
  ASSERT_NE(close, nullptr);
  tap(close);
  hw.Advance(1);
  ASSERT_FALSE(PanelOpen());
  tap(levelBtn);
  EXPECT_EQ(levelPanels(), 1) << "with the skin panel closed the button opens the level panel";
}

}  // namespace
