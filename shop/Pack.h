#pragma once
#include <string>
#include <vector>

#include "engine/JsonUtility.h"
#include "foundation/KeyValue.h"

// A list of rewards with a store identity; also every reward list a popup shows.
struct Pack {
  std::string PackID;  // store product id; empty for lists built at run time
  float Price = 0;     // store price
  std::string PackName;
  std::vector<KeyValue> Items;  // "Coin", "Gem", "Energy" or an item id -> count
  int packLifeTime = 86400;     // seconds
  PV_FIELDS(PackID, Price, PackName, Items, packLifeTime)
};
