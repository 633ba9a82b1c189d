/*
 * Hands out bookmark colours by stepping a process-wide hue counter through tenths of the circle,
 * so the fourth call after a reset uses hue 0.3.
 */
#include "app/shell/panes/bookmarks/bookmark_color.h"

#include "toolkit/controls/colour/color_ref.h"
#include "toolkit/core/theme/colour/colour_math.h"

namespace {
int g_nextHue = 0;
constexpr int kHueSteps = 10;
}  // namespace

std::uint32_t NextBookmarkColor() {
  const double hue = static_cast<double>(g_nextHue) / kHueSteps;
  g_nextHue = (g_nextHue + 1) % kHueSteps;
  return velto::toolkit::toColorRef(velto::toolkit::stat_ConvertHlsToRgb(hue, 0.5, 1.0));
}

void ResetBookmarkColorCycle() { g_nextHue = 0; }
