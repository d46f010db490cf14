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

void DailyTasksManager::ResetNewDayData() {
  engine::Log::Info("DailyTasksManager.ResetNewDayData");
  ResetDailyTask();
  if (auto* missions = DailyMissionsController::Instance()) missions->ReSetDailyMissions();
}

void DailyTasksManager::ResetDailyTask() { engine::Log::Info("DailyTasksManager.ResetDailyTask"); }
