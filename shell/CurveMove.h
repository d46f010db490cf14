#pragma once
#include <functional>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routine.h"

// The accelerating curved flight of a flying icon: an optional pop, a wind-up away from the
// target, then a flight that speeds up from rest. It grants nothing.
class CurveMove : public engine::Component {
 public:
  std::function<float(float)> animationCurve;  // sideways shift by progress (none: 0)
  engine::Vec3 destination{};
  engine::Vec3 start{};
  float duration = 1;
  std::function<void()> CallBack;
  float Delay = 0;
  bool moveRandomPost = true;
  bool isPooling = false;

  void SetUpData(engine::Vec3 Target, engine::Vec3 startPos, float duration, float delayTime,
                 std::function<void()> CallBack, bool moveRandomPost, bool isPooling);
  bool Arrived() const { return arrived_; }

 private:
  engine::Routine Init();
  engine::Routine Move();
  bool arrived_ = false;
};
