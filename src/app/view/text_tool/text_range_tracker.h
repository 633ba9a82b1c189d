#pragma once

#include <functional>

#include "app/view/text_tool/text_place.h"
#include "app/view/trackers/book_tracker.h"

// Selects the book's text from an anchor to the place under the pointer while the left button is down: the text
// selection tool, the markup tools and the text modes of the crop tool share it. Bounds keep the end within a range
// (a markup stays on one page). The selection goes into the book at every step; the caret at the end is the
// owner's to paint, told through the callback.
class CTextRangeSelectTracker : public BookTracker {
 public:
  // anchor: where the selection starts, or no place to start at the place first hit. firstLine: the selection
  // stops at the end of its first line, as the crop tool's run pick needs. pressed: client pixels.
  CTextRangeSelectTracker(PageWindow& window, CPDFBook* book, TextPlace anchor, bool firstLine, QPoint pressed,
                          std::function<void(const CTextRangeSelectTracker&)> changed = {});

  // A bound's page (above 0) limits the end's page; its word (0 or more) limits the place on that page.
  void setLowerBound(const TextPlace& bound) { lower_ = bound; }
  void setUpperBound(const TextPlace& bound) { upper_ = bound; }

  const TextPlace& anchor() const { return anchor_; }
  const TextPlace& end() const { return end_; }
  const CaretBox& caretLine() const { return caret_; }
  bool firstLine() const { return firstLine_; }

 protected:
  void followPointer(QPoint previous) override;

 private:
  // The page under the point, kept within the bounds' pages, and the point in that page's space.
  int boundedPage(QPoint point, QPointF& pagePoint) const;
  // Keeps the place within the bounds of its page, with its caret line.
  void clampToBounds(TextPlace& place, CaretBox& caret) const;
  void select();

  TextPlace anchor_;
  TextPlace end_;
  TextPlace lower_;
  TextPlace upper_;
  CaretBox caret_;
  bool firstLine_;
  std::function<void(const CTextRangeSelectTracker&)> changed_;
};
