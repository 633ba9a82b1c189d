#pragma once

#include <functional>

#include "app/view/trackers/book_tracker.h"
#include "app/view/trackers/edge_rect.h"
#include "app/view/trackers/scale_geometry.h"

// Resizes one annotation or link by one of its eight handles. It starts once the pointer has left the handle's
// point by more than a pixel; then the owner draws its frame at currentRect() (inverted while an edge lies across
// its opposite), asked to repaint through the callback. Shift keeps a corner drag's aspect, Ctrl grows the frame
// about its centre. What the owner stores is result(), normalised; a cancelled resize reports none.
class CScaleTracker : public BookTracker {
 public:
  static constexpr int kStartThreshold = 1;

  // initial: the frame in window pixels, normalised by the owner.
  CScaleTracker(PageWindow& window, CPDFBook* book, ResizeHandle handle, const EdgeRect& initial,
                std::function<void()> feedbackChanged);

  bool started() const { return started_; }
  ResizeHandle handle() const { return handle_; }
  const EdgeRect& initialRect() const { return initial_; }
  const EdgeRect& currentRect() const { return current_; }
  QRect result() const { return current_.toRect(); }
  QPoint anchor() const { return anchor_; }

 protected:
  void followPointer(QPoint previous) override;
  void onTrackingEnded() override;

 private:
  ResizeHandle handle_;
  EdgeRect initial_;
  EdgeRect current_;
  QPoint anchor_;
  bool started_ = false;
  std::function<void()> feedbackChanged_;
};
