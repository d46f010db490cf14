#pragma once
#include "engine/Component.h"

// Caps the rendering width at `refWidth`, keeping the aspect (full screen, 60 Hz).
class ResolutionLimiter : public engine::Component {
 public:
  int refWidth = 1080;
  void Start() override;
};
