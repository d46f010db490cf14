#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine { class Animator; }

// A thin wrapper over the animator of a skeletal character: mirror, draw order, states,
// triggers and float parameters.
class SkeletonAnimatorController : public engine::Component {
 public:
  engine::Ref<engine::Animator> skeletonAnimator;
  bool isFlip = false;
  float animDuration = 0, animTimeStamp = 0, originTimeScale = 1;

  void SetSortingOrder(int sortingOrder);
  void SetFlip(bool isFlip);
  void PlayAnimation(const std::string& anim);
  void SetTrigger(const std::string& triggerName);
  // Clears every trigger, so none fired earlier is still pending.
  void ResetTrigger();
  void SetFloat(const std::string& name, float value);
};
