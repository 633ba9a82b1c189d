#pragma once

#include <QPainter>
#include <QRect>

namespace velto::toolkit {

// Whether any part of the rectangle can show through the painter's clipping (painter coordinates).
inline bool dcRectVisible(const QPainter& dc, const QRect& rect) {
  if (!dc.isActive() || rect.isEmpty()) return false;
  if (!dc.hasClipping()) return true;
  return dc.clipBoundingRect().intersects(QRectF(rect));
}

}  // namespace velto::toolkit
