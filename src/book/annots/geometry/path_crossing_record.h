#pragma once

#include <memory>

#include "book/annots/geometry/path_position.h"
#include "engine/core/base/glist.h"
#include "engine/core/geometry/point.h"

// Marks of a crossing record.
enum CrossingMark : unsigned {
  // The classification: which piece after the crossing to follow, and where it lies.
  kFollowAInsideB = 1,
  kFollowBInsideA = 2,
  kFollowAOutsideB = 4,
  kFollowBOutsideA = 8,
  kEnteringMarks = kFollowAInsideB | kFollowBOutsideA,
  kLeavingMarks = kFollowBInsideA | kFollowAOutsideB,
  kClassMarks = 15,
  kVisitedOnA = 0x10,
  kVisitedOnB = 0x20,
  // The two kinds of touching between closed paths.
  kTouchBLeft = 64,
  kTouchALeft = 128,
  // A meeting that the filter dropped, kept by the combination only so that both outlines are cut there: each piece
  // between two records then lies wholly inside, outside or along the other path. It takes no part in the
  // alternation of the classification.
  kCutOnly = 256,
};

// One meeting of path A (the first path given) with path B, or a placeholder for a sub-path that meets nothing.
// Ring links and twins point into the same list and own nothing.
struct TPathCrossing {
  // Twin records share it; unique within one list.
  int serial = 0;
  // Itself, or for a meeting of a sub-path with itself the record of the other branch.
  TPathCrossing* twin = nullptr;
  DPoint point;
  DPoint aBefore, aAfter, bBefore, bAfter;
  // The place on each path; sub-path -1 on the path that a placeholder does not stand for.
  PathPosition posA, posB;
  TPathCrossing* prevA = nullptr;
  TPathCrossing* nextA = nullptr;
  TPathCrossing* prevB = nullptr;
  TPathCrossing* nextB = nullptr;
  unsigned marks = 0;

  bool IsPlaceholder() const { return !posA.IsValid() || !posB.IsValid(); }
  bool IsCut() const { return (marks & kCutOnly) != 0; }
  void Init(int newSerial) {
    serial = newSerial;
    twin = this;
  }
};

// The records of one computation, at stable addresses.
class CrossingList {
 public:
  // A new record with the next serial.
  TPathCrossing& Add();
  // A new record sharing the serial of another.
  TPathCrossing& AddTwin(TPathCrossing& of);
  int getLength() const { return records_.getLength(); }
  bool empty() const { return records_.empty(); }
  TPathCrossing& operator[](int i) { return *records_[i]; }
  const TPathCrossing& operator[](int i) const { return *records_[i]; }
  // A surviving twin then stands for itself.
  void Remove(int i) { Take(i); }
  std::unique_ptr<TPathCrossing> Take(int i) {
    TPathCrossing& record = *records_[i];
    if (record.twin && record.twin != &record) record.twin->twin = record.twin;
    record.twin = &record;
    return records_.del(i);
  }
  // A record taken from a list of the same computation, so its serial stays unique.
  void Adopt(std::unique_ptr<TPathCrossing> record) { records_.append(std::move(record)); }
  GList<std::unique_ptr<TPathCrossing>>& Records() { return records_; }
  const GList<std::unique_ptr<TPathCrossing>>& Records() const { return records_; }

 private:
  GList<std::unique_ptr<TPathCrossing>> records_;
  int lastSerial_ = 0;
};

// An empty list.
inline CrossingList NewCrossingList() { return {}; }

// The number of records whose place on A (or on B) lies on the sub-path.
int CountCrossingsOnSubPath(const CrossingList& list, bool onB, int subPath);
