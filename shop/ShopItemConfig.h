#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/JsonUtility.h"
#include "foundation/KeyValue.h"

// One row of "Shop_Item_Config": an item the shop may offer and its prices.
struct ShopItemConfig {
  std::string ID;
  std::vector<KeyValue> Cost;  // "Coin" or "Gem" -> price
  int Ads = 0;                 // 1: may be offered for a rewarded ad
  int Type_ID = 0;
  int LevelThreshold = 0;
  int Limit = 0;
  PV_FIELDS(ID, Cost, Ads, Type_ID, LevelThreshold, Limit)

  // A copy of the first cost entry of that currency, none when absent.
  std::optional<KeyValue> GetCost(const std::string& costType) const {
    for (const auto& kv : Cost)
      if (kv.Key == costType) return kv;
    return std::nullopt;
  }
};
