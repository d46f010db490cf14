#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/JsonUtility.h"
#include "foundation/ItemEnums.h"
#include "foundation/KeyValue.h"
#include "foundation/Point.h"

struct ItemDataBase;

// The saved state of one item instance: on a board, in the inventory or in the reward queue.
// The save's lists hold shared records, so a record keeps its identity while lists change.
struct IngameItemData {
  std::string ID;
  ::Point Point;
  std::string InstanceID;
  ::ITEM_STATUS ITEM_STATUS = ::ITEM_STATUS::NONE;
  std::vector<KeyValue> DropItemPoint;
  int Stack = 0;
  int CurrentItemCandrop = 0;
  double DropItemTimeStamp = 0;
  std::vector<KeyValue> SubTypeDropPoint;
  int StackSubType = 0;
  double SubTypeDropTimeStamp = 0;
  int CurrentSubTypeItemCandrop = 0;
  double BubbleTimeStamp = 0;
  double InInventoryTimeStamp = 0;
  int UnlockStart = 0;
  std::vector<std::string> Type8SlotIDs;
  PV_FIELDS(ID, Point, InstanceID, ITEM_STATUS, DropItemPoint, Stack, CurrentItemCandrop, DropItemTimeStamp,
            SubTypeDropPoint, StackSubType, SubTypeDropTimeStamp, CurrentSubTypeItemCandrop, BubbleTimeStamp,
            InInventoryTimeStamp, UnlockStart, Type8SlotIDs)

  IngameItemData();
  IngameItemData(const std::string& ID, const ::Point& Point);

  bool CanMove() const;
  bool CanMerge() const;
  bool CanTap() const;

  // Credit the charges / auto-drops that elapsed time has earned since the stamps.
  void SetCurrentItemCandrop(const ItemDataBase& idb);
  void SetCurrentSubTypeItemCandrop(const ItemDataBase& idb);
  // Choose the next tap drop / auto-drop and move the counters ("" when an auto-drop draws nothing).
  std::string GetItemCanDropID(const ItemDataBase& idb);
  std::string GetItemSubTypeCanDropID(const ItemDataBase& idb);

  // 32 lowercase hexadecimal digits, fresh for every call.
  static std::string NewInstanceID();
};

using IngameItemDataPtr = std::shared_ptr<IngameItemData>;
using IngameItemList = std::vector<IngameItemDataPtr>;
