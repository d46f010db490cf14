/*
 * Implements the vector, angle, random and equation helpers as functions that keep no state of
 * their own; the random ones advance the shared ToolHelper generator. Angles enter and leave in
 * degrees and are turned into radians inside. The pivot rotations move the point to the origin,
 * rotate it and move it back, with Euler angles first converted to a quaternion. The cubic solver
 * works in double and narrows its roots to float at the end.
 */
#include "foundation/OxMaths.h"

#include <cfenv>
#include <cmath>
#include <limits>

using engine::Vec2;
using engine::Vec3;

namespace {
constexpr float kDegToRad = 0.017453292f;

// std::round sends halves away from zero, so exact halves are redone on half the value: 2.5 gives
// 2 * round(1.25) = 2, and 3.5 gives 2 * round(1.75) = 4.
float RoundHalfEven(float v) {
  float r = std::round(v);
  if (std::fabs(v - std::trunc(v)) == 0.5f) r = 2.0f * std::round(v / 2.0f);
  return r;
}

float UniformInclusive(float a, float b) {
  if (a > b) std::swap(a, b);
  if (a == b) return a;
  // The distribution leaves out its upper bound, so the bound is moved one float above b to make b
  // reachable, and min cuts off a result that lands above it. Equal bounds return earlier, without
  // a draw.
  std::uniform_real_distribution<float> d(a, std::nextafter(b, std::numeric_limits<float>::max()));
  return std::min(d(ToolHelper::Random()), b);
}
}  // namespace

Vec3 OxMaths::RoundVector3(Vec3 v) { return {RoundHalfEven(v.x), RoundHalfEven(v.y), RoundHalfEven(v.z)}; }

Vec3 OxMaths::RandomVector3(Vec3 minimum, Vec3 maximum) {
  // Braces evaluate left to right, so the draws come in x, y, z order and a given generator state
  // yields the same vector.
  return {UniformInclusive(minimum.x, maximum.x), UniformInclusive(minimum.y, maximum.y),
          UniformInclusive(minimum.z, maximum.z)};
}

Vec3 OxMaths::RotatePointAroundPivot(Vec3 point, Vec3 pivot, float angle) {
  // Turning (2, 1) about (1, 1) by 90 degrees has dx = 1 and dy = 0, which gives (1, 2).
  float r = angle * kDegToRad;
  float dx = point.x - pivot.x, dy = point.y - pivot.y;
  return {pivot.x + dx * std::cos(r) - dy * std::sin(r), pivot.y + dx * std::sin(r) + dy * std::cos(r), 0};
}

OxMaths::Quaternion OxMaths::Euler(Vec3 deg) {
  auto axis = [](float ax, float ay, float az, float degrees) {
    // A quaternion stores the half angle: 90 degrees about z becomes (0, 0, 0.7071, 0.7071).
    float h = degrees * kDegToRad * 0.5f;
    float s = std::sin(h);
    return Quaternion{ax * s, ay * s, az * s, std::cos(h)};
  };
  auto mul = [](Quaternion a, Quaternion b) {
    return Quaternion{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                      a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  };
  // z first, then x, then y: q = qy * qx * qz.
  return mul(mul(axis(0, 1, 0, deg.y), axis(1, 0, 0, deg.x)), axis(0, 0, 1, deg.z));
}

// Expects a unit quaternion; another length would also scale the vector. For 90 degrees about z
// and v = (1, 0, 0), t is (0, 1.4142, 0), t * w adds (0, 1, 0) and u x t adds (-1, 0, 0), giving
// (0, 1, 0).
Vec3 OxMaths::Rotate(Quaternion q, Vec3 v) {
  // v' = v + 2w(u x v) + 2 u x (u x v), u = (x, y, z)
  Vec3 u{q.x, q.y, q.z};
  auto cross = [](Vec3 a, Vec3 b) { return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; };
  Vec3 t = cross(u, v) * 2.0f;
  return v + t * q.w + cross(u, t);
}

Vec3 OxMaths::RotatePointAroundPivot(Vec3 point, Vec3 pivot, Vec3 angle) {
  return pivot + Rotate(Euler(angle), point - pivot);
}

Vec3 OxMaths::RotatePointAroundPivot(Vec3 point, Vec3 pivot, Quaternion rotation) {
  return pivot + Rotate(rotation, point - pivot);
}

float OxMaths::AngleBetween(Vec2 a, Vec2 b) {
  double m = std::sqrt(static_cast<double>(a.x * a.x + a.y * a.y) * static_cast<double>(b.x * b.x + b.y * b.y));
  float u = 0;
  // A vector of zero or almost zero length has no direction, so the angle stays 0 and the division
  // is skipped.
  if (m >= 1e-15) {
    // Rounding can push the cosine of parallel vectors just past 1, where acos returns NaN.
    double c = std::clamp(static_cast<double>(a.x * b.x + a.y * b.y) / m, -1.0, 1.0);
    u = static_cast<float>(std::acos(c)) * 57.29578f;
  }
  // From (1, 0) to (0, 1) the cross product is positive, so 90 becomes 270; from (1, 0) to (0, -1)
  // it stays 90.
  return (a.x * b.y - a.y * b.x > 0) ? 360.0f - u : u;
}

int OxMaths::Sum(const std::vector<int>& things) {
  unsigned int total = 0;  // wraps like a plain int sum, without overflow
  for (int t : things) total += static_cast<unsigned int>(t);
  return static_cast<int>(total);
}

int OxMaths::RollADice(int numberOfSides) {
  // The distribution requires its lower bound not to exceed the upper; this path takes no random
  // draw.
  if (numberOfSides < 1) return 1;
  std::uniform_int_distribution<int> d(1, numberOfSides);
  return d(ToolHelper::Random());
}

bool OxMaths::Chance(int percent) {
  std::uniform_int_distribution<int> d(0, 99);
  // With percent 30 the draws 0 to 29 succeed. A draw is taken even when the outcome is certain,
  // so the generator advances.
  return d(ToolHelper::Random()) < percent;
}

// For a non-negative amount the step stops at the target: from 8 towards 5 by 2 gives 6, then 5.
float OxMaths::Approach(float from, float to, float amount) {
  if (from < to) return std::min(from + amount, to);
  return std::max(from - amount, to);
}

// Does not clamp: with 0..10 mapped to 100..200, 5 gives 150 and 15 gives 250. A and B must
// differ.
float OxMaths::Remap(float x, float A, float B, float C, float D) { return (x - A) / (B - A) * (D - C) + C; }

float OxMaths::RoundToClosest(float value, const std::vector<float>& possibleValues) {
  if (possibleValues.empty()) return 0;
  float best = possibleValues[0];
  for (float p : possibleValues)
    if (std::fabs(p - value) < std::fabs(best - value)) best = p;
  return best;
}

// Measures counter-clockwise from straight up: (0, 1) gives 0, (-1, 1) gives 45 and (-1, -1) gives
// 135. Directions with x > 0 come out negative, such as -45 for (1, 1), except exactly right,
// which gives 270. The zero vector gives 0.
float OxMaths::CalculateAngle(Vec2 v) {
  const float halfPi = 1.5707964f, pi = 3.1415927f, threeHalfPi = 4.712389f;
  float x = v.x, y = v.y, r = 0;
  if (x > 0 && y > 0)
    r = -std::atan(x / y);
  else if (x < 0 && y > 0)
    r = std::atan(-x / y);
  else if (x > 0 && y == 0)
    r = threeHalfPi;
  else if (x < 0 && y == 0)
    r = halfPi;
  else if (x < 0 && y < 0)
    r = std::atan(y / x) + halfPi;
  else if (x == 0 && y < 0)
    r = pi;
  else if (x > 0 && y < 0)
    r = -halfPi - std::atan(-y / x);
  else
    r = 0;
  return r * 180.0f / pi;
}

std::vector<float> OxMaths::SolveCubicFunction(float af, float bf, float cf, float df) {
  const double a = af, b = bf, c = cf, d = df;
  std::vector<double> roots;
  // Coefficients are judged against the largest one, so multiplying the whole equation by a
  // constant does not change which degree is chosen.
  const double scale = std::max({std::fabs(a), std::fabs(b), std::fabs(c), std::fabs(d)});
  if (scale == 0) return {};
  if (std::fabs(a) <= 1e-12 * scale) {
    // Quadratic (or linear) equation.
    if (std::fabs(b) <= 1e-12 * scale) {
      if (std::fabs(c) > 1e-12 * scale) roots.push_back(-d / c);
    } else {
      double disc = c * c - 4 * b * d;
      if (disc > 0) {
        double s = std::sqrt(disc);
        roots.push_back((-c - s) / (2 * b));
        roots.push_back((-c + s) / (2 * b));
      } else if (disc == 0) {
        roots.push_back(-c / (2 * b));
      }
    }
  } else {
    // Depressed cubic t^3 + p t + q = 0 with x = t - b / 3a.
    const double B = b / a, C = c / a, D = d / a;
    const double p = C - B * B / 3.0;
    const double q = 2.0 * B * B * B / 27.0 - B * C / 3.0 + D;
    const double shift = -B / 3.0;
    const double disc = q * q / 4.0 + p * p * p / 27.0;
    const double eps = 1e-12 * std::max({1.0, std::fabs(q * q / 4.0), std::fabs(p * p * p / 27.0)});
    // Rounding rarely leaves the discriminant at exactly 0, so a small band around it counts as a
    // repeated root.
    if (std::fabs(disc) <= eps) {
      if (std::fabs(p) <= 1e-12) {
        roots.push_back(shift);  // triple root
      } else {
        // For x^3 - 3x + 2, p = -3 and q = 2, so the simple root is -2 and the double root is 1.
        roots.push_back(3.0 * q / p + shift);         // simple root
        roots.push_back(-3.0 * q / (2.0 * p) + shift);  // double root
      }
    } else if (disc > 0) {
      double s = std::sqrt(disc);
      roots.push_back(std::cbrt(-q / 2.0 + s) + std::cbrt(-q / 2.0 - s) + shift);
    } else {
      // A negative discriminant forces p below 0, so the square root is real. For x^3 - x, r is
      // 1.1547 and phi is 30 degrees, and the three cosines give 1, 0 and -1.
      const double r = 2.0 * std::sqrt(-p / 3.0);
      const double phi = std::acos(std::clamp(3.0 * q / (p * r), -1.0, 1.0)) / 3.0;
      for (int k = 0; k < 3; ++k) roots.push_back(r * std::cos(phi - 2.0 * M_PI * k / 3.0) + shift);
    }
  }
  std::sort(roots.begin(), roots.end());
  std::vector<float> out;
  for (double r : roots) {
    float f = static_cast<float>(r);
    // The roots are sorted, so comparing with the last one kept is enough to drop those that
    // coincide within float precision.
    if (out.empty() || std::fabs(out.back() - f) > 1e-6f * std::max(1.0f, std::fabs(f))) out.push_back(f);
  }
  return out;
}
