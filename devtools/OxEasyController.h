#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
struct Finger;
}  // namespace engine

// A touch demo: logs single and double taps, and turns or moves `player` on swipes.
class OxEasyController : public engine::Component {
 public:
  engine::Ref<engine::GameObject> player;
  engine::Vec2 fp, lp;  // first and last touch positions
  float angle = 0;      // degrees: 0 up, 90 right
  float swipeDistanceX = 0, swipeDistanceY = 0;

  void Update() override;
  // One finger's phases of this frame (called by Update for every finger).
  void OnTouch(const engine::Finger& f, int tapCount);
  // The swipe at the end of a touch.
  void OnTouchEnded();

 private:
  double lastTapTime_ = -10;
  engine::Vec2 lastTapAt_;
};
