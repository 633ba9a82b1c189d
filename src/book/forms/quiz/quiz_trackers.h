#pragma once

#include <QPoint>
#include <QRect>
#include <functional>
#include <vector>

#include "platform/tracker/rubber_band_tracker.h"

// The drag of a pair-line answer: a line from the answer's centre to the pointer, which snaps to the centre of a
// target when the pointer is inside it (the last target containing the pointer wins). It draws nothing itself:
// each change goes to onChange, and the window paints the line as feedback.
class CPairLineTracker : public velto::platform::RubberBandTracker {
 public:
  CPairLineTracker(QPoint from, std::vector<QRect> targets, std::function<void(QPoint from, QPoint to)> onChange);

  QPoint From() const { return from_; }
  QPoint To() const { return to_; }
  // The target the line ends in, -1 for none.
  int Hit() const { return hit_; }
  bool Changed() const { return changed_; }

 protected:
  void onChangedRect(QPoint previousPointer) override;

 private:
  QPoint from_;
  QPoint to_;
  std::vector<QRect> targets_;
  std::function<void(QPoint, QPoint)> onChange_;
  int hit_ = -1;
  bool changed_ = false;
};

// The press on a hidden spot: draws nothing and only records whether the pointer lies inside the spot.
class CSpotDifferenceTracker : public velto::platform::RubberBandTracker {
 public:
  explicit CSpotDifferenceTracker(QRect spot) : spot_(spot) {}

  bool Inside() const { return inside_; }

 protected:
  void onChangedRect(QPoint previousPointer) override;

 private:
  QRect spot_;
  bool inside_ = false;
};
