/*
 * SetUpData puts the object at its start, stores the flight settings and replaces any running
 * routine with a new Init. Init optionally pops the icon, waits out the delay and hands over to
 * Move, which winds up, flies, runs the callback and destroys the object unless it is pooled. The
 * routines read their settings from the fields, so these are filled before Init starts.
 */
#include "shell/CurveMove.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/tween/Tween.h"
#include "foundation/ToolHelper.h"

namespace {
float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(ToolHelper::Random()); }
}  // namespace

void CurveMove::SetUpData(engine::Vec3 Target, engine::Vec3 startPos, float flightDuration, float delayTime,
                          std::function<void()> callBack, bool randomPost, bool pooling) {
  gameObject()->SetWorldPosition(startPos);
  destination = Target;
  start = startPos;
  duration = flightDuration;
  Delay = delayTime;
  CallBack = std::move(callBack);
  moveRandomPost = randomPost;
  isPooling = pooling;
  arrived_ = false;
  StopAllRoutines();
  StartRoutine(Init());
}

engine::Routine CurveMove::Init() {
  auto* go = gameObject();
  if (moveRandomPost) {
    // The scale is kept before it is zeroed, because the sequence grows to 1.2 times this size and
    // settles back on it.
    engine::Vec3 s = go->localScale;
    go->localScale = {0, 0, 0};
    co_await engine::NextFrame();
    auto seq = engine::Tweens::NewSequence();
    seq.Append(engine::Tweens::Scale(go, s * 1.2f, 0.2f)).Append(engine::Tweens::Scale(go, s, 0.1f));
    seq.SetTarget(go);
    engine::Vec3 p = start + engine::Vec3{Uniform(-1, 1), Uniform(-1, 1), 0};
    engine::Tweens::Move(go, p, 0.2f).SetTarget(go);
  }
  co_await engine::WaitForSeconds(Delay);
  co_await Move();
}

engine::Routine CurveMove::Move() {
  auto* go = gameObject();
  // Read again here, since the pop may have moved the object off the start it was given.
  start = go->WorldPosition();
  const engine::Vec3 end{destination.x, destination.y, 0};
  float dx = end.x - start.x, dy = end.y - start.y;
  float len = std::sqrt(dx * dx + dy * dy);
  // A target closer than 0.00001 gives a zero direction instead of a division by zero.
  engine::Vec3 d = len < 0.00001f ? engine::Vec3{0, 0, 0} : engine::Vec3{dx / len, dy / len, 0};
  engine::Vec3 windUp = start - d * 0.02f;
  windUp.z = 0;
  engine::Tweens::Move(go, windUp, 0.2f).SetTarget(go);
  co_await engine::WaitForSeconds(0.2);
  float time = 0, g = 0;
  while (time < duration) {
    // The gain g starts at 0, so the flight begins at rest: with frames of 0.02 s the first three
    // steps add 0, 0.0024 and 0.0048 s.
    time += static_cast<float>(engine::Time::deltaTime()) * g;
    g += 0.12f;
    float u = duration > 0 ? time / duration : 1;
    float c = std::clamp(u, 0.f, 1.f);
    // The clamp makes the last step land on the end even when time has run past the duration.
    engine::Vec3 p = start + (end - start) * c;
    if (animationCurve) p.x += animationCurve(u);
    p.z = 0;
    go->SetWorldPosition(p);
    if (time < duration) co_await engine::NextFrame();
  }
  arrived_ = true;
  if (CallBack) CallBack();
  co_await engine::NextFrame();
  if (!isPooling) GetWorld().Destroy(go);
}
