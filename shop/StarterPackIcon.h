#pragma once
#include <functional>
#include <string>
#include <vector>

#include "foundation/Singleton.h"

namespace engine {
class GameObject;
}

// The starter / progress pack icon of the hub. The offer panels are not built yet: opening
// one is logged. May be absent; callers test HasInstance() first.
class StarterPackIcon : public Singleton<StarterPackIcon> {
 public:
  std::vector<std::string> starterPackIds{"norvane.plumvale.starter1"};
  double inventoryOfferCooldown = 86400;

  bool IsStarterPackActive() const;
  bool IsPackActive() const;
  void OnClick(std::function<void()> callbackWhenClose);
  void CheckOpenPanelStater();
  void SpawnInventoryPack();
  bool SpwanMiniPack(engine::GameObject* parent);
};
