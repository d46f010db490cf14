#pragma once
#include <functional>
#include <string>

#include "engine/Object.h"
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
  // Reward props of `itemId` flying from `from` to the reward-queue widget; `onArrive` runs at
  // arrival (the reward is granted before the flight starts).
  void SpawnItemRewardPoolAjust(const std::string& itemId, int amount, engine::GameObject* from,
                                std::function<void()> onArrive = nullptr);
  // The buy-energy panel.
  void ShowBuyEnergy();
  // A short toast of the localised text of `key`.
  void ShowNotification(const std::string& key);
  // The item-chain panel of an item id.
  void ShowLisItemByItemTypeID(const std::string& itemId);
  // The reward queue widget's anchor (and the fly target of rewards heading for the queue).
  engine::Ref<engine::GameObject> tfInQueue;
};
