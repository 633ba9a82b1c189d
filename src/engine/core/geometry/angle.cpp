#include "engine/core/geometry/angle.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// The difference a - b, with angles of opposite signs both taken as non-negative and the result brought into
// [-pi, pi] by one turn.
double signedDifference(double a, double b) {
  if (a == 0 || b == 0 || (a < 0) == (b < 0)) return a - b;
  if (a < 0) a += 2 * kPi;
  if (b < 0) b += 2 * kPi;
  double d = a - b;
  if (d > kPi) {
    d -= 2 * kPi;
  } else if (d < -kPi) {
    d += 2 * kPi;
  }
  return d;
}

}  // namespace

void TAngle::Normalize() {
  if (!std::isfinite(angle)) {
    angle = 0;
    return;
  }
  if (angle > kPi || angle <= -kPi) {
    // A remainder, not repeated turns: a huge angle costs no more than a small one.
    angle = std::remainder(angle, 2 * kPi);
    if (angle <= -kPi) angle += 2 * kPi;
  }
}

void TAngle::SetDegrees(int degrees) {
  angle = degrees / 180.0 * kPi;
  Normalize();
}

TAngle TAngle::FromVector(double dx, double dy) {
  TAngle result;
  if (dx != 0 && dy != 0) {
    result.angle = std::atan2(dy, dx);
  } else if (dy == 0) {
    result.angle = dx < 0 ? kPi : 0;
  } else {
    result.angle = dy > 0 ? kPi / 2 : -kPi / 2;
  }
  result.Normalize();
  return result;
}

TAngle TAngle::Difference(TAngle a, TAngle b) {
  TAngle result{signedDifference(a.angle, b.angle)};
  result.Normalize();
  return result;
}

void TAngle::SubtractFrom(TAngle& target) const { target.angle = signedDifference(target.angle, angle); }
