#pragma once
#include "shell/BasePanel.h"

// The settings panel's tester buttons (the rest of the panel is not built yet).
class SettingPanelController : public BasePanel {
 public:
  // Hiding the settings leaves the panel stack alone.
  void OnHide() override {}
  // Show buttons are on for "false", hide buttons for "true".
  bool showCheatBtn = true, hideCheatBtn = false;
  bool showCollectBtn = true, hideCollectBtn = false;
  bool showAchievementBtn = true, hideAchievementBtn = false;
  void SetupCheatBtn();
};
