#pragma once
#include <functional>

// The hub's dice: uniform draws for the character's idle actions and the lucky gifts.
// Tests may script them through the overrides.
struct HubRoll {
  // An integer from lo to hi, both included.
  static int Range(int lo, int hi);
  // A float from lo to hi.
  static float RangeF(float lo, float hi);
  // The same as Range from a stream of the wandering walkers' own, so that their walks leave
  // the game's draws (drops, gifts) as they were.
  static int WalkRange(int lo, int hi);
  static inline std::function<int(int lo, int hi)> Override;
  static inline std::function<float(float lo, float hi)> OverrideF;
};
