/*
 * Checks the sequence around an interstitial, the panels that offer to skip it, the consent popup
 * and the hub button that follows from them. An interstitial first brings up a before-ads panel:
 * closing it shows the ad, while watching a rewarded ad there skips it and resets the front's
 * count. That count is shared by the sequence, the remove-ads panel and the hub button. The tests
 * go from direct calls on components, to panels cloned from registered templates, to taps in the
 * whole booted game. A provider added by a test takes part after FindProviders has run again.
 */
#include <gtest/gtest.h>

#include "ads/ATTPermissionRequest.h"
#include "ads/AdsPanels.h"
#include "ads/BeforeAdsPanelController.h"
#include "ads/GDPRPopup.h"
#include "ads/OpenAdsController.h"
#include "ads/RemoveAds.h"
#include "engine/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Screen.h"
#include "foundation/DataController.h"
#include "foundation/ToolHelper.h"
#include "platform/StorePurchaseButton.h"
#include "platform/UrlOpener.h"
#include "progression/MainMenuState.h"
#include "services/LoginPanelController.h"
#include "shell/RewardPanelController.h"
#include "shell/tutorial/TutorialStates.h"
#include "tests/ads/AdsFixture.h"
#include "tests/support/AnalyticsLog.h"
#include "tests/support/GameBoot.h"
#include "tests/support/HubArrival.h"
#include "tests/support/HeadlessWorld.h"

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
  // Closes within the same call, so a test can check the closed callback right after the click
  // that led here, without a step. The callback may be empty.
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
  // Adds 1 for each record with the given token. The contains check comes first, so a record
  // without a token counts as 0.
  int AttributionTokens(const std::string& token) {
    int n = 0;
    for (auto& l : ReadAnalyticsLog(platform::Attribution::FilePath())) n += l.contains("token") && l["token"] == token;
    return n;
  }
};

// A caller waits for the callback to go on, so it must run even when there is nothing to show. In
// that case neither the count nor a panel may change.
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
  // The rewarded provider goes first and the list is rebuilt after it, so the front is left with
  // the interstitial provider alone.
  world().DestroyImmediate(max->gameObject());
  ads->FindProviders();
  // Each counter is compared with its own limit and reset on its own. 1000 meets a limit of 1000
  // exactly, so reaching it is enough; 3 is past a limit of 1; 5 stays below 1000 and is kept.
  ads->currentToMapCount = 1000;
  ads->currentDecorCount = 3;
  ads->currentDoneTaskCount = 5;
  int closed = 0;
  ads->StartRoutine(ads->IShowInterstitial([&] { ++closed; }));
  hw.Step(2);
  // The show is counted and logged when the panel appears, before the ad itself: the panel is
  // still open here and closed is still 0.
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
  // The second click falls in the time the panel takes to disappear. It must neither show a second
  // ad nor call the callback again.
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
  // The sequence first adds its own show, 3 to 4, and the watched reward then sets the count to 0.
  // Starting above zero makes the reset visible.
  ads->interstitialCount = 3;
  int closed = 0;
  ads->StartRoutine(ads->IShowInterstitial([&] { ++closed; }));
  hw.Step(2);
  ASSERT_NE(Panel(), nullptr);
  EXPECT_EQ(ads->interstitialCount, 4);
  // Read while the panel is open, so that the later comparison covers the watch alone.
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

// Fourteen runs go past the end of the count, which stops at 12. Each of the two tokens must be in
// the log once, so later runs may not send them again.
TEST_F(RemoveAds, InterstitialsEverShownCountToTwelveWithTwoAttributionEvents) {
  world().CreateObject("Inter", ads->gameObject())->AddComponent<InterstitialProvider>();
  ads->FindProviders();
  for (int i = 0; i < 14; ++i) {
    ads->StartRoutine(ads->IShowInterstitial(nullptr));
    hw.Step(2);
    // Destroying the panel skips its close handler, so no ad is shown. The total still grows,
    // because it is raised by the sequence and not by the provider.
    if (auto* p = Panel()) world().DestroyImmediate(p->gameObject());
  }
  EXPECT_EQ(Data().AdsFullCount, 12);
  EXPECT_EQ(AttributionTokens(engine::Settings::GetString("attribution_token_ads_full_5")), 1);
  EXPECT_EQ(AttributionTokens(engine::Settings::GetString("attribution_token_ads_full_10")), 1);
}

// Without an answer the offset decides: 0, 2 and 3 hours ask the player and do not allow yet,
// while -5 and 4 allow without asking. A stored answer ends the asking at any offset tested, and
// then 1 allows and 0 refuses.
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
    // Packs both inputs into one number for the failure message: offset 2 with no answer gives 19,
    // with answer 0 gives 20 and with answer 1 gives 21.
    SCOPED_TRACE(c.offsetHours * 10 + c.answer);
    HeadlessWorld hw;
    hw.wall().SetOffset(c.offsetHours * 3600);
    // A missing key and a stored 0 mean different things: not asked yet, and refused. So -1 must
    // leave the key unwritten.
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
  // The lambda has to stay a named local. A coroutine lambda reads its captures through the lambda
  // object, which must outlive the frames stepped below.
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
    // Instantiating a panel by its template name needs the catalogue filled, and the catalogue
    // belongs to the world that the base set-up provides.
    AdsPanels::Register(world().GetCatalogue());
  }
  // Calls the button's handler directly, without checking that a player could reach it. The object
  // at the path must carry a Button. Use the result as a test for null, since the click or the
  // frame after it may destroy the object.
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
  // Showing the reminder is what marks the day as used; the player does not have to press
  // anything.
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
  // The extra frame lets the new panel set up its buttons before they are read.
  auto open = [&] {
    auto* panel = world().Instantiate(AdsPanels::kRemoveAdsPanel)->GetComponent<RemoveAdsPanel>();
    hw.Step(1);
    return panel;
  };
  // This panel is left open on purpose. At the end it must be the one still found, which shows
  // that the watch closed its own panel and no other.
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

// The reminder follows the calendar date, not a 24-hour wait. Shown at 10:00 on 31 December, it is
// still held back at 23:59 and allowed again at 00:01, about 14 hours after it was shown.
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
  // The clock stands at 1 January 2027 and the stamp reads 20260101. The year is part of the
  // comparison, so the two differ.
  EXPECT_TRUE(RemoveAdsPopup::ShouldShowRemovePopUp());
}

TEST_F(AdsTemplates, TheConsentAnswerIsStoredOnceAndThePopupCloses) {
  // The Ref turns false once its object is destroyed, which the end of the test relies on. A raw
  // pointer would be left dangling there.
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
  // Called on the component directly while the popup is closing. The first answer, 1, must stay
  // stored.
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
  // The fallback of -1 tells a stored refusal, 0, from an answer that was not saved.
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
  // The press goes through the template's own button, so this also checks that the button is wired
  // to the panel. The provider closes its ad in the same call, hence the check on closed without a
  // wait.
  ASSERT_NE(Press(panel->gameObject(), "Popup/BtnClose"), nullptr);
  EXPECT_EQ(closed, 1);
}

}  // namespace

namespace {

// The whole game, arrived in the hub of a level-6 player in a second run. Interstitials never
// load in the game: a provider that always has one stands beside the stand-in network.
class RemoveAdsInTheHub : public HubArrivalTest {
 protected:
  InterstitialProvider* inter = nullptr;

  void ArriveAtLevel6() {
    ArriveAt(6);
    // Popups left from the arrival could lie over the hub's buttons, and Tap fails on a covered
    // button.
    ClearPopups();
    auto* ads = AdsController::Instance();
    ASSERT_NE(ads, nullptr);
    inter = world().CreateObject("Inter", ads->gameObject())->AddComponent<InterstitialProvider>();
    ads->FindProviders();
  }
  // A tap where the player sees the button: it must be the object under the pointer.
  void Tap(engine::GameObject* go) {
    // A failed assertion leaves this helper but not the test that called it, so later steps still
    // run and may fail as a result.
    ASSERT_NE(go, nullptr);
    const engine::Vec2 at = engine::EventSystem::ScreenPointOf(go);
    engine::GameObject* hit = engine::EventSystem::current().Raycast(at);
    // The hit may be a child of the button, such as its label, and still counts as the button.
    ASSERT_TRUE(hit && (hit == go || hit->IsChildOf(go))) << go->name << " is covered by " << (hit ? hit->name : "nothing");
    engine::EventSystem::current().Click(at);
    hw.Advance(0.5);
  }
  // Interstitials as the sequence shows them: each before-ads panel closed, which shows the ad.
  void ShowInterstitials(int n) {
    auto* ads = AdsController::Instance();
    for (int i = 0; i < n; ++i) {
      ads->StartRoutine(ads->IShowInterstitial(nullptr));
      hw.Step(2);
      auto* before = world().FindObjectOfType<BeforeAdsPanelController>();
      ASSERT_NE(before, nullptr);
      Tap(FindShown(before->gameObject(), "BtnClose"));
      // With the half second inside Tap this makes one second, longer than the 0.6 s the other
      // tests allow a panel to vanish. The next round then finds its own new panel and not the old
      // one.
      hw.Advance(0.5);
    }
  }
  // Sends the general data-change message, after which the hub is expected to have looked at its
  // button again.
  static void AnyDataChange() { MessageManager::Instance()->SendMessage(Message(PimMessageType::OnDataChange)); }
};

// The hub's offer column carries the remove-ads button: hidden until more than two
// interstitials were shown, a tap opens the panel, its watched ad resets the count and hides the
// button; a store purchase hides it for good.
TEST_F(RemoveAdsInTheHub, TheButtonFollowsTheCountAndPurchases) {
  ArriveAtLevel6();
  auto* state = world().FindObjectOfType<MainMenuState>();
  ASSERT_NE(state, nullptr);
  engine::GameObject* button = state->gameObject()->Find("OfferButtons/BtnRemoveAds");
  ASSERT_NE(button, nullptr) << "the hub has no remove-ads button";
  EXPECT_FALSE(button->ActiveSelf()) << "no interstitial shown yet";
  // Two shows bring the count to 2, which is not more than two; the third brings it to 3 and the
  // button appears.
  ShowInterstitials(2);
  AnyDataChange();
  EXPECT_FALSE(button->ActiveSelf()) << "two are not enough";
  ShowInterstitials(1);
  EXPECT_EQ(inter->shown, 3);
  AnyDataChange();
  ASSERT_TRUE(button->ActiveInHierarchy());

  ASSERT_TRUE(AdsController::Instance()->IsRewardVideoAdsReady());
  Tap(button);
  auto* panel = world().FindObjectOfType<RemoveAdsPanel>();
  ASSERT_NE(panel, nullptr) << "the button opens no panel";
  ASSERT_TRUE(panel->watchAdsBtn->ActiveSelf());
  Tap(panel->watchAdsBtn.Get());
  hw.Advance(platform::AdMediation::Of(world()).adSeconds + 1);
  EXPECT_EQ(AdsController::Instance()->interstitialCount, 0);
  EXPECT_FALSE(button->ActiveSelf()) << "the watch hides the button";
  EXPECT_EQ(world().FindObjectOfType<RemoveAdsPanel>(), nullptr);

  // The watched ad set the count back to 0, so three new shows are needed to bring the button back
  // before the purchase is tried.
  ShowInterstitials(3);
  AnyDataChange();
  ASSERT_TRUE(button->ActiveSelf());
  // The starter pack bought from its hub button: the player has paid, so no more offer.
  Tap(HubButton("BtnStarterPack"));
  auto* pack = world().FindByPath("norvane.plumvale.starter1");
  ASSERT_NE(pack, nullptr);
  auto* buy = pack->GetComponentInChildren<platform::StorePurchaseButton>();
  ASSERT_NE(buy, nullptr);
  Tap(buy->gameObject());
  hw.Advance(1);
  EXPECT_GT(engine::Prefs::GetFloat("total_spended", 0), 0);
  EXPECT_FALSE(button->ActiveSelf()) << "a purchase hides the button";
  // The reward popup and a possible sign-in panel have to go before the next interstitials,
  // because the taps below need uncovered buttons.
  auto* popup = world().FindObjectOfType<RewardPanelController>();
  ASSERT_NE(popup, nullptr);
  Tap(FindShown(popup->gameObject(), "BtnClaim"));
  hw.Advance(2);
  // After a purchase the game offers the sign-in; the player says no.
  if (auto* login = world().FindObjectOfType<LoginPanelController>()) Tap(FindShown(login->gameObject(), "BtnClose"));
  hw.Advance(1);
  // Three more shows put the count above two again, so a button that stays hidden now can be put
  // down to the purchase and not to a low count.
  ShowInterstitials(3);
  AnyDataChange();
  EXPECT_FALSE(button->ActiveSelf());
}

}  // namespace
