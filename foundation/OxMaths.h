#pragma once
#include <algorithm>
#include <random>
#include <stack>
#include <vector>

#include "engine/Log.h"
#include "engine/Math.h"
#include "foundation/ToolHelper.h"

// Maths helpers of the utility library. Random draws use ToolHelper::Random().
class OxMaths {
 public:
  struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
  };

  static engine::Vec2 Vector3ToVector2(engine::Vec3 target) { return {target.x, target.y}; }
  static engine::Vec3 Vector2ToVector3(engine::Vec2 target) { return {target.x, target.y, 0}; }
  static engine::Vec3 Vector2ToVector3(engine::Vec2 target, float newZValue) { return {target.x, target.y, newZValue}; }
  // Each component to the nearest integer, halves to the even neighbour.
  static engine::Vec3 RoundVector3(engine::Vec3 vector);
  // Each component uniform between the bounds, both included.
  static engine::Vec3 RandomVector3(engine::Vec3 minimum, engine::Vec3 maximum);
  // Counter-clockwise in the x-y plane by `angle` degrees; the result's z is 0.
  static engine::Vec3 RotatePointAroundPivot(engine::Vec3 point, engine::Vec3 pivot, float angle);
  // By Euler angles in degrees, applied about z, then x, then y.
  static engine::Vec3 RotatePointAroundPivot(engine::Vec3 point, engine::Vec3 pivot, engine::Vec3 angle);
  static engine::Vec3 RotatePointAroundPivot(engine::Vec3 point, engine::Vec3 pivot, Quaternion rotation);
  static Quaternion Euler(engine::Vec3 degrees);
  static engine::Vec3 Rotate(Quaternion q, engine::Vec3 v);
  // Degrees from A to B, 0 to 360 (360 - u when B lies counter-clockwise of A).
  static float AngleBetween(engine::Vec2 vectorA, engine::Vec2 vectorB);
  static int Sum(const std::vector<int>& thingsToAdd);
  // Uniform from 1 to numberOfSides, both included (1 for fewer than one side).
  static int RollADice(int numberOfSides);
  // True with `percent` % probability: never at 0 or below, always at 100 or more.
  static bool Chance(int percent);
  static float Approach(float from, float to, float amount);
  static float Remap(float x, float A, float B, float C, float D);
  // The element nearest to `value` (the earlier on a tie); 0 for an empty list.
  static float RoundToClosest(float value, const std::vector<float>& possibleValues);
  static float CalculateAngle(engine::Vec2 velocity);
  // The real roots of a x^3 + b x^2 + c x + d = 0, ascending, each once (a lower-degree
  // equation when a is 0; none when every coefficient is 0).
  static std::vector<float> SolveCubicFunction(float a, float b, float c, float d);

  template <class T>
  static T Clone(const T& source) {
    return ToolHelper::Clone(source);
  }

  // `Number` elements drawn uniformly from the list, repeats possible (none from an empty list).
  template <class T>
  static std::vector<T> GetRandom(const std::vector<T>& List, int Number) {
    std::vector<T> out;
    if (List.empty()) {
      if (Number > 0) engine::Log::Error("OxMaths.GetRandom: the list is empty");
      return out;
    }
    std::vector<T> copy = List;
    std::uniform_int_distribution<size_t> pick(0, copy.size() - 1);
    for (int i = 0; i < Number; ++i) out.push_back(copy[pick(ToolHelper::Random())]);
    return out;
  }

  // `Number` distinct elements; stops at the number of distinct elements the list holds.
  template <class T>
  static std::vector<T> GetRandomNoDuplicate(const std::vector<T>& List, int Number) {
    std::vector<T> out;
    std::vector<T> copy = List;
    while (static_cast<int>(out.size()) < Number && !copy.empty()) {
      std::uniform_int_distribution<size_t> pick(0, copy.size() - 1);
      size_t i = pick(ToolHelper::Random());
      if (std::find(out.begin(), out.end(), copy[i]) == out.end()) out.push_back(copy[i]);
      copy.erase(copy.begin() + static_cast<long>(i));
    }
    if (static_cast<int>(out.size()) < Number)
      engine::Log::Warning("OxMaths.GetRandomNoDuplicate: fewer distinct elements than asked for");
    return out;
  }

  // Uniform shuffle of the stack (Fisher-Yates).
  template <class T>
  static void Shuffle(std::stack<T>& stack) {
    std::vector<T> items;
    while (!stack.empty()) {
      items.push_back(std::move(stack.top()));
      stack.pop();
    }
    for (size_t i = items.size(); i > 1; --i) {
      std::uniform_int_distribution<size_t> pick(0, i - 1);
      std::swap(items[i - 1], items[pick(ToolHelper::Random())]);
    }
    for (auto& item : items) stack.push(std::move(item));
  }
};
