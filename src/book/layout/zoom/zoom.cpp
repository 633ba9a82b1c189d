#include "book/layout/zoom/zoom.h"

#include <algorithm>
#include <cstdlib>

#include "book/layout/geometry/book_layout.h"
#include "book/layout/geometry/pixel_math.h"
#include "book/layout/geometry/view_mode.h"

int ClampZoom(int zoom) { return std::clamp(zoom, kMinZoom, kMaxZoom); }

float ScaleForZoom(int zoom, float resolution) { return static_cast<float>(zoom) * resolution / 100.0f; }

int ZoomForScale(float scale, float resolution) {
  if (resolution <= 0) return 0;
  return TruncatePixel(scale * 100.0 / resolution + 0.5);
}

int NormalizeRotation(int angle) {
  if (angle < 0) {
    angle %= 360;
    if (angle < 0) angle += 360;
  }
  return ((angle / 90) % 4) * 90;
}

namespace {

// What one fit measures, at 100 % and at each candidate zoom.
class FitMeasure {
 public:
  FitMeasure(BookLayout& layout, const LayoutDocument& doc, const LayoutInputs& in, int page)
      : layout_(layout), doc_(doc), in_(in), page_(page) {}

  bool PageModes() const { return view_mode::ShowsOneSpread(in_.viewMode); }
  QSize Content(float scale) const { return layout_.ContentSize(doc_, in_, scale, page_); }
  QSize Page(float scale) const { return doc_.PageSizePixels(page_, scale); }
  // The fitted height: the spread's in the page modes, the page's own in the scroll modes.
  int FittedHeight(float scale, QSize content) const { return PageModes() ? content.height() : Page(scale).height(); }

  // The margins a scroll layout stacks between its rows, beyond the window's own.
  int StackedMargins() const {
    const int m = in_.margin, n = in_.pageCount;
    if (view_mode::Is(in_.viewMode, ViewMode::kOneColumn)) return n * 2 * m;
    if (!view_mode::Is(in_.viewMode, ViewMode::kTwoColumns)) return 0;
    int rows = in_.startAtLeft ? (n + 1) / 2 : (n + 2) / 2;
    return (rows - 1) * 2 * m;
  }

 private:
  BookLayout& layout_;
  const LayoutDocument& doc_;
  const LayoutInputs& in_;
  int page_;
};

// The first guess from the sizes at 100 %; nullopt when the size it divides by is 0.
std::optional<double> FitFactor(FitKind kind, const FitMeasure& fit, int a, int b, QSize base, int fittedHeight,
                                int pageWidth, bool stacked) {
  auto ratio = [](double room, int size) -> std::optional<double> {
    if (size == 0) return std::nullopt;
    return room / size;
  };
  switch (kind) {
    case FitKind::kWidth:
      return ratio(a, base.width());
    case FitKind::kHeight:
      return ratio(b, fittedHeight);
    case FitKind::kPage: {
      auto w = ratio(a, base.width()), h = ratio(b, fittedHeight);
      if (!w || !h) return std::nullopt;
      return std::min(*w, *h);
    }
    case FitKind::kSpreadPage:
      if (!fit.PageModes()) return ratio(a, pageWidth);
      return stacked ? ratio(b, fittedHeight / 2) : ratio(a, base.width() / 2);
  }
  return std::nullopt;
}

}  // namespace

namespace {

// The room a fit fills: the client area within the margins, less the scroll bars that the fitted zoom still needs,
// each taken off once.
struct FitRoom {
  int width = 0;
  int height = 0;
  bool verticalBarTaken = false;
  bool horizontalBarTaken = false;
};

// Lowers the estimated zoom percent by percent until the layout fits the room. Nothing when a scroll bar that the
// zoom still needs had to be taken off the room first: the estimate is then made again.
std::optional<int> CorrectFit(const FitMeasure& fit, float resolution, FitKind kind, int zoom, FitRoom& room,
                              const FitWindow& window) {
  const bool wantsWidth = kind == FitKind::kPage || kind == FitKind::kWidth;
  const bool wantsHeight = kind == FitKind::kPage || kind == FitKind::kHeight;
  for (;; --zoom) {
    const float scale = ScaleForZoom(zoom, resolution);
    const QSize content = fit.Content(scale);
    const int width = content.width(), needed = content.height() + fit.StackedMargins();
    const int height = fit.FittedHeight(scale, content);
    if (!room.horizontalBarTaken && width > room.width && wantsHeight) {
      room.height -= window.horizontalBarHeight;
      room.horizontalBarTaken = true;
      return std::nullopt;
    }
    if (!room.verticalBarTaken && needed > room.height && wantsWidth) {
      room.width -= window.verticalBarWidth;
      room.verticalBarTaken = true;
      return std::nullopt;
    }
    const bool fits = (!wantsWidth || width <= room.width) && (!wantsHeight || height <= room.height);
    if (zoom <= kMinZoom || fits) return zoom;
  }
}

}  // namespace

int CalcFitZoom(BookLayout& layout, const LayoutDocument& doc, const LayoutInputs& in, float resolution, int page,
                FitKind kind, const FitWindow& window) {
  QSize area = window.client;
  if (window.showsVerticalBar) area.rwidth() += window.verticalBarWidth;
  if (window.showsHorizontalBar) area.rheight() += window.horizontalBarHeight;
  if (area.width() <= 0 || area.height() <= 0) return 0;
  page = std::clamp(page, 1, std::max(1, in.pageCount));

  // Measuring lays out at other zooms; the layout's own spread flag stays as it is.
  struct FlagKeeper {
    BookLayout& layout;
    bool flag = layout.IsVerticalSpread();
    ~FlagKeeper() { layout.SetVerticalSpread(flag); }
  } keeper{layout};

  FitMeasure fit(layout, doc, in, page);
  const int m = in.margin;
  FitRoom room{area.width() - 2 * m - (view_mode::Is(in.viewMode, ViewMode::kTwoColumns) ? m / 2 : 0),
               area.height() - 2 * m};
  const QSize base = fit.Content(resolution);
  const bool stacked = layout.IsVerticalSpread();
  const int baseHeight = fit.FittedHeight(resolution, base);
  const int pageWidth = fit.Page(resolution).width();
  for (;;) {
    auto factor = FitFactor(kind, fit, room.width, room.height, base, baseHeight, pageWidth, stacked);
    if (!factor) return 0;
    const int zoom = TruncatePixel(*factor * 100 + 0.5);
    if (zoom < kMinZoom) return kMinZoom;
    if (zoom > kMaxZoom) return kMaxZoom;
    // The spread-page fit keeps its estimate; the others are checked against a layout at their zoom.
    if (kind == FitKind::kSpreadPage) return zoom;
    if (std::optional<int> fitted = CorrectFit(fit, resolution, kind, zoom, room, window)) return *fitted;
  }
}

int NextZoomStep(int current, bool zoomIn, std::optional<int> spreadFit, int widthFit, int heightFit) {
  int best = current, bestDistance = 0;
  auto consider = [&](int candidate) {
    if (zoomIn ? candidate <= current : candidate >= current) return;
    // A fit of 0 is one that could not be worked out (no window yet), not a zoom below the limits.
    if (candidate < kMinZoom) return;
    int distance = std::abs(candidate - current);
    if (distance >= 10000 || (bestDistance != 0 && distance >= bestDistance)) return;
    best = candidate;
    bestDistance = distance;
  };
  if (spreadFit) consider(*spreadFit);
  consider(widthFit);
  consider(heightFit);
  for (int step : kZoomSteps) consider(step);
  return best;
}

int CalcRectZoom(QSize client, int margin, float resolution, double x0, double y0, double x1, double y1) {
  const double width = (x1 - x0) * resolution / 72.0, height = (y1 - y0) * resolution / 72.0;
  if (width == 0 || height == 0) return 0;
  const double a = client.width() - 2 * margin, b = client.height() - 2 * margin;
  return TruncatePixel(std::min(a / width, b / height) * 100);
}

bool FitsWholePageImage(QSize pagePixels, bool pagesTurn, const WholePageLimits& limits) {
  if (pagesTurn) {
    double kilobytes = static_cast<double>(pagePixels.width()) * pagePixels.height() * 3 / 1024;
    return kilobytes >= 0 && kilobytes <= static_cast<double>(limits.maxImageMB) * 1024;
  }
  return pagePixels.width() <= limits.tileWidth && pagePixels.height() <= limits.tileHeight;
}
