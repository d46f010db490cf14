#pragma once
#include "engine/Component.h"

// The buy-energy panel. Not built yet: the gem purchase is logged.
class BuyEnergyController : public engine::Component {
 public:
  static bool actionAfterClose;
  void OnBtngemClick();
};
