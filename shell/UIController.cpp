#include "shell/UIController.h"

#include "engine/Log.h"

void UIController::SpawnEventItemReward(const std::string& rewardId, int amount, engine::GameObject* /*from*/) {
  engine::Log::Info("UIController.SpawnEventItemReward(" + rewardId + ", " + std::to_string(amount) + ")");
}
