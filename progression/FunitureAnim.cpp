/*
 * Plays furniture animations as coroutines that start short tweens and wait out their durations.
 * Setup records the resting position and scales one frame after Start, and the sequences measure
 * their moves from that position. Each tween is tagged with the part's own object, which lets
 * AnimOn kill just those. BigFuniture passes one call on to its parts, whose own `delay` values
 * stagger them.
 */
#include "progression/FunitureAnim.h"

#include "engine/GameObject.h"
#include "engine/anim/Animator.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"

using engine::Vec3;

void FunitureAnim::Start() { StartRoutine(Setup()); }

engine::Routine FunitureAnim::Setup() {
  // Lets whoever created the part place it first; the position read next becomes the resting place
  // for all later moves.
  co_await engine::NextFrame();
  const Vec3 p = gameObject()->localPosition;
  currentPos = {p.x, p.y};
  sprite = gameObject()->GetComponent<engine::SpriteRenderer>();
  // Scale 1 gives a wide shape of 1.05 by 0.95 and a tall one of 0.95 by 1.05. Without the
  // override the header's values around 1.6 stay.
  if (OverrideScale) {
    defaultScale = {Scale, Scale, 0};
    ScaleX = {Scale + 0.05f, Scale - 0.05f, 0};
    ScaleY = {Scale - 0.05f, Scale + 0.05f, 0};
  }
}

void FunitureAnim::SetAlpha(float a) {
  if (auto* s = sprite.Get()) s->color.a = a;
}

void FunitureAnim::FadeTo(float alpha, float duration) {
  // The lambdas hold their own reference and test it at every step, so a fade outliving its sprite
  // does nothing.
  engine::Ref<engine::SpriteRenderer> s = sprite;
  if (!s) return;
  engine::Tweens::To([s] { return s ? s->color.a : 0.f; },
                     [s](float a) {
                       if (s) s->color.a = a;
                     },
                     alpha, duration)
      .SetTarget(gameObject());
}

void FunitureAnim::ScaleTo(Vec3 s, float duration) {
  engine::Tweens::Scale(gameObject(), s, duration).SetTarget(gameObject());
}

void FunitureAnim::MoveYTo(float y, float duration) {
  engine::Tweens::MoveLocalY(gameObject(), y, duration).SetTarget(gameObject());
}

void FunitureAnim::AnimOn() {
  // Only this part's tweens: the camera, popups and fly effects keep theirs.
  engine::Tweens::Kill(gameObject());
  StartRoutine(Appear());
}

void FunitureAnim::AnimOff() { StartRoutine(Disappear()); }

void FunitureAnim::AnimFocus() { StartRoutine(FocusHop()); }

engine::Routine FunitureAnim::Appear() {
  // Fetched again because AnimOn may be called before Setup has run.
  sprite = gameObject()->GetComponent<engine::SpriteRenderer>();
  SetAlpha(0);
  FadeTo(0, 0.01f);
  // Outlasts the 0.01 s fade, so that tween is over before the fade to 1 begins.
  co_await engine::WaitForSeconds(0.02);
  Vec3 big{1.7f, 1.7f, 0}, normal{1.6f, 1.6f, 0};
  if (OverrideScale) {
    big = {Scale + 0.1f, Scale + 0.1f, 0};
    normal = {Scale, Scale, 0};
  }
  co_await engine::WaitForSeconds(delay);
  // With Scale 1 the part grows to 1.1 and rises 0.3 in 0.8 s, then settles back in 0.2 s.
  FadeTo(1, 0.8f);
  ScaleTo(big, 0.8f);
  MoveYTo(currentPos.y + 0.3f, 0.8f);
  co_await engine::WaitForSeconds(0.8);
  ScaleTo(normal, 0.2f);
  MoveYTo(currentPos.y, 0.2f);
}

engine::Routine FunitureAnim::Disappear() {
  FadeTo(1, 0.01f);
  co_await engine::WaitForSeconds(delay);
  // Starts from the resting pose, whatever an earlier sequence left behind.
  gameObject()->localScale = defaultScale;
  gameObject()->localPosition = {currentPos.x, currentPos.y, 0};
  co_await engine::WaitForSeconds(0.02);
  ScaleTo(ScaleX, 0.15f);
  co_await engine::WaitForSeconds(0.15);
  ScaleTo(ScaleY, 0.15f);
  // Shorter than the 0.15 s stretch, so the rise begins while the part is still stretching. It
  // ends transparent and 1.75 above its resting place.
  co_await engine::WaitForSeconds(0.08);
  MoveYTo(currentPos.y + 1.75f, 0.4f);
  FadeTo(0, 0.4f);
}

engine::Routine FunitureAnim::FocusHop() {
  // Shortens the steps after the first wait, `delay` included: 0.3 * t is 0.075 s, and a delay of
  // 0.4 becomes 0.1 s.
  constexpr float t = 0.25f;
  co_await engine::WaitForSeconds(0.02);
  FadeTo(1, 0.01f);
  gameObject()->localScale = defaultScale;
  gameObject()->localPosition = {currentPos.x, currentPos.y, 0};
  co_await engine::WaitForSeconds(delay * t);
  ScaleTo(ScaleX, 0.3f * t);
  co_await engine::WaitForSeconds(0.3 * t);
  ScaleTo(ScaleY, 0.3f * t);
  co_await engine::WaitForSeconds(0.1 * t);
  MoveYTo(currentPos.y + 0.35f, 0.3f * t);
  // Longer than the 0.075 s rise, which leaves 0.025 s at the top before the part drops.
  co_await engine::WaitForSeconds(0.4 * t);
  MoveYTo(currentPos.y, 0.3f * t);
  co_await engine::WaitForSeconds(0.3 * t);
  ScaleTo(ScaleX, 0.3f * t);
  co_await engine::WaitForSeconds(0.3 * t);
  ScaleTo(defaultScale, 0.3f * t);
}

// ---- the skin's root ----

void BigFuniture::PlayAll(Kind kind) {
  for (auto& part : funitureAnims) {
    auto* p = part.Get();
    if (!p) continue;
    switch (kind) {
      case Kind::On: p->AnimOn(); break;
      case Kind::Off: p->AnimOff(); break;
      case Kind::Focus: p->AnimFocus(); break;
    }
  }
}

void BigFuniture::PlayAnimOn() { PlayAll(Kind::On); }
void BigFuniture::PlayAnimOff() { PlayAll(Kind::Off); }
void BigFuniture::PlayAnimFocus() { PlayAll(Kind::Focus); }
void BigFuniture::PlayAnimOnLoop() { StartRoutine(Loop(Kind::On)); }
void BigFuniture::PlayAnimOffLoop() { StartRoutine(Loop(Kind::Off)); }
void BigFuniture::PlayAnimFocusLoop() { StartRoutine(Loop(Kind::Focus)); }

// Starts its own successor every 3 s and has no exit, so a second loop call runs beside the first.
// Appear takes 1.02 s plus `delay`, so it fits one round while the delay stays under 1.98 s.
engine::Routine BigFuniture::Loop(Kind kind) {
  PlayAll(kind);
  co_await engine::WaitForSeconds(3);
  StartRoutine(Loop(kind));
}

void BigFuniture::SetBoolFalse() {
  auto* a = animator.Get();
  if (!a) return;
  a->SetEnabled(false);
  a->SetEnabled(true);
  a->SetBool("isFocus", false);
}
