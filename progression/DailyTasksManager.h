#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

// Owner of the timed daily orders. Until the orders are built these operations only log; they
// are static so the load road can call them before any scene exists.
class DailyTasksManager : public engine::Component {
 public:
  // The instance; null when none was created.
  static DailyTasksManager* Instance();

  static void PrepareGameData();
  static void SetUpListItemTaskRequiredType();
  // New-day reset: gem-energy purchase counter, daily orders, then the daily missions.
  static void ResetNewDayData();
  static void ResetDailyTask();
  static void CheckDailyTaskTimeOut();
  static void CheckNewDailyUnlock();
  // Some current daily order names the item id (none until the orders are built).
  static bool DailyTaskConditionContainItem(const std::string& itemId);
  // The main tasks still need an item of this item type id (none until the orders are built).
  static bool IsMainTaskRequiredItemTypeID(int itemTypeId);

  void Awake() override;
  void OnDestroy() override;

 private:
  static inline engine::Ref<DailyTasksManager> instance;
};
