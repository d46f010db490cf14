/*
 * Turns the mediation SDK's events into the reward and close callbacks that a caller hands to
 * ShowVideoAds. IInit must run first: it reads the unit id and starts the SDK, and the initialised
 * event leads to InitializeRewardedAds if the player's level is high enough; CheckLoadAds covers a
 * player who reaches that level later. From then on a failed load is retried after a delay, and a
 * closed or failed show requests the next ad. The callbacks wait in member fields between the show
 * call and those events, so they serve one rewarded show at a time.
 */
#include "ads/MAXAdsController.h"

#include <algorithm>
#include <cmath>

#include "ads/AdsController.h"
#include "ads/ImpressionTracking.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "foundation/MessageManager.h"
#include "foundation/TryInstance.h"
#include "platform/AdMediation.h"

using platform::AdErrorCode;
using platform::AdInfo;

platform::AdMediation& MAXAdsController::Sdk() { return platform::AdMediation::Of(GetWorld()); }

// The clamp bounds the exponent however long the failures go on: 3 failures give 8 s, 6 and 9 both
// give 64 s.
double MAXAdsController::RetryDelay(int failures) { return std::pow(2.0, std::clamp(failures, 0, 6)); }

bool MAXAdsController::IsVideoRewardAdsReady() { return Sdk().IsRewardedAdReady(rewardedAdUnitId); }

bool MAXAdsController::IsInterstitialAdsReady() { return Sdk().IsInterstitialReady(interstitialAdUnitId); }

void MAXAdsController::LoadRewardedVideo() { Sdk().LoadRewardedAd(rewardedAdUnitId); }

void MAXAdsController::LoadInterstitial() { Sdk().LoadInterstitial(interstitialAdUnitId); }

void MAXAdsController::ShowVideoAds(std::function<void()> onEarned, std::function<void()> onClosed) {
  isRewardedClick = false;
  // Stored before the show call, because the reward, hidden and failed-to-display handlers take
  // the callbacks from these fields.
  onUserEarnedReward = std::move(onEarned);
  onAdClosed = std::move(onClosed);
  Sdk().ShowRewardedAd(rewardedAdUnitId);
}

void MAXAdsController::ShowInterstitial(std::function<void()> onClosed) {
  onInterstitialAdsClosed = std::move(onClosed);
  isInterstitialClick = false;
  Sdk().ShowInterstitial(interstitialAdUnitId);
}

void MAXAdsController::ShowBanner() {
  if (!isBannerLoaded) {
    LoadBanner();
    return;
  }
  if (isBannerShowed) return;
  // Set before the message goes out, so a receiver that asks IsBannerShowwed gets the new state.
  isBannerShowed = true;
  if (auto* bus = MessageManager::Instance())
    bus->SendMessage(Message::Make(PimMessageType::OnBannerStateChange, true));
  Sdk().ShowBanner(bannerAdUnitId);
}

void MAXAdsController::HideBanner() {
  isBannerShowed = false;
  Sdk().HideBanner(bannerAdUnitId);
}

void MAXAdsController::LoadBanner() {
  if (isBannerLoaded) ShowBanner();
}

void MAXAdsController::CheckLoadAds() {
  if (CanLoadAdsRewarded(true)) InitializeRewardedAds();
}

bool MAXAdsController::CanLoadAdsRewarded(bool checkLevelUp) const {
  const int level = engine::Prefs::GetInt("CURRENT_PLAYER_LEVEL", 1);
  const int threshold = engine::Prefs::GetInt("level_load_ads_rewarded", 3);
  // With a threshold of 3, level 3 passes both tests and level 5 only the second, which is the one
  // used when the SDK has started.
  return checkLevelUp ? level == threshold : level >= threshold;
}

bool MAXAdsController::IsPaidUser() const { return engine::Prefs::GetFloat("total_spended", 0.f) > 0.f; }

engine::Routine MAXAdsController::IInit(std::function<void()> onSdkInitialized) {
  maxSdkKey = engine::Settings::GetString(kSdkKeySetting);
  interstitialAdUnitId.clear();
  bannerAdUnitId.clear();
  rewardedAdUnitId = engine::Settings::GetString(kRewardedUnitSetting);
  co_await engine::NextFrame();
  auto& sdk = Sdk();
  engine::Ref<MAXAdsController> self(this);
  // A repeated IInit replaces its earlier handler, so one event does not run two of them. The
  // handler is added before InitializeSdk, so the event cannot arrive unheard.
  if (initSubscription_) sdk.OnSdkInitializedEvent.Remove(initSubscription_);
  initSubscription_ = sdk.OnSdkInitializedEvent.Add([self, onSdkInitialized] {
    auto* me = self.Get();
    if (!me) return;
    // Runs ahead of the level check below, so a level or threshold that the callback stores in
    // Prefs already counts there. isInit is not yet set by this handler while it runs.
    if (onSdkInitialized) onSdkInitialized();
    engine::Log::Info("ad mediation SDK initialised");
    me->isInit = true;
    if (me->CanLoadAdsRewarded(false)) me->InitializeRewardedAds();
  });
  sdk.SetSdkKey(maxSdkKey);
  sdk.InitializeSdk();
}

void MAXAdsController::InitializeRewardedAds() {
  // The flag goes up before anything is subscribed and stays up, so a later call neither doubles
  // the handlers nor requests another load.
  if (isInitAdsReward) return;
  isInitAdsReward = true;
  auto& sdk = Sdk();
  engine::Ref<MAXAdsController> self(this);
  // Only this provider's unit concerns it.
  auto mine = [self](const std::string& unit) -> MAXAdsController* {
    auto* me = self.Get();
    return me && unit == me->rewardedAdUnitId ? me : nullptr;
  };

  int id = sdk.OnRewardedAdLoadedEvent.Add([mine](const std::string& unit, const AdInfo&) {
    if (auto* me = mine(unit)) me->rewardRetryAttempt = 0;
  });
  // Captures id by value because the same variable takes the next subscription's id below. sdk is
  // held by reference, so these entries may run only while the SDK object lives.
  unsubscribe_.push_back([&sdk, id] { sdk.OnRewardedAdLoadedEvent.Remove(id); });

  id = sdk.OnRewardedAdLoadFailedEvent.Add([mine](const std::string& unit, AdErrorCode code) {
    auto* me = mine(unit);
    if (!me) return;
    me->rewardRetryAttempt += 1;
    // The count already includes this failure, so the first retry waits 2 s and the third 8 s; a
    // successful load sets it back to 0.
    const double delay = RetryDelay(me->rewardRetryAttempt);
    engine::Log::Info("rewarded ad failed to load: " + platform::AdErrorCodeName(code) + "; retry in " +
                      std::to_string(static_cast<int>(delay)) + " s");
    engine::Ref<MAXAdsController> again(me);
    me->Invoke([again] {
      if (auto* p = again.Get()) p->LoadRewardedVideo();
    }, static_cast<float>(delay));
  });
  unsubscribe_.push_back([&sdk, id] { sdk.OnRewardedAdLoadFailedEvent.Remove(id); });

  id = sdk.OnRewardedAdDisplayedEvent.Add([](const std::string&, const AdInfo&) {});
  unsubscribe_.push_back([&sdk, id] { sdk.OnRewardedAdDisplayedEvent.Remove(id); });

  id = sdk.OnRewardedAdFailedToDisplayEvent.Add([mine](const std::string& unit, AdErrorCode code, const AdInfo&) {
    auto* me = mine(unit);
    if (!me) return;
    engine::Log::Warning("rewarded ad failed to display: " + platform::AdErrorCodeName(code));
    me->isRewardedClick = false;
    // No reward: the caller's closing road runs, once, and the next ad loads.
    auto closed = std::move(me->onAdClosed);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly. Both
    // fields are cleared before closed runs, so callbacks stored by a new ShowVideoAds inside it
    // are not wiped.
    me->onAdClosed = nullptr;
    me->onUserEarnedReward = nullptr;
    me->LoadRewardedVideo();
    if (closed) closed();
  });
  unsubscribe_.push_back([&sdk, id] { sdk.OnRewardedAdFailedToDisplayEvent.Remove(id); });

  id = sdk.OnRewardedAdClickedEvent.Add([mine](const std::string& unit, const AdInfo&) {
    auto* me = mine(unit);
    if (!me) return;
    engine::Log::Info("rewarded ad clicked");
    auto* front = TryInstance<AdsController>();
    if (!me->isRewardedClick && front && front->ShowOpenAdsAfterAds) me->isRewardedClick = true;
  });
  unsubscribe_.push_back([&sdk, id] { sdk.OnRewardedAdClickedEvent.Remove(id); });

  id = sdk.OnRewardedAdRevenuePaidEvent.Add([](const std::string&, const AdInfo&) {});
  unsubscribe_.push_back([&sdk, id] { sdk.OnRewardedAdRevenuePaidEvent.Remove(id); });

  id = sdk.OnRewardedAdHiddenEvent.Add([mine](const std::string& unit, const AdInfo&) {
    auto* me = mine(unit);
    if (!me) return;
    engine::Log::Info("rewarded ad closed");
    auto closed = std::move(me->onAdClosed);
    me->onAdClosed = nullptr;
    // A reward that did not come before the close is not paid later.
    me->onUserEarnedReward = nullptr;
    if (me->isRewardedClick) me->isRewardedClick = false;
    me->LoadRewardedVideo();
    if (closed) closed();
  });
  unsubscribe_.push_back([&sdk, id] { sdk.OnRewardedAdHiddenEvent.Remove(id); });

  id = sdk.OnRewardedAdReceivedRewardEvent.Add([mine](const std::string& unit, const std::string&, int,
                                                      const AdInfo&) {
    auto* me = mine(unit);
    if (!me) return;
    // Paid once: a repeated reward event finds no callback.
    auto earned = std::move(me->onUserEarnedReward);
    me->onUserEarnedReward = nullptr;
    if (earned) earned();
  });
  unsubscribe_.push_back([&sdk, id] { sdk.OnRewardedAdReceivedRewardEvent.Remove(id); });

  id = sdk.OnAdRevenuePaidEvent.Add([mine](const std::string& unit, const AdInfo& info) {
    if (!mine(unit)) return;
    MAXImpressionTracking::LogImpression(&info, [] {
      return std::to_string(engine::Prefs::GetInt("CURRENT_PLAYER_LEVEL", 1));
    });
  });
  unsubscribe_.push_back([&sdk, id] { sdk.OnAdRevenuePaidEvent.Remove(id); });

  LoadRewardedVideo();
}

void MAXAdsController::UnsubscribeRewarded() {
  for (auto& u : unsubscribe_) u();
  unsubscribe_.clear();
}

void MAXAdsController::OnDestroy() {
  // Looks the SDK up without Sdk(), since it may already be gone at teardown; the stored
  // unsubscribe entries refer to it and must not run then.
  auto* sdk = GetWorld().FindService<platform::AdMediation>();
  if (!sdk) return;
  UnsubscribeRewarded();
  if (initSubscription_) sdk->OnSdkInitializedEvent.Remove(initSubscription_);
  initSubscription_ = 0;
}
