/*
 * Paints the edges of a book's page stack as slanted four-cornered faces beside a page or spread.
 * A stack's depth in pixels is its number of pages times PageThickness times the zoom. DrawSpread
 * decides which side gets which depth and leaves the shapes to StackBefore and StackAfter. Nothing
 * is stored between calls, but the painter's pen and brush stay changed after a face is drawn.
 */
#include "book/layout/drawing/volume_effect.h"

#include <QPainter>
#include <QPolygonF>

#include "book/layout/geometry/rect_edges.h"

namespace {

constexpr double kPageThickness = 0.1152;
constexpr double kMaxStack = 50.0;
const QColor kOutline(110, 110, 110, 100);
const QColor kSideFace(200, 200, 200);
const QColor kBottomFace(150, 150, 150);
const QColor kCurrentPageLine(0, 0, 0, 100);

void Face(QPainter& painter, const QColor& fill, QPointF a, QPointF b, QPointF c, QPointF d) {
  painter.setPen(QPen(kOutline, 1));
  painter.setBrush(fill);
  painter.drawPolygon(QPolygonF({a, b, c, d}));
}

}  // namespace

double VolumeEffect::PageThickness() const {
  // The cap sets in at 435 pages. With 1000 pages the full stack would be 115.2 pixels, so each
  // page shrinks to 0.05 and the stack to 50. The limit holds before zoom: at 200 % such a stack
  // is 100 pixels deep.
  if (pageCount * kPageThickness > kMaxStack) return kPageThickness * kMaxStack / (pageCount * kPageThickness);
  return kPageThickness;
}

void VolumeEffect::DrawSinglePage(QPainter& painter, const QRect& bounds) const {
  const double c = zoomPercent / 100.0;
  const double v = PageThickness();
  const double left = bounds.x(), top = bounds.y(), right = RightEdge(bounds), bottom = BottomEdge(bounds);
  const double t = pageCount * v * c;
  Face(painter, kSideFace, {right, top}, {right + t, top + t / 3}, {right + t, bottom + t / 3}, {right, bottom});
  Face(painter, kBottomFace, {left, bottom}, {left + t, bottom + t / 3}, {right + t, bottom + t / 3}, {right, bottom});
  // The line moves from the outer edge of the stack towards the page as spreadStart grows: with
  // 200 pages at 100 % and spreadStart 50, t is 23.04 and d is 17.28.
  const double d = (pageCount - spreadStart) * v * c;
  painter.setPen(QPen(kCurrentPageLine, 2));
  painter.drawLine(QPointF(right + d, top + d / 3), QPointF(right + d, bottom + d / 3));
  painter.drawLine(QPointF(left + d, bottom + d / 3), QPointF(right + d, bottom + d / 3));
}

void VolumeEffect::DrawSpread(QPainter& painter, const QRect& first, const QRect& second) const {
  const double c = zoomPercent / 100.0;
  const double v = PageThickness();
  const double before = spreadStart * v * c;
  const double after = (pageCount - spreadStart) * v * c;
  // Read right to left, the pages already read lie on the right.
  const bool reversed = rightToLeft && !stacked;
  const bool pagesBefore = spreadStart > 2;
  const bool pagesAfter = spreadStart + 2 < pageCount;
  // The test and the depth must swap together. With 400 pages, spreadStart 100 and 100 %, the
  // first slot gets 11.52 pixels and the second 34.56; reversed, they trade places.
  if (reversed ? pagesAfter : pagesBefore) StackBefore(painter, first, reversed ? after : before);
  if (reversed ? pagesBefore : pagesAfter) StackAfter(painter, second, reversed ? before : after);
}

void VolumeEffect::StackBefore(QPainter& painter, const QRect& a, double t) const {
  const double left = a.x(), top = a.y(), right = RightEdge(a), bottom = BottomEdge(a);
  if (stacked) {
    Face(painter, kSideFace, {left, top}, {left + t / 3, top - t}, {right + t / 3, top - t}, {right, top});
    // In the stacked layout the darker colour goes to the strip along the right edge, not to one
    // below the page.
    Face(painter, kBottomFace, {right, bottom}, {right + t / 3, bottom - t}, {right + t / 3, top - t}, {right, top});
  } else {
    Face(painter, kSideFace, {left, top}, {left - t, top + t / 3}, {left - t, bottom + t / 3}, {left, bottom});
    Face(painter, kBottomFace, {right, bottom}, {right - t, bottom + t / 3}, {left - t, bottom + t / 3},
         {left, bottom});
  }
}

void VolumeEffect::StackAfter(QPainter& painter, const QRect& b, double t) const {
  const double left = b.x(), top = b.y(), right = RightEdge(b), bottom = BottomEdge(b);
  if (stacked) {
    Face(painter, kSideFace, {left, bottom}, {left + t / 3, bottom + t}, {right + t / 3, bottom + t}, {right, bottom});
    Face(painter, kBottomFace, {right, top}, {right + t / 3, top + t}, {right + t / 3, bottom + t}, {right, bottom});
  } else {
    // The far corner of the side face drops by the whole pixels of a third of the stack.
    const double e = static_cast<int>(top + t / 3) - top;
    Face(painter, kSideFace, {right, top}, {right + t, top + t / 3}, {right + t, bottom + e}, {right, bottom});
    Face(painter, kBottomFace, {left, bottom}, {left + t, bottom + t / 3}, {right + t, bottom + e}, {right, bottom});
  }
}
