/*
 * Converts between page points and window pixels in two steps: FrameOf settles where the page
 * lies, then ToPixels or its inverse ToPage applies the formula for the rotation. The frame must
 * be built for the same space as the pixels, layout or client, or the result is off by the scroll
 * position. Page lookup works in layout coordinates, so client points get the scroll added for the
 * lookup alone. Pixels stay fractional until ToPixelPoint truncates them, except in
 * PageToWindowRect, which rounds its extents first.
 */
#include "book/layout/coords/page_coords.h"

#include <algorithm>

#include "book/core/notify/book_view.h"
#include "book/layout/coords/whole_page_shift.h"
#include "book/layout/geometry/pixel_math.h"
#include "book/layout/geometry/rect_edges.h"

PageCoords::PageCoords(const LayoutGeometry& geometry, const LayoutDocument& doc, float scale, bool wholePageImage,
                       const CPDFBookView* view)
    : geometry_(geometry), doc_(doc), k_(scale / 72.0), scale_(scale), wholePageImage_(wholePageImage), view_(view) {}

float PageCoords::PointsToPixels(float points) const { return PointsToPixelsAt(scale_, points); }

float PageCoords::PixelsToPoints(float pixels) const { return PixelsToPointsAt(scale_, pixels); }

QPoint PageCoords::Scroll() const { return view_ ? QPoint(view_->GetScrollX(), view_->GetScrollY()) : QPoint(); }

// A page number outside the book keeps rotation 0 and origin (0, 0), and a page whose box can't be
// read keeps that origin too, so callers get a usable frame in either case.
PageCoords::Frame PageCoords::FrameOf(int page, bool client) const {
  Frame f;
  f.slot = geometry_.PageWindowRect(page);
  if (page >= 1 && page <= geometry_.inputs.pageCount) {
    f.rotation = ReduceAngle(doc_.PageRotation(page));
    PageBox box{};
    if (doc_.Box(page, box)) {
      f.originX = box[0];
      f.originY = box[1];
    }
  }
  // Comes after the rotation is known, since the shift depends on it. Both directions of
  // conversion use this slot, so they stay inverse to each other.
  if (wholePageImage_) f.slot.translate(WholePageImageShift(f.rotation));
  if (client) f.slot.translate(-Scroll());
  return f;
}

// Example at 90 degrees with k_ = 2, origin (0, 0) and the slot at (10, 20): page point (30, 50)
// gives dx = 60, dy = 100 and so pixel (110, 80).
QPointF PageCoords::ToPixels(const Frame& f, double x, double y) const {
  const double dx = (x - f.originX) * k_, dy = (y - f.originY) * k_;
  const QRect& s = f.slot;
  switch (f.rotation) {
    case 0:
      return {s.x() + dx, BottomEdge(s) - dy};
    case 90:
      return {s.x() + dy, s.y() + dx};
    case 180:
      return {RightEdge(s) - dx, s.y() + dy};
    case 270:
      return {RightEdge(s) - dy, BottomEdge(s) - dx};
    default:
      return {};
  }
}

// Undoes ToPixels: in its example, pixel (110, 80) gives u = 80 - 20 = 60 and v = 110 - 10 = 100,
// and dividing by 2 returns (30, 50).
QPointF PageCoords::ToPage(const Frame& f, double px, double py) const {
  const QRect& s = f.slot;
  double u = 0, v = 0;  // offsets from the box's corner, in pixels
  switch (f.rotation) {
    case 0:
      u = px - s.x(), v = BottomEdge(s) - py;
      break;
    case 90:
      u = py - s.y(), v = px - s.x();
      break;
    case 180:
      u = RightEdge(s) - px, v = py - s.y();
      break;
    case 270:
      u = BottomEdge(s) - py, v = RightEdge(s) - px;
      break;
    default:
      break;
  }
  // A scale of 0 can't be divided by; every pixel then answers the origin.
  if (k_ <= 0) return {f.originX, f.originY};
  return {f.originX + u / k_, f.originY + v / k_};
}

QPoint PageCoords::ToPixelPoint(const Frame& f, double x, double y) const {
  QPointF p = ToPixels(f, x, y);
  return {TruncatePixel(p.x()), TruncatePixel(p.y())};
}

int PageCoords::GetPageAtPoint(PagePoint* pp, int x, int y) const {
  int page = geometry_.PageAtPoint(pp ? pp->page : -1, x, y);
  if (pp) pp->page = page;
  return page;
}

// pp is filled even when no page is found, so its coordinates mean something only when the answer
// is true.
bool PageCoords::LayoutToPage(int x, int y, PagePoint& pp) const {
  int page = GetPageAtPoint(&pp, x, y);
  QPointF p = ToPage(FrameOf(page, false), x, y);
  pp.x = static_cast<float>(p.x());
  pp.y = static_cast<float>(p.y());
  return page > 0;
}

QPointF PageCoords::WindowToPagePoint(int* page, QPoint point) const {
  QPoint scroll = Scroll();
  int found = geometry_.PageAtPoint(page ? *page : -1, point.x() + scroll.x(), point.y() + scroll.y());
  if (page) *page = found;
  // The frame already has the scroll taken off, so the client point goes in unchanged; adding the
  // scroll here as well would count it twice.
  QPointF p = ToPage(FrameOf(found, true), point.x(), point.y());
  return {static_cast<float>(p.x()), static_cast<float>(p.y())};
}

PageRect PageCoords::WindowRectToPageRect(const QRect& rect, int* page) const {
  QPoint scroll = Scroll();
  const int left = rect.x(), top = rect.y(), right = RightEdge(rect), bottom = BottomEdge(rect);
  int found =
      geometry_.PageAtPoint(page ? *page : -1, (left + right) / 2 + scroll.x(), (top + bottom) / 2 + scroll.y());
  if (page) *page = found;
  Frame f = FrameOf(found, true);
  QPointF a = ToPage(f, left, top), b = ToPage(f, right, bottom);
  // Page y grows upwards and a rotation can swap the corners further, so the edges are sorted
  // again.
  return {found, std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()), std::max(a.y(), b.y())};
}

QPoint PageCoords::PageToLayoutPoint(int page, double x, double y) const {
  return ToPixelPoint(FrameOf(page, false), x, y);
}

QRect PageCoords::PageToLayoutRect(const PageRect& rect) const {
  Frame f = FrameOf(rect.page, false);
  // ToPixels answers (0, 0) for such angles; leaving here gives a null rectangle instead of one
  // built from two meaningless corners.
  if (f.rotation % 90 != 0) return {};
  QPoint a = ToPixelPoint(f, rect.x1, rect.y1), b = ToPixelPoint(f, rect.x2, rect.y2);
  return EdgeRect(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()), std::max(a.y(), b.y()));
}

QPoint PageCoords::PageToWindowPoint(int page, float x, float y) const {
  return ToPixelPoint(FrameOf(page, true), x, y);
}

QRect PageCoords::PageToWindowRect(int page, double x1, double y1, double x2, double y2) const {
  Frame f = FrameOf(page, true);
  // Adding 0.5 makes the truncation round positive extents. With k_ = 2, a point 10.3 from the
  // origin gives 20.6 and so 21 here, while PageToLayoutRect with its slot at x = 0 truncates to
  // 20.
  auto extent = [&](double v, double origin) { return TruncatePixel((v - origin) * k_ + 0.5); };
  const int ex1 = extent(x1, f.originX), ey1 = extent(y1, f.originY);
  const int ex2 = extent(x2, f.originX), ey2 = extent(y2, f.originY);
  const QRect& s = f.slot;
  const int l = s.x(), t = s.y(), r = RightEdge(s), b = BottomEdge(s);
  int left, top, right, bottom;
  switch (f.rotation) {
    case 0:
      left = l + ex1, right = l + ex2, top = b - ey1, bottom = b - ey2;
      break;
    case 90:
      left = l + ey1, right = l + ey2, top = t + ex1, bottom = t + ex2;
      break;
    case 180:
      left = r - ex1, right = r - ex2, top = t + ey1, bottom = t + ey2;
      break;
    case 270:
      left = r - ey1, right = r - ey2, top = b - ex1, bottom = b - ex2;
      break;
    default:
      return {};
  }
  // With y1 below y2 an unturned page has top = b - ey1 under bottom = b - ey2, so the sides are
  // sorted before the rectangle is built.
  return EdgeRect(std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom));
}

template <typename T>
void PageCoords::ConvertPairs(int page, std::span<const T> xy, std::span<QPoint> out) const {
  // One frame serves all pairs, so the page's slot, rotation and scroll are read once per call.
  Frame f = FrameOf(page, true);
  // An odd last value is ignored: 5 values hold 2 pairs. Entries of out beyond the count keep what
  // they had.
  std::size_t count = std::min(xy.size() / 2, out.size());
  for (std::size_t i = 0; i < count; ++i) out[i] = ToPixelPoint(f, xy[2 * i], xy[2 * i + 1]);
}

void PageCoords::PageToWindowPointsF(int page, std::span<const float> xy, std::span<QPoint> out) const {
  ConvertPairs(page, xy, out);
}

void PageCoords::PageToWindowPoints(int page, std::span<const double> xy, std::span<QPoint> out) const {
  ConvertPairs(page, xy, out);
}
