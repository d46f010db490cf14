#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// One daily supply cell of the shop: one item once per local day, free, for coins or for a
// rewarded ad (with a 10-gem substitute while no ad is ready). The claim day is kept in the
// preference store under the placement name, as a local date (yyyymmdd).
class DailyOfferElement : public engine::Component {
 public:
  std::string adsName;  // "Get_Free", "Ad_EnergyChest", "Ad_EnergyChest_2_22", ...
  std::string itemId;
  bool isAdsReward = false;
  // The preference of the claim day; empty: the placement name.
  std::string prefKey;
  engine::Ref<engine::GameObject> claimBtn, disableBtn, gemBtn;
  engine::Ref<engine::Text> countDownText;
  std::string amountLeft = "{0} left";
  std::string rewardPanel = "RewardPanel";
  bool claimedToday = false;

  static constexpr int kGemSubstitute = 10;

  void Start() override;
  void SetUp();
  // Open today: the stored claim day is before today.
  static bool IsOfferActive(const std::string& key);
  bool IsOpen() const;
  // Puts the item into the reward queue, saves, shows it and stamps the day.
  void OnClickFreeBtn();
  void OnClickCoinBtn(int cost);
  void ClickWatchAd();
  void OnEarnReward();
  // While no ad is ready and the cell is open today: 10 gems instead of the ad.
  void OnBtnGemClick();
  std::string ClaimKey() const { return prefKey.empty() ? adsName : prefKey; }

 private:
  void Claim(bool countMission);
  engine::Routine DelayedGrant(bool byGems);
  void SetCountLeft(bool open);
  bool granting_ = false;
};
