#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
}

// The button that opens the daily missions and carries their dot.
class DailyMissionBtn final : public engine::Component {
 public:
  engine::Ref<engine::GameObject> goNotification;
  std::string DailyMissionPanel = "DailyMissionPanel";
  std::string pfDailyMissionTutorial = "Tutorial/DailyMission";
  bool IsOnTopBar = false;

  void Start() override;
  bool IsUnlockDailyMission() const;
  void OnBtnClick();
  void CheckTutorial();
  void SetActiveNotification(bool active);
};
