#pragma once

#include "app/view/layer/layer_base.h"

class CVeltoAnnotation;

// The tap-to-reveal layer, "TAPREVEAL": a click shows or hides an object of an interactive book, alone, as one of
// an exclusive group (revealing one hides the others) or of a group that changes in unison. An object's state is
// its opacity in the document (1 shown, 0 hidden), so it is saved with the annotations; the objects are drawn with
// the page's annotations and the layer draws nothing. Resetting exercises (code 19) brings every object of a page,
// or of the book, back to its initial state. GUI thread only.
class CLayerTapReveal : public CLayerBase {
 public:
  static constexpr const char* kName = "TAPREVEAL";

  CLayerTapReveal(CPDFBook* book, PageWindow* owner);

  bool OnLButtonDown(const ViewMouse& mouse) override;
  bool OnMouseMove(const ViewMouse& mouse) override;
  bool OnBookNotify(BookNotification code, const NotifyArg& arg) override;

  // Flips the object (and its group); true.
  bool ToggleObject(const CVeltoAnnotation& object);
  // The number of objects whose opacity was written.
  int ResetPage(int page);
  int ResetAll();

 private:
  bool BookOpen() const;
  // The topmost enabled object under the window point; null when none.
  CVeltoAnnotation* ObjectAt(QPoint point) const;
  // The toggle object of the page with that object number; null when none.
  CVeltoAnnotation* ToggleObjectOf(int page, int objectNumber) const;
  void MarkModified();
};
