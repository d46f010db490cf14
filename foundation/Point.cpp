/*
 * Parses cell names by cutting at the first underscore: "3_5" gives X 3 and Y 5, and "7" gives X 7
 * and Y 0.
 */
#include "foundation/Point.h"

#include <charconv>

namespace {
int ParsePart(const std::string& s) {
  int v = 0;
  // Stops at the first character that does not belong to the number, so "4b" reads as 4.
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}
}  // namespace

Point::Point(const std::string& ID) {
  auto cut = ID.find('_');
  X = ParsePart(ID.substr(0, cut));
  Y = cut == std::string::npos ? 0 : ParsePart(ID.substr(cut + 1));
}

std::string Point::ToString() const { return "Point(" + std::to_string(X) + "," + std::to_string(Y) + ")"; }
