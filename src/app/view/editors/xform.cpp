#include "app/view/editors/xform.h"

#include <cmath>

namespace {

// Quarter turns come out exact, so that truncated results do not drift by a pixel.
float Snapped(double value) {
  const double nearest = std::round(value);
  return static_cast<float>(std::fabs(value - nearest) < 1e-9 ? nearest : value);
}

}  // namespace

void CXForm::SetRotation(double radians) {
  const float c = Snapped(std::cos(radians));
  const float s = Snapped(std::sin(radians));
  eM11 = c;
  eM12 = s;
  eM21 = -s;
  eM22 = c;
}

void CXForm::Multiply(const CXForm& other) {
  // other applied first: p' = this * (other * p).
  const float m11 = eM11 * other.eM11 + eM21 * other.eM12;
  const float m12 = eM12 * other.eM11 + eM22 * other.eM12;
  const float m21 = eM11 * other.eM21 + eM21 * other.eM22;
  const float m22 = eM12 * other.eM21 + eM22 * other.eM22;
  eM11 = m11;
  eM12 = m12;
  eM21 = m21;
  eM22 = m22;
  eDx = 0;
  eDy = 0;
}

QPoint CXForm::Apply(double x, double y) const {
  return QPoint(static_cast<int>(eM11 * x + eM21 * y + eDx), static_cast<int>(eM12 * x + eM22 * y + eDy));
}

bool CXForm::InverseApply(double& x, double& y) const {
  const double det = double(eM11) * eM22 - double(eM21) * eM12;
  if (std::fabs(det) <= 0.0001) return false;
  const double px = x - eDx, py = y - eDy;
  x = (eM22 * px - eM21 * py) / det;
  y = (-eM12 * px + eM11 * py) / det;
  return true;
}

QPoint CXForm::InverseApplyInt(int x, int y) const {
  double fx = x, fy = y;
  InverseApply(fx, fy);
  return QPoint(static_cast<int>(fx), static_cast<int>(fy));
}
