#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <cstdlib>

#include "platform/tracker/rubber_band_tracker.h"

class CPDFBook;
class PageWindow;

// A rubber band tracked over a book's page window. The document may close while the tracking runs (a script, a
// posted open request): the tracking then ends as cancelled and the subclass is not asked to follow the pointer
// over a document that is gone.
class BookTracker : public velto::platform::RubberBandTracker {
 public:
  BookTracker(PageWindow& window, CPDFBook* book);

  // Tracks in the window from the point (client pixels); what the rubber band's loop answers.
  bool track(QPoint start);

  PageWindow& window() const { return window_; }
  CPDFBook* book() const { return book_; }
  bool bookOpen() const;

 protected:
  // The pointer moved, or the button went up (pointer() is where); the document is open.
  virtual void followPointer(QPoint previous) = 0;
  void onChangedRect(QPoint previous) final;

 private:
  PageWindow& window_;
  // The widget the window paints into, which goes with the window.
  QPointer<QWidget> widget_;
  CPDFBook* book_;
};

// A drag starts once the pointer has left the reference by more than threshold pixels on either axis.
inline bool BeyondThreshold(QPoint pointer, QPoint reference, int threshold) {
  const QPoint d = pointer - reference;
  return std::abs(d.x()) > threshold || std::abs(d.y()) > threshold;
}
