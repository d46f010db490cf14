// The relax corner's greyed ad button, opened from the hub's relax button: it says what it
// waits for, an ad to load or the end of the placement's cooldown.
#include <gtest/gtest.h>

#include <string>

#include "ads/AdsController.h"
#include "app/App.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Screen.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "platform/AdMediation.h"
#include "shell/RewardPanelController.h"
#include "shell/tutorial/TutorialStates.h"
#include "shop/RelaxCorner.h"
#include "tests/support/GameBoot.h"
#include "tests/support/HubArrival.h"
#include "tests/support/HeadlessWorld.h"

namespace {

// The hub of a level-6 player in a second run, on an ad network whose loads fail until told.
class RelaxCornerWait : public HubArrivalTest {
 protected:
  void AfterBoot() override { platform::AdMediation::Of(world()).failAllLoads = true; }
  void ArriveAtLevel6() {
    ArriveAt(6);
    // The relax corner is what these tests are about.
    ClearPopups(true, [](engine::GameObject* go) { return go->GetComponent<RelaxCornerController>() != nullptr; });
  }
  void Tap(engine::GameObject* go) {
    ASSERT_NE(go, nullptr);
    engine::EventSystem::current().Click(engine::EventSystem::ScreenPointOf(go));
    hw.Advance(0.5);
  }
  engine::GameObject* HubButton(const std::string& name) {
    for (auto* canvas : world().FindObjectsOfType<engine::Canvas>())
      if (auto* go = FindShown(canvas->gameObject(), name)) return go;
    return nullptr;
  }
  // The greyed button's label, or why there is none to read.
  static std::string WaitLabel(RelaxCornerController* panel) {
    if (!panel->waitBtn || !panel->waitBtn->ActiveInHierarchy()) return "(no greyed button)";
    for (auto* t : panel->waitBtn->GetComponentsInChildren<engine::Text>())
      if (!t->text.empty()) return t->text;
    return "";
  }
};

TEST_F(RelaxCornerWait, TheGreyedButtonSaysItWaitsForAnAdOrTheCooldown) {
  ArriveAtLevel6();
  auto& sdk = platform::AdMediation::Of(world());
  Tap(HubButton("BtnRelaxCorner"));
  auto* panel = world().FindObjectOfType<RelaxCornerController>();
  ASSERT_NE(panel, nullptr) << "the hub's relax button opens no panel";
  EXPECT_FALSE(panel->watchAdsBtn->ActiveSelf());
  EXPECT_EQ(WaitLabel(panel), "Ads loading") << "no ad has loaded";

  // The network recovers; the panel's next refresh offers the ad.
  sdk.failAllLoads = false;
  for (int i = 0; i < 200 && !panel->watchAdsBtn->ActiveSelf(); ++i) hw.Advance(0.5, 0.1);
  ASSERT_TRUE(panel->watchAdsBtn->ActiveSelf());
  sdk.failAllLoads = true;  // the ad after this one never loads
  Tap(panel->watchAdsBtn.Get());
  hw.Advance(sdk.adSeconds + 1);
  for (auto* popup : world().FindObjectsOfType<RewardPanelController>()) popup->OnClickClose();
  hw.Advance(1);
  ASSERT_EQ(AdsController::Instance()->GetAdsDataByName("Ad_Relax").adsCount, 1);
  const int cooldown = AdsController::Instance()->GetAdsCooldownSecond("Ad_Relax");
  ASSERT_GT(cooldown, 60);
  hw.Advance(1.5);
  const std::string counting = WaitLabel(panel);
  EXPECT_NE(counting.find(':'), std::string::npos) << "the cooldown is not shown: " << counting;
  hw.Advance(cooldown + 3, 0.25);
  EXPECT_EQ(WaitLabel(panel), "Ads loading") << "after the cooldown the button waits for an ad";
}

}  // namespace
