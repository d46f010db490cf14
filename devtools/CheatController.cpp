#include "devtools/CheatController.h"

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "services/APIController.h"

bool CheatController::IsCheatActive() {
  auto* api = APIController::TryInstance();
  return api && api->isTester && engine::Prefs::GetString("IsCheatActive", "false") == "true";
}

void CheatDataPanelController::OnClickAddTask() {
  engine::Log::Info("cheat: add task (the order strip refresh waits for the order strip)");
}
