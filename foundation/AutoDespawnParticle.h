#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {
class ParticleSystem;
}

// Returns the object (or its parent) to the pool once its particle system is no longer alive.
class AutoDespawnParticle : public engine::Component {
 public:
  engine::Ref<engine::ParticleSystem> ps;
  bool isGotParrent = false;
  void Start() override;
  void Update() override;
};
