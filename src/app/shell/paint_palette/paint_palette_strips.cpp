/*
 * Draws the button pictures as one row of square cells, one cell per button state, so no image
 * files are needed. Strip makes the image and calls a drawing function for each cell; the colour
 * and eraser versions first let DrawEdge paint the frame, then put their own picture over it.
 * Whatever a cell leaves unpainted keeps the see-through colour.
 */
#include "app/shell/paint_palette/paint_palette_strips.h"

#include <QPainter>
#include <functional>

#include "app/shell/buttons/hover_button.h"

namespace paint_palette_strips {

namespace {

// The strip's greys that the button maps to the theme: the shadow and the face.
constexpr QRgb kShadow = 0xFF808080;
constexpr QRgb kFace = 0xFFC0C0C0;

// The values are cell positions in the strip, so their order must match the frame numbers the
// button uses; the palette itself forces frame 2 for the chosen colour.
enum Frame { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3, kSpare = 4 };

QImage Strip(const std::function<void(QPainter&, Frame, const QRect&)>& drawFrame) {
  // RGB32 carries no transparency, so see-through pixels are marked by the fill colour. A swatch
  // of exactly that colour would vanish.
  QImage strip(kFrameSize * velto::app::CHoverButton::kFrameCount, kFrameSize, QImage::Format_RGB32);
  strip.fill(QColor::fromRgb(velto::app::CHoverButton::kTransparent));
  QPainter painter(&strip);
  for (int frame = 0; frame < velto::app::CHoverButton::kFrameCount; ++frame)
    drawFrame(painter, static_cast<Frame>(frame), QRect(frame * kFrameSize, 0, kFrameSize, kFrameSize));
  return strip;
}

// The frame around a button's face: raised under the pointer, sunk while it is the chosen one.
void DrawEdge(QPainter& painter, Frame frame, const QRect& cell) {
  const QRect outer = cell.adjusted(0, 0, -1, -1);
  if (frame == kHover || frame == kPressed) {
    painter.fillRect(cell, QColor::fromRgb(kFace));
    painter.setPen(frame == kPressed ? QColor(Qt::black) : QColor(Qt::white));
    painter.drawLine(outer.topLeft(), outer.topRight());
    painter.drawLine(outer.topLeft(), outer.bottomLeft());
    painter.setPen(frame == kPressed ? QColor(Qt::white) : QColor::fromRgb(kShadow));
    painter.drawLine(outer.bottomLeft(), outer.bottomRight());
    painter.drawLine(outer.topRight(), outer.bottomRight());
  }
}

}  // namespace

QImage ColorStrip(QRgb colour) {
  return Strip([colour](QPainter& painter, Frame frame, const QRect& cell) {
    DrawEdge(painter, frame, cell);
    // In a 22-pixel cell this leaves a 16-pixel swatch, or 14 pixels when pressed, so the swatch
    // seems to sink.
    const int inset = frame == kPressed ? 4 : 3;
    const QRect swatch = cell.adjusted(inset, inset, -inset, -inset);
    QColor fill = QColor::fromRgb(colour);
    // Lightening scales the brightness, so black and white come out unchanged.
    if (frame == kDisabled) fill = fill.lighter(130);
    painter.fillRect(swatch, fill);
    painter.setPen(QColor(Qt::black));
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
  });
}

QImage EraserStrip() {
  return Strip([](QPainter& painter, Frame frame, const QRect& cell) {
    DrawEdge(painter, frame, cell);
    painter.save();
    // Smoothed edges would mix with the see-through colour and leave a fringe that no longer
    // matches it.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QPointF centre = QRectF(cell).center() + (frame == kPressed ? QPointF(1, 1) : QPointF());
    painter.translate(centre);
    painter.rotate(-35);
    // Centred on the origin, so the rotation turns the block about the middle of its cell.
    const QRectF block(-8, -4, 16, 8);
    painter.fillRect(QRectF(block.left(), block.top(), 7, block.height()), QColor(230, 120, 150));
    painter.fillRect(QRectF(block.left() + 7, block.top(), block.width() - 7, block.height()),
                     frame == kDisabled ? QColor(200, 200, 200) : QColor(250, 250, 250));
    painter.setPen(QColor(Qt::black));
    painter.drawRect(block);
    // Undoes the shift and rotation; otherwise they would add up from cell to cell.
    painter.restore();
  });
}

}  // namespace paint_palette_strips
