#include "app/view/link_layer/link_region.h"

#include <algorithm>
#include <array>
#include <cmath>

QPolygon OrderedQuad(std::span<const QPoint, 4> corners) {
  double cx = 0, cy = 0;
  for (const QPoint& p : corners) cx += p.x(), cy += p.y();
  cx /= 4, cy /= 4;
  std::array<QPoint, 4> ordered;
  std::copy(corners.begin(), corners.end(), ordered.begin());
  // Stable, so that corners at the same angle (a flat quadrilateral) keep their listed order.
  std::stable_sort(ordered.begin(), ordered.end(), [cx, cy](const QPoint& a, const QPoint& b) {
    return std::atan2(a.y() - cy, a.x() - cx) < std::atan2(b.y() - cy, b.x() - cx);
  });
  return QPolygon(QList<QPoint>(ordered.begin(), ordered.end()));
}

QPainterPath QuadArea(std::span<const QPoint> points) {
  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  for (std::size_t i = 0; i + 4 <= points.size(); i += 4) {
    // Every quadrilateral turns the same way once ordered, so overlaps add up under the winding rule.
    path.addPolygon(OrderedQuad(std::span<const QPoint, 4>(points.data() + i, 4)));
    path.closeSubpath();
  }
  return path;
}
