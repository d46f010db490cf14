#pragma once
#include <functional>

// An ad provider: a component that can load and show rewarded video, interstitials and a banner.
class IAdsInterface {
 public:
  virtual ~IAdsInterface() = default;
  virtual bool IsVideoRewardAdsReady() = 0;
  virtual bool IsInterstitialAdsReady() = 0;
  virtual void LoadRewardedVideo() = 0;
  virtual void LoadInterstitial() = 0;
  // onUserEarnedReward runs when the network grants the reward, onAdClosed when the ad closes.
  virtual void ShowVideoAds(std::function<void()> onUserEarnedReward, std::function<void()> onAdClosed) = 0;
  // onAdClosed runs when the interstitial closes or fails.
  virtual void ShowInterstitial(std::function<void()> onAdClosed) = 0;
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;
  virtual bool IsBannerShowwed() = 0;
  // Re-checks the level conditions for starting to load ads (after a level completes).
  virtual void CheckLoadAds() = 0;
};
