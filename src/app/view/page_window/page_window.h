#pragma once

#include <QCursor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>
#include <vector>

#include "book/core/notify/book_notification.h"

class CLayerBase;
class CPDFBook;
class QImage;
class QWidget;

// What a layer or a tool may ask of the page window that owns it. Layers and tools see only this: never the view,
// the frame or the shell, so the same layer serves the main view and the full-screen window.
//
// Client points and sizes are device pixels (a page is drawn one device pixel per image pixel, so it stays sharp on
// a high-density screen); the window converts the toolkit's logical points before it hands them on. GUI thread only.
class PageWindow {
 public:
  virtual ~PageWindow() = default;

  // The widget the pages are painted into: the parent of in-place editors and pop-ups.
  virtual QWidget* widget() = 0;
  virtual CPDFBook* book() const = 0;
  // The first of the window's layers with that name, compared without regard to case; null when it has none. A
  // tool finds the layer it works with this way, since it cannot know which window builds it.
  virtual CLayerBase* findLayer(const QString& name) const = 0;

  //----- Geometry
  virtual QSize clientSize() const = 0;
  // The scroll position, in layout pixels.
  virtual QPoint scrollPosition() const = 0;
  // Device pixels per logical pixel of the toolkit.
  virtual qreal pixelRatio() const = 0;
  // A client point in screen coordinates (logical), for menus and tool tips.
  virtual QPoint clientToGlobal(QPoint client) const = 0;
  virtual QPoint globalToClient(QPoint global) const = 0;

  //----- Painting
  // Both queue a repaint and return at once; the rectangle is in client pixels.
  virtual void invalidateAll() = 0;
  virtual void invalidateClient(const QRect& rect) = 0;
  // Shows these areas of a picture of the whole client area as they are, without painting the window again: for
  // small changes drawn over what the last paint showed. A picture of another size shows nothing.
  virtual void presentAreas(const QImage& picture, const std::vector<QRect>& areas) = 0;

  //----- Input
  // Every mouse event goes to this window until the capture is released, also outside it.
  virtual void captureMouse() = 0;
  virtual void releaseMouseCapture() = 0;
  virtual bool hasMouseCapture() const = 0;
  virtual void giveFocus() = 0;
  // The cursor shown now, until the window chooses its own again on the next mouse move.
  virtual void showCursor(const QCursor& cursor) = 0;

  //----- Timers: each tick of an id is offered to the layers' OnTimer before the window's own timers
  // Starting a running id restarts it.
  virtual void startWindowTimer(int id, int milliseconds) = 0;
  virtual void stopWindowTimer(int id) = 0;

  //----- Tool tips
  // Shows the text at a client point now; an empty text hides the tip.
  virtual void showToolTip(QPoint client, const QString& text) = 0;

  //----- Commands and notifications to the window itself
  // Queues a command for this window's command routing (a layer returns to the hand tool by posting it).
  virtual void postCommand(int command) = 0;
  // Runs a command through the window's command routing now; whether a receiver took it.
  virtual bool sendCommand(int command) = 0;
  // The window's own handling of a book notification, at once or queued.
  virtual std::int64_t sendNotify(BookNotification code, const NotifyArg& arg = {}) = 0;
  virtual void postNotify(BookNotification code, NotifyArg arg = {}) = 0;
};
