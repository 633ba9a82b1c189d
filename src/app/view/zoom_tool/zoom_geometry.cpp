/*
 * Plain arithmetic that turns a click or a dragged band into a zoom percentage, cut down to a
 * whole number by the casts.
 */
#include "app/view/zoom_tool/zoom_geometry.h"

#include <algorithm>

int ZoomInClick(int zoomPercent) { return static_cast<int>(zoomPercent * 1.2); }

int ZoomOutClick(int zoomPercent) { return static_cast<int>(zoomPercent * 0.8); }

int ZoomForWindowRect(int zoomPercent, QSize client, const QRect& rect) {
  const int w = std::abs(rect.width());
  const int h = std::abs(rect.height());
  if (w == 0 && h == 0) return zoomPercent;
  const double across = w == 0 ? 0 : static_cast<double>(client.width()) / w;
  const double down = h == 0 ? 0 : static_cast<double>(client.height()) / h;
  // At 100 percent, a 400 by 100 band in an 800 by 600 client gives 2 and 6; the smaller ratio
  // answers 200.
  const double ratio = w == 0 ? down : h == 0 ? across : std::min(across, down);
  return static_cast<int>(ratio * zoomPercent);
}
