#pragma once
#include <string>
#include <vector>

#include "engine/JsonUtility.h"

// One recipe of a slot container: the ids wanted in slots 0, 1, 2 and what the container becomes.
struct ItemType8Receipt {
  std::string Target;
  std::vector<std::string> Source;
  std::string Final;
  PV_FIELDS(Target, Source, Final)
};

// One row of "Item_Type_8_Data": a slot container, what its slot accepts and its recipes.
struct ItemType8Config {
  std::string ItemID;
  std::vector<std::string> Slot1;
  std::string Slot1Icon;
  std::vector<ItemType8Receipt> Receipts;
  PV_FIELDS(ItemID, Slot1, Slot1Icon, Receipts)

  int GetSlotCount() const { return static_cast<int>(Slot1.size()); }
};
