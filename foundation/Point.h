#pragma once
#include <string>

#include "engine/JsonUtility.h"

// A board cell: X the row (0 to 8), Y the column (0 to 6). Inventory items carry (999,999).
struct Point {
  int X = 0;
  int Y = 0;
  PV_FIELDS(X, Y)

  Point() = default;
  Point(int X, int Y) : X(X), Y(Y) {}
  // The cell of a board index (X*7+Y).
  explicit Point(int Index) : X(Index / 7), Y(Index % 7) {}
  // A cell object's name "X_Y"; a part that is not a number reads as 0.
  explicit Point(const std::string& ID);

  int ToArrayIndex() const { return X * 7 + Y; }
  bool operator==(const Point& o) const { return X == o.X && Y == o.Y; }
  bool operator!=(const Point& o) const { return !(*this == o); }
  std::string ToString() const;
};
