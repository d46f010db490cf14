#pragma once
#include <string>
#include <vector>

#include "engine/JsonUtility.h"
#include "foundation/KeyValue.h"

// One gift of a free-gift type.
struct FreeGift {
  KeyValue Reward;
  std::string Description;
  int Progress = 0;  // ads to watch per claim
  int Quota = 0;     // claims
  PV_FIELDS(Reward, Description, Progress, Quota)
};

// The gifts of one free-gift type.
struct FreeGifts {
  int Type = 0;
  std::vector<FreeGift> Items;
  PV_FIELDS(Type, Items)
};

// The table "free_gift_config".
struct FreeGiftConfig {
  std::vector<int> LevelThresholds{7, 9};
  std::vector<float> IAPThresholds{5.99f};
  std::vector<::FreeGifts> FreeGifts;
  PV_FIELDS(LevelThresholds, IAPThresholds, FreeGifts)
};
