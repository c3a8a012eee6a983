// RoundHalfEven: the program's one rounding rule for layout and zoom
// arithmetic: to the nearest integer, a half going to the even neighbour
// (121.5 -> 122, 120.5 -> 120, -2.5 -> -2).
#pragma once

#include <cmath>

inline int RoundHalfEven(double v) {
  double r = std::round(v);  // halves away from zero
  if (std::fabs(v - std::trunc(v)) == 0.5) r = 2.0 * std::round(v / 2.0);
  return int(r);
}
