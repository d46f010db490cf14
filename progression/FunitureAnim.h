#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {
class Animator;
class SpriteRenderer;
}  // namespace engine

// One sprite part of a furniture skin animated by code: appear (fade in with a rising pop),
// disappear (squash and stretch, then rise and fade out) and focus (squash, hop, settle).
class FunitureAnim : public engine::Component {
 public:
  bool OverrideScale = true;
  float Scale = 1;
  float delay = 0;
  engine::Vec2 currentPos;
  engine::Ref<engine::SpriteRenderer> sprite;
  engine::Vec3 defaultScale{1.6f, 1.6f, 0};
  engine::Vec3 ScaleX{1.65f, 1.55f, 0};
  engine::Vec3 ScaleY{1.55f, 1.65f, 0};

  void Start() override;
  // Kills this part's own running tweens (no one else's), then appears.
  void AnimOn();
  void AnimOff();
  void AnimFocus();

 private:
  engine::Routine Setup();
  engine::Routine Appear();
  engine::Routine Disappear();
  engine::Routine FocusHop();
  void FadeTo(float alpha, float duration);
  void ScaleTo(engine::Vec3 s, float duration);
  void MoveYTo(float y, float duration);
  void SetAlpha(float a);
};

// The root of a code-animated skin: plays a sequence on all its parts at once, once or every
// 3 s, and resets the skin's animator.
class BigFuniture : public engine::Component {
 public:
  engine::Ref<engine::Animator> animator;
  std::vector<engine::Ref<FunitureAnim>> funitureAnims;

  void PlayAnimOn();
  void PlayAnimOff();
  void PlayAnimFocus();
  void PlayAnimOnLoop();
  void PlayAnimOffLoop();
  void PlayAnimFocusLoop();
  void SetBoolFalse();

 private:
  enum class Kind { On, Off, Focus };
  void PlayAll(Kind kind);
  engine::Routine Loop(Kind kind);
};
