#include "progression/DailyTasksManager.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "progression/DailyMissionsController.h"

DailyTasksManager* DailyTasksManager::Instance() { return instance.Get(); }

void DailyTasksManager::Awake() {
  if (instance.Get() && instance.Get() != this) {
    GetWorld().Destroy(this);
    return;
  }
  instance = this;
}

void DailyTasksManager::OnDestroy() {
  if (instance.Get() == this) instance.Reset();
}

void DailyTasksManager::PrepareGameData() { engine::Log::Debug("daily orders: table not read yet"); }
void DailyTasksManager::SetUpListItemTaskRequiredType() { engine::Log::Debug("daily orders: main-task needs not kept yet"); }

void DailyTasksManager::ResetNewDayData() {
  engine::Log::Info("DailyTasksManager.ResetNewDayData");
  engine::Log::Info("daily orders: new day");
  ResetDailyTask();
  DailyMissionsController::ReSetDailyMissions();
}

void DailyTasksManager::ResetDailyTask() { engine::Log::Info("DailyTasksManager.ResetDailyTask"); }
void DailyTasksManager::CheckDailyTaskTimeOut() { engine::Log::Info("daily orders: time-out check requested"); }
bool DailyTasksManager::DailyTaskConditionContainItem(const std::string& /*itemId*/) { return false; }
bool DailyTasksManager::IsMainTaskRequiredItemTypeID(int /*itemTypeId*/) { return false; }
void DailyTasksManager::CheckNewDailyUnlock() { engine::Log::Debug("daily orders: unlock check requested"); }
