#include "progression/DecorationDataController.h"

#include "engine/Log.h"

void DecorationDataController::LoadData() { engine::Log::Info("decoration data: not built yet"); }
