#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "shop/ShopItemConfig.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class DisplayItem;

// One level of the item-chain panel: the item's icon (or a question mark), its label, the
// arrow to the next level and, while the shop's item section sells it, a buy button.
class ListItemInfoItemController : public engine::Component {
 public:
  static constexpr const char* kTemplate = "ListItemInfoItem";
  engine::Ref<DisplayItem> display;
  engine::Ref<engine::GameObject> goNext;
  engine::Ref<engine::GameObject> addIntemUp;
  engine::Ref<engine::Text> costGemText, costCashText;
  engine::Ref<engine::GameObject> BuyWithGemBtn, BuyWithCashBtn;
  std::string iid;  // the item shown, or "QuestionMask"
  std::vector<ShopItemConfig> itemsConfig;
  int GemCost = 0;
  int CashCost = 0;
  bool isShowShop = false;

  static constexpr int kFirstSaleSlot = 1;  // slot 0 is the shop's rewarded-ad slot
  static constexpr int kLastSaleSlot = 5;
  static constexpr int kFirstCoinSlot = 3;

  void SetUpData(const std::string& iid, const std::string& index, bool ShowNext);
  void SetUpData(const std::string& iid, const std::string& index, bool ShowNext, bool showSubObject);

  // On sale: player level 4 or above and a gem or coin slot holds the item with units left
  // and a price in that slot's currency.
  bool CanBuyInShop(const std::string& ID) const;
  // The first gem or coin slot holding the item with units left (0 when none).
  static int slotInShop(const std::string& ID);
  // The item's price in `key` ("Gem", "Coin"); 0 when unpriced.
  int GetCost(const std::string& iid, const std::string& key) const;
  void SetUpShopData();
  void OnBuyOnGemClick();
  void OnBuyOnCashClick();
  void ShowReward();
  void ClaimBoughtReward();

 private:
  void AfterPurchaseAttempt();
};
