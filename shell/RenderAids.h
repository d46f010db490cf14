#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class Animator;
class SkeletonAnimation;
class VisibilityNotifier;
}  // namespace engine

// Anchors its rectangle's position at (0.5, 0) whenever it is enabled.
class AutoFitImage : public engine::Component {
 public:
  void OnEnable() override;
};

// The camera on the object sorts transparent sprites along `renderAxis`.
class CameraSortingAxis : public engine::Component {
 public:
  engine::Vec3 renderAxis{0, 0, 1};
  void OnEnable() override;
};

// Switches the object's animator (and, when asked, its skeletal animation) off while its
// renderer is out of every camera's view.
class MeshVisibleHandle : public engine::Component {
 public:
  bool shouldDisableSkeleton = false;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::SkeletonAnimation> skeletonDriver;

  void Start() override;
  void OnBecameVisible();
  void OnBecameInvisible();

 private:
  void Switch(bool on);
};
