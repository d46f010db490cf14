/*
 * Declares a purely abstract item interface, so callers such as the info panel can drive an item
 * without knowing its concrete component. State travels as a shared IngameItemData record:
 * SetUpData hands it in and GetIngameItemData gives it back. AsComponent leads from the interface
 * to the engine component, which the IItemRef handle relies on.
 */
#pragma once
#include <string>

#include "board/IHolder.h"
#include "board/InterfaceRef.h"
#include "engine/Math.h"
#include "foundation/IngameItemData.h"
#include "foundation/ItemDataBase.h"
#include "foundation/ItemEnums.h"
#include "foundation/Point.h"

class ITimer;
namespace engine {
class Component;
class GameObject;
}  // namespace engine

// A board item as the board, panels, orders and tutorials drive it.
class IItem {
 public:
  virtual ~IItem() = default;
  virtual ItemDataBasePtr GetItemDataBase() = 0;
  // The info panel compares this pointer with the record it shows to tell whether the item is
  // still the same one, so an implementation must return the shared record itself and not a copy.
  virtual IngameItemDataPtr GetIngameItemData() = 0;
  virtual void SetUpData(IngameItemDataPtr itemData) = 0;
  virtual void ReSetUpData() = 0;
  virtual void OnRemove() = 0;
  virtual void OnSelectItem(bool irgnoreDOKill) = 0;
  virtual void DoResetLocalPosition() = 0;
  virtual void DoMoveToCenter(bool ShowEffect) = 0;
  virtual void CalculatePriority() = 0;
  virtual void CheckTaskComplete() = 0;
  virtual void CheckTaskCanDone() = 0;
  virtual void CheckDailyTaskCanDone() = 0;
  virtual void CheckSubTypeDrop() = 0;
  virtual bool IsMaxLevel() = 0;
  virtual void DOCanMergeAnimation(engine::Vec3 direction) = 0;
  virtual void DOSpawnAnimation() = 0;
  virtual void KillCanMergeAnimation() = 0;
  virtual void OnDeselectItem() = 0;
  virtual int GetPriority() = 0;
  virtual void RemovePlaceHolder() = 0;
  virtual void SetTranformParent(engine::GameObject* parent) = 0;
  virtual void SetPoint(const ::Point& p) = 0;
  virtual void UnLockSealCarton() = 0;
  virtual bool CanSwap() = 0;
  virtual bool CanMerge(const std::string& ID) = 0;
  virtual bool TaskRequired() = 0;
  virtual bool DailyGameTaskRequired() = 0;
  virtual void SetPlaceHolderParent(IHolder* ih) = 0;
  virtual IHolder* GetPlaceHolderParent() = 0;
  virtual void SetActiveItemEff(ITEM_EFFECT effect, bool active) = 0;
  virtual void SetEnableCanOpenChest(bool enable) = 0;
  virtual void DoPassvieTutorial() = 0;
  virtual void CheckCanDropItem() = 0;
  virtual void SetWatchingAdsBubble(bool b) = 0;
  virtual ITimer* GetITimer() = 0;
  virtual void DropItemWhenClick() = 0;
  virtual engine::GameObject* GetTransform() = 0;
  virtual int CanDropIntoType8(const std::string& ID) = 0;
  virtual void CheckItemType8Slot() = 0;
  // Callers pass 1 for a paid refill, but a rewarded ad passes the elapsed share of the period
  // plus 1, so values above 1 must be accepted: 150 seconds into a 600-second period gives 1.25.
  virtual void DoAddTimeAnimation(float percent) = 0;
  virtual void OnEndEventCollect() = 0;
  virtual void OnEndEventRanking() = 0;

  // The component behind the interface (for weak handles).
  virtual engine::Component* AsComponent() = 0;
};

using IItemRef = InterfaceRef<IItem>;
