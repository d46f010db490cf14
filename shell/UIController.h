#pragma once
#include <functional>
#include <string>

#include "foundation/Singleton.h"

namespace engine {
class GameObject;
}
struct GameTask;

// The scene's interface controller. Its reward props and panels are built with the interface
// shell; until then the calls are logged.
class UIController : public Singleton<UIController> {
 public:
  // Event-token props flying from `from` to the event's button.
  void SpawnEventItemReward(const std::string& rewardId, int amount, engine::GameObject* from);
  // Reward props of `itemId` flying from `from` to the reward-queue widget; `onArrive` runs at
  // arrival (the reward is granted before the flight starts).
  void SpawnItemRewardPoolAjust(const std::string& itemId, int amount, engine::GameObject* from,
                                std::function<void()> onArrive = nullptr);
  // The buy-energy panel.
  void ShowBuyEnergy();

  // Grants an order's rewards: "Coin", "Gem", "Energy" to their balances, any other id as many
  // single rewards as its count. Level-condition orders (types 4 and 5) pay nothing here.
  void SpawnTaskReward(const GameTask& gameTask, engine::GameObject* tf);
  // Grants one unit of an item id: currency items by their amount tables, anything else into
  // the reward queue.
  void SpawnReward(const std::string& rewardID, engine::GameObject* spawnPosition, bool ajustSpawnPos);
  void SpawnEventToken(const std::string& tokenID, engine::GameObject* tf) { SpawnReward(tokenID, tf, true); }
  // The "Exp" icon to the top bar; grants nothing.
  void SpawnRewardExp(engine::GameObject* spawnPosition, bool ajustSpawnPos);
  // The item-chain panel of an item id.
  void ShowLisItemByItemTypeID(const std::string& ID);
};
