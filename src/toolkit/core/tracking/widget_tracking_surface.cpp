/*
 * Turns the application's mouse and key events into calls on a rubber band tracker. While tracking
 * runs, an event filter on qApp first checks whether the grab was lost, then passes mouse and key
 * events to the tracker, whose answer decides whether the event is eaten. beginTracking sets up
 * the tracker, the grab and the filter; endTracking undoes them. When tracking ends in a cancel
 * with the left button still down, a second filter that deletes itself stays behind.
 */
#include "toolkit/core/tracking/widget_tracking_surface.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

bool IsMouseButtonEvent(QEvent::Type type) {
  return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
         type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
}

// Eats the mouse events of a press whose tracking was cancelled, up to its release, and then goes.
class PressSwallower : public QObject {
 public:
  PressSwallower() { qApp->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Qt hands a mouse event to the native window object as well as to the widget, so just the
    // widget's delivery counts. Once done_ is set, events pass untouched until the deferred
    // deletion happens.
    if (done_ || !watched->isWidgetType() || !IsMouseButtonEvent(event->type())) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const bool leftRelease = event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton;
    // The release ends the press and is eaten too. A new press, or a move without the button, means the release
    // was lost: that event is the user's.
    if (leftRelease || !(mouse->buttons() & Qt::LeftButton) ||
        (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)) {
      done_ = true;
      // Deletion is deferred because this runs inside the object's own filter call.
      deleteLater();
      return leftRelease;
    }
    return true;
  }

 private:
  bool done_ = false;
};

}  // namespace

WidgetTrackingSurface::WidgetTrackingSurface(QWidget* widget) : widget_(widget) {}

WidgetTrackingSurface::~WidgetTrackingSurface() { endTracking(); }

bool WidgetTrackingSurface::beginTracking(velto::platform::RubberBandTracker& tracker) {
  if (widget_ == nullptr || !widget_->isVisible() || qApp == nullptr) return false;
  tracker_ = &tracker;
  lastKey_ = nullptr;
  // Tracking starts from a left press.
  leftDown_ = true;
  // A grab the widget already holds is left alone: captured_ stays false, so endTracking does not
  // release it.
  if (!hasPointer()) {
    capturePointer();
    captured_ = true;
  }
  qApp->installEventFilter(this);
  return true;
}

void WidgetTrackingSurface::endTracking() {
  if (tracker_ == nullptr) return;
  // The outcome is read before tracker_ is cleared. Clearing it and removing the filter before the
  // release keeps events raised by releasePointer away from the tracker.
  const bool cancelled = tracker_->outcome() != velto::platform::RubberBandTracker::Outcome::kReleased;
  tracker_ = nullptr;
  qApp->removeEventFilter(this);
  if (captured_ && widget_ != nullptr) releasePointer();
  captured_ = false;
  if (cancelled && leftDown_) new PressSwallower;
}

bool WidgetTrackingSurface::eventFilter(QObject* watched, QEvent* event) {
  if (tracker_ == nullptr) return false;
  if (grabWasLost(watched, event)) {
    tracker_->grabLost();
    return false;
  }
  if (watched->isWidgetType() && IsMouseButtonEvent(event->type())) return filterMouse(event);
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      return filterKey(event);
    case QEvent::ShortcutOverride:
      // Accepted, the key goes on as a key press to us rather than triggering a shortcut.
      event->accept();
      return true;
    // A context menu would open a popup, which grabWasLost takes as a lost grab.
    case QEvent::ContextMenu:
      return true;
    default:
      return false;
  }
}

bool WidgetTrackingSurface::filterMouse(QEvent* event) {
  const auto* mouse = static_cast<QMouseEvent*>(event);
  // The event may be meant for another widget, so its local position is useless here; the global
  // one is converted instead.
  const QPoint position = toClient(mouse->globalPosition().toPoint());
  const Qt::KeyboardModifiers modifiers = mouse->modifiers();
  // Updated before the tracker is called, so an endTracking made during that call sees the state
  // after this event. On a left release buttons() no longer holds the left button, and no
  // swallower is needed.
  leftDown_ = mouse->buttons().testFlag(Qt::LeftButton);
  switch (event->type()) {
    case QEvent::MouseMove:
      return tracker_->pointerMoved(position, mouse->buttons(), modifiers);
    case QEvent::MouseButtonRelease:
      return tracker_->buttonReleased(position, mouse->button(), modifiers);
    default:
      return tracker_->buttonPressed(position, mouse->button(), modifiers);
  }
}

bool WidgetTrackingSurface::filterKey(QEvent* event) {
  if (event == lastKey_) return true;
  lastKey_ = event;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (event->type() == QEvent::KeyPress) return tracker_->keyPressed(key->key(), key->modifiers());
  return tracker_->keyReleased(key->key(), key->modifiers());
}

bool WidgetTrackingSurface::grabWasLost(QObject* watched, QEvent* event) const {
  if (widget_ == nullptr) return true;
  QWidget* grabber = QWidget::mouseGrabber();
  // No grabber at all is not a loss, since a subclass may hold the pointer by its own means.
  if (grabber != nullptr && grabber != widget_) return true;
  if (QApplication::activePopupWidget() != nullptr) return true;
  switch (event->type()) {
    case QEvent::UngrabMouse:
      return watched == widget_;
    case QEvent::Hide:
      return watched == widget_ || watched == widget_->window();
    case QEvent::WindowDeactivate:
      return watched == widget_->window();
    default:
      return false;
  }
}

void WidgetTrackingSurface::capturePointer() { widget_->grabMouse(); }

void WidgetTrackingSurface::releasePointer() { widget_->releaseMouse(); }

bool WidgetTrackingSurface::hasPointer() const { return QWidget::mouseGrabber() == widget_; }

QPoint WidgetTrackingSurface::toClient(QPoint global) const {
  return widget_ != nullptr ? widget_->mapFromGlobal(global) : global;
}
