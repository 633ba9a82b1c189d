#pragma once

#include <QPoint>

// How far a page drawn from one whole image sits off its slot when it is turned by rotation (0, 90, 180 or 270
// degrees, the view's and the page's own together): 2 pixels right at 90 and 180, 2 pixels down at 180 and 270.
// The drawing places the image there and the conversions between page and window follow it, so overlays that
// layers and tools have placed by the conversions keep lying on what was drawn.
inline QPoint WholePageImageShift(int rotation) {
  return {rotation == 90 || rotation == 180 ? 2 : 0, rotation == 180 || rotation == 270 ? 2 : 0};
}
