#pragma once

#include <QString>

class CSorvikView;
class QKeyEvent;
class QWidget;

// The main view's full-screen presentation, as the view sees it: the view runs the steps of entering and leaving and
// keeps its book's state, while this shows the book in a window of its own over the view's screen. The program
// hands one to the view; without one Full Screen does nothing. GUI thread only.
class FullScreenMode {
 public:
  virtual ~FullScreenMode() = default;

  // Makes the full-screen window over the view's screen with the view's book and painting store, with the
  // skin's layout string, its edge buttons and its title. False when it could not be made: nothing is shown then.
  [[nodiscard]] virtual bool Enter(CSorvikView& view, const QString& layout) = 0;
  // Closes the full-screen window if there is one; the view takes its book back afterwards.
  virtual void Leave() = 0;
  virtual bool IsOn() const = 0;
  // The view's slide show, already stopped there, goes on in the full-screen window.
  virtual void TakeSlideShow() = 0;
  // The view's keys are offered to the full-screen frame first; true when it took the key.
  virtual bool PreTranslateKey(QKeyEvent& event) = 0;
  // The view was given a book while full screen is on: the full-screen window shows it.
  virtual void BookAttached() = 0;
  // The auto-play box over the view, made when none is open; null when it could not be made. The box lives as a
  // child of the view and may close by itself.
  virtual QWidget* OpenAutoPlayBox(CSorvikView& view) = 0;
};
