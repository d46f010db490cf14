#include "progression/DailyTasksManager.h"

#include "engine/Log.h"

void DailyTasksManager::PrepareGameData() { engine::Log::Debug("daily orders: table not read yet"); }
void DailyTasksManager::SetUpListItemTaskRequiredType() { engine::Log::Debug("daily orders: main-task needs not kept yet"); }
void DailyTasksManager::ResetNewDayData() { engine::Log::Info("daily orders: new day"); }
void DailyTasksManager::ResetDailyTask() { engine::Log::Info("daily orders: fresh set requested"); }
void DailyTasksManager::CheckDailyTaskTimeOut() { engine::Log::Info("daily orders: time-out check requested"); }
