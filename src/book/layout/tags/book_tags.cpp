/*
 * Places, paints and hit-tests the bookmark tabs at the page edges. Painting and hit testing both
 * go through Place, which cuts the page range to the document, lays out top and bottom edges as
 * left and right ones, and picks the scroll-mode or page-mode layout. In the page modes painting
 * takes two passes, one behind the pages and one in front, whose page ranges complement each
 * other. No positions are kept between calls; they follow from the current zoom, spread,
 * preferences and tag list.
 */
#include "book/layout/tags/book_tags.h"

#include <QPainter>
#include <algorithm>

#include "book/annots/list/annot_list.h"
#include "book/core/context/book_context.h"
#include "book/core/context/book_type.h"
#include "book/core/document/my_pdf.h"
#include "book/core/jobs/book_jobs.h"
#include "book/core/notify/book_notification.h"
#include "book/core/notify/book_view.h"
#include "book/core/notify/book_window.h"
#include "book/core/prefs/view_preferences.h"
#include "book/core/prompts/book_prompts.h"
#include "book/layout/actions/book_actions.h"
#include "book/layout/bookmarks/book_bookmarks.h"
#include "book/layout/bookmarks/user_tag_manager.h"
#include "book/layout/clipboard/book_selections.h"
#include "book/layout/drawing/book_page_drawing.h"
#include "book/layout/drawing/volume_effect.h"
#include "book/layout/geometry/book_geometry.h"
#include "book/layout/geometry/book_layout.h"
#include "book/layout/geometry/layout_geometry.h"
#include "book/layout/geometry/layout_snapshot.h"
#include "book/layout/geometry/rect_edges.h"
#include "book/layout/geometry/view_mode.h"
#include "book/layout/images/book_page_images.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/layout/pageturn/book_page_turn.h"
#include "book/layout/tags/book_tags.h"
#include "book/layout/text/pdf_text_engine.h"

namespace {

constexpr int kTagAlpha = 200;

// Mirrors along the diagonal: (10, 20, 600 x 800) becomes (20, 10, 800 x 600). A second call
// undoes the first, which Place relies on.
QRect Transposed(const QRect& r) { return QRect(r.y(), r.x(), r.height(), r.width()); }

bool IsTopOrBottom(TagEdge edge) { return edge == TagEdge::kTop || edge == TagEdge::kBottom; }

// Top and bottom are placed as left and right in the transposed frame.
TagEdge SideOf(TagEdge edge) {
  if (edge == TagEdge::kTop) return TagEdge::kLeft;
  if (edge == TagEdge::kBottom) return TagEdge::kRight;
  return edge;
}

QPoint ScrollOf(const BookContext& context) {
  const CPDFBookView* view = context.View();
  return view ? QPoint(view->GetScrollX(), view->GetScrollY()) : QPoint();
}

QRect VisibleArea(const BookContext& context) {
  const CPDFBookView* view = context.View();
  const QSize client = view && view->GetWindow() ? view->GetWindow()->clientSize() : QSize();
  return QRect(ScrollOf(context), client);
}

}  // namespace

bool BookTags::Shown() const {
  const CUserTagManager* tags = (&bookmarks_.Tags());
  return tags && tags->GetShowTags();
}

// 30 pixels at 100 % zoom, 15 at 50 %. The floor of 3 also keeps the slot step above zero, by
// which the layouts divide.
int BookTags::TagSize() const { return std::max(3, geometry_.ZoomPercent() * 30 / 100); }

// With two pages and the spread at 10, page 4 is 6 deep on the side before it and page 14 is 3
// deep on the other. On a vertical spread both groups use the right edge, so the depth of earlier
// pages is negative there: page 4 gives -7.
int BookTags::StackDepth(int p, TagEdge edge) const {
  const int s = geometry_.SpreadStart();
  if (view_mode::Is(geometry_.ViewMode(), ViewMode::kTwoPages)) {
    const bool reversed = geometry_.IsRightToLeft() && !geometry_.IsVerticalSpread();
    const TagEdge before = reversed ? TagEdge::kRight : TagEdge::kLeft;
    return edge == before ? s - p : p - s - 1;
  }
  // In single page mode the stack wraps round, with the earlier pages below the last one. Of 100
  // pages with page 10 shown, page 11 is 1 deep, page 100 is 90 and page 1 is 91.
  if (p > s) return p - s;
  if (p < s) return p - s + context_.PageCount();
  return 0;
}

// n counts just the tags that pass the page filter, so the slots fill from the top without gaps. A
// tag is three sizes long, one outside the page and two inside.
std::vector<BookTags::PlacedTag> BookTags::PlaceInScrollMode(const QRect& r, int first, int last, TagEdge edge) const {
  std::vector<PlacedTag> placed;
  const int t = TagSize();
  const int step = t + t / 2;
  // With t = 30 the step is 45, and a page 1000 high has (1000 - 30) / 45 = 21 slots. The test
  // below also keeps the modulo from dividing by zero.
  const int slotCount = (r.height() - t) / step;
  if (slotCount <= 0) return placed;
  const CUserTagManager& tags = *(&bookmarks_.Tags());
  int n = 0;
  for (int i = 0; i < tags.GetSortCount(); ++i) {
    CPageViewInfo* tag = tags.GetSortDataAt(i)->tag;
    if (tag->page < first || tag->page > last) continue;
    const int x = edge == TagEdge::kLeft ? r.x() - t : RightEdge(r) - 2 * t;
    int y = r.y() + t / 2 + step * (n % slotCount);
    // When the slots run out, the next round starts at the top again, moved down so that it
    // doesn't hide the first: with 21 slots and t = 30, tag 21 lies 22 pixels below tag 0.
    if ((n / slotCount) % 2 != 0) y += 3 * t / 4;
    placed.push_back({tag, QRect(x, y, 3 * t, t)});
    ++n;
  }
  return placed;
}

// Unlike in the scroll layout, the slot comes from the index stored with the sorted entry, so a
// tag keeps its slot whichever page range is asked for.
std::vector<BookTags::PlacedTag> BookTags::PlaceInPageMode(const QRect& r, int first, int last, int highlight,
                                                           TagEdge edge) const {
  std::vector<PlacedTag> placed;
  const int t = TagSize();
  const int step = t + t / 2;
  const int slotCount = (r.height() - t) / step;
  if (slotCount <= 0) return placed;
  const CUserTagManager& tags = *(&bookmarks_.Tags());
  const bool left = edge == TagEdge::kLeft;
  const bool stacked = geometry_.IsVerticalSpread();
  const bool reversedSpread =
      view_mode::Is(geometry_.ViewMode(), ViewMode::kTwoPages) && geometry_.IsRightToLeft() && !stacked;
  // The walking direction decides which of two overlapping tags is placed later and so lies on
  // top; the hit test depends on the same order.
  const bool forwards = reversedSpread ? left : !left;
  const ViewPreferences& prefs = ViewPreferences::instance();
  const double zoom = geometry_.ZoomPercent() / 100.0;
  const VolumeEffect volume{context_.PageCount(), geometry_.SpreadStart(), geometry_.ZoomPercent(), stacked,
                            geometry_.IsRightToLeft()};
  const int count = tags.GetSortCount();
  for (int k = 0; k < count; ++k) {
    const CUserTagSortData& entry = *tags.GetSortDataAt(forwards ? k : count - 1 - k);
    const int p = entry.tag->page;
    if (p < first || p > last) continue;
    const int slot = entry.index;
    int x = left ? r.x() - t : RightEdge(r);
    int y = r.y() + t / 2 + step * (slot % slotCount);
    int width = t;
    if (prefs.drawVolumeEffect) {
      if (const int n = StackDepth(p, edge); n != 0) {
        const int o = static_cast<int>(zoom * volume.PageThickness() * n);
        if (!stacked) {
          x += left ? -o : o;
          y += o / 3;
        } else if (view_mode::Is(geometry_.ViewMode(), ViewMode::kSinglePage)) {
          x += left ? -o : o;
          y += o;
        } else {
          // On a vertical spread the stack runs along y, and a negative shift raises the tag: -9
          // on the right edge moves it 9 up and 3 to the left.
          y += o;
          x += left ? (o / 3 - o) / 2 : o / 3;
        }
      }
    }
    // The highlighted tag keeps its outer end and grows two sizes into the page. On the right edge
    // its start must move back for that.
    if (p == highlight) {
      width = 3 * t;
      if (!left) x -= 2 * t;
    }
    if ((slot / slotCount) % 2 != 0) y += 3 * t / 4;
    placed.push_back({entry.tag, QRect(x, y, width, t)});
  }
  return placed;
}

std::vector<BookTags::PlacedTag> BookTags::Place(const QRect& pageRect, int first, int last, int highlight,
                                                 TagEdge edge) const {
  const CUserTagManager* tags = (&bookmarks_.Tags());
  // The range is cut to the document, so a spread's range that runs past the last page still shows that page.
  first = std::max(first, 1);
  last = std::min(last, context_.PageCount());
  // Empty ranges are normal: callers pass ranges such as 1 to s - 2 unchecked, which at s = 1
  // leaves nothing to place.
  if (!Shown() || first > last || tags->GetCount() == 0 || pageRect.isEmpty()) return {};
  const bool transposed = IsTopOrBottom(edge);
  const QRect r = transposed ? Transposed(pageRect) : pageRect;
  std::vector<PlacedTag> placed = view_mode::IsScroll(geometry_.ViewMode())
                                      ? PlaceInScrollMode(r, first, last, SideOf(edge))
                                      : PlaceInPageMode(r, first, last, highlight, SideOf(edge));
  if (transposed) {
    for (PlacedTag& tag : placed) tag.rect = Transposed(tag.rect);
  }
  return placed;
}

int BookTags::DrawTagsOfPages(QPainter& painter, const QRect& pageRect, int first, int last, int highlight,
                              TagEdge edge) {
  if (!context_.View()) return 0;
  for (const PlacedTag& placed : Place(pageRect, first, last, highlight, edge)) {
    const std::uint32_t c = placed.tag->color;
    painter.fillRect(placed.rect, QColor(TagRed(c), TagGreen(c), TagBlue(c), kTagAlpha));
  }
  return 1;
}

CPageViewInfo* BookTags::HitTestTagsOfPages(const QRect& pageRect, int first, int last, int highlight, TagEdge edge,
                                            int x, int y) {
  const std::vector<PlacedTag> placed = Place(pageRect, first, last, highlight, edge);
  // The tag drawn last lies on top.
  for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
    if (it->rect.contains(x, y)) return it->tag;
  }
  return nullptr;
}

// Visibility is tested in layout coordinates; the scroll offset is taken off only for the
// rectangle that is drawn.
void BookTags::DrawScrollModeTags(QPainter& painter) {
  const QRect visible = VisibleArea(context_);
  const QPoint scroll = ScrollOf(context_);
  const LayoutGeometry& geometry = geometry_.Layout().Geometry();
  auto drawPage = [&](int page, TagEdge edge) {
    if (page < 1) return;
    const QRect rect = geometry_.PageWindowRect(page);
    if (RectsMeet(rect, visible)) DrawTagsOfPages(painter, rect.translated(-scroll), page, page, -1, edge);
  };
  if (view_mode::Is(geometry_.ViewMode(), ViewMode::kOneColumn)) {
    const auto [firstPage, lastPage] = geometry.PagesMeeting(visible);
    for (int page = firstPage; page <= lastPage; ++page) drawPage(page, TagEdge::kRight);
    return;
  }
  for (const PageRow& row : geometry.rows) {
    if (row.bottom < visible.y() || row.top > BottomEdge(visible)) continue;
    drawPage(row.leftPage, TagEdge::kLeft);
    drawPage(row.rightPage, TagEdge::kRight);
  }
}

void BookTags::DrawBookmarkTags(QPainter& painter, bool front, const QRect& /*layoutBounds*/,
                                const QRect& /*paintRect*/) {
  const int mode = geometry_.ViewMode();
  if (view_mode::IsScroll(mode)) {
    if (front) DrawScrollModeTags(painter);
    return;
  }
  const int s = geometry_.SpreadStart();
  const int count = context_.PageCount();
  // While a corner is held, the front tags on the side it belongs to are left out. The back pass
  // doesn't ask the page turn and uses 0.
  const int corner = front ? pageTurn_.GrabbedCorner() : 0;
  const bool leftCorner = corner == kTurnLeftCorner, rightCorner = corner == kTurnRightCorner;
  const bool reversed = geometry_.IsRightToLeft() && !geometry_.IsVerticalSpread();
  const QRect slot0 = geometry_.PageWindowRect(s);
  // With page 10 of 100 shown, the back pass draws pages 1 to 8 and 11 to 100, the front pass 9
  // and 10. Reading right to left swaps the roles of the corners.
  if (view_mode::Is(mode, ViewMode::kSinglePage)) {
    if (!(reversed ? rightCorner : leftCorner)) {
      if (front) {
        DrawTagsOfPages(painter, slot0, s - 1, s - 1, -1, TagEdge::kRight);
      } else {
        DrawTagsOfPages(painter, slot0, 1, s - 2, -1, TagEdge::kRight);
      }
    }
    if (!(reversed ? leftCorner : rightCorner)) {
      if (front) {
        DrawTagsOfPages(painter, slot0, s, s, s, TagEdge::kRight);
      } else {
        DrawTagsOfPages(painter, slot0, s + 1, count, -1, TagEdge::kRight);
      }
    }
    return;
  }
  if (!view_mode::Is(mode, ViewMode::kTwoPages)) return;
  // With the spread at 10 of 100 and starting at the left, the front pass draws 10 and 11, the
  // back pass 1 to 9 and 12 to 100. Otherwise 9 and 12 join the front pass, and the back pass
  // keeps 1 to 8 and 13 to 100.
  const bool atLeft = geometry_.StartsAtLeft();
  const QRect slot1 = geometry_.PageWindowRect(s + 1);
  const TagEdge firstEdge = reversed || geometry_.IsVerticalSpread() ? TagEdge::kRight : TagEdge::kLeft;
  const TagEdge secondEdge = reversed ? TagEdge::kLeft : TagEdge::kRight;
  if (!(reversed ? rightCorner : leftCorner)) {
    if (front) {
      DrawTagsOfPages(painter, slot0, atLeft ? s : s - 1, s, s, firstEdge);
    } else {
      DrawTagsOfPages(painter, slot0, 1, atLeft ? s - 1 : s - 2, -1, firstEdge);
    }
  }
  if (!(reversed ? leftCorner : rightCorner)) {
    if (front) {
      DrawTagsOfPages(painter, slot1, s + 1, atLeft ? s + 1 : s + 2, s + 1, secondEdge);
    } else {
      DrawTagsOfPages(painter, slot1, atLeft ? s + 2 : s + 3, count, -1, secondEdge);
    }
  }
}

CPageViewInfo* BookTags::HitTestBookmarkTag(int x, int y) {
  if (!Shown()) return nullptr;
  const int mode = geometry_.ViewMode();
  const int s = geometry_.SpreadStart();
  const int count = context_.PageCount();
  if (view_mode::Is(mode, ViewMode::kOneColumn)) {
    const QRect visible = VisibleArea(context_);
    const QPoint scroll = ScrollOf(context_);
    const auto [firstPage, lastPage] = geometry_.Layout().Geometry().PagesMeeting(visible);
    for (int page = firstPage; page <= lastPage; ++page) {
      const QRect rect = geometry_.PageWindowRect(page);
      if (!RectsMeet(rect, visible)) continue;
      if (CPageViewInfo* hit = HitTestTagsOfPages(rect.translated(-scroll), page, page, page, TagEdge::kRight, x, y))
        return hit;
    }
    return nullptr;
  }
  if (!view_mode::IsPage(mode)) return nullptr;
  const int t = TagSize();
  const QRect bounds = geometry_.LayoutBounds();
  // The farthest a tag can lie outside the pages: its own size plus the shift of a stack as deep
  // as the whole document. For 200 pages at 100 % zoom, a sheet thickness of 0.1 would give 20 +
  // 30 = 50.
  int reach = t;
  if (ViewPreferences::instance().drawVolumeEffect) {
    const VolumeEffect volume{count, s, geometry_.ZoomPercent(), geometry_.IsVerticalSpread(),
                              geometry_.IsRightToLeft()};
    reach = static_cast<int>(count * volume.PageThickness() * geometry_.ZoomPercent() / 100 + t);
  }
  // Tags reach at most two sizes into a page, so a point deeper inside, or farther out than reach,
  // is refused before any tag is placed.
  const QRect inner =
      EdgeRect(bounds.x() + 2 * t, bounds.y() + 2 * t, RightEdge(bounds) - 2 * t, BottomEdge(bounds) - 2 * t);
  const QRect outer =
      EdgeRect(bounds.x() - reach, bounds.y() - reach, RightEdge(bounds) + reach, BottomEdge(bounds) + reach);
  if (inner.contains(x, y) || !outer.contains(x, y)) return nullptr;
  const QRect slot0 = geometry_.PageWindowRect(s);
  if (view_mode::Is(mode, ViewMode::kSinglePage)) {
    if (CPageViewInfo* hit = HitTestTagsOfPages(slot0, s, count, s, TagEdge::kRight, x, y)) return hit;
    return HitTestTagsOfPages(slot0, 1, s - 1, s - 1, TagEdge::kRight, x, y);
  }
  const bool stacked = geometry_.IsVerticalSpread();
  const bool rtl = geometry_.IsRightToLeft();
  // These must stay the same edges that DrawBookmarkTags picks, or clicks would miss the painted
  // tags.
  const TagEdge firstEdge = rtl || stacked ? TagEdge::kRight : TagEdge::kLeft;
  const TagEdge secondEdge = !rtl || stacked ? TagEdge::kRight : TagEdge::kLeft;
  if (CPageViewInfo* hit = HitTestTagsOfPages(slot0, 1, s, s, firstEdge, x, y)) return hit;
  return HitTestTagsOfPages(geometry_.PageWindowRect(s + 1), s + 1, count, s + 1, secondEdge, x, y);
}
