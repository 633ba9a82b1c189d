/*
 * Paints the editor in layers: PaintContents lays down the background, then the picture with its
 * floating content and the pixel grid, then the frame with its handles, and last the rubber band.
 * The picture and the grid are drawn with the painter moved to the image origin, the frame and the
 * band in content coordinates that already include it. DrawRubberBand stands apart: the mouse code
 * calls it to work out the band that a later paint shows.
 */
#include <QBitmap>
#include <QPainter>
#include <algorithm>

#include "toolkit/core/theme/colour/system_colours.h"
#include "toolkit/core/theme/colour/theme_colours.h"
#include "toolkit/core/theme/draw/bitmap_functions.h"
#include "toolkit/core/theme/draw/draw_functions.h"
#include "toolkit/core/theme/draw/screen_functions.h"
#include "toolkit/core/theme/holder/paint_manager_holder.h"
#include "toolkit/core/theme/paint_manager/paint_manager.h"
#include "toolkit/grids/image_edit/image_edit_tools.h"
#include "toolkit/grids/image_edit/image_edit_wnd.h"

// Painting of the image editor: the zoomed picture, its floating selection, the pixel grid, the frames with their
// handles and the rubber band, all drawn from the editor's state in each paint.
namespace velto::toolkit {

namespace {

// 8 x 8 one-bit patterns, one byte a row.
QBrush patternBrush(const QColor& colour, const unsigned char (&rows)[8]) {
  // Format_Mono reads the high bit of a byte as the leftmost pixel. Clear bits paint nothing, so
  // what lies beneath shows between the set ones.
  return QBrush(colour, QBitmap::fromData(QSize(8, 8), rows, QImage::Format_Mono));
}

constexpr unsigned char kCheckered[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
constexpr unsigned char kDiagonal[8] = {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88};
constexpr unsigned char kSparseDots[8] = {0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00, 0x88};

// Inverts the pattern's set pixels inside the area.
void invertWithPattern(QPainter& dc, const QRegion& area, const unsigned char (&rows)[8]) {
  // White combined by exclusive or flips each colour bit, which keeps the pattern visible on light
  // and dark pictures alike. The clip is intersected, so a limit set by the caller still holds.
  dc.save();
  dc.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  dc.setClipRegion(area, Qt::IntersectClip);
  dc.fillRect(area.boundingRect(), patternBrush(Qt::white, rows));
  dc.restore();
}

QColor themeColour(int index, const QWidget* owner) { return g_PaintManager()->GetColor(index, owner); }

}  // namespace

// Draws nothing, so the background laid down by PaintContents shows wherever the picture has its
// key colour.
void CExtImageEditWnd::PaintTransparentBackground(QPainter&) {}

void CExtImageEditWnd::paintImage(QPainter& dc, const QRect& visible) {
  const ImageEditData& s = currentState();
  // Only the visible part is stretched, so a deep zoom costs no more than a shallow one.
  const QRect seenPixels(QPoint(visible.left() / zoom_, visible.top() / zoom_),
                         QPoint(visible.right() / zoom_, visible.bottom() / zoom_));
  // Cuts off what the margin or a small picture adds to the view. At zoom 4 a visible span of 10
  // to 29 covers pixels 2 to 7, drawn at 8 to 31; the clip trims the excess.
  const QRect part = seenPixels.intersected(QRect(0, 0, s.width, s.height));
  if (!part.isEmpty()) {
    const QRect target(part.topLeft() * zoom_, part.size() * zoom_);
    if (s.transparent != kNoColor)
      stat_TransparentBltEmulation(dc, target, s.image, part, fromColorRef(s.transparent));
    else
      dc.drawImage(target, s.image, part);
  }
  // Does not apply during a resize, where the floating bit is off and the content is already part
  // of the image.
  if (s.hasFloatingContent()) {
    const QImage floating =
        s.floating.size() == s.selectionRect.size() ? s.floating : s.floating.scaled(s.selectionRect.size());
    const QRect seen = seenPixels.intersected(s.selectionRect);
    if (!seen.isEmpty()) {
      // Source coordinates count from the selection's corner: with the selection at x 10 and the
      // first visible pixel at 15, drawing starts at column 5 of the content.
      const QRect from = seen.translated(-s.selectionRect.topLeft());
      const QRect to(seen.topLeft() * zoom_, seen.size() * zoom_);
      if (floatingTransparent_ != kNoColor)
        stat_TransparentBltEmulation(dc, to, floating, from, fromColorRef(floatingTransparent_));
      else
        dc.drawImage(to, floating, from);
    }
  }
}

void CExtImageEditWnd::PaintContents(QPainter& dc) {
  const QRect client = scrollClient();
  const QRect visible(GetScrollPosition() + client.topLeft(), client.size());
  auto& theme = g_PaintManager();
  bool painted = false;
  if (theme->IsBackgroundGradientLook(this)) {
    dc.save();
    stat_ClipOutChildWindows(dc, this, stat_IsChildPaintedOver);
    painted = theme->DrawDockerBackground(dc, this);
    dc.restore();
  }
  // The plain face colour fills in when the theme has no gradient look or its background drawing
  // reports that it painted nothing.
  if (!painted) dc.fillRect(visible, themeColour(element_color::kFace, this));

  const ImageEditData& s = currentState();
  if (!s.isEmpty()) {
    const QPoint origin = imageOrigin();
    dc.save();
    dc.translate(origin);
    // The extra pixel lets in the grid's closing lines, which lie at width and height times the
    // zoom, just past the picture.
    dc.setClipRect(QRect(0, 0, s.width * zoom_ + 1, s.height * zoom_ + 1), Qt::IntersectClip);
    if (s.transparent != kNoColor) PaintTransparentBackground(dc);
    paintImage(dc, visible.translated(-origin));
    PaintPixelGrid(dc);
    dc.restore();
  }
  // While a new selection is being dragged, the rubber band takes the place of the frame. A zoom
  // band leaves the frame in view.
  const bool bandDragged = strokeActive_ && draggedTool_ == image_edit::kToolSelect;
  if (!bandDragged) PaintFrame(dc, s.selectionRect);
  paintRubberBand(dc);
}

void CExtImageEditWnd::PaintPixelGrid(QPainter& dc) {
  if (!(style_ & kPixelGrid) || zoom_ < 4) return;
  const ImageEditData& s = currentState();
  const QRect clip = dc.clipBoundingRect().toAlignedRect();
  const int width = s.width * zoom_, height = s.height * zoom_;
  const QRect area =
      QRect(0, 0, width + 1, height + 1).intersected(clip.isNull() ? QRect(0, 0, width + 1, height + 1) : clip);
  // A dotted cosmetic pen puts every second pixel of a line, as the checkered pattern does, in one batch of lines.
  QPen pen(Qt::black, 0);
  if (!(style_ & kSolidGrid)) pen.setDashPattern({1.0, 1.0});
  QVector<QLine> lines;
  // Only lines near the clip are collected. At zoom 8 a clip from 200 to 399 in a picture 100 wide
  // gives columns 25 to 50, not 0 to 100.
  const int firstColumn = std::max(0, area.left() / zoom_), lastColumn = std::min(s.width, area.right() / zoom_ + 1);
  for (int i = firstColumn; i <= lastColumn; ++i) lines.append(QLine(i * zoom_, area.top(), i * zoom_, area.bottom()));
  const int firstRow = std::max(0, area.top() / zoom_), lastRow = std::min(s.height, area.bottom() / zoom_ + 1);
  for (int j = firstRow; j <= lastRow; ++j) lines.append(QLine(area.left(), j * zoom_, area.right(), j * zoom_));
  dc.save();
  // Smoothing would spread a one-pixel line over two pixels and blur the dots.
  dc.setRenderHint(QPainter::Antialiasing, false);
  dc.setPen(pen);
  dc.drawLines(lines);
  dc.restore();
}

void CExtImageEditWnd::PaintFrame(QPainter& dc, const QRect& rect) {
  // An empty rectangle asks for the frame round the whole picture, which needs both the margin and
  // the frame style.
  const bool imageMode = rect.isEmpty();
  if (imageMode && (style_ & (kMargin | kFrame)) != (kMargin | kFrame)) return;
  const ImageEditData& s = currentState();
  if (imageMode && s.isEmpty()) return;
  const QRect frame = contentRect(imageMode ? QRect(0, 0, s.width, s.height) : rect);
  if (imageMode && (style_ & kDoubleBorder)) {
    draw3dRect(dc, frame.adjusted(-4, -4, 3, 3), themeColour(sys_color::kBtnHighlight, this),
               themeColour(sys_color::kBtnShadow, this));
    draw3dRect(dc, frame.adjusted(-5, -5, 4, 4), themeColour(sys_color::kBtnFace, this),
               themeColour(sys_color::k3dDkShadow, this));
    return;
  }
  const QSize hs = GetHandleSize();
  // A ring one handle wide just outside the frame, so the pattern leaves the picture's own pixels
  // alone and the handles sit within the ring.
  const QRegion band = QRegion(frame.adjusted(-hs.width(), -hs.height(), hs.width(), hs.height())) - QRegion(frame);
  invertWithPattern(dc, band, imageMode ? kDiagonal : kCheckered);
  const auto handles = CalcHandleRects(frame);
  const bool resizable = (style_ & kResizable) && !readOnly();
  for (std::size_t i = 0; i < handles.size(); ++i) {
    // For the picture these are the same three handles that HitTestHandles accepts; the others are
    // drawn hollow.
    const bool active = !imageMode || (resizable && i >= 3 && i <= 5);
    if (active) {
      dc.fillRect(handles[i], themeColour(sys_color::kHighlight, this));
    } else {
      dc.fillRect(handles[i], themeColour(sys_color::kWindow, this));
      drawRing(dc, handles[i], themeColour(sys_color::k3dDkShadow, this));
    }
  }
}

void CExtImageEditWnd::DrawRubberBand() {
  // EndTracking empties the list of points, so without a stroke there is no band to work out.
  if (strokePoints_.size() < 2) return;
  // Normalized because the pointer may lie left of or above the starting point.
  rubberBand_ = QRect(strokePoints_.front(), strokePoints_.back()).normalized();
  update();
  OnSelectionChanged(rubberBand_, true);
}

void CExtImageEditWnd::paintRubberBand(QPainter& dc) {
  if (!strokeActive_ || (draggedTool_ != image_edit::kToolSelect && draggedTool_ != image_edit::kToolZoom)) return;
  const QRect client = scrollClient();
  const QRect visible(GetScrollPosition() + client.topLeft(), client.size());
  const QRect band = contentRect(rubberBand_).intersected(visible);
  if (!band.isEmpty()) invertWithPattern(dc, QRegion(band), kSparseDots);
}

}  // namespace velto::toolkit
