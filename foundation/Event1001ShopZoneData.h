#pragma once
#include <vector>

#include "engine/JsonUtility.h"
#include "foundation/KeyValue.h"

// Bought flags of one stage of the dice-board point shop: slot index -> bought.
struct Event1001ShopStageData {
  int ID = 0;
  std::vector<KeyIntValueBool> ListBought;
  PV_FIELDS(ID, ListBought)

  // The slot's bought flag; a slot asked about for the first time is registered as unbought.
  bool IsBought(int slot);
  void OnBuy(int slot);
};

// Point-shop progress of one dice-board zone.
struct Event1001ShopZoneData {
  int ID = 0;
  int Stage = 1;
  std::vector<Event1001ShopStageData> ListStageData;
  PV_FIELDS(ID, Stage, ListStageData)

  // The record of the current stage (made when missing).
  Event1001ShopStageData& GetCurrentStage();
  bool IsBought(int slot) { return GetCurrentStage().IsBought(slot); }
  void OnBuy(int slot) { GetCurrentStage().OnBuy(slot); }
};
