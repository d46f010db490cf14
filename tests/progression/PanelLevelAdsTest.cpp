// The level panel's doubled rewards through a rewarded ad of the stand-in SDK.
#include "ads/AdsController.h"
#include "ads/MAXAdsController.h"
#include "board/MergeScene.h"
#include "engine/Prefs.h"
#include "engine/ui/EventSystem.h"
#include "foundation/MessageManager.h"
#include "platform/AdMediation.h"
#include "progression/PanelLevelController.h"
#include "shell/SceneController.h"
#include "shell/TopBarController.h"
#include "shell/TopBarLayout.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "tests/progression/OrdersFixture.h"

namespace {

// Each test opens the panel from its template, presses a doubling button and moves simulated time
// through the ad before checking what was paid or handed over. SetUp puts the scene, ad and top
// bar components in place and asserts that a rewarded ad is loaded, so a test can press at once.
// The fixture is itself a message subscriber: on OnBackToMergeScene it stores dc->x2Rewards, the
// factor the panel leaves behind.
class PanelLevelAds : public OrdersTest, public IMessageHandle {
 protected:
  SceneController* scenes = nullptr;
  AdsController* ads = nullptr;
  MAXAdsController* max = nullptr;
  TopBarController* top = nullptr;
  std::vector<int> factorAtHandOff;

  void SetUp() override {
    OrdersTest::SetUp();
    MergeScene::Register(world().GetCatalogue());
    auto* services = world().CreateObject("PanelServices");
    scenes = services->AddComponent<SceneController>();
    ads = services->AddComponent<AdsController>();
    max = world().CreateObject("MAXAdsController", services)->AddComponent<MAXAdsController>();
    // Called once the provider component exists; it sits on a child of the object that holds
    // AdsController.
    ads->FindProviders();
    auto* canvas = world().CreateObject("TopCanvas");
    canvas->AddComponent<engine::Canvas>();
    top = TopBarLayout::Build(canvas);
    dc->PlayerLevelDatas.clear();
    hw.Step(1);
    MessageManager::Instance()->AddSubcriber(PimMessageType::OnBackToMergeScene, this);
    engine::Prefs::SetInt("CURRENT_PLAYER_LEVEL", 5);
    // With no init delay, the wait below only has to cover the load time plus a small margin.
    Sdk().initDelaySeconds = 0;
    max->StartRoutine(max->IInit(nullptr));
    hw.Advance(Sdk().loadSeconds + 0.2);
    ASSERT_TRUE(ads->IsRewardVideoAdsReady());
  }
  void TearDown() override {
    MessageManager::Instance()->RemoveSubcriber(PimMessageType::OnBackToMergeScene, this);
    OrdersTest::TearDown();
  }
  // One entry is added per message, so the vector gives the number of hand-offs as well as their
  // factors.
  void Handle(const Message&) override { factorAtHandOff.push_back(dc->x2Rewards); }
  platform::AdMediation& Sdk() { return platform::AdMediation::Of(world()); }
  PanelLevelController* Open() {
    world().Instantiate(PanelLevelController::kTemplate);
    hw.Step(2);
    return world().FindObjectOfType<PanelLevelController>();
  }
  // Needs an ad on screen, then runs past its full length so that the reward has arrived on
  // return.
  void Watch() {
    ASSERT_TRUE(Sdk().IsShowing());
    hw.Advance(Sdk().adSeconds + 0.3);
  }
};

TEST_F(PanelLevelAds, TheDoubledMilestoneIsPaidOnceAfterTheAd) {
  auto m = std::make_shared<MilestonesData>();
  m->ID = g->Day;
  m->Rewards = KVs({{"204_4_2", 2}});
  m->LevelRequire = {1};
  dc->MilestonesDatas = {m};
  g->Level = 5;
  auto* p = Open();
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(p->canClaim);
  const int gold = dc->Gold(), day = g->Day;
  Sdk().showScripts.push_back({false, 2});
  p->OnBtnClaimMilestoneX2Click();
  EXPECT_EQ(dc->Gold(), gold);  // nothing before the reward
  Watch();
  // Two 204_4_2 of 3 coins make 6, doubled to 12; a reward counted twice would give 24.
  EXPECT_EQ(dc->Gold(), gold + 2 * 2 * 3);
  EXPECT_EQ(g->Day, day + 1);
  EXPECT_EQ(ads->GetAdsDataByName("MilestoneX2").adsCount, 1);
  // The counter where it was claimed shows the doubled reward once the icons landed.
  hw.Advance(1.5);
  EXPECT_EQ(top->goldText->text, std::to_string(dc->Gold()));
}

TEST_F(PanelLevelAds, TheDoubledLevelUpLeavesFactorTwoOnceAndAClosedAdNone) {
  dc->MilestonesDatas.clear();
  g->Level = 6;
  SetMainTasks({Task("a", {})});
  // The level's single task is done, which makes the panel open on its level-up view.
  g->DoneTasks = {"a"};
  auto* p = Open();
  ASSERT_EQ(p->view, PanelLevelController::View::LevelUp);
  // The level-up buttons stay hidden until the banner has played.
  hw.Advance(3.6);
  ASSERT_TRUE(p->goLevelUpAds && p->goLevelUpAds->ActiveInHierarchy());
  // First an ad closed before its end: no level-up.
  ASSERT_TRUE(world().GetService<engine::EventSystem>().Click(p->goLevelUpAds.Get()));
  hw.Advance(1);
  Sdk().CloseAd();
  hw.Advance(0.5);
  EXPECT_TRUE(factorAtHandOff.empty());
  EXPECT_EQ(ads->GetAdsDataByName("LevelUpx2").adsCount, 0);
  // The closed ad is used up, so the next one needs its load time before a second try.
  hw.Advance(Sdk().loadSeconds + 0.2);
  ASSERT_TRUE(ads->IsRewardVideoAdsReady());
  // Then one watched to the end, with a repeated reward event.
  Sdk().showScripts.push_back({false, 2});
  ASSERT_TRUE(world().GetService<engine::EventSystem>().Click(p->goLevelUpAds.Get()));
  Watch();
  // A single 2 covers both halves: the closed ad handed nothing over, and the repeated reward
  // event did so just once.
  EXPECT_EQ(factorAtHandOff, std::vector<int>{2});
  EXPECT_EQ(ads->GetAdsDataByName("LevelUpx2").adsCount, 1);
}

}  // namespace
