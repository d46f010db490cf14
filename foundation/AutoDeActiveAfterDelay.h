#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"

// Returns its object to the pool `delay` seconds of game time after each enable.
class AutoDeActiveAfterDelay : public engine::Component {
 public:
  float delay = 1;
  void OnEnable() override;

 private:
  engine::Routine Run();
};
