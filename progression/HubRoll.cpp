/*
 * Draws uniform random numbers, asking the scripted override first when one is set. Range and
 * RangeF share the game's generator, while WalkRange keeps a fixed-seed one; a reversed range
 * returns lo without drawing.
 */
#include "progression/HubRoll.h"

#include <random>

#include "foundation/ToolHelper.h"

int HubRoll::Range(int lo, int hi) {
  if (hi < lo) return lo;
  if (Override) return Override(lo, hi);
  return std::uniform_int_distribution<int>(lo, hi)(ToolHelper::Random());
}

float HubRoll::RangeF(float lo, float hi) {
  if (hi < lo) return lo;
  if (OverrideF) return OverrideF(lo, hi);
  return std::uniform_real_distribution<float>(lo, hi)(ToolHelper::Random());
}

int HubRoll::WalkRange(int lo, int hi) {
  if (hi < lo) return lo;
  if (Override) return Override(lo, hi);
  static std::mt19937 walks(20240601u);
  return std::uniform_int_distribution<int>(lo, hi)(walks);
}
