#include <gtest/gtest.h>

#include "ads/ATTPermissionRequest.h"
#include "ads/AdsPanels.h"
#include "engine/ui/Button.h"
#include "ads/BeforeAdsPanelController.h"
#include "ads/GDPRPopup.h"
#include "ads/OpenAdsController.h"
#include "ads/RemoveAds.h"
#include "engine/Resources.h"
#include "foundation/ToolHelper.h"
#include "platform/UrlOpener.h"
#include "tests/ads/AdsFixture.h"
#include "tests/support/AnalyticsLog.h"

namespace {

// A provider that always has an interstitial (interstitials are off in the game).
class InterstitialProvider : public engine::Component, public IAdsInterface {
 public:
  int shown = 0;
  bool IsVideoRewardAdsReady() override { return false; }
  bool IsInterstitialAdsReady() override { return true; }
  void LoadRewardedVideo() override {}
  void LoadInterstitial() override {}
  void ShowVideoAds(std::function<void()>, std::function<void()>) override {}
  void ShowInterstitial(std::function<void()> onAdClosed) override {
    ++shown;
    if (onAdClosed) onAdClosed();
  }
  void ShowBanner() override {}
  void HideBanner() override {}
  bool IsBannerShowwed() override { return false; }
  void CheckLoadAds() override {}
};

class RemoveAds : public AdsTest {
 protected:
  BeforeAdsPanelController* Panel() { return world().FindObjectOfType<BeforeAdsPanelController>(); }
  int AttributionTokens(const std::string& token) {
    int n = 0;
    for (auto& l : ReadAnalyticsLog(platform::Attribution::FilePath())) n += l.contains("token") && l["token"] == token;
    return n;
  }
};

TEST_F(RemoveAds, WithoutAnInterstitialTheSequenceGoesOnAtOnce) {
  int closed = 0;
  ads->StartRoutine(ads->IShowInterstitial([&] { ++closed; }));
  EXPECT_EQ(closed, 0);  // one frame later
  hw.Step(2);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(ads->interstitialCount, 0);
  EXPECT_EQ(Panel(), nullptr);
}

TEST_F(RemoveAds, ClosingTheBeforeAdsPanelShowsTheInterstitial) {
  auto* inter = world().CreateObject("Inter", ads->gameObject())->AddComponent<InterstitialProvider>();
  world().DestroyImmediate(max->gameObject());
  ads->FindProviders();
  ads->currentToMapCount = 1000;
  ads->currentDecorCount = 3;
  ads->currentDoneTaskCount = 5;
  int closed = 0;
  ads->StartRoutine(ads->IShowInterstitial([&] { ++closed; }));
  hw.Step(2);
  EXPECT_EQ(ads->interstitialCount, 1);
  EXPECT_EQ(ads->currentToMapCount, 0);     // reached 1000
  EXPECT_EQ(ads->currentDecorCount, 0);     // reached 1
  EXPECT_EQ(ads->currentDoneTaskCount, 5);  // below 1000
  EXPECT_EQ(Data().AdsFullCount, 1);
  EXPECT_EQ(AnalyticsEventsNamed("level_inter").size(), 1u);
  EXPECT_EQ(AnalyticsEventsNamed("ads_show").size(), 1u);
  auto* panel = Panel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->gameObject()->Parent(), ads->gameObject());
  EXPECT_EQ(closed, 0);
  panel->OnClickClose();
  panel->OnClickClose();
  EXPECT_EQ(inter->shown, 1);
  EXPECT_EQ(closed, 1);
  hw.Advance(0.6);
  EXPECT_EQ(Panel(), nullptr);
}

TEST_F(RemoveAds, WatchingTheBeforeAdsRewardSkipsTheInterstitialAndResetsTheCount) {
  auto* inter = world().CreateObject("Inter", ads->gameObject())->AddComponent<InterstitialProvider>();
  ads->FindProviders();  // the stand-in provider first, with a rewarded ad; then the interstitial one
  StartWithAdReady();
  ads->interstitialCount = 3;
  int closed = 0;
  ads->StartRoutine(ads->IShowInterstitial([&] { ++closed; }));
  hw.Step(2);
  ASSERT_NE(Panel(), nullptr);
  EXPECT_EQ(ads->interstitialCount, 4);
  const int watchesBefore = ads->GetAdsDataByName("remove_interstitial").adsCount;
  Panel()->OnClickWatchAds();
  WatchToTheEnd();
  EXPECT_EQ(inter->shown, 0);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(ads->interstitialCount, 0);
  EXPECT_GT(engine::Prefs::GetFloat(RemoveAdsPanel::REMOVE_ADS_TIMESTAMP, 0), 0);
  EXPECT_EQ(AnalyticsEventsNamed("ads_viewed").size(), 1u);
  // Not counted against the placement.
  EXPECT_EQ(ads->GetAdsDataByName("remove_interstitial").adsCount, watchesBefore);
  hw.Advance(0.6);
  EXPECT_EQ(Panel(), nullptr);
}

TEST_F(RemoveAds, InterstitialsEverShownCountToTwelveWithTwoAttributionEvents) {
  world().CreateObject("Inter", ads->gameObject())->AddComponent<InterstitialProvider>();
  ads->FindProviders();
  for (int i = 0; i < 14; ++i) {
    ads->StartRoutine(ads->IShowInterstitial(nullptr));
    hw.Step(2);
    if (auto* p = Panel()) world().DestroyImmediate(p->gameObject());
  }
  EXPECT_EQ(Data().AdsFullCount, 12);
  EXPECT_EQ(AttributionTokens(engine::Settings::GetString("attribution_token_ads_full_5")), 1);
  EXPECT_EQ(AttributionTokens(engine::Settings::GetString("attribution_token_ads_full_10")), 1);
}

TEST_F(RemoveAds, TheButtonFollowsTheCountAndPurchases) {
  auto* icon = world().CreateObject("RemoveAdsIcon")->AddComponent<RemoveAdsIcon>();
  hw.Step(1);
  EXPECT_FALSE(icon->gameObject()->ActiveSelf());
  ads->interstitialCount = 3;
  MessageManager::Instance()->SendMessage(Message(PimMessageType::OnDataChange));
  EXPECT_TRUE(icon->gameObject()->ActiveSelf());
  engine::Prefs::SetFloat("total_spended", 0.99f);
  MessageManager::Instance()->SendMessage(Message(PimMessageType::OnDataChange));
  EXPECT_FALSE(icon->gameObject()->ActiveSelf());
}

TEST(GDPRPopupTest, ConsentByAnswerAndUtcOffset) {
  struct Case {
    int64_t offsetHours;
    int answer;  // -1 never answered
    bool canDisplay, allowed;
  } cases[] = {
      {2, -1, true, false}, {-5, -1, false, true}, {0, -1, true, false}, {3, -1, true, false},
      {4, -1, false, true}, {2, 1, false, true},   {2, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offsetHours * 10 + c.answer);
    HeadlessWorld hw;
    hw.wall().SetOffset(c.offsetHours * 3600);
    if (c.answer >= 0) engine::Prefs::SetInt(GDPRPopup::GDPR, c.answer);
    EXPECT_EQ(GDPRPopup::CanDisplayGDPRPopup(), c.canDisplay);
    EXPECT_EQ(GDPRPopup::IsUserAllowAdsConsent(), c.allowed);
  }
}

TEST_F(RemoveAds, TheAppOpenStepsNeverLoadAnAd) {
  auto* open = ads->gameObject()->AddComponent<OpenAdsController>();
  auto* att = ads->gameObject()->AddComponent<ATTPermissionRequest>();
  open->LoadAppOpenAd(true);
  EXPECT_FALSE(open->CanLoadAds(true));
  EXPECT_FALSE(ATTPermissionRequest::IsUserAllowAdsConsent());
  bool done = false;
  auto wrap = [&]() -> engine::Routine {
    co_await att->ShowATT();
    done = true;
  };
  att->StartRoutine(wrap());
  hw.Step(3);
  EXPECT_TRUE(done);
}

}  // namespace

namespace {

class AdsTemplates : public AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    AdsPanels::Register(world().GetCatalogue());
  }
  engine::GameObject* Press(engine::GameObject* root, const std::string& path) {
    auto* btn = root->Find(path);
    if (btn) btn->GetComponent<engine::Button>()->onClick.Invoke();
    hw.Step(1);
    return btn;
  }
};

TEST_F(AdsTemplates, TheReminderLeadsToTheRemoveAdsPanel) {
  auto* popup = world().Instantiate(AdsPanels::kRemoveAdsPopup);
  ASSERT_NE(popup, nullptr);
  hw.Step(1);
  EXPECT_FALSE(RemoveAdsPopup::ShouldShowRemovePopUp());
  ASSERT_NE(Press(popup, "Popup/BtnContinue"), nullptr);
  hw.Advance(0.6);
  EXPECT_EQ(world().FindObjectOfType<RemoveAdsPopup>(), nullptr);
  auto* panel = world().FindObjectOfType<RemoveAdsPanel>();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->watchAdsDisableBtn->ActiveSelf());  // no ad ready
  Press(panel->gameObject(), "Popup/BtnClose");
  hw.Advance(0.6);
  EXPECT_EQ(world().FindObjectOfType<RemoveAdsPanel>(), nullptr);
}

TEST_F(AdsTemplates, ThePanelOffersTheAdOnlyWhenOneIsReadyAndThePlacementMayShow) {
  auto open = [&] {
    auto* panel = world().Instantiate(AdsPanels::kRemoveAdsPanel)->GetComponent<RemoveAdsPanel>();
    hw.Step(1);
    return panel;
  };
  auto* without = open();
  ASSERT_NE(without, nullptr);
  EXPECT_FALSE(without->watchAdsBtn->ActiveSelf());
  EXPECT_TRUE(without->watchAdsDisableBtn->ActiveSelf());
  StartWithAdReady();
  auto* with = open();
  EXPECT_TRUE(with->watchAdsBtn->ActiveSelf());
  EXPECT_FALSE(with->watchAdsDisableBtn->ActiveSelf());
  ads->interstitialCount = 5;
  ASSERT_NE(Press(with->gameObject(), "Popup/BtnWatchAds"), nullptr);
  WatchToTheEnd();
  EXPECT_EQ(ads->interstitialCount, 0);
  hw.Advance(0.6);
  EXPECT_EQ(world().FindObjectOfType<RemoveAdsPanel>(), without);  // the watched one closed
}

TEST_F(AdsTemplates, TheReminderShowsOncePerDate) {
  EXPECT_TRUE(RemoveAdsPopup::ShouldShowRemovePopUp());
  hw.SetLocalTime(2026, 12, 31, 10);
  ASSERT_NE(world().Instantiate(AdsPanels::kRemoveAdsPopup), nullptr);
  hw.Step(1);
  EXPECT_FALSE(RemoveAdsPopup::ShouldShowRemovePopUp());
  hw.SetLocalTime(2026, 12, 31, 23, 59);
  EXPECT_FALSE(RemoveAdsPopup::ShouldShowRemovePopUp());
  hw.SetLocalTime(2027, 1, 1, 0, 1);
  EXPECT_TRUE(RemoveAdsPopup::ShouldShowRemovePopUp());
  // A stamp of the same day of the year, a year before, does not hold it back.
  engine::Prefs::SetInt(RemoveAdsPopup::REMOVE_ADS_POPUP_TIMESTAMP, 20260101);
  EXPECT_TRUE(RemoveAdsPopup::ShouldShowRemovePopUp());
}

TEST_F(AdsTemplates, TheConsentAnswerIsStoredOnceAndThePopupCloses) {
  engine::Ref<engine::GameObject> root(world().Instantiate(AdsPanels::kGDPRPopup));
  ASSERT_TRUE(root);
  hw.Step(1);
  ASSERT_NE(Press(root.Get(), "Popup/BtnPrivacy"), nullptr);
  ASSERT_EQ(platform::UrlOpener::Get().Opened().size(), 1u);
  EXPECT_EQ(platform::UrlOpener::Get().Opened()[0], engine::Settings::GetString("privacy_policy_url"));
  // A second answer while the popup closes changes nothing.
  auto* popup = root->GetComponent<GDPRPopup>();
  ASSERT_NE(popup, nullptr);
  Press(root.Get(), "Popup/BtnAgree");
  popup->OnClickDeny();
  EXPECT_EQ(engine::Prefs::GetInt(GDPRPopup::GDPR, -1), 1);
  hw.Advance(0.6);
  EXPECT_FALSE(root);
  EXPECT_EQ(world().FindObjectOfType<GDPRPopup>(), nullptr);
}

TEST_F(AdsTemplates, TheConsentPopupClosesWhole) {
  engine::Ref<engine::GameObject> root(world().Instantiate(AdsPanels::kGDPRPopup));
  ASSERT_TRUE(root);
  hw.Step(1);
  Press(root.Get(), "Popup/BtnDeny");
  EXPECT_EQ(engine::Prefs::GetInt(GDPRPopup::GDPR, -1), 0);
  hw.Advance(0.6);
  EXPECT_FALSE(root);
  EXPECT_EQ(world().FindObjectOfType<GDPRPopup>(), nullptr);
}

TEST_F(AdsTemplates, TheSequenceClonesTheBeforeAdsTemplate) {
  world().CreateObject("Inter", ads->gameObject())->AddComponent<InterstitialProvider>();
  ads->FindProviders();
  int closed = 0;
  ads->StartRoutine(ads->IShowInterstitial([&] { ++closed; }));
  hw.Step(2);
  auto* panel = world().FindObjectOfType<BeforeAdsPanelController>();
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(Press(panel->gameObject(), "Popup/BtnClose"), nullptr);
  EXPECT_EQ(closed, 1);
}

}  // namespace
