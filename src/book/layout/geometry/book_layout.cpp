#include "book/layout/geometry/book_layout.h"

#include <algorithm>
#include <cstdlib>

#include "book/layout/geometry/pixel_math.h"
#include "book/layout/geometry/rect_edges.h"
#include "book/layout/geometry/view_mode.h"

namespace {

// Page sizes for one layout. A scroll-mode layout of a document that arrives over the network must not fetch pages,
// so it lets page 1 stand in for every page that is not ready, the empty slots beside the first and last page
// included.
class PageMeasure {
 public:
  PageMeasure(const LayoutDocument& doc, const LayoutInputs& in, float scale, bool scrollMode)
      : doc_(doc), pageCount_(in.pageCount), scale_(scale), readyOnly_(scrollMode && doc.MeasuresReadyPagesOnly()) {}

  QSize Size(int page) const {
    if (readyOnly_ && !doc_.IsPageReady(page)) page = 1;
    if (page < 1 || page > pageCount_) return {0, 0};
    return doc_.PageSizePixels(page, scale_);
  }

 private:
  const LayoutDocument& doc_;
  int pageCount_;
  float scale_;
  bool readyOnly_;
};

// Whether a single page stacks (turns top to bottom) for the page-turn direction.
bool StacksSinglePage(int direction, int w, int h) {
  switch (direction) {
    case 0:
      return w > h;
    case 3:
      return w < h;
    case 2:
      return true;
    default:
      return false;
  }
}

// Whether the spread of a and b stacks; a page of width 0 is absent.
bool StacksSpread(int direction, QSize a, QSize b) {
  bool hasA = a.width() != 0, hasB = b.width() != 0;
  switch (direction) {
    case 0:
      return !((hasA && a.width() <= a.height()) || (hasB && b.width() <= b.height()));
    case 3:
      return !((hasA && a.width() >= a.height()) || (hasB && b.width() >= b.height()));
    case 2:
      return true;
    default:
      return false;
  }
}

// Pixels from a length in points, rounded half up and truncated.
int RoundedExtent(double points, double k) { return TruncatePixel(points * k + 0.5); }

// The bead's extents from the lower-left corner of the page's box, in pixels: X1, Y1, X2, Y2.
std::array<int, 4> BeadExtents(const LayoutDocument& doc, const LayoutInputs& in, float scale, int page) {
  PageBox box{};
  if (!doc.Box(page, box)) box = {};
  double k = scale / 72.0;
  return {RoundedExtent(in.bead[0] - box[0], k), RoundedExtent(in.bead[1] - box[1], k),
          RoundedExtent(in.bead[2] - box[0], k), RoundedExtent(in.bead[3] - box[1], k)};
}

// The bead's size on the page, its sides exchanged when the page is turned by a quarter.
QSize BeadContent(const LayoutDocument& doc, const LayoutInputs& in, float scale, int page) {
  auto [x1, y1, x2, y2] = BeadExtents(doc, in, scale, page);
  int w = std::abs(x2 - x1), h = std::abs(y2 - y1);
  int r = page >= 1 && page <= in.pageCount ? doc.PageRotation(page) : 0;
  return (r / 90) % 2 != 0 ? QSize(h, w) : QSize(w, h);
}

// The widest page by all heights.
QSize ColumnContent(const PageMeasure& measure, const LayoutInputs& in) {
  int width = 0, height = 0;
  for (int p = 1; p <= in.pageCount; ++p) {
    QSize s = measure.Size(p);
    width = std::max(width, s.width());
    height += s.height();
  }
  return {width, height};
}

// The widest left page beside the widest right page, by the rows' heights.
QSize TwoColumnContent(const PageMeasure& measure, const LayoutInputs& in) {
  int left = 0, right = 0, height = 0;
  for (int p = in.startAtLeft ? 1 : 0; p <= in.pageCount; p += 2) {
    QSize a = measure.Size(p), b = measure.Size(p + 1);
    left = std::max(left, a.width());
    right = std::max(right, b.width());
    height += std::max(a.height(), b.height());
  }
  return {left + right, height};
}

// The pages a and b of a spread together; a page without width keeps a slot the size of its partner.
QSize SpreadContent(bool stacked, QSize a, QSize b) {
  bool hasA = a.width() != 0, hasB = b.width() != 0;
  if (stacked) {
    if (!hasA) return {b.width(), 2 * b.height()};
    if (!hasB) return {a.width(), 2 * a.height()};
    return {std::max(a.width(), b.width()), a.height() + b.height()};
  }
  if (!hasA) return {2 * b.width(), b.height()};
  if (!hasB) return {2 * a.width(), a.height()};
  return {a.width() + b.width(), std::max(a.height(), b.height())};
}

QRect Normalised(int l, int t, int r, int b) {
  return EdgeRect(std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b));
}

// Half the room the window has beyond the content, or 0.
int CentringOffset(int client, int content) { return client > content ? (client - content) / 2 : 0; }

void LayOutColumn(LayoutGeometry& g, const PageMeasure& measure) {
  const int m = g.inputs.margin, n = g.inputs.pageCount;
  g.rects.assign(n, QRect());
  g.rows.resize(n);
  int y = 0, widest = 0;
  for (int i = 0; i < n; ++i) {
    y += m;
    QSize s = measure.Size(i + 1);
    g.rects[i] = QRect(0, y, s.width(), s.height());
    widest = std::max(widest, s.width());
    y += s.height() + m;
  }
  for (int i = 0; i < n; ++i) {
    g.rects[i].translate((widest - g.rects[i].width()) / 2 + m, 0);
    g.rows[i] = {i + 1, 0, g.rects[i].y(), BottomEdge(g.rects[i])};
  }
  g.bounds = EdgeRect(0, 0, widest + 2 * m, y);
}

void LayOutTwoColumns(LayoutGeometry& g, const PageMeasure& measure) {
  const int m = g.inputs.margin, n = g.inputs.pageCount;
  g.rects.assign(n, QRect());
  struct RowSizes {
    int left, right;  // 0-based page indices, outside 0..n - 1 for an empty slot
    int leftWidth, rightWidth;
  };
  std::vector<RowSizes> sizes;
  auto exists = [n](int index) { return index >= 0 && index < n; };
  int y = 0, widestLeft = 0, widestRight = 0;
  for (int j = g.inputs.startAtLeft ? 1 : 0; j <= n; j += 2) {
    int left = j - 1, right = j;
    if (g.inputs.rightToLeft) std::swap(left, right);
    y += m;
    QSize l = measure.Size(left + 1), r = measure.Size(right + 1);
    int rowHeight = std::max(l.height(), r.height());
    if (exists(left)) g.rects[left] = QRect(0, y + (rowHeight - l.height()) / 2, 0, l.height());
    if (exists(right)) g.rects[right] = QRect(0, y + (rowHeight - r.height()) / 2, 0, r.height());
    widestLeft = std::max(widestLeft, l.width());
    widestRight = std::max(widestRight, r.width());
    sizes.push_back({left, right, l.width(), r.width()});
    y += rowHeight + m;
  }
  // The left column leans on the gutter from the left, the right column from the right.
  const int gutter = m / 2;
  for (const RowSizes& row : sizes) {
    PageRow band;
    bool empty = true;
    auto place = [&](int index, int left, int width, int& page) {
      if (!exists(index)) return;
      QRect& slot = g.rects[index];
      slot = QRect(left + m, slot.y(), width, slot.height());
      band.top = empty ? slot.y() : std::min(band.top, slot.y());
      band.bottom = empty ? BottomEdge(slot) : std::max(band.bottom, BottomEdge(slot));
      empty = false;
      page = index + 1;
    };
    place(row.left, widestLeft - row.leftWidth, row.leftWidth, band.leftPage);
    place(row.right, widestLeft + gutter, row.rightWidth, band.rightPage);
    g.rows.push_back(band);
  }
  g.bounds = EdgeRect(0, 0, widestLeft + widestRight + 2 * m + gutter, y);
}

// The scroll size is the content's; a larger window centres the content.
void CentreScrollLayout(LayoutGeometry& g) {
  g.width = g.bounds.width();
  g.height = g.bounds.height();
  int dx = CentringOffset(g.inputs.client.width(), g.width);
  int dy = CentringOffset(g.inputs.client.height(), g.height);
  if (dx == 0 && dy == 0) return;
  g.bounds.translate(dx, dy);
  for (QRect& slot : g.rects) slot.translate(dx, dy);
  for (PageRow& row : g.rows) {
    row.top += dy;
    row.bottom += dy;
  }
}

// Splits the spread's bounds into the slots of its two pages, which touch. An absent page keeps a slot the size of
// its partner, where the background is painted.
void SplitSpread(LayoutGeometry& g, bool stacked, QSize a, QSize b) {
  const QRect& all = g.bounds;
  const int left = all.x(), top = all.y(), right = RightEdge(all), bottom = BottomEdge(all);
  int l0 = left, t0 = top, r0 = right, b0 = bottom;
  int l1 = left, t1 = top, r1 = right, b1 = bottom;
  if (stacked) {
    b0 = a.height() > 0 ? top + a.height() : bottom - b.height();
    t1 = b.height() > 0 ? bottom - b.height() : top + a.height();
  } else if (!g.inputs.rightToLeft) {
    r0 = a.width() > 0 ? left + a.width() : right - b.width();
    l1 = b.width() > 0 ? right - b.width() : left + a.width();
  } else {
    l0 = a.width() > 0 ? right - a.width() : left + b.width();
    r1 = b.width() > 0 ? left + b.width() : right - a.width();
  }
  QRect rects[2] = {EdgeRect(l0, t0, r0, b0), EdgeRect(l1, t1, r1, b1)};
  QSize pages[2] = {a, b};
  for (int i = 0; i < 2; ++i) {
    QSize page = pages[i];
    if (page.width() <= 0) continue;
    QRect& slot = rects[i];
    if (stacked && page.width() < all.width()) {
      slot.setX(slot.x() + (all.width() - page.width()) / 2);
      slot.setWidth(page.width());
    } else if (!stacked && page.height() < all.height()) {
      slot.setY(slot.y() + (all.height() - page.height()) / 2);
      slot.setHeight(page.height());
    }
  }
  g.rects[0] = rects[0];
  g.rects[1] = rects[1];
}

void LayOutBead(LayoutGeometry& g, const LayoutDocument& doc) {
  const LayoutInputs& in = g.inputs;
  const int m = in.margin;
  QSize page = in.spreadStart >= 1 && in.spreadStart <= in.pageCount ? doc.PageSizePixels(in.spreadStart, in.scale)
                                                                     : QSize(0, 0);
  QRect bounds(0, 0, page.width(), page.height());
  auto [x1, y1, x2, y2] = BeadExtents(doc, in, in.scale, in.spreadStart);
  const int l = 0, t = 0, r = page.width(), b = page.height();
  QRect bead;
  switch (in.spreadStart >= 1 && in.spreadStart <= in.pageCount ? ReduceAngle(doc.PageRotation(in.spreadStart)) : 0) {
    case 0:
      bead = Normalised(l + x1, b - y1, l + x2, b - y2);
      break;
    case 90:
      bead = Normalised(l + y1, t + x1, l + y2, t + x2);
      break;
    case 180:
      bead = Normalised(r - x1, t + y1, r - x2, t + y2);
      break;
    case 270:
      bead = Normalised(r - y1, b - x1, r - y2, b - x2);
      break;
    default:
      break;
  }
  g.width = bead.width() + 2 * m;
  g.height = bead.height() + 2 * m;
  int dx = m - bead.x() + CentringOffset(in.client.width(), g.width);
  int dy = m - bead.y() + CentringOffset(in.client.height(), g.height);
  g.bounds = bounds.translated(dx, dy);
  g.beadWindowRect = bead.translated(dx, dy);
  g.rects[0] = g.bounds;
}

}  // namespace

QSize BookLayout::ContentSize(const LayoutDocument& doc, const LayoutInputs& in, float scale, int page) {
  if (page < 0) page = in.spreadStart;
  if (view_mode::Is(in.viewMode, ViewMode::kArticle))
    return in.hasBead ? BeadContent(doc, in, scale < 0 ? in.scale : scale, page) : QSize(0, 0);
  if (scale <= 0) scale = in.scale;
  const bool scrollMode = view_mode::IsScroll(in.viewMode);
  const PageMeasure measure(doc, in, scale, scrollMode);
  if (scrollMode) {
    verticalSpread_ = false;
    return view_mode::Is(in.viewMode, ViewMode::kOneColumn) ? ColumnContent(measure, in)
                                                            : TwoColumnContent(measure, in);
  }
  if (view_mode::Is(in.viewMode, ViewMode::kSinglePage)) {
    QSize s = measure.Size(page);
    verticalSpread_ = StacksSinglePage(in.pageTurnDirection, s.width(), s.height());
    return s;
  }
  if (!view_mode::Is(in.viewMode, ViewMode::kTwoPages)) return {0, 0};
  // Spreads start at odd pages when pairs begin at the left, else at even pages (0: the cover stands alone).
  page = in.startAtLeft ? (page % 2 == 0 ? page - 1 : page) : (page / 2) * 2;
  QSize a = measure.Size(page), b = measure.Size(page + 1);
  verticalSpread_ = StacksSpread(in.pageTurnDirection, a, b);
  return SpreadContent(verticalSpread_, a, b);
}

void BookLayout::Recalc(const LayoutDocument& doc, const LayoutInputs& in) {
  auto g = std::make_shared<LayoutGeometry>();
  g->inputs = in;
  const int m = in.margin;
  switch (in.viewMode) {
    case 3:
    case 4: {
      verticalSpread_ = false;
      PageMeasure measure(doc, in, in.scale, true);
      if (view_mode::Is(in.viewMode, ViewMode::kOneColumn)) {
        LayOutColumn(*g, measure);
      } else {
        LayOutTwoColumns(*g, measure);
      }
      CentreScrollLayout(*g);
      break;
    }
    case 1:
    case 2: {
      QSize content = ContentSize(doc, in, in.scale, in.spreadStart);
      g->width = content.width() + 2 * m;
      g->height = content.height() + 2 * m;
      g->bounds = QRect(m + CentringOffset(in.client.width(), g->width),
                        m + CentringOffset(in.client.height(), g->height), content.width(), content.height());
      PageMeasure measure(doc, in, in.scale, false);
      if (view_mode::Is(in.viewMode, ViewMode::kSinglePage)) {
        g->rects[0] = g->bounds;
        verticalSpread_ = StacksSinglePage(in.pageTurnDirection, g->bounds.width(), g->bounds.height());
      } else {
        QSize a = measure.Size(in.spreadStart), b = measure.Size(in.spreadStart + 1);
        verticalSpread_ = StacksSpread(in.pageTurnDirection, a, b);
        SplitSpread(*g, verticalSpread_, a, b);
      }
      break;
    }
    default:
      // The article view without a bead, like an unknown mode, lays out nothing but the margins.
      g->width = g->height = 2 * m;
      if (view_mode::Is(in.viewMode, ViewMode::kArticle) && in.hasBead) LayOutBead(*g, doc);
      break;
  }
  Publish(std::move(g));
}

void BookLayout::Publish(std::shared_ptr<const LayoutGeometry> geometry) {
  std::lock_guard lock(lock_);
  geometry_ = std::move(geometry);
}

void BookLayout::SetVisibleArea(const QRect& area) {
  std::lock_guard lock(lock_);
  visibleArea_ = area;
}

QRect BookLayout::VisibleArea() const {
  std::lock_guard lock(lock_);
  return visibleArea_;
}

LayoutSnapshot BookLayout::Snapshot() const {
  std::lock_guard lock(lock_);
  return {geometry_, visibleArea_};
}
