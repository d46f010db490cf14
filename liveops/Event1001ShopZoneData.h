#pragma once
#include <vector>

#include "engine/JsonUtility.h"
#include "foundation/KeyValue.h"

// Bought flags of one stage of the dice-board point shop: slot index -> bought.
struct Event1001ShopStageData {
  int ID = 0;
  std::vector<KeyIntValueBool> ListBought;
  PV_FIELDS(ID, ListBought)
};

// Point-shop progress of one dice-board zone.
struct Event1001ShopZoneData {
  int ID = 0;
  int Stage = 1;
  std::vector<Event1001ShopStageData> ListStageData;
  PV_FIELDS(ID, Stage, ListStageData)
};
