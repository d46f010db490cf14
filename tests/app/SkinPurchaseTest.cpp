#include <gtest/gtest.h>

#include "app/App.h"
#include "engine/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Screen.h"
#include "foundation/DataController.h"
#include "foundation/DecorationState.h"
#include "foundation/MessageManager.h"
#include "progression/DecorationDataController.h"
#include "progression/DecorationSkinPanel.h"
#include "shell/tutorial/TutorialStates.h"
#include "tests/support/HeadlessWorld.h"

namespace {

engine::GameObject* Active(engine::GameObject* go, const std::string& name) {
  if (!go || !go->ActiveInHierarchy() || go->IsDestroying()) return nullptr;
  if (go->name == name) return go;
  for (auto& c : go->Children())
    if (auto* hit = Active(c.get(), name)) return hit;
  return nullptr;
}

// The hub after level 1, in the real scenes: the round table's skin panel opened with its build.
class SkinPurchase : public HeadlessTest {
 protected:
  DecorationSkinPanel* panel = nullptr;

  void Boot() {
    engine::Screen::SetSize(540, 960);
    RegisterGameContent(world());
    world().LoadSceneNow(kBootSceneName, engine::LoadSceneMode::Single);
    world().GetSceneByName(kBootSceneName)->persistent = true;
    hw.Advance(12);
  }
  void SetUp() override {
    Boot();
    auto* dc = DataController::Instance();
    ASSERT_NE(dc, nullptr);
    for (const auto& t : dc->GetPlayerLevelData(1)->TaskRequire) dc->GetGameData()->DoneTasks.push_back(t);
    ASSERT_TRUE(dc->SaveData(false));
    hw.Restart();
    Boot();
    // The story that comes with the first furniture is another road: it is taken away.
    for (auto* root : world().FindObjectsOfType<TutorialRoot>(true)) world().Destroy(root->gameObject());
    hw.Advance(0.5);
    for (auto* p : world().FindObjectsOfType<DecorationSkinPanel>())
      if (p->furnitureId == 112) panel = p;
    ASSERT_NE(panel, nullptr) << "the round table's skin panel did not open with its build";
  }
  engine::GameObject* Find(const std::string& name, const std::string& inside = "") {
    engine::GameObject* from = inside.empty() ? panel->gameObject() : Active(panel->gameObject(), inside);
    return Active(from, name);
  }
  // A tap where the player sees the object: whatever is on top there takes it.
  void Tap(engine::GameObject* go) {
    ASSERT_NE(go, nullptr);
    engine::EventSystem::current().Click(engine::EventSystem::ScreenPointOf(go));
    hw.Advance(0.5);
  }
  int Gold() { return DataController::Instance()->Gold(); }
  bool Owned(int skin) { return DecorationDataController::Instance()->GetDecorationState(112)->CanApplySkin(skin); }
};

TEST_F(SkinPurchase, APriceTagAsksFirstAndOnlyYesSpendsTheCoins) {
  DataController::Instance()->SetGold(364);
  ASSERT_FALSE(Owned(2));
  Tap(Find("BtnUnlock", "Skin_2"));
  EXPECT_EQ(Gold(), 364) << "nothing is spent before the answer";
  ASSERT_NE(Find("ConfirmBuy"), nullptr);
  EXPECT_NE(panel->txtConfirm->text.find("300"), std::string::npos) << panel->txtConfirm->text;
  // The sheet covers the panel: a tap on another price tag meanwhile is not taken.
  Tap(Find("BtnUnlock", "Skin_3"));
  EXPECT_EQ(Gold(), 364);
  Tap(Find("BtnCancel"));
  EXPECT_EQ(Find("ConfirmBuy"), nullptr);
  EXPECT_EQ(Gold(), 364);
  EXPECT_FALSE(Owned(2));
  // Asked again, yes buys it: the coins go, the lock goes and Apply shows.
  Tap(Find("BtnUnlock", "Skin_2"));
  Tap(Find("BtnBuy"));
  EXPECT_EQ(Gold(), 64);
  EXPECT_TRUE(Owned(2));
  EXPECT_EQ(Find("ConfirmBuy"), nullptr);
  EXPECT_NE(Find("BtnApply"), nullptr);
}

TEST_F(SkinPurchase, ALockedSkinThePlayerCannotAffordSaysHowManyCoinsAreMissing) {
  DataController::Instance()->SetGold(250);
  Tap(Find("SkinIcon", "Skin_2"));
  EXPECT_EQ(Find("BtnApply"), nullptr);
  ASSERT_NE(panel->txtLocked.Get(), nullptr);
  EXPECT_TRUE(panel->txtLocked->gameObject()->ActiveInHierarchy());
  EXPECT_NE(panel->txtLocked->text.find("50"), std::string::npos) << panel->txtLocked->text;
  // Once the coins are there, the note says what the skin costs.
  DataController::Instance()->SetGold(400);
  MessageManager::Instance()->SendMessage(Message(PimMessageType::OnDataChange));
  EXPECT_NE(panel->txtLocked->text.find("300"), std::string::npos) << panel->txtLocked->text;
  // An owned skin has Apply and no note.
  Tap(Find("SkinIcon", "Skin_1"));
  EXPECT_NE(Find("BtnApply"), nullptr);
  EXPECT_FALSE(panel->txtLocked->gameObject()->ActiveInHierarchy());
}

}  // namespace
