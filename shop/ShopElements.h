#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
class Text;
class Button;
class Image;
}  // namespace engine

// A box sold for coins; its price grows by 15 coins with every box of that id bought.
class BoxesShopElement : public engine::Component {
 public:
  static constexpr const char* BOX_SHOP_TIMESTAMP = "box_shop_timestamp";
  std::string boxId;
  engine::Ref<engine::Text> costText;
  std::string rewardPanel = "RewardPanel";
  int itemCost = 0;
  std::string adsName = "Ad_ShopBox";

  void Start() override;
  int Price() const;
  void OnClickPurchaseBtn();
};

// Coins for gems.
class CashPackController : public engine::Component {
 public:
  int cost = 0;    // gems
  int reward = 0;  // coins
  engine::Ref<engine::GameObject> icon;
  void OnBtnBuyClick();
};

// The rewarded-ad cell of the gem or coin tab: the amount the next watch pays is drawn in
// [min, max) and kept in the preference store until a watch pays it or local midnight passes.
class GemCoinShopElement : public engine::Component {
 public:
  std::string adsName = "Ad_Gem";
  std::string itemId = "Gem";
  int rewardValueMin = 1, rewardValueMax = 2;
  engine::Ref<engine::Button> watchAdsBtn;
  engine::Ref<engine::GameObject> waitBtn;
  engine::Ref<engine::Image> iconWatchAdsBtn;
  engine::Ref<engine::Text> countDownText, rewardValueText, freeQuotaLeft;
  std::string rewardPanel = "RewardPanel";
  std::vector<std::string> material{"", "Gray"};

  void Start() override;
  void SetUp();
  int RewardValue();
  void RewardValueReset();
  void ClickWatchAd();
  void OnEarnReward();
  void OnUserClosedAds() {}

 private:
  engine::Routine RewardRoutine();
  engine::Routine Cooldown();
  engine::Routine Midnight();
  bool midnightRunning_ = false;
};
