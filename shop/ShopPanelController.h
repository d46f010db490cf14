#pragma once
#include <functional>
#include <string>

#include "engine/Math.h"

// The shop panel. The panel itself is not built yet: Spawn logs the request.
class ShopPanelController {
 public:
  engine::Vec3 tfCoin, tfRuby, tfEnergy;
  std::function<void()> actionAfterClose;
  int currentTab = 0;

  static void Spawn(const std::string& focusRegion);
  void OnTabClick(int ID);
};
