#pragma once

#include <QPoint>
#include <QRgb>
#include <memory>
#include <optional>

#include "app/shell/paint_palette/paint_palette_client.h"
#include "app/view/commands/view_commands.h"
#include "app/view/paint_layer/paint_stroke.h"
#include "app/view/paint_layer/widget_coloring.h"
#include "app/view/tool/tool_base.h"

class CLayerPaint;

// The painting tool: while the left button is down the pointer paints a stroke over the pages, and on release the
// stroke goes into the pictures of every page it crossed, kept by the paint layer's store. A press where the book
// offers something else (a link, a page corner, a bookmark tag) is left to the layers and the book. The palette
// sets its colour and width.
//
// Made for a colouring quiz widget, the tool paints into that widget's picture alone: presses beside the widget go
// to the quiz widget (its colour and width fields), and the picture becomes the widget's icon when the tool goes.
class CToolPainting : public CToolBase, public PaintPaletteTool {
 public:
  static constexpr int kCommandId = view_command::kPaintTool;
  // Every stroke is this opaque (of 255), so the page shows through.
  static constexpr int kStrokeAlpha = 192;
  static constexpr QRgb kColorWithoutStore = 0xFFFF0000;
  static constexpr float kWidthWithoutStore = 21;

  // layer: the paint layer that made the tool, which outlives it. widget: the object number of the colouring
  // widget to colour, 0 to paint over the pages.
  CToolPainting(CPDFBook* book, PageWindow* owner, CLayerPaint* layer, int widget = 0);
  ~CToolPainting() override;

  void Activate() override;
  void Deactivate() override;
  bool OnLButtonDown(const ViewMouse& mouse) override;
  bool OnLButtonUp(const ViewMouse& mouse) override;
  bool OnMouseMove(const ViewMouse& mouse) override;
  // Leaving the coloured widget's page ends the colouring; its colour and width fields set the pen.
  bool OnBookNotify(BookNotification code, const NotifyArg& arg) override;
  // The coloured widget's picture and the stroke being painted, above the pages and the layers.
  void Draw(QPainter& painter) override;

  // PaintPaletteTool
  void SetPenColor(QRgb argb) override { penColor_ = argb; }
  void SetPenWidth(float width) override { penWidth_ = width; }
  void EraseVisiblePages() override;

  QRgb PenColor() const { return penColor_; }
  float PenWidth() const { return penWidth_; }
  bool IsPainting() const { return stroke_.has_value(); }
  // The colouring of a quiz widget, null when painting over the pages.
  const WidgetColoring* Coloring() const { return coloring_ ? &*coloring_ : nullptr; }

 private:
  bool bookOpen() const;
  // The cursor the book chose for what lies under the pointer, else the cross.
  void followBookCursor();
  // The stroke lands in the picture of every shown page it crosses.
  void paintIntoPages(const PaintStroke& stroke);
  void endStroke();
  // A press beside the coloured widget goes to the quiz widget, which picks its colour and width fields.
  void pressBesideWidget(QPoint point);

  CLayerPaint* layer_;
  QRgb penColor_ = kColorWithoutStore;
  float penWidth_ = kWidthWithoutStore;
  QPoint lastPoint_;
  std::optional<PaintStroke> stroke_;
  std::optional<WidgetColoring> coloring_;
};
