#include "progression/DailyMissionsController.h"

#include "engine/Log.h"

void DailyMissionsController::ReSetDailyMissions() { engine::Log::Info("daily missions: reset requested"); }
