// The hub's furniture under a held finger, in the whole game: a built piece opens its skin panel,
// a piece not built yet does nothing.
#include <gtest/gtest.h>

#include "app/App.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Screen.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "progression/DecorationDataController.h"
#include "progression/DecorationItem.h"
#include "progression/DecorationSkinPanel.h"
#include "shell/tutorial/TutorialStates.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/GameBoot.h"

namespace {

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

}  // namespace
