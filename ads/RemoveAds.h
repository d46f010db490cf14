#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "foundation/Message.h"

// The remove-ads button: shown after more than two interstitials to players who never paid.
class RemoveAdsIcon : public engine::Component, public IMessageHandle {
 public:
  std::string removeAdsPanel = "RemoveAdsPanel";  // template address

  static bool IsRemoveAdsActive();
  void Start() override;
  void OnDestroy() override;
  void Handle(const Message& message) override;
  void OnClick();

 private:
  bool subscribed_ = false;
};

// The remove-ads panel: one rewarded ad resets the run's interstitial counter.
class RemoveAdsPanel : public engine::Component {
 public:
  static constexpr const char* REMOVE_ADS_TIMESTAMP = "removeads_timestamp";
  std::string adsName = "remove_interstitial";
  engine::Ref<engine::GameObject> watchAdsBtn;
  engine::Ref<engine::GameObject> watchAdsDisableBtn;

  void Start() override;
  void OnClickWatchAds();
  void OnClickClose();

 private:
  void OnEarnReward();
  engine::Routine RewardRoutine();
  bool closing_ = false;
};

// The once-a-day reminder after an order is claimed.
class RemoveAdsPopup : public engine::Component {
 public:
  static constexpr const char* REMOVE_ADS_POPUP_TIMESTAMP = "remove_ads_popup_timestamp";
  std::string removeAdsPanel = "RemoveAdsPanel";  // template address

  // Not shown yet today (the flag holds the date it was last shown).
  static bool ShouldShowRemovePopUp();
  void Start() override;
  void OnClickClose();
  void OnClickContinue();

 private:
  bool closing_ = false;
};

// The reward both remove-ads panels pay: logs the view, then one frame later stamps the time,
// resets the run's interstitial counter and announces the change.
engine::Routine RemoveAdsReward();
