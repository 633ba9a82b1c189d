#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <functional>

#include "book/core/notify/book_notification.h"

// Work that a worker hands to the GUI thread with a posted notification, so that the book's state changes there in
// the order of the notifications while the worker goes on. A window that receives a posted argument holding one runs
// it first, on its own thread, and drops the notification when it answers false (the work was cancelled meanwhile).
struct GuiStep {
  std::function<bool()> run;
};

// What a book needs of the window that shows it. The page window implements it; the book never sees a widget.
// send, post and invalidate may be called from any thread: send returns the window's answer once the window has
// handled the code, post queues it and returns at once, and invalidate queues a repaint (render workers call it when
// their image arrives). The other calls are made on the GUI thread only.
class BookWindow {
 public:
  virtual ~BookWindow() = default;

  virtual std::int64_t send(BookNotification code, const NotifyArg& arg) = 0;
  // False when the notification could not be queued.
  virtual bool post(BookNotification code, NotifyArg arg) = 0;
  // Repaints the whole window soon, without erasing it first; returns at once.
  virtual void invalidate() = 0;
  // Repaints a part of the window, in client pixels, without erasing it first; returns at once.
  virtual void invalidateRect(const QRect& rect) {
    (void)rect;
    invalidate();
  }
  // Queues a command for the frame that holds the window (the find bar's, for one); false when there is none.
  virtual bool postFrameCommand(int command) {
    (void)command;
    return false;
  }
  // The size of the area the pages are painted into, in device pixels.
  virtual QSize clientSize() const = 0;
  // The window's scroll position in layout pixels.
  virtual QPoint scrollPosition() const = 0;
  // The scroll bars the window shows now, and the thickness of a vertical bar (width) and a horizontal bar
  // (height): the zoom fits measure the client area as if no bar were shown.
  virtual bool showsVerticalScrollBar() const { return false; }
  virtual bool showsHorizontalScrollBar() const { return false; }
  virtual QSize scrollBarExtent() const { return {0, 0}; }
  // A repeating timer that the window runs for the book, ticking into the book's handler for the id (see
  // book_timer); starting a running id restarts it. False when the window runs no timers: the book then does the
  // work at once.
  virtual bool startTimer(int /*id*/, int /*milliseconds*/) { return false; }
  virtual void stopTimer(int /*id*/) {}
};

// The timers a book asks its window for. On each tick the window calls the book's handler of that id.
namespace book_timer {
// BookPageTurn::OnTimer: one step of the page-turn animation.
inline constexpr int kPageTurn = 1;
}  // namespace book_timer
