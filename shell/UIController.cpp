#include "shell/UIController.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "foundation/ConfigRecords.h"
#include "foundation/DataController.h"
#include "foundation/ResourceHelper.h"
#include "foundation/TryInstance.h"
#include "services/FirebaseServiceController.h"

void UIController::SpawnEventItemReward(const std::string& rewardId, int amount, engine::GameObject* /*from*/) {
  engine::Log::Info("UIController.SpawnEventItemReward(" + rewardId + ", " + std::to_string(amount) + ")");
}

void UIController::SpawnItemRewardPoolAjust(const std::string& itemId, int amount, engine::GameObject* /*from*/,
                                            std::function<void()> onArrive) {
  engine::Log::Info("UIController.SpawnItemRewardPoolAjust(" + itemId + ", " + std::to_string(amount) + ")");
  if (onArrive) onArrive();
}

void UIController::ShowBuyEnergy() { engine::Log::Info("UIController.ShowBuyEnergy"); }

// Granting without the flying icons: those come with the fly effects.
void UIController::SpawnTaskReward(const GameTask& gameTask, engine::GameObject* tf) {
  if (gameTask.TaskType == 4 || gameTask.TaskType == 5) return;
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->gameData) return;
  for (const auto& kv : gameTask.Rewards) {
    int value = 0;
    try {
      value = kv.GetValueToInt();
    } catch (...) {
      engine::Log::Warning("order " + gameTask.TaskID + ": reward count '" + kv.Value + "' is not a number");
      continue;
    }
    if (kv.Key == "Coin") {
      dc->SetGold(dc->Gold() + value);
      FirebaseServiceController::LogEarn("coin", value, "coin_earn_Task");
    } else if (kv.Key == "Gem") {
      dc->SetGem(dc->Gem() + value);
      FirebaseServiceController::LogEarn("gem", value, "gem_earn_Task");
    } else if (kv.Key == "Energy") {
      dc->AddEnergy(value, true);
    } else {
      for (int i = 0; i < value; ++i) SpawnReward(kv.Key, tf, true);
    }
  }
}

void UIController::SpawnReward(const std::string& rewardID, engine::GameObject* /*spawnPosition*/,
                               bool /*ajustSpawnPos*/) {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->gameData) return;
  auto row = dc->GetItemDataBase(rewardID);
  const int level = row ? row->ItemLevel : 0;
  const int type = row ? row->ItemTypeID : -999;
  ResourceHelper defaults;
  ResourceHelper* tables = TryInstance<ResourceHelper>();
  if (!tables) tables = &defaults;
  if (type == 206) {
    int amount = ResourceHelper::GetAmount(tables->GemItem, level);
    dc->SetGem(dc->Gem() + amount);
    FirebaseServiceController::LogEarn("gem", amount, "gem_earn_reward");
  } else if (type == 204) {
    int amount = ResourceHelper::GetAmount(tables->GoldItem, level);
    dc->SetGold(dc->Gold() + amount);
    FirebaseServiceController::LogEarn("coin", amount, "coin_earn_reward");
  } else if (type == 202) {
    dc->AddEnergy(ResourceHelper::GetAmount(tables->EnergyItem, level), true);
  } else {
    dc->AddItemInQueue(std::make_shared<IngameItemData>(rewardID, Point()), false);
  }
}

void UIController::SpawnRewardExp(engine::GameObject* /*spawnPosition*/, bool /*ajustSpawnPos*/) {
  engine::Log::Debug("UIController.SpawnRewardExp");
}

void UIController::ShowLisItemByItemTypeID(const std::string& ID) {
  engine::Log::Info("UIController.ShowLisItemByItemTypeID(" + ID + ")");
}
