#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

// Owner of the timed daily orders. Only the calls the clock and the load make exist so far.
class DailyTasksManager : public engine::Component {
 public:
  // The instance; null when none was created.
  static DailyTasksManager* Instance();

  // New-day reset: gem-energy purchase counter, daily orders, then the daily missions.
  void ResetNewDayData();
  void ResetDailyTask();

  void Awake() override;
  void OnDestroy() override;

 private:
  static inline engine::Ref<DailyTasksManager> instance;
};
