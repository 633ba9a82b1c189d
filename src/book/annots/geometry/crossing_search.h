#pragma once

#include <vector>

#include "book/annots/geometry/path.h"

// A path seen as its sub-paths without owning them: the crossing finder works on whole paths and, for the nesting
// test, on single sub-paths and probe lines.
struct PathView {
  std::vector<const TSubPath*> subPaths;
  bool closed = false;

  static PathView Of(const TPath& path);
  // Its closed flag stays false, as for any temporary path.
  static PathView Of(const TSubPath& sub) { return {{&sub}, false}; }
};

// The meetings of every segment of a with every segment of b, unfiltered.
CrossingList FindViewMeetings(const PathView& a, const PathView& b);
// The meetings, filtered with option 1.
CrossingList FindViewCrossings(const PathView& a, const PathView& b);
// Removed records go to dropped when it is given, else they are deleted.
int FilterViewCrossings(bool aClosed, bool bClosed, CrossingList& list, int option, CrossingList* dropped = nullptr);

// Meetings of two segments, appended to the list; the answer is their number. Ranges are single-precision
// parameter intervals, initially [0, 1].
int BezierIntersect(CrossingList& list, const TBezier& a, const TBezier& b, float ta0, float ta1, float tb0, float tb1,
                    int depth);
// 0 apart, 1 crossing at point, 2 collinear.
int ChordIntersect(DPoint p1, DPoint p2, DPoint p3, DPoint p4, DPoint& point);
// Moves each neighbour along its direction to exactly length from the meeting point.
void SetNeighbourDistance(TPathCrossing& record, double length);
// Sets the meeting point and the four neighbours.
void SetCrossingPoint(TPathCrossing& record, DPoint point, DPoint aBefore, DPoint aAfter, DPoint bBefore,
                      DPoint bAfter);
