#pragma once
#include "foundation/Singleton.h"

// The top bar of a scene. Only the unlimited-energy display switch exists until the bar is built.
class TopBarController : public Singleton<TopBarController> {
 public:
  bool unlimitedEnergyUIActive = false;
  void ActiveUnlimitedEnergyUI(bool active) { unlimitedEnergyUIActive = active; }
};
