#pragma once

#include <utility>

// (x, y) turned by a multiple of 90 degrees as a page turned clockwise by them shows it: 90 takes (x, y) to
// (y, -x). Any other angle leaves the point as it is.
template <class T>
std::pair<T, T> QuarterTurn(T x, T y, int degrees) {
  switch (((degrees % 360) + 360) % 360) {
    case 90:
      return {y, -x};
    case 180:
      return {-x, -y};
    case 270:
      return {-y, x};
    default:
      return {x, y};
  }
}
