#include "shell/SettingPanelController.h"

#include "engine/Prefs.h"

void SettingPanelController::SetupCheatBtn() {
  auto on = [](const char* key) { return engine::Prefs::GetString(key, "false") == "true"; };
  bool cheat = on("IsCheatActive"), collect = on("CheatEventCollect"), ach = on("CheatEventAchievement");
  showCheatBtn = !cheat;
  hideCheatBtn = cheat;
  showCollectBtn = !collect;
  hideCollectBtn = collect;
  showAchievementBtn = !ach;
  hideAchievementBtn = ach;
}
