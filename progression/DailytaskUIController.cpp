#include "progression/DailytaskUIController.h"

#include "engine/Log.h"

void DailytaskUIController::OnBtnInfoClick() { engine::Log::Info("DailytaskUIController.OnBtnInfoClick"); }
