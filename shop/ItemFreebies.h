#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "foundation/ITimer.h"
#include "shop/ShopItemConfig.h"

namespace engine {
class GameObject;
class Image;
class Text;
class Button;
}  // namespace engine

// One slot of the items tab: an item for coins, gems or a rewarded ad, with purchases left.
class ItemFreebiesElement : public engine::Component {
 public:
  int slot = 0;
  int currency = 0;  // 0 coins, 1 gems, 2 rewarded ad
  ShopItemConfig itemData;
  std::string adsName = "Ad_ShopItem";
  engine::Ref<engine::Image> itemIcon;
  engine::Ref<engine::Text> amountLeft, countDownText;
  engine::Ref<engine::GameObject> boxLimit;
  std::vector<engine::Ref<engine::Button>> purchaseBtns;  // coin price, gem price, watch ad, ad cooling down
  std::vector<engine::Ref<engine::Text>> priceTexts;      // on the coin and gem buttons
  std::string rewardPanel = "RewardPanel";
  std::vector<std::string> material{"", "Gray"};

  void Init(const ShopItemConfig& row, int currency);
  void SetUpData();
  int Remain() const;
  void OnClickPurchaseBtn();
  void ShowReward();
  void ClickWatchAd();
  void OnEarnReward();
  void OnClickInfoBtn();
  void ResetAdsCoolDown();
  bool IsEmpty() const { return itemData.ID.empty(); }

 private:
  engine::Routine Cooldown();
  engine::Routine AdReward();
  bool coolingRoutine_ = false;
};

// The items tab: six items drawn from "Shop_Item_Config" at the first opening after local
// midnight and after local noon (slot 0 for an ad, 1 and 2 for gems, 3 to 5 for coins), kept in
// the preference store; a redraw costs 20 gems or a rewarded ad.
class ItemFreebiesController : public engine::Component, public ITimer {
 public:
  static constexpr const char* ITEM_FREE_TIMESTAMP = "freebies_timestamp";
  static constexpr int kSlots = 6;
  static constexpr int kRefreshGems = 20;
  std::string adsName = "Ad_ShopRefresh";
  std::vector<engine::Ref<ItemFreebiesElement>> itemElements;
  int currencies[kSlots] = {2, 1, 1, 0, 0, 0};
  std::vector<ShopItemConfig> itemsConfig, itemAdsConfig, itemsRubyConfig, itemsGoldConfig;
  engine::Ref<engine::Button> watchAdsBtn;
  engine::Ref<engine::Image> WatchAdsImage;
  engine::Ref<engine::GameObject> getFreeText, adsCountDownText;
  engine::Ref<engine::Text> refreshtxtLeft, refreshQuotaLeft, clockTimeCountdownText;
  std::vector<std::string> material{"", "Gray"};

  static void Build(engine::GameObject* tab);
  // The rows of the table text; rows that do not parse are dropped with a log line.
  static std::vector<ShopItemConfig> ParseTable(const std::string& text);

  void Start() override;
  void OnDestroy() override;
  void GenerateItems();
  void SetUpData();
  void OnClickRefreshItemList();
  void RefreshItemList();
  void ClickWatchAd();
  void OnEarnReward();
  void OnTick() override;
  void OnAddTime(int) override {}
  bool IsNull() override { return gameObject() == nullptr || IsDestroying(); }
  // The stored ids of the current draw ("" for a slot left empty).
  static std::vector<std::string> StoredIds();

 private:
  engine::Routine AdReward();
  bool subscribed_ = false;
};
