/*
 * Classifies finger input in two stages. Update counts taps and passes each finger to OnTouch,
 * which records the start point and tracks the distance. Lifting the finger hands over to
 * OnTouchEnded, which picks the swipe direction from the two stored points.
 */
#include "devtools/OxEasyController.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/input/Input.h"

void OxEasyController::Update() {
  auto& input = engine::Input::Get();
  for (const auto& f : input.Fingers()) {
    int taps = 0;
    if (f->down) {
      // A second tap close in time and place counts as a double tap.
      const double now = engine::Time::unscaledTime();
      taps = now - lastTapTime_ < 0.3 && (f->screenPosition - lastTapAt_).Length() < 40 ? 2 : 1;
      // Forgetting the time after a double tap makes a quick third tap count as a new single one.
      lastTapTime_ = taps == 2 ? -10 : now;
      lastTapAt_ = f->screenPosition;
    }
    OnTouch(*f, taps);
  }
}

void OxEasyController::OnTouch(const engine::Finger& f, int tapCount) {
  if (f.down) {
    if (tapCount == 2) engine::Log::Info("Double tap..");
    if (tapCount == 1) engine::Log::Info("Single tap..");
    fp = lp = f.screenPosition;
    return;
  }
  lp = f.screenPosition;
  swipeDistanceX = std::abs(lp.x - fp.x);
  swipeDistanceY = std::abs(lp.y - fp.y);
  if (f.up) OnTouchEnded();
}

void OxEasyController::OnTouchEnded() {
  // With x as the first argument the angle runs clockwise from up: a move of (50, 10) gives about
  // 79 degrees, a right swipe. A diagonal of 45 degrees matches no branch.
  angle = static_cast<float>(std::atan2(lp.x - fp.x, lp.y - fp.y) * 180.0 / 3.14159265358979323846);
  engine::GameObject* p = player.Get();
  if (angle > 60 && angle < 120 && swipeDistanceX > 40) {
    engine::Log::Info("right swipe...");
    if (p) p->localRotation += 45;
  }
  if (angle > 150 || (angle < -150 && swipeDistanceY > 40)) {
    engine::Log::Info("down  swipe...");
    if (p) p->localPosition.y -= 2;
  }
  if (angle < -60 && angle > -120 && swipeDistanceX > 40) {
    engine::Log::Info("left  swipe...");
    if (p) p->localRotation -= 45;
  }
  if (angle > -30 && angle < 30 && swipeDistanceY > 40) {
    engine::Log::Info("up  swipe...");
    if (p) p->localPosition.y += 2;
  }
}
