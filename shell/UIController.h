#pragma once
#include <string>

#include "foundation/Singleton.h"

namespace engine {
class GameObject;
}

// The scene's interface controller. Its reward props and panels are built with the interface
// shell; until then the calls are logged.
class UIController : public Singleton<UIController> {
 public:
  // Event-token props flying from `from` to the event's button.
  void SpawnEventItemReward(const std::string& rewardId, int amount, engine::GameObject* from);
};
