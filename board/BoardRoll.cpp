/*
 * Draws an integer between two inclusive bounds, clamping scripted rolls so they stay in range
 * too.
 */
#include "board/BoardRoll.h"

#include <random>

#include "foundation/ToolHelper.h"

int BoardRoll::Range(int lo, int hi) {
  // The distribution requires lo <= hi, so a reversed range returns lo without rolling.
  if (hi < lo) return lo;
  if (Override) {
    int v = Override(lo, hi);
    return v < lo ? lo : (v > hi ? hi : v);
  }
  std::uniform_int_distribution<int> pick(lo, hi);
  return pick(ToolHelper::Random());
}
