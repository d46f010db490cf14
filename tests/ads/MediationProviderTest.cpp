#include <gtest/gtest.h>

#include "ads/ImpressionTracking.h"
#include "tests/ads/AdsFixture.h"
#include "tests/support/AnalyticsLog.h"
#include "tests/support/VeskEventTap.h"

namespace {

using platform::AdErrorCode;
using platform::AdShowScript;

class Provider : public AdsTest {};

// The rewarded level is 3 and counts as reached: level 2 starts no load, level 3 starts one. Each
// case restarts and rebuilds the world, so loadsStarted counts from zero again.
TEST_F(Provider, StartsTheSdkWithItsSettingsAndLoadsFromTheRewardedLevel) {
  struct Case {
    int level;
    bool loadsAtBoot;
  } cases[] = {{2, false}, {3, true}, {5, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    hw.Restart();
    Build();
    StartSdk(c.level);
    EXPECT_TRUE(max->isInit);
    EXPECT_EQ(Sdk().SdkKey().size(), 86u);
    EXPECT_EQ(max->rewardedAdUnitId.size(), 16u);
    EXPECT_TRUE(max->interstitialAdUnitId.empty());
    EXPECT_TRUE(max->bannerAdUnitId.empty());
    EXPECT_EQ(max->isInitAdsReward, c.loadsAtBoot);
    EXPECT_EQ(Sdk().loadsStarted, c.loadsAtBoot ? 1 : 0);
  }
}

TEST_F(Provider, ALevelCompletionReachingTheRewardedLevelStartsLoading) {
  StartSdk(2);
  ASSERT_FALSE(max->isInitAdsReward);
  engine::Prefs::SetInt("CURRENT_PLAYER_LEVEL", 3);
  ads->CheckLoadAds();
  // The check waits 0.1 s before it loads. The flag is read at 0.05 s and again at 0.15 s, one
  // reading on each side of that wait.
  hw.Advance(0.05);
  EXPECT_FALSE(max->isInitAdsReward);  // 0.1 s later
  hw.Advance(0.1);
  EXPECT_TRUE(max->isInitAdsReward);
  hw.Advance(Sdk().loadSeconds + 0.1);
  EXPECT_TRUE(ads->IsRewardVideoAdsReady());
  // Above the level the check starts nothing more.
  engine::Prefs::SetInt("CURRENT_PLAYER_LEVEL", 4);
  // Both calls see the same level 4 and still answer differently, so the argument takes part in
  // the decision and not the level alone.
  EXPECT_FALSE(max->CanLoadAdsRewarded(true));
  EXPECT_TRUE(max->CanLoadAdsRewarded(false));
}

TEST_F(Provider, FailedLoadsRetryOnTheLadderAndASuccessResetsIt) {
  // Seven failures are queued before the SDK starts, because its first load begins inside StartSdk
  // and must already take one of them.
  for (int i = 0; i < 7; ++i) Sdk().loadFailures.push_back(AdErrorCode::NoFill);
  std::vector<double> failedAt, loadedAt, startedAt;
  Sdk().OnRewardedAdLoadFailedEvent.Add([&](const std::string&, AdErrorCode) { failedAt.push_back(world().time()); });
  Sdk().OnRewardedAdLoadedEvent.Add([&](const std::string&, const platform::AdInfo&) { loadedAt.push_back(world().time()); });
  StartSdk();
  // Frame by frame, noting when each load starts.
  auto run = [&](double seconds) {
    const double dt = 0.02;
    for (double t = 0; t < seconds; t += dt) {
      // The SDK has no event for the start of a load that this test uses, so a start is noted when
      // the counter grows within a frame. With 0.02 s frames the noted time is at most about one
      // frame late, within the 0.05 s tolerance below.
      const int before = Sdk().loadsStarted;
      hw.Step(1, dt);
      if (Sdk().loadsStarted > before) startedAt.push_back(world().time());
    }
  };
  // The waits add up to 2+4+8+16+32+64+64 = 190 s, and eight loads run: seven that fail and one
  // that succeeds. That leaves about 10 s to spare, in which no further load may start.
  run(200 + 8 * Sdk().loadSeconds);
  ASSERT_EQ(failedAt.size(), 7u);
  ASSERT_EQ(loadedAt.size(), 1u);
  ASSERT_EQ(startedAt.size(), 7u);  // the retries (the first load started with the SDK)
  const double waits[] = {2, 4, 8, 16, 32, 64, 64};
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(startedAt[i] - failedAt[i], waits[i], 0.05) << i;
  EXPECT_EQ(max->rewardRetryAttempt, 0);
  EXPECT_TRUE(ads->IsRewardVideoAdsReady());
  // A failure after the success waits 2 s again.
  Sdk().loadFailures.push_back(AdErrorCode::NoNetwork);
  bool earned = false;
  ads->ShowVideoReward([&] { earned = true; }, nullptr);
  // The failure comes after one ad and one load, and the retry 2 s later, so the 3 s added here
  // leave about one second for the retried load to finish.
  run(Sdk().adSeconds + Sdk().loadSeconds + 3);  // the close loads the next ad, which fails
  ASSERT_TRUE(earned);
  ASSERT_EQ(failedAt.size(), 8u);
  ASSERT_EQ(startedAt.size(), 9u);  // the load after the close, then its retry
  EXPECT_NEAR(startedAt[8] - failedAt[7], 2, 0.05);
  EXPECT_EQ(loadedAt.size(), 2u);  // that retry loaded
}

// The delay is 2 to the power n in seconds, held at 64 from n = 6 on. The very large n checks that
// the cap also holds where a plain power of two would overflow. The first failed load waits 2 s,
// which is the value for n = 1, not n = 0.
TEST(RetryDelay, DoublesUpToSixtyFourSeconds) {
  const double expect[] = {1, 2, 4, 8, 16, 32, 64, 64, 64};
  for (int n = 0; n < 9; ++n) EXPECT_EQ(MAXAdsController::RetryDelay(n), expect[n]) << n;
  EXPECT_EQ(MAXAdsController::RetryDelay(100000), 64);
}

// How one show goes, and what the caller hears.
struct ShowCase {
  const char* name;
  AdShowScript script;
  bool closeEarly;  // the player closes the ad before the countdown ends
  int earned, closed;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ShowCase. Failures then print the case name instead of raw bytes.
void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.name; }

class Shows : public AdsTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(Shows, TheRewardIsPaidOnceAndOnlyAfterARewardEvent) {
  const ShowCase& c = GetParam();
  StartWithAdReady();
  Sdk().showScripts.push_back(c.script);
  int earned = 0, closed = 0;
  ads->ShowVideoReward([&] { ++earned; }, [&] { ++closed; });
  if (c.closeEarly) {
    // One second has to be shorter than the ad's countdown, or the reward would be earned before
    // the early close.
    hw.Advance(1);
    Sdk().CloseAd();
  }
  WatchToTheEnd();
  EXPECT_EQ(earned, c.earned);
  EXPECT_EQ(closed, c.closed);
  EXPECT_FALSE(Sdk().IsShowing());
  EXPECT_EQ(Sdk().Screen(), nullptr);
  // Late or repeated SDK events reach no callback of this show.
  Sdk().OnRewardedAdReceivedRewardEvent.Invoke(max->rewardedAdUnitId, "reward", 1, platform::AdInfo{});
  // Events are fired by hand after the show has ended. The totals must not move, so the provider
  // has to let go of a show's callbacks once it has used them.
  Sdk().OnRewardedAdHiddenEvent.Invoke(max->rewardedAdUnitId, platform::AdInfo{});
  EXPECT_EQ(earned, c.earned);
  EXPECT_EQ(closed, c.closed);
  // The next ad is loading again.
  hw.Advance(Sdk().loadSeconds + 0.1);
  EXPECT_TRUE(ads->IsRewardVideoAdsReady());
}

// In each script the first value makes the display fail and the second is the number of reward
// events. Two events still pay once, and a failed display pays nothing although its script holds
// one event. The closed callback runs once in all five cases, so a caller can rely on it to go on.
// The last argument supplies test names, which must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Ads, Shows,
                         ::testing::Values(ShowCase{"Watched", {false, 1}, false, 1, 1},
                                           ShowCase{"DoubleRewardEvent", {false, 2}, false, 1, 1},
                                           ShowCase{"ClosedBeforeTheReward", {false, 1}, true, 0, 1},
                                           ShowCase{"NoRewardEvent", {false, 0}, false, 0, 1},
                                           ShowCase{"DisplayFailure", {true, 1}, false, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Provider, TheStandInAdIsAPanelWithACountdownAndACloseButton) {
  StartWithAdReady();
  Sdk().autoClose = false;
  int earned = 0, closed = 0;
  ads->ShowVideoReward([&] { ++earned; }, [&] { ++closed; });
  ASSERT_TRUE(Sdk().IsShowing());
  auto* screen = Sdk().Screen();
  ASSERT_NE(screen, nullptr);
  EXPECT_NE(screen->Find("BtnClose"), nullptr);
  EXPECT_FALSE(ads->IsRewardVideoAdsReady());  // one ad at a time
  hw.Advance(2);
  EXPECT_NEAR(Sdk().SecondsLeft(), Sdk().adSeconds - 2, 0.05);
  // Together with the 2 s before, this runs past the end of the countdown. The reward is paid at
  // that point, while the closed callback still waits for the button.
  hw.Advance(Sdk().adSeconds);
  EXPECT_EQ(earned, 1);
  EXPECT_EQ(closed, 0);
  EXPECT_TRUE(Sdk().IsShowing());  // waits for the close button
  Sdk().CloseAd();
  hw.Step();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(Sdk().Screen(), nullptr);
}

TEST_F(Provider, EveryPaidImpressionGoesToAnalyticsAttributionAndTheBackend) {
  VeskEventTap tap(world());
  StartWithAdReady(7);
  ads->ShowVideoReward(nullptr, nullptr);
  WatchToTheEnd();
  auto imp = AnalyticsEventsNamed("ad_impression");
  ASSERT_EQ(imp.size(), 1u);
  // The parameters are compared as dumped text, so their order and number format are part of the
  // check, not just their values.
  EXPECT_EQ(imp[0]["params"].dump(),
            R"({"ad_platform":"AppLovin","ad_source":"LocalNetwork","ad_unit_name":")" + max->rewardedAdUnitId +
                R"(","ad_format":"REWARDED","value":0.012,"currency":"USD"})");
  auto attribution = ReadAnalyticsLog(platform::Attribution::FilePath());
  ASSERT_EQ(attribution.size(), 1u);
  EXPECT_EQ(attribution[0]["ad_revenue"], "applovin_max_sdk");
  EXPECT_EQ(attribution[0]["network"], "LocalNetwork");
  EXPECT_EQ(attribution[0]["unit"], max->rewardedAdUnitId);
  EXPECT_FALSE(attribution[0].contains("placement"));  // the show names none
  auto backend = tap.Named("ad_impression_log");
  ASSERT_EQ(backend.size(), 1u);
  EXPECT_EQ(VeskEventTap::Param(backend[0], "targetLevel"), "7");
  EXPECT_EQ(VeskEventTap::Param(backend[0], "adPlatform"), "AppLovin");
  for (const char* empty : {"group", "subGroup", "userType"}) EXPECT_EQ(VeskEventTap::Param(backend[0], empty), "");
}

TEST(ImpressionTracking, AttributionCarriesAPlacementOnlyWhenGiven) {
  HeadlessWorld hw;
  MAXImpressionTracking::LogImpression("Net", "unit", "REWARDED", "Ad_Gem", 0.5, nullptr, nullptr, nullptr, nullptr);
  MAXImpressionTracking::LogImpression("Net", "unit", "REWARDED", "", 0.5, nullptr, nullptr, nullptr, nullptr);
  auto records = ReadAnalyticsLog(platform::Attribution::FilePath());
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["placement"], "Ad_Gem");
  EXPECT_FALSE(records[1].contains("placement"));
  EXPECT_EQ(records[0]["revenue"], 0.5);
  EXPECT_EQ(records[0]["currency"], "USD");
}

TEST_F(Provider, ADestroyedProviderDropsItsSubscriptions) {
  StartWithAdReady();
  EXPECT_EQ(Sdk().OnRewardedAdReceivedRewardEvent.Count(), 1u);
  // Handlers left on the SDK's events would call into a destroyed component, so the counts must
  // fall to zero with the object.
  world().DestroyImmediate(max->gameObject());
  EXPECT_EQ(Sdk().OnRewardedAdReceivedRewardEvent.Count(), 0u);
  EXPECT_EQ(Sdk().OnRewardedAdLoadFailedEvent.Count(), 0u);
  EXPECT_FALSE(ads->IsRewardVideoAdsReady());
  ads->ShowVideoReward(nullptr, nullptr);  // no provider left: the toast
  EXPECT_EQ(CountLogs("toast: Ads loading"), 1);
}

}  // namespace
