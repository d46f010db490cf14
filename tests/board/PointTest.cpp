/*
 * Checks that a cell given as text, as an array index or as two numbers is the same Point, and
 * that points compare by value.
 */
#include <gtest/gtest.h>

#include "foundation/Point.h"

TEST(PointTest, FormsOfTheSameCellAgree) {
  struct Case {
    Point p;
    int x, y, index;
  };
  // The index is x * 7 + y: (3,5) gives 26 and (8,6) gives 62.
  const Case cases[] = {
      {Point("3_5"), 3, 5, 26}, {Point(26), 3, 5, 26}, {Point(3, 5), 3, 5, 26},
      {Point(0), 0, 0, 0},      {Point(62), 8, 6, 62}, {Point("8_6"), 8, 6, 62},
      {Point(), 0, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.p.X, c.x) << c.p.ToString();
    EXPECT_EQ(c.p.Y, c.y) << c.p.ToString();
    EXPECT_EQ(c.p.ToArrayIndex(), c.index) << c.p.ToString();
  }
}

TEST(PointTest, EqualityIsByValue) {
  Point a(3, 5), b(3, 5);
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  EXPECT_TRUE(Point(3, 5) != Point(5, 3));
  EXPECT_EQ(Point(999, 999), Point(999, 999));
  EXPECT_EQ(Point(3, 5).ToString(), "Point(3,5)");
}
