#pragma once

// The timed daily orders. Until the orders are built these operations only log.
class DailyTasksManager {
 public:
  static void PrepareGameData();
  static void SetUpListItemTaskRequiredType();
  static void ResetNewDayData();
  static void ResetDailyTask();
  static void CheckDailyTaskTimeOut();
};
