#pragma once

#include <QPoint>
#include <QRect>
#include <Qt>

class QEventLoop;

namespace velto::platform {

class RubberBandTracker;

// The window that a rubber band is tracked in. It takes the pointer for the tracker, hands the tracker the input
// that arrives while the tracking runs (and keeps it from the window's own handlers), and gives the pointer back.
// The window layer implements it over its widgets; the tracker itself needs nothing but Qt Core.
class TrackingSurface {
 public:
  virtual ~TrackingSurface() = default;
  // Takes the pointer and starts handing input to the tracker; false when the pointer cannot be taken.
  virtual bool beginTracking(RubberBandTracker& tracker) = 0;
  // Stops handing input to the tracker and lets the pointer go.
  virtual void endTracking() = 0;
};

// A rubber band from the pressed point to the pointer, tracked in a loop of its own until the left button goes up.
// Escape, the right button and a lost grab (the surface loses the pointer, or a move arrives with the left button no
// longer down) cancel it; the release that ends it is swallowed, so the window never sees it. Subclasses follow the
// band through onChangedRect and read the result afterwards; they draw nothing here, since feedback is state that
// the window paints.
//
// One tracking runs at a time in the process: a second one asked for while one runs is refused. GUI thread only.
class RubberBandTracker {
 public:
  enum class Outcome { kNone, kReleased, kCancelled };

  RubberBandTracker() = default;
  virtual ~RubberBandTracker();
  RubberBandTracker(const RubberBandTracker&) = delete;
  RubberBandTracker& operator=(const RubberBandTracker&) = delete;

  // Tracks from start (client pixels of the surface) until the release or a cancel. True when the band was released
  // away from where it started; false when it was cancelled, released at its start, or could not start (another
  // tracking runs, or the surface could not take the pointer).
  bool trackRubberBand(TrackingSurface& surface, QPoint start);
  // Ends a running tracking as cancelled: for owners whose window or document goes away under it.
  void cancel();

  static bool isTracking() { return active_ != nullptr; }

  Outcome outcome() const { return outcome_; }
  bool cancelled() const { return outcome_ == Outcome::kCancelled; }
  // The pressed point and the band's moving corner; after a cancel the corner is back at the start.
  QPoint start() const { return start_; }
  QPoint pointer() const { return pointer_; }
  // The band with its edges in order, right and bottom exclusive.
  QRect normalizedRect() const;
  // The keys held at the last input.
  Qt::KeyboardModifiers modifiers() const { return modifiers_; }

  // Input from the surface while the tracking runs; each answers whether the event was the tracker's (the surface
  // then keeps it from the window).
  bool pointerMoved(QPoint position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
  bool buttonPressed(QPoint position, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
  bool buttonReleased(QPoint position, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
  bool keyPressed(int key, Qt::KeyboardModifiers modifiers);
  bool keyReleased(int key, Qt::KeyboardModifiers modifiers);
  void grabLost() { cancel(); }

 protected:
  // After every move of the corner and once at the release, with the corner before the change. The pointer is the
  // band's corner: pointer().
  virtual void onChangedRect(QPoint previousPointer) { (void)previousPointer; }
  // Once, after the loop ended for any reason, before trackRubberBand returns.
  virtual void onTrackingEnded() {}

 private:
  void finish(Outcome outcome);

  static RubberBandTracker* active_;

  QEventLoop* loop_ = nullptr;
  Outcome outcome_ = Outcome::kNone;
  QPoint start_;
  QPoint pointer_;
  Qt::KeyboardModifiers modifiers_;
};

}  // namespace velto::platform
