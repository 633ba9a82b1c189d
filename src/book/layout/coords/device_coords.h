#pragma once

#include <QPoint>
#include <QRect>

#include "book/layout/geometry/layout_document.h"

// Page space mapped onto any destination rectangle (a thumbnail, a printed band, an annotation image): the box fills
// the rectangle, turned by the rotation (0, 90, 180 or 270; other angles, negative ones too, map to (0, 0)). No
// layout, slot or scroll position takes part. A box without width or height maps every point to (0, 0).
QPoint PageToDevicePoint(const PageBox& box, int rotation, double x, double y, const QRect& dest);
// A length in points as destination pixels: the mean of the two axis scales. 0 for an empty destination or box.
float PageToDeviceLength(const PageBox& box, int rotation, float length, const QRect& dest);
