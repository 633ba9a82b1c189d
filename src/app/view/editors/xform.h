#pragma once

#include <QPoint>
#include <QTransform>

// A 2-by-2 matrix and a translation that map an editor's layout units to its window pixels: a point (x, y) goes to
// (m11 x + m21 y + dx, m12 x + m22 y + dy).
class CXForm {
 public:
  float eM11 = 1, eM12 = 0, eM21 = 0, eM22 = 1, eDx = 0, eDy = 0;

  // The rotation by an angle in radians; the translation stays.
  void SetRotation(double radians);
  // The matrix becomes other x this (other applied first); the translation becomes 0.
  void Multiply(const CXForm& other);
  void Reset() { *this = CXForm(); }

  // Truncated toward zero.
  QPoint Apply(double x, double y) const;
  // The exact inverse, translation included; false, leaving the point as it is, when the matrix is singular.
  bool InverseApply(double& x, double& y) const;
  QPoint InverseApplyInt(int x, int y) const;

  QTransform toTransform() const { return QTransform(eM11, eM12, eM21, eM22, eDx, eDy); }
};
