#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>

// The editors work in device pixels, as the page window does; their widgets are placed in the toolkit's logical
// pixels. A ratio is device pixels per logical pixel.
inline QRect DeviceToLogical(const QRect& device, double ratio) {
  return QRectF(device.x() / ratio, device.y() / ratio, device.width() / ratio, device.height() / ratio)
      .toAlignedRect();
}

inline QPoint LogicalToDevice(QPointF logical, double ratio) { return (logical * ratio).toPoint(); }
