#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/JsonUtility.h"
#include "foundation/KeyValue.h"

// One row of the item table "Item_Data".
struct ItemDataBase {
  std::string ID;
  int ItemType = 0;
  int ItemLevel = 0;
  int ItemTypeID = 0;
  int Rarity = 0;
  int Cost = 0;
  std::string MergeID;
  std::string IconID;
  int SellPrice = 0;
  int SubType = 0;
  std::vector<KeyValue> SubTypeDrop;
  std::vector<KeyValue> SubTypeDropPoint;
  int MaxStackSubType = 0;
  int DropPerStackSubType = 0;
  int SubTypeRecharge = 0;
  std::vector<KeyValue> DropItem;
  std::vector<KeyValue> DropItemPoint;
  int NumberDropPerStack = 0;
  int MaxStack = 0;
  int StackRecharge = 0;
  int SpeedUpCost = 0;
  std::string DropItemLastID;
  int BoardConfig = 0;
  PV_FIELDS(ID, ItemType, ItemLevel, ItemTypeID, Rarity, Cost, MergeID, IconID, SellPrice, SubType, SubTypeDrop,
            SubTypeDropPoint, MaxStackSubType, DropPerStackSubType, SubTypeRecharge, DropItem, DropItemPoint,
            NumberDropPerStack, MaxStack, StackRecharge, SpeedUpCost, DropItemLastID, BoardConfig)

  // A producer: a second tap drops an item (types 2, 3, 5 and 7).
  bool CanDropItem() const { return ItemType == 2 || ItemType == 3 || ItemType == 5 || ItemType == 7; }
  int MaxItemCanDrop() const { return NumberDropPerStack * MaxStack; }
  int MaxSubTypeCanDrop() const { return MaxStackSubType * DropPerStackSubType; }
  // The id that the row's three numbers spell ("204_4_3": type id 204, type 4, level 3).
  std::string ComposedID() const { return MakeItemID(ItemTypeID, ItemType, ItemLevel); }
  // The producer root that keys the scripted first drops ("21_2").
  std::string ProducerRoot() const { return std::to_string(ItemTypeID) + "_" + std::to_string(ItemType); }
  // A limited producer without a last form (types 3 and 5): found empty, it is refilled.
  bool RefillsWhenEmpty() const { return (ItemType == 3 || ItemType == 5) && DropItemLastID.empty(); }

  static std::string MakeItemID(int itemTypeId, int itemType, int itemLevel) {
    return std::to_string(itemTypeId) + "_" + std::to_string(itemType) + "_" + std::to_string(itemLevel);
  }
};

using ItemDataBasePtr = std::shared_ptr<const ItemDataBase>;
