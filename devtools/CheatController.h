#pragma once
#include <string>

#include "foundation/Singleton.h"

// The developer cheat bar.
class CheatController : public Singleton<CheatController> {
 public:
  std::string inputText;  // the bar's input field
  void SetCheatText(const std::string& ID) { inputText = ID; }

  // The tester switch of the settings panel: the preference "IsCheatActive" is "true" and the
  // backend marks this player a tester. A device preference alone opens no cheats.
  static bool IsCheatActive();
};

// The tester panel that adds tasks.
class CheatDataPanelController {
 public:
  void OnClickAddTask();
};
