/*
 * Rectangle arithmetic on a corner plus a size, with the far edges computed on demand.
 */
#pragma once
#include <algorithm>

#include "engine/Math.h"

namespace engine {

// An axis-aligned rectangle: (x, y) is the lower-left corner (y grows upward).
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vec2 center() const { return {x + width / 2, y + height / 2}; }
  Vec2 size() const { return {width, height}; }
  // Points on any of the four edges count as inside, whereas Overlaps rejects rectangles that
  // merely share an edge.
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  bool Overlaps(const Rect& o) const {
    return o.x < xMax() && o.xMax() > x && o.y < yMax() && o.yMax() > y;
  }
  Rect Intersect(const Rect& o) const {
    float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    float x1 = std::min(xMax(), o.xMax()), y1 = std::min(yMax(), o.yMax());
    // Disjoint input gives size 0, not a negative one: x spans 0..10 and 20..30 give max(0, 10 -
    // 20) = 0.
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
  }
  bool operator==(const Rect&) const = default;
};

}  // namespace engine
