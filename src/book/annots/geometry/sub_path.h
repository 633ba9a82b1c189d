#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "book/annots/geometry/bezier.h"

// Kinds of a path point, in the low three bits of its type; the bits above are marks.
enum PathPointKind : std::uint16_t {
  kPointFirst = 1,
  kPointLineEnd = 2,
  kPointCurveEnd = 3,
  kPointControl1 = 4,
  kPointControl2 = 5,
};
// The building operations write these letters, one per kind.
inline constexpr std::uint16_t kTypeFirst = 'A', kTypeLineEnd = 'B', kTypeCurveEnd = 'C', kTypeControl1 = 'D',
                               kTypeControl2 = 'E';
inline constexpr std::uint16_t kPointKindMask = 7;
// A vertex inserted where two paths cross.
inline constexpr std::uint16_t kSplitMark = 0x100;

struct TPathPoint {
  double x = 0, y = 0;
  std::uint16_t type = 0;

  int Kind() const { return type & kPointKindMask; }
  DPoint Point() const { return {x, y}; }
};

// A place on a sub-path: the segment that ends at point index, and the parameter t along it.
struct SegmentPosition {
  int index = -1;
  double t = 0;

  friend bool operator==(const SegmentPosition&, const SegmentPosition&) = default;
};

// The modes that TSubPath::Relation is asked in, and its answers.
inline constexpr int kRelationCrossing = 1, kRelationContainment = 6;
enum SubPathRelation : int { kRelationApart = 0, kRelationCrosses = 1, kRelationAInsideB = 2, kRelationBInsideA = 3 };

// An open or closed run of straight and cubic segments. It owns its points; copies are deep. Boxes are caches, valid
// after UpdateBounds. Not shared between threads while it changes.
class TSubPath {
 public:
  TSubPath() { points_.reserve(kGrowth); }
  std::unique_ptr<TSubPath> Clone() const { return std::make_unique<TSubPath>(*this); }

  // Building.
  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  void CurveTo(DPoint p1, DPoint p2, DPoint p3);
  // Snaps a last point within 0.01 onto the first, else appends the first point again.
  void Close();
  // Closes when the ends lie 1 unit or more apart; marks the sub-path closed in every case.
  void Reclose();

  // The tight box of the outline; the hull box adds the control points.
  const DRect& UpdateBounds();

  // Editing.
  void Offset(double dx, double dy);
  void Transform(const TMatrix2& matrix);
  void Reverse();
  // Appends the other sub-path's points start..end and answers the new last point.
  TPathPoint AppendRange(const TSubPath& other, int start, int end);
  // Inserts a vertex at (i, t) and answers its index; -1 when point i ends no segment.
  int SplitAt(int i, double t);
  void RemoveShortSegments(double minLength);
  void ResetSplitMarks();

  // Reading. Zeros out of range.
  TPathPoint GetPoint(int i) const;
  int GetCount() const { return static_cast<int>(points_.size()); }
  const std::vector<TPathPoint>& Points() const { return points_; }
  bool IsClosed() const { return closed_; }
  const DRect& Box() const { return box_; }
  const DRect& Hull() const { return hull_; }
  // Whether point i ends a segment, and that segment; straight segments come as lines.
  bool IsSegmentEnd(int i) const;
  TBezier SegmentAt(int i) const;
  double SegmentLength(int i) const;
  // The index of the segment end after i; at or beyond the count when there is none.
  int NextSegmentEnd(int i) const;
  // The index where the segment ending at i starts.
  int SegmentStart(int i) const;
  DPoint PointOnSegment(int i, double t) const;

  // Measurement.
  double GetLength() const;
  // (count, 0) beyond the end.
  SegmentPosition PositionAtLength(double length) const;
  // Negative backwards within one segment, 0 backwards across segments.
  double GetLengthBetween(int i1, double t1, int i2, double t2) const;
  DPoint PointAtDistance(int i, double t, double d) const;
  TAngle AngleAtDistance(int i, double t, double d) const;
  std::unique_ptr<TSubPath> CopyUntil(int i, double t) const;
  // The nearest place within tol of (x, y) under the matrix, after (startI, startT); index -1 when none.
  SegmentPosition FindPositionNear(const TMatrix2& matrix, double x, double y, double tol, int startI,
                                   double startT) const;
  // The highest end point, the left-most of equals; -1 when empty.
  int FindExtremePoint() const;
  // Top-most, left-most, bottom-most, right-most; slots that nothing beats keep the caller's values.
  void FindExtremes(std::array<SegmentPosition, 4>& out) const;
  // The left-most and right-most places at height y.
  void FindCrossingsAtY(std::array<SegmentPosition, 2>& out, double y) const;
  bool IsClockwise() const;

  // How two sub-paths lie: 0 apart, 1 crossing (mode bit 1), 2 a inside b, 3 b inside a (mode bits 2 and 4).
  static int Relation(const TSubPath& a, const TSubPath& b, int mode);
  // The simple closed pieces of a sub-path that crosses itself; none when it does not. complete turns false when a
  // piece could not be traced to its end.
  static std::vector<std::unique_ptr<TSubPath>> SplitIntoSimplePieces(const TSubPath& s, bool& complete);

 private:
  static constexpr std::size_t kGrowth = 32;

  void Add(double x, double y, std::uint16_t type);
  void Reserve(int extra);
  double ExtremeTolerance() const;
  // The segment and parameter reached d from (i, t); index -1 when there is no segment.
  SegmentPosition Walk(int i, double t, double d) const;
  // Reduces a distance along a closed sub-path to less than one lap; false when there is nothing to walk.
  bool DropWholeLaps(double& r) const;
  SegmentPosition WalkForward(int i, double r) const;
  SegmentPosition WalkBackward(int i, double r) const;

  std::vector<TPathPoint> points_;
  bool closed_ = false;
  DRect box_, hull_;
};
