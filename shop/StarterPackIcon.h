#pragma once
#include <functional>
#include <string>
#include <vector>

#include "foundation/KeyValue.h"
#include "foundation/Singleton.h"

namespace engine {
class GameObject;
}

// The starter / progress pack icon of the hub. The offer panels are not built yet: opening
// one is logged. May be absent; callers test HasInstance() first.
class StarterPackIcon : public Singleton<StarterPackIcon> {
 public:
  std::vector<std::string> starterPackIds{"norvane.plumvale.starter1", "norvane.plumvale.starter2"};
  double inventoryOfferCooldown = 86400;

  bool IsStarterPackActive() const;
  bool IsPackActive() const;
  void OnClick(std::function<void()> callbackWhenClose);
  void CheckOpenPanelStater();
  void SpawnInventoryPack();
  bool SpwanMiniPack(engine::GameObject* parent);

  // "ProgressPackConfig": lowest player level -> product id, in series order. Rows whose level
  // is not a number are dropped with a log line.
  static std::vector<KeyValue> ReadProgressPackConfig();
  static bool IsBuyProgressPack(const std::string& pId);
};
