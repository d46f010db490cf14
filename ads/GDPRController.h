#pragma once
#include "engine/Component.h"

// Boot-scene consent step: 0.1 s after start it initialises the ad SDK and, once that reports
// ready, sets the scene loader's consent flag. The local stand-in reports ready at once.
class GDPRController : public engine::Component {
 public:
  void Start() override;
};
