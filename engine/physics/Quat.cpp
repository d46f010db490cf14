/*
 * Builds, blends and compares rotations held as quaternions. Degrees become half-angle radians in
 * AngleAxis, which Euler calls once per axis. Slerp and Angle treat q and -q as the same rotation.
 */
#include "engine/physics/Quat.h"

#include <algorithm>

namespace engine {

namespace {
constexpr float kDeg = 3.14159265358979f / 180.0f;
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  float len = axis.Length();
  if (len <= 1e-6f) return {};
  // Dividing by len normalises the axis: 90 degrees about (0, 0, 2) gives z = w = 0.707.
  float h = degrees * kDeg * 0.5f, s = std::sin(h) / len;
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(h)};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
  return AngleAxis(yDeg, {0, 1, 0}) * AngleAxis(xDeg, {1, 0, 0}) * AngleAxis(zDeg, {0, 0, 1});
}

Vec3 Quat::operator*(Vec3 v) const {
  Vec3 u{x, y, z};
  Vec3 t = Cross(u, v) * 2.0f;
  return v + t * w + Cross(u, t);
}

Quat Quat::Normalized() const {
  float n = std::sqrt(Dot(*this, *this));
  if (n <= 1e-9f) return {};
  return {x / n, y / n, z / n, w / n};
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  float d = Dot(a, b);
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // For nearly equal inputs sin(th) nears zero and the weights below would divide by it, so blend
  // linearly and renormalise.
  if (d > 0.9995f) {
    Quat q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    return q.Normalized();
  }
  float th = std::acos(d), s = std::sin(th);
  float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
  return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.Normalized();
}

float Quat::Angle(Quat a, Quat b) {
  // Rounding can push the dot product just past 1, where acos gives NaN.
  float d = std::min(1.0f, std::fabs(Dot(a.Normalized(), b.Normalized())));
  return 2.0f * std::acos(d) / kDeg;
}

}  // namespace engine
