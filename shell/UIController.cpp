#include "shell/UIController.h"

#include "engine/Log.h"

void UIController::SpawnEventItemReward(const std::string& rewardId, int amount, engine::GameObject* /*from*/) {
  engine::Log::Info("UIController.SpawnEventItemReward(" + rewardId + ", " + std::to_string(amount) + ")");
}

void UIController::SpawnItemRewardPoolAjust(const std::string& itemId, int amount, engine::GameObject* /*from*/,
                                            std::function<void()> onArrive) {
  engine::Log::Info("UIController.SpawnItemRewardPoolAjust(" + itemId + ", " + std::to_string(amount) + ")");
  if (onArrive) onArrive();
}

void UIController::ShowBuyEnergy() { engine::Log::Info("UIController.ShowBuyEnergy"); }

void UIController::ShowNotification(const std::string& key) { engine::Log::Info("UIController.ShowNotification(" + key + ")"); }

void UIController::ShowLisItemByItemTypeID(const std::string& itemId) {
  engine::Log::Info("UIController.ShowLisItemByItemTypeID(" + itemId + ")");
}
