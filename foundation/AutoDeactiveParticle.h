#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {
class ParticleSystem;
}

// Deactivates the object (or its parent) once its particle system is no longer alive; it never
// returns it to a pool.
class AutoDeactiveParticle : public engine::Component {
 public:
  engine::Ref<engine::ParticleSystem> ps;
  bool isGotParrent = false;
  void Start() override;
  void Update() override;
};
