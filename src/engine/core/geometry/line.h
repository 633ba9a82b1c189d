#pragma once

#include "engine/core/geometry/point.h"

// The infinite line a x + b y + c = 0, kept normalised: a = 1 for every line that is not horizontal, else a = 0 and
// b = 1.
class TLine {
 public:
  TLine() = default;
  // The line through two points; the vertical line through the first when they coincide.
  TLine(double x1, double y1, double x2, double y2);
  // The line through (x, y) in the direction angle (radians).
  TLine(double x, double y, double angle);
  virtual ~TLine() = default;

  void SetPoints(double x1, double y1, double x2, double y2);
  void Normalize();

  // The line through (x, y) at right angles to this one.
  virtual TLine perpendicular(double x, double y) const;
  // The point of the line nearest to (x, y); (0, 0) for a degenerate line.
  virtual DPoint ClosestPoint(double x, double y) const;
  // The crossing point; (0, 0) when the lines do not cross.
  virtual DPoint Intersection(const TLine& other) const;
  virtual double Distance(double x, double y) const;
  virtual bool Intersects(const TLine& other) const;

  double a = 1, b = 0, c = 0;
};

// A line segment: its line and its two end points.
class TLineSeg : public TLine {
 public:
  TLineSeg(double x1, double y1, double x2, double y2);

  // 1 when (x, y) lies to the left (y axis up) or on the line beyond the end, -1 to the right or on the line before
  // the start, 0 on the segment.
  int Classify(double x, double y) const;
  // To the nearest point of the segment.
  double Distance(double x, double y) const override;
  // Whether the segment crosses or touches the line.
  bool Intersects(const TLine& line) const override { return IntersectsLine(line); }
  bool IntersectsLine(const TLine& line) const;
  bool IntersectsSegment(const TLineSeg& other) const;

  double x1, y1, x2, y2;
};

// Whether (px, py) lies to the left of the directed segment (y axis up), with tolerances for nearly axis-parallel
// segments; the link hit tests use it.
bool IsLeftOfSegment(double x1, double y1, double x2, double y2, double px, double py);
