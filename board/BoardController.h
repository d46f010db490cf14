#pragma once
#include <map>
#include <string>
#include <vector>

#include "board/IHolder.h"
#include "board/IItem.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "foundation/IngameItemData.h"
#include "foundation/ItemEnums.h"
#include "foundation/KeyValue.h"
#include "foundation/Point.h"

struct InitItemIDs;
class ItemController;

// The merge board: 9 rows by 7 columns of cells, the live items on them and the save's
// lists that hold the items' state (the very list objects of the save record).
class BoardController : public engine::Component {
 public:
  static constexpr int PASSIVE_TUTORIAL_TIME = 1;
  static constexpr int CHECK_CAN_SAVE_DATA_TIME = 10;
  static constexpr int MaxX = 9;
  static constexpr int MaxY = 7;
  static constexpr int kCellCount = MaxX * MaxY;
  static constexpr const char* kItemTemplate = "Item";

  // Bound lists (owned by the save record).
  IngameItemList* IIDOnBoard = nullptr;
  IngameItemList* ListItemInQueue = nullptr;
  IngameItemList* IIDInInventory = nullptr;
  std::vector<KeyValue>* CurrentUnlockItemLevel = nullptr;
  std::vector<InitItemIDs>* ListInitItemIDs = nullptr;
  std::vector<int> IndexDefault;

  int CheckPassiveTutorialTime = 10;
  int CheckCanSaveDataTime = 10;
  std::vector<IHolderRef> ItemHolders;
  std::vector<IItemRef> ItemControllers;
  engine::Ref<engine::GameObject> itemHoldersContain;
  std::string pfIem = kItemTemplate;
  engine::Ref<engine::GameObject> MainCamera;
  bool isInit = false;
  IItemRef icCanMerge1;
  IItemRef icCanMerge2;
  IItemRef CurrentMoveItem;
  IItemRef CurrentSelectedItem;
  int countSave = 0;
  float passiveTutTimeStamp = 0;
  int passiveDeltaTime = 4;
  bool isPassiveTut = true;
  std::map<std::string, std::vector<IItemRef>> dicIcs;
  std::map<std::string, std::vector<IItemRef>> dicResult;
  std::map<std::string, int> dicPriority;

  bool GlobalMove() const { return _GlobalMove; }
  // Drags move items only while true; false comes back to true 0.5 s later (real time).
  void SetGlobalMove(bool value);

  // --- virtual operations ---
  virtual void OnReShowInfo(IngameItemDataPtr /*iid*/) {}
  virtual void OnShowInfo(IngameItemDataPtr /*iid*/) {}
  virtual void ShowLisItemByItemTypeID(const std::string& /*ITemID*/) {}
  virtual IItem* SpawnItemController(IngameItemDataPtr iid, IHolder* ih, engine::Vec3 spawnpos);
  virtual bool IsInGamePlay() { return true; }

  // --- binding and records ---
  void InitInGameData(IngameItemList* IIDOnBoard, IngameItemList* ListItemInQueue, IngameItemList* IIDInInventory,
                      std::vector<KeyValue>* CurrentUnlockItemLevel, std::vector<InitItemIDs>* ListInitItemIDs);
  void AddIngameItemData(IngameItemDataPtr iid);
  void RemoveIngameItemData(const IngameItemDataPtr& iid);
  // Puts `replacement` at the index of `old` in the board's list (or appends it when `old`
  // is not there) and accounts for it as an addition.
  void ReplaceIngameItemData(const IngameItemDataPtr& old, IngameItemDataPtr replacement);
  int GetCurrentUnlockItemLevel(int ID) const;

  // --- cells ---
  IHolder* GetItemHolder(const ::Point& point) const;
  std::vector<IHolder*> GetNeighbor10Point(const ::Point& point) const;
  std::vector<IHolder*> GetNeighborsPoint(const ::Point& point) const;
  std::vector<IHolder*> GetItemHoldersContainItem(const std::string& ItemID) const;
  void ResetIndexDefault();
  IHolder* GetRandomEmptyItemHolder();
  IHolder* GetEmptyItemHolderNearest(const ::Point& p);
  // Fills ItemHolders from the cell components under itemHoldersContain.
  void CollectItemHolders();

  // --- items ---
  IItem* GetItemController(const std::string& instanceID) const;
  IItem* GetItemControllerByItemID(const std::string& ItemID, ITEM_STATUS status) const;
  IItem* GetItemUpperLevel(const std::string& ItemID, ITEM_STATUS status) const;
  IItem* SpawnItemController(const std::string& ID, IHolder* ih, engine::Vec3 spawnpos, ITEM_STATUS itemStatus);
  void DestroyItem(const IngameItemDataPtr& iid);
  void RemoveItemController(IItem* ic);
  int CountBubbleItem() const;
  void OnDeselectCurrentItem();
  void OnUseItemSpeedUp(int sec);

  // --- passes over the live items ---
  void CheckItemOnBoardTask();
  void CheckItemOnBoardCanDone();
  void CheckSubTypeDrop();

  // --- merge hint ---
  void ResetPassiveTutorial();
  void CheckPassiveTutorial();
  void CheckCanMerge(bool force);
  void CheckPassiveInventory();
  void ShowPassiveFocusItem(ItemController* item);
  // Points the hand at a producer of the item (as the item-chain panel's find button picks
  // it), else at the item itself; false when the board holds neither.
  bool PointAtItemOrSource(const std::string& ItemID);
  void ReSetCanMerge(IItem* ic);
  void CheckKillCanMergeAnimation(IItem* ic, bool force);
  void KillCanMergeAnimation();

  // The live items that still exist, in placement order.
  std::vector<IItem*> LiveItems() const;

  void Awake() override;

 protected:
  engine::Routine DelayCheckSubTypeDrop();
  // The free cells (board indices, ascending) derived from the records' points.
  void BuildFreeCells();
  // Unlock-level bookkeeping and the counted save of an added record.
  void AccountAddedRecord(const IngameItemDataPtr& iid);
  bool _GlobalMove = true;
};
