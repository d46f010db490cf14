#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "sdk/IAdsInterface.h"

namespace engine {
class Text;
}

// Placeholder network-ad providers of the ad test scene: nothing is ever ready, so the ad
// manager always falls back to the in-house ads.
class SampleIronSourceAdsController : public engine::Component, public IAdsInterface {
 public:
  bool IsVideoRewardAdsReady() override { return false; }
  bool IsInterstitialAdsReady() override { return false; }
  void LoadRewardedVideo() override {}
  void LoadInterstitial() override {}
  void ShowVideoAds(std::function<void()>, std::function<void()>) override {}
  void ShowInterstitial(std::function<void()>) override {}
  void ShowBanner() override {}
  void HideBanner() override {}
  bool IsBannerShowwed() override { return false; }
  void CheckLoadAds() override {}
};

class SampleMAXAdsController : public SampleIronSourceAdsController {};

// The ad test scene's buttons: an interstitial and a rewarded video through the ad manager,
// each marking an in-app pause, and the total play time shown once per real second.
class TestAdsController : public engine::Component {
 public:
  engine::Ref<engine::Text> txtTimePlay;
  void Start() override;
  void OnClickInterstitial();
  void OnClickVideo();

 private:
  engine::Routine ShowPlayTime();
};

struct AdmobInitialization {
  static void InitAdmobSDKVersion() {}
};
