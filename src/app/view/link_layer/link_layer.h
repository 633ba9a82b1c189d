#pragma once

#include "app/view/layer/layer_base.h"

class Annot;
class CLinkTracker;
class LinkAction;

// The page window's link layer, "LINK": in the hand and painting tools a click on a link follows it, with the
// link's own pressed look while the button is down (a release away from the link, Escape or the right button
// follow nothing); the annotations under the mouse run their enter, exit, down and up actions; and a web link shows
// its address as a tool tip.
class CLayerLink : public CLayerBase {
 public:
  static constexpr const char* kName = "LINK";
  // The tools whose clicks follow links.
  static constexpr int kHandTool = 32842;
  static constexpr int kLinkEditTool = 33445;
  static constexpr int kPaintTool = 39910;
  // A tool tip stays while the pointer stays this close to where it appeared.
  static constexpr int kToolTipReach = 50;

  CLayerLink(CPDFBook* book, PageWindow* owner);
  ~CLayerLink() override;

  void Attach(CPDFBook* book, PageWindow* owner) override;
  void OnDestroy(bool final) override;
  void Draw(QPainter& painter) override;
  bool OnLButtonDown(const ViewMouse& mouse) override;
  bool OnLButtonUp(const ViewMouse& mouse) override;
  bool OnMouseMove(const ViewMouse& mouse) override;
  bool OnRButtonDown(const ViewMouse& mouse) override;
  bool OnBookNotify(BookNotification code, const NotifyArg& arg) override;
  int OnToolHitTest(QPoint point, ToolTipInfo& info) override;

  // The annotation under the mouse whose enter action ran, by object number; 0 for none.
  int hoverAnnotation() const { return hoverAnnot_; }

 private:
  bool bookOpen() const;
  int currentTool() const;
  // Runs the annotation's action for the trigger ("D", "U", "E", "X"), when it has one.
  void runAnnotationAction(Annot* annot, const char* trigger) const;
  // Presses the link under the point and follows it when the button goes up over it.
  bool pressLink(const ViewMouse& mouse);

  int hoverAnnot_ = 0;
  int hoverPage_ = 0;
  // The press being tracked, whose look this layer paints.
  CLinkTracker* pressed_ = nullptr;
};
