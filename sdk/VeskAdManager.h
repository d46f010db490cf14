#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "sdk/AdInhouseController.h"
#include "sdk/IAdsInterface.h"

// Shows rewarded videos and full-screen ads from the in-house ads or the network providers, as
// the backend's ad source for the slot says, falling back to the other side.
class VeskAdManager : public engine::Component {
 public:
  engine::Ref<AdInhouseController> adInhouseController;
  // Network providers: the components offering IAdsInterface on this object and its children.
  std::vector<engine::Ref<engine::Component>> adOutHouseController;

  virtual bool IsRewardVideoAdsReady();
  virtual bool IsInterstitialReady();
  virtual bool CanShowAds(const std::string& adsName);
  // `onShowFailed` (optional) runs when neither side showed the ad.
  virtual void ShowVideoAds(std::function<void()> onUserEarnedReward, std::function<void()> onAdClosed,
                            std::function<void()> onShowFailed = nullptr);
  virtual void ShowInterstitial(std::function<void()> OnShowCompleted, std::function<void()> onAdClosed,
                                std::function<void()> onShowFailed = nullptr);

 protected:
  void Start() override;
  std::vector<IAdsInterface*> Providers() const;

 private:
  bool NetworkShowVideo(const std::function<void()>& onUserEarnedReward, const std::function<void()>& onAdClosed);
  bool NetworkShowInterstitial(const std::function<void()>& onShowCompleted, const std::function<void()>& onAdClosed);
  bool InhouseShowVideo(const std::function<void()>& onUserEarnedReward, const std::function<void()>& onAdClosed);
  bool InhouseShowInterstitial(const std::function<void()>& onShowCompleted, const std::function<void()>& onAdClosed);
};

// The single-instance ad manager, kept across scene loads.
class CustomAdsController : public VeskAdManager {
 public:
  static CustomAdsController* Instance() { return instance_.Get(); }

 protected:
  void Start() override;

 private:
  static inline engine::Ref<CustomAdsController> instance_;
};

// Writes the in-house ad events to the log.
class VeskAdsEventController : public engine::Component {
 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  int opened_ = 0, closed_ = 0, clicked_ = 0, loadFailed_ = 0, openFailed_ = 0;
};
