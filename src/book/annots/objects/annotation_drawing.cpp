/*
 * Turns annotation styles given in points, percent and packed colour into Qt colours, pens and
 * placed images. A line width runs through PenPixels, which chooses the printed or the on-screen
 * scale, and then ClampPenPixels. The functions hold no state of their own.
 */
#include "book/annots/objects/annotation_drawing.h"

#include <QPainter>
#include <QTransform>

#include "book/core/context/annotation_book.h"
#include "book/layout/geometry/pixel_math.h"

// Integer division drops the fraction: 50 gives 12750 / 100 = 127.
int AnnotAlpha(int opacity) { return opacity * 255 / 100; }

QColor AnnotColor(std::uint32_t color, int opacity) {
  // An opacity of 120 would give alpha 306, beyond QColor's 255, hence the clamp.
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF), std::clamp(AnnotAlpha(opacity), 0, 255));
}

float ScreenPixels(const AnnotationBook& book, double points) {
  return static_cast<float>(points) / (72.0f / book.ViewResolution());
}

int ClampPenPixels(double pixels) { return std::clamp(TruncatePixel(pixels), -kMaxPenPixels, kMaxPenPixels); }

int PenPixels(AnnotationBook& book, double lineWidth, int page, const QRect* dest, int rotation, bool printing) {
  // Printing without a destination falls back to the screen scale.
  if (printing && dest) {
    return ClampPenPixels(book.PageToDeviceLength(rotation, static_cast<float>(lineWidth), page, *dest));
  }
  return ClampPenPixels(ScreenPixels(book, lineWidth));
}

QPen AnnotPen(const QColor& colour, int width, Qt::PenCapStyle cap, Qt::PenJoinStyle join) {
  // A width of 0 is the cosmetic pen, one pixel whatever the transform.
  QPen pen(colour, width > 0 ? width : 0);
  pen.setCapStyle(cap);
  pen.setJoinStyle(join);
  return pen;
}

void DrawImageInParallelogram(QPainter& painter, const QImage& image, QPointF upperLeft, QPointF upperRight,
                              QPointF lowerLeft) {
  if (image.isNull()) return;
  const double w = image.width(), h = image.height();
  const QPointF across = upperRight - upperLeft, down = lowerLeft - upperLeft;
  // Maps image corner (w, 0) to upperRight and (0, h) to lowerLeft; the null check above keeps w
  // and h from being zero.
  const QTransform placement(across.x() / w, across.y() / w, down.x() / h, down.y() / h, upperLeft.x(), upperLeft.y());
  painter.save();
  painter.setTransform(placement, true);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QPointF(0, 0), image);
  painter.restore();
}
