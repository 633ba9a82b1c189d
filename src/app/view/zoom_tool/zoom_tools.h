#pragma once

#include <QPoint>
#include <QRect>
#include <memory>
#include <optional>

#include "app/view/tool/tool_base.h"

class BookTracker;

// The zoom-in tool: a click zooms in by a fifth around the point, a dragged rectangle zooms so that it fills the
// window. The tool only asks: the request goes to the page window as the zoom notification with the page point to
// centre, and the window applies and clamps it.
class CToolZoomIn : public CToolBase {
 public:
  static constexpr int kCommandId = 32826;
  // A band that stays within this many pixels on both axes is a click at its centre.
  static constexpr int kMinimumBand = 8;

  CToolZoomIn(CPDFBook* book, PageWindow* owner, int commandId = kCommandId);
  static std::unique_ptr<CToolBase> create(CPDFBook* book, PageWindow& window);

  bool OnLButtonDown(const ViewMouse& mouse) override;
  bool OnLButtonUp(const ViewMouse& mouse) override { return (void)mouse, true; }
  bool OnMouseMove(const ViewMouse& mouse) override { return (void)mouse, true; }
  bool OnLButtonDblClk(const ViewMouse& mouse) override { return (void)mouse, true; }
  // The band while it is dragged.
  void Draw(QPainter& painter) override;

 protected:
  // Asks the window for the zoom with the page point under the client point in the centre; nothing without an
  // open book.
  void requestZoom(int zoomPercent, QPoint point) const;

 private:
  void zoomToRect(const QRect& rect) const;

  std::optional<QRect> band_;
};

// The zoom-out tool: a click zooms out by a fifth around the point.
class CToolZoomOut : public CToolZoomIn {
 public:
  static constexpr int kCommandId = 32827;

  CToolZoomOut(CPDFBook* book, PageWindow* owner);
  static std::unique_ptr<CToolBase> create(CPDFBook* book, PageWindow& window);

  bool OnLButtonDown(const ViewMouse& mouse) override;
};
