#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {
class Animator;
}

// Plays a state on each enable and returns the object to the pool when it has run.
class AutoDespawnAfterFinishAnimation : public engine::Component {
 public:
  float delay = 0;  // 0: the state's length, measured once and kept
  std::string animationName;
  bool PlayOnAwake = true;
  engine::Ref<engine::Animator> Animator;  // this object's or a child's

  void Awake() override;
  void OnEnable() override;

 private:
  engine::Routine Run();
};
