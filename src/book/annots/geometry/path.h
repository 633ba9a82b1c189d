#pragma once

#include <memory>
#include <vector>

#include "book/annots/geometry/path_crossing_record.h"
#include "book/annots/geometry/path_position.h"
#include "book/annots/geometry/sub_path.h"

// For each sub-path of a path, the indexes of the sub-paths of the same path that contain it, deepest container
// first; its length is the sub-path's nesting depth.
using NestingLists = std::vector<std::vector<int>>;

class TPath;

// What TPath::TraceBoolean keeps; the two differences together are the symmetric difference.
enum BooleanKind : int { kBooleanUnion = 1, kBooleanBMinusA = 3, kBooleanAMinusB = 4 };

// A union, and whether every crossing could be classified and every piece traced; an incomplete one may miss area.
struct [[nodiscard]] CombinedPath {
  std::unique_ptr<TPath> path;
  bool complete = true;
};

// A normalised path's sub-path count, and whether it is complete in the same sense.
struct [[nodiscard]] NormalizedPath {
  int subPaths = 0;
  bool complete = true;
};

// The geometric path of the system: an ordered list of sub-paths in page space. It owns them; copies are deep.
// Everything here is synchronous on the caller's paths, on any thread; a path is not shared while it changes.
class TPath {
 public:
  TPath() { subPaths_.reserve(8); }
  TPath(const TPath& other);
  TPath& operator=(const TPath& other);
  TPath(TPath&&) noexcept = default;
  TPath& operator=(TPath&&) noexcept = default;
  ~TPath() = default;
  std::unique_ptr<TPath> Clone() const { return std::make_unique<TPath>(*this); }

  // True when no sub-path holds a point.
  bool IsEmpty() const;
  int GetCount() const { return static_cast<int>(subPaths_.size()); }
  TSubPath& SubPath(int i) { return *subPaths_[i]; }
  const TSubPath& SubPath(int i) const { return *subPaths_[i]; }

  void InsertSubPath(int index, std::unique_ptr<TSubPath> sub);
  // Hands the sub-path over; the path's boxes are left as they were.
  std::unique_ptr<TSubPath> RemoveSubPath(int index);
  void RemoveAll();
  void Append(const TPath& other);

  void UpdateClosed();
  bool IsClosed() const { return closed_; }
  // Recomputes every box and deletes sub-paths of at most 0.02 x 0.02.
  const DRect& GetBounds();
  void UnionCachedBounds();
  const DRect& Box() const { return box_; }
  const DRect& Hull() const { return hull_; }

  void Offset(double dx, double dy);
  void Transform(const TMatrix2& matrix);
  // Merges segments shorter than minLength and drops what becomes too small.
  void Simplify(double minLength);
  void ResetSplitMarks();

  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  void CurveTo(DPoint p1, DPoint p2, DPoint p3);
  void ClosePath();
  // A closed counter-clockwise rectangle, corners in any order.
  void AddRect(double x1, double y1, double x2, double y2);

  // The point at the packed index sub-path * 10000 + point; out stays as it was out of range.
  void GetPoint(int pathIndex, TPathPoint& out) const;

  // Measurement. Positions whose sub-path does not exist answer zeros, 0 or an invalid position.
  double GetLengthBetween(PathPosition from, PathPosition to) const;
  PathPosition GetPositionAtLength(double length) const;
  DPoint GetPointAt(PathPosition at, double d) const;
  TAngle GetAngleAt(PathPosition at, double d) const;
  std::unique_ptr<TPath> CopyUntil(PathPosition at) const;
  // The nearest place within tol of (x, y) under the matrix, after start; invalid when none.
  PathPosition FindPositionNear(const TMatrix2& matrix, double x, double y, double tol, PathPosition start) const;

  // Crossings of A with B, filtered with option 1.
  static CrossingList FindCrossings(const TPath& a, const TPath& b);
  // The crossings of FindCrossings, followed by the meetings that its filter dropped, marked kCutOnly.
  static CrossingList FindMeetings(const TPath& a, const TPath& b);
  // A and B each hold one copy of the same sub-path.
  static CrossingList FindSelfCrossings(const TPath& a, const TPath& b);
  // Keeps the true crossings (and, between closed paths with option 1, evened touchings); answers the count left.
  static int FilterCrossings(const TPath& a, const TPath& b, CrossingList& list, int option);
  // Inserts a vertex in both paths at every crossing, links the rings and adds placeholders; answers the count of
  // real crossings.
  static int SplitAtCrossings(TPath& a, TPath& b, CrossingList& list);

  // Nesting.
  static NestingLists ContainmentLists(const TPath& path);
  static void OrientByNesting(TPath& path, const NestingLists& lists);
  static void SortSubPathsByTop(TPath& path);
  static int FindInnermostContainer(const TSubPath& s, const TPath& path, const NestingLists& lists);

  // Combination. Combine alters both inputs (vertices, order, direction) but keeps their coordinates.
  static CombinedPath Combine(TPath& a, TPath& b);
  static NormalizedPath Normalize(TPath& path);
  // Always 1.
  static int SplitSelfIntersections(TPath& path);
  // complete turns false when a walk meets a record it had passed.
  static TPath TraceBoolean(BooleanKind kind, TPath& a, TPath& b, CrossingList& crossings, bool& complete);
  static bool ClassifyCrossings(TPath& a, TPath& b, const NestingLists& listsA, const NestingLists& listsB,
                                CrossingList& crossings);

 private:
  std::vector<std::unique_ptr<TSubPath>> subPaths_;
  bool closed_ = false;
  DRect box_, hull_;
};
