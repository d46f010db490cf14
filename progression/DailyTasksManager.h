#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "foundation/ConfigRecords.h"
#include "foundation/KeyValue.h"

// Owner of the timed daily orders: the daily-order table, the draws, replacements after a serve
// or a timeout, and the items the main tasks still need. The rules are static so the load road
// can run them before any scene exists; the component is the scene-independent instance.
class DailyTasksManager : public engine::Component {
 public:
  // The instance; null when none was created.
  static DailyTasksManager* Instance();

  // The daily-order table, in table order.
  static inline std::vector<std::shared_ptr<const DailyGameTask>> ListDailyGameTask;
  // Items the current main tasks want: item id -> number of condition entries naming it.
  static inline std::vector<KeyValue> ListItemTaskRequired;

  static void PrepareGameData();
  static std::shared_ptr<const DailyGameTask> GetDailyGameTaskData(const std::string& TaskID);
  // New-day reset: gem-energy purchase counter, daily orders, then the daily missions.
  static void ResetNewDayData();
  static void ResetDailyTask();
  static void CheckNewDailyUnlock();
  static void CheckDailyTaskTimeOut();
  // Replaces one order (served: one step harder; timed out: one step easier). `kv` is changed
  // in place, and so is its entry in the current list when it is still there.
  static void ResetDailyTask1Type(KeyValue& kv, bool IsDoneTask);
  // The same after 30 s of game time, then the strip's finish-all check.
  void DelayResetDailyTask1Type(KeyValue kv, bool IsDoneTask);
  static void SetUpListItemTaskRequiredType();
  static bool IsMainTaskRequiredItemTypeID(int ItemTypeID);
  static bool IsMainTaskRequiredItemID(const std::string& ItemID);
  // Some current daily order names the item id.
  static bool DailyTaskConditionContainItem(const std::string& itemId);

  void Awake() override;
  void OnDestroy() override;

 private:
  using Rows = std::vector<std::shared_ptr<const DailyGameTask>>;
  // Draws one step-1 order per kind (kinds in first-appearance order of the table).
  static void AddNewListCurrentDailyTasks(const Rows& eligible);
  static void AfterDraw(bool refreshStrip);
  engine::Routine DelayReset(KeyValue kv, bool IsDoneTask);
  static inline engine::Ref<DailyTasksManager> instance;
};
