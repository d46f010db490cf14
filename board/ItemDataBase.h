/*
 * Holds the fixed numbers of an item type, which merging, charge counting and recharging read;
 * what changes in play sits in the item's own record.
 */
#pragma once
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
  // A full load is NumberDropPerStack * MaxStack, so 5 and 3 give 15 charges.
  int NumberDropPerStack = 0;
  int MaxStack = 0;
  // Seconds; 0 turns the recharge tick off.
  int StackRecharge = 0;
  int SpeedUpCost = 0;
  std::string DropItemLastID;
  // A value of -1 fits every board.
  int BoardConfig = 0;
  PV_FIELDS(ID, ItemType, ItemLevel, ItemTypeID, Rarity, Cost, MergeID, IconID, SellPrice, SubType, SubTypeDrop,
            SubTypeDropPoint, MaxStackSubType, DropPerStackSubType, SubTypeRecharge, DropItem, DropItemPoint,
            NumberDropPerStack, MaxStack, StackRecharge, SpeedUpCost, DropItemLastID, BoardConfig)
};
