#pragma once

#include <utility>

#include "book/annots/geometry/geometry_basics.h"

// One path segment: a cubic curve from p0 to p3 with control points p1 and p2, or a straight segment held in the same
// record (p1 = p0, p2 = p3). A plain value. Every halving search below ends: its depth is bounded, so a curve with a
// huge or non-finite coordinate costs a bounded amount of work and finds nothing rather than overflowing the stack.
class TBezier {
 public:
  TBezier() = default;
  TBezier(DPoint p0, DPoint p1, DPoint p2, DPoint p3) { Set(p0, p1, p2, p3); }
  static TBezier Line(DPoint a, DPoint b) {
    TBezier segment;
    segment.SetLine(a, b);
    return segment;
  }

  void Set(DPoint a, DPoint b, DPoint c, DPoint d);
  void SetLine(DPoint a, DPoint b);

  DPoint PointAt(double t) const;
  // The parts from 0 to t and from t to 1.
  std::pair<TBezier, TBezier> Split(double t) const;
  double GetLength() const;
  // Grows a box that already holds p0 and p3 by sampled points of the curve.
  void ExtendBounds(DRect& box) const;
  // In (-pi, pi]; 0 when all points coincide.
  TAngle TangentAngleAt(double t) const;
  // The parameter of the place nearest to (x, y) within tol, or -1.
  double FindParameterNear(double x, double y, double tol) const;
  bool HullContains(double x, double y, double tol) const;

  // Extreme searches: each improves the caller's running value best and answers the parameter of the place that
  // did, or -1 when no place of the curve beats it.
  double FindMaxY(double& best, double tol) const;
  double FindMinY(double& best, double tol) const;
  double FindMaxX(double& best, double tol) const;
  double FindMinX(double& best, double tol) const;
  double FindMaxXAtY(double& best, double y, double tol) const;
  double FindMinXAtY(double& best, double y, double tol) const;

  // How far the control polygon bulges away from the chord, both sides together, in whole units.
  int Flatness() const;
  bool IsFinite() const;
  bool IsLine() const { return line_; }

  DPoint p0, p1, p2, p3;
  DRect hull;

 private:
  enum class Extreme { kMaxY, kMinY, kMaxX, kMinX };
  double SearchExtreme(Extreme kind, double& best, double tol, const double* atY, int depth) const;
  double SearchNear(double x, double y, double tol, int depth) const;
  void ExtendBoundsAt(DRect& box, int depth, int& budget) const;

  bool line_ = false;
};

// The length of a cubic by halving while a control point lies more than 2 units from the halving point, down to
// depth 10.
double BezierLength(int depth, DPoint p0, DPoint p1, DPoint p2, DPoint p3);
