#include "progression/DailyMissionsController.h"

#include "engine/Log.h"

DailyMissionsController* DailyMissionsController::Instance() { return instance.Get(); }

void DailyMissionsController::Start() {
  if (!instance.Get()) instance = this;
}

void DailyMissionsController::OnDestroy() {
  if (instance.Get() == this) instance.Reset();
}

void DailyMissionsController::ReSetDailyMissions() { engine::Log::Info("DailyMissionsController.ReSetDailyMissions"); }
