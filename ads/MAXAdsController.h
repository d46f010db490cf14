#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "sdk/IAdsInterface.h"

namespace platform {
class AdMediation;
}

// The ad provider over the ad-mediation SDK: starts the SDK, loads rewarded video from the
// rewarded-ads level on (retrying failed loads with a growing delay), shows it for the ad front
// and reports every paid impression. Interstitial and banner units are left empty.
class MAXAdsController : public engine::Component, public IAdsInterface {
 public:
  std::string maxSdkKey;
  std::string interstitialAdUnitId;
  std::string rewardedAdUnitId;
  std::string bannerAdUnitId;
  std::function<void()> onUserEarnedReward;
  std::function<void()> onAdClosed;
  std::function<void()> onInterstitialAdsClosed;
  int interstitialRetryAttempy = 0;
  int rewardRetryAttempt = 0;
  bool isBannerLoaded = false;
  bool isBannerShowed = false;
  bool isInit = false;
  bool isInitAdsReward = false;
  bool isInitAdsInterstitial = false;
  bool isInitAdsBanner = false;
  bool isInterstitialClick = false;
  bool isRewardedClick = false;

  static constexpr const char* kSdkKeySetting = "ads_sdk_key";
  static constexpr const char* kRewardedUnitSetting = "ads_rewarded_unit_id";

  // IAdsInterface
  bool IsVideoRewardAdsReady() override;
  bool IsInterstitialAdsReady() override;
  void LoadRewardedVideo() override;
  void LoadInterstitial() override;
  void ShowVideoAds(std::function<void()> onUserEarnedReward, std::function<void()> onAdClosed) override;
  void ShowInterstitial(std::function<void()> onAdClosed) override;
  void ShowBanner() override;
  void HideBanner() override;
  bool IsBannerShowwed() override { return isBannerShowed; }
  void CheckLoadAds() override;

  // Starts the SDK; onSdkInitialized runs when it reports ready.
  engine::Routine IInit(std::function<void()> onSdkInitialized);
  // Level "CURRENT_PLAYER_LEVEL" against "level_load_ads_rewarded": equal with checkLevelUp, else at least.
  bool CanLoadAdsRewarded(bool checkLevelUp = false) const;
  bool CanLoadAdsInterstitial(bool = false) const { return false; }
  bool CanLoadAdsBanner(bool = false) const { return false; }
  bool IsPaidUser() const;
  // Once per run: subscribes the rewarded handlers and loads the first ad.
  void InitializeRewardedAds();
  void InitializeInterstitialAds() {}
  void InitializeBannerAds() {}
  void UnsubscribeInterstitialListener() {}
  void UnsubscribeBannerListener() {}
  void LoadBanner();
  // Seconds before the next load after `failures` failures in a row: 2, 4, ..., 64.
  static double RetryDelay(int failures);

  void OnDestroy() override;

 private:
  platform::AdMediation& Sdk();
  void UnsubscribeRewarded();
  std::vector<std::function<void()>> unsubscribe_;
  int initSubscription_ = 0;
};
