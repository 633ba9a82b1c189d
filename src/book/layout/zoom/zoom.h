#pragma once

#include <QSize>
#include <array>
#include <optional>

#include "book/layout/geometry/layout_document.h"

class BookLayout;

// The zoom steps offered to the reader, in percent; the first and last are the limits of every zoom.
inline constexpr std::array<int, 19> kZoomSteps = {10,  25,  33,  50,  66,   75,   100,  125,  150, 200,
                                                   300, 400, 600, 800, 1200, 1600, 2400, 3200, 6400};
inline constexpr int kMinZoom = kZoomSteps.front();
inline constexpr int kMaxZoom = kZoomSteps.back();

int ClampZoom(int zoom);
// The scale in pixels per inch of a zoom, where 100 % is the resolution.
float ScaleForZoom(int zoom, float resolution);
// The zoom of a scale, rounded to the nearest percent.
int ZoomForScale(float scale, float resolution);
// An angle in whole quarter turns: 0, 90, 180 or 270, counting down from a full turn for negative angles.
int NormalizeRotation(int angle);

// What a fit fills: the page, its width, its height, or one page of a spread.
enum class FitKind : int { kPage = 1, kWidth = 2, kHeight = 3, kSpreadPage = 4 };

// The window as a fit sees it: its client area now, and the scroll bars it shows now with their thickness.
struct FitWindow {
  QSize client;
  bool showsVerticalBar = false;
  bool showsHorizontalBar = false;
  int verticalBarWidth = 0;
  int horizontalBarHeight = 0;
};

// The zoom at which the page fits the window: estimated from the layout at 100 % (the resolution), then lowered
// percent by percent until the layout fits, a scroll bar that the fitted zoom still needs being taken off the area
// once. 0 for an empty window or a page without size.
int CalcFitZoom(BookLayout& layout, const LayoutDocument& doc, const LayoutInputs& in, float resolution, int page,
                FitKind kind, const FitWindow& window);
// The nearest step above (or below) the current zoom among the fits and the table; the fits win a tie. The spread
// fit is a candidate only when given, and a fit below the lowest zoom (0: none could be made) never is.
int NextZoomStep(int current, bool zoomIn, std::optional<int> spreadFit, int widthFit, int heightFit);
// The zoom at which a page-space rectangle (points, normalised) fills the client area within the margins, neither
// clamped nor corrected; 0 for a rectangle without width or height.
int CalcRectZoom(QSize client, int margin, float resolution, double x0, double y0, double x1, double y1);

// The limits on drawing a page as one image rather than in tiles.
struct WholePageLimits {
  int tileWidth = 600;
  int tileHeight = 400;
  int maxImageMB = 5;
};
// Whether a page of this pixel size is drawn whole: within the image budget while pages turn, else within one tile.
bool FitsWholePageImage(QSize pagePixels, bool pagesTurn, const WholePageLimits& limits);
