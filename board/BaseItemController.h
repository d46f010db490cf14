#pragma once
#include <string>

#include "board/IHolder.h"
#include "board/IItem.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/ui/Canvas.h"
#include "foundation/GlobalTimer.h"
#include "foundation/IngameItemData.h"
#include "foundation/ItemDataBase.h"
#include "foundation/ItemEnums.h"

class BoardController;
class EffectItemController;
class ItemSourceController;
class SubTypeController;
class ItemTy8EffectController;

// The behaviour of one pooled board item: shows a record according to its row and status,
// ticks with the game clock, reacts to taps and is driven by the board through IItem.
class BaseItemController : public engine::Component, public IItem, public ITimer {
 public:
  // Seconds a bubble stands before it bursts into coins.
  static constexpr double kBubbleLifetime = 59.0;
  static constexpr const char* kBurstItemID = "204_4_3";

  IngameItemDataPtr itemData;
  ItemDataBasePtr itemDataBase;
  engine::Ref<engine::GameObject> Icon;
  IHolderRef parentToReturnTo;
  IHolderRef placeHolderParent;
  engine::Ref<::SubTypeController> SubTypeController;
  engine::Ref<::ItemSourceController> ItemSourceController;
  engine::Ref<::EffectItemController> EffectItemController;
  engine::Ref<::ItemTy8EffectController> ItemTy8EffectController;
  bool IsDropInventory = false;
  int Priority = 0;
  int siblingIndex = 0;
  bool isSource = false;
  bool IgnoreByTutorial = false;
  bool canTap = true;
  bool WatchingAdsBubble = false;
  engine::Ref<engine::CanvasGroup> canvasGroup;  // the item's ray-blocking switch
  engine::Ref<::BoardController> BoardController;
  bool bTaskComplete = false;
  bool bTaskCanDone = false;
  bool bDailyTaskComplete = false;
  bool bDailyTaskCanDone = false;
  bool isChange2OtherItem = false;

  // --- own virtual operations ---
  virtual ItemDataBasePtr GetItemDataBase(const std::string& ID);
  void CheckTaskComplete() override;
  virtual void SetUpItemStatusNone();
  virtual void SetBoadController();
  int CanDropIntoType8(const std::string& ID) override;
  bool CanMerge(const std::string& ID) override;
  bool CanSwap() override;
  virtual void DOCanDropItemAnimation();
  void CheckItemType8Slot() override {}
  void DoPassvieTutorial() override {}
  void DropItemWhenClick() override;
  virtual std::string GetInitItemID(const std::string& ItemIDRoots);
  void OnRemove() override;
  void OnSelectItem(bool irgnoreDOKill) override;
  void UnLockSealCarton() override;
  void OnTick() override;

  // --- IItem ---
  ItemDataBasePtr GetItemDataBase() override { return itemDataBase; }
  IngameItemDataPtr GetIngameItemData() override { return itemData; }
  void SetUpData(IngameItemDataPtr itemData) override;
  void ReSetUpData() override;
  void DoResetLocalPosition() override;
  void DoMoveToCenter(bool ShowEffect) override;
  void CalculatePriority() override;
  void CheckTaskCanDone() override;
  void CheckDailyTaskCanDone() override;
  void CheckSubTypeDrop() override;
  bool IsMaxLevel() override;
  void DOCanMergeAnimation(engine::Vec3 direction) override;
  void DOSpawnAnimation() override;
  void KillCanMergeAnimation() override;
  void OnDeselectItem() override;
  int GetPriority() override { return Priority; }
  void RemovePlaceHolder() override;
  void SetTranformParent(engine::GameObject* parent) override;
  void SetPoint(const ::Point& p) override;
  bool TaskRequired() override;
  bool DailyGameTaskRequired() override;
  void SetPlaceHolderParent(IHolder* ih) override { placeHolderParent = ih; }
  IHolder* GetPlaceHolderParent() override { return placeHolderParent.Get(); }
  void SetActiveItemEff(ITEM_EFFECT effect, bool active) override;
  void SetEnableCanOpenChest(bool enable) override;
  void CheckCanDropItem() override;
  void SetWatchingAdsBubble(bool b) override { WatchingAdsBubble = b; }
  ITimer* GetITimer() override { return this; }
  engine::GameObject* GetTransform() override { return gameObject(); }
  void DoAddTimeAnimation(float percent) override;
  void OnEndEventCollect() override;
  void OnEndEventRanking() override;
  engine::Component* AsComponent() override { return this; }

  // --- ITimer ---
  void OnAddTime(int sec) override;
  bool IsNull() override;

  // --- further operations ---
  // The record's point; (0,0) without a record.
  ::Point GetItemPoint() const;
  void Change2OtherItem(const std::string& itemID1, bool saveData);
  void SetIcon();
  void SetUpItemStatus();
  bool CanMove() const;
  // Takes the item off the board and tells the board's listeners (every removal that is
  // not a destroy through the board itself).
  void RemoveFromBoard();
  // Selects this item and shows its panel.
  virtual void OnReSelectItem();
  // Subscribes to / leaves the game clock.
  void SubscribeClock();
  void UnsubscribeClock();
  bool IsSubscribedToClock() const { return subscribed_; }
  // The game clock's now (seconds since 2000-01-01).
  static double Now();

  // --- drag, drop and swap (BaseItemControllerDrag.cpp) ---
  void ChangePointAfterDrag();
  void OnMoveToPlaceHolderParent();
  void OnSwap();
  void DropIntoInventory();
  // Pointer rays pass through the item while off (the cells beneath take them).
  void SetRayBlocking(bool on);

  void Awake() override;
  void OnDestroy() override;

 protected:
  engine::Routine DoChange2OtherItem(std::string itemID1, bool saveData);
  // True when the board's hint pair holds this item.
  bool IsHinted() const;
  void ReturnParts();

  bool subscribed_ = false;
  int moveTweenSerial_ = 0;
};
