#pragma once
#include "engine/Component.h"

// The settings panel's tester buttons (the rest of the panel is not built yet).
class SettingPanelController : public engine::Component {
 public:
  // Show buttons are on for "false", hide buttons for "true".
  bool showCheatBtn = true, hideCheatBtn = false;
  bool showCollectBtn = true, hideCollectBtn = false;
  bool showAchievementBtn = true, hideAchievementBtn = false;
  void SetupCheatBtn();
};
