#pragma once
#include <string>

#include "engine/Log.h"
#include "foundation/Singleton.h"

namespace engine {
class GameObject;
}

// The top bar of a scene. Only the unlimited-energy display switch exists until the bar is built;
// the fly effects toward its counters do nothing yet.
class TopBarController : public Singleton<TopBarController> {
 public:
  bool unlimitedEnergyUIActive = false;
  void ActiveUnlimitedEnergyUI(bool active) { unlimitedEnergyUIActive = active; }
  void SpawnEnergyEffect(engine::GameObject* /*from*/, int /*amount*/) {}
  void SpawnGoldEffect(engine::GameObject* /*from*/, int /*amount*/) {}
  void SpawnGemEffect(engine::GameObject* /*from*/, int /*amount*/) {}
  // The shop opened on a tab ("GemsShop", "CoinShop").
  void OnClickOpenShop(const std::string& focusRegion) {
    engine::Log::Info("TopBarController.OnClickOpenShop(" + focusRegion + ")");
  }
};
