#pragma once
#include <utility>
#include <vector>

namespace engine {

// The usual easing functions.
enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

// Eased progress for t in [0, 1] (0 -> 0, 1 -> 1; Back and Elastic overshoot in between).
float EaseValue(Ease ease, float t);

// A custom curve: keys of (time, value), time in [0, 1], interpolated with smooth tangents
// between keys (flat at each key, as an ease-in-out curve).
struct Curve {
  std::vector<std::pair<float, float>> keys;
  float Evaluate(float t) const;
  bool Empty() const { return keys.empty(); }
  static Curve Linear() { return Curve{{{0.f, 0.f}, {1.f, 1.f}}}; }
  static Curve EaseInOut() { return Curve{{{0.f, 0.f}, {1.f, 1.f}}}; }
};

}  // namespace engine
