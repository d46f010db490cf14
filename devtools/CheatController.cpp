#include "devtools/CheatController.h"

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "foundation/TryInstance.h"
#include "services/APIController.h"

bool CheatController::IsCheatActive() {
  auto* api = TryInstance<APIController>();
  return api && api->isTester && engine::Prefs::GetString("IsCheatActive", "false") == "true";
}

void CheatDataPanelController::OnClickAddTask() {
  engine::Log::Info("cheat: add task (the order strip refresh waits for the order strip)");
}
