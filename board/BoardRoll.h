#pragma once
#include <functional>

// The board's dice: uniform integers for drop tables, bonus chances and the like.
// Tests may script the rolls through Override.
struct BoardRoll {
  // An integer drawn uniformly from lo to hi, both included.
  static int Range(int lo, int hi);
  // A roll from 0 to 99.
  static int Percent() { return Range(0, 99); }
  static inline std::function<int(int lo, int hi)> Override;
};
