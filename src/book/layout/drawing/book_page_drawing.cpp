#include "book/layout/drawing/book_page_drawing.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <algorithm>
#include <vector>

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
#include "book/layout/clipboard/book_selections.h"
#include "book/layout/coords/whole_page_shift.h"
#include "book/layout/drawing/book_page_drawing.h"
#include "book/layout/drawing/center_shadow.h"
#include "book/layout/drawing/image_drawing.h"
#include "book/layout/drawing/page_turn_handles.h"
#include "book/layout/drawing/tile_grid.h"
#include "book/layout/drawing/volume_effect.h"
#include "book/layout/geometry/book_geometry.h"
#include "book/layout/geometry/book_layout.h"
#include "book/layout/geometry/layout_geometry.h"
#include "book/layout/geometry/layout_snapshot.h"
#include "book/layout/geometry/pixel_math.h"
#include "book/layout/geometry/rect_edges.h"
#include "book/layout/geometry/view_mode.h"
#include "book/layout/images/book_page_images.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/layout/pageturn/book_page_turn.h"
#include "book/layout/tags/book_tags.h"
#include "book/layout/text/pdf_text_engine.h"

namespace {

const QColor kPageWhite(255, 255, 255);
// The handles sit this far inside the spread's corners and react this far around their image.
constexpr int kHandleInset = 5;
constexpr int kHandleSlack = 5;
// Without handle images the corners still react over this size.
constexpr int kBareHandleSize = 40;

int ViewRotation(const BookContext& context) { return context.Document() ? context.Document()->GetViewRotation() : 0; }

QPoint ScrollOf(const BookContext& context) {
  const CPDFBookView* view = context.View();
  return view ? QPoint(view->GetScrollX(), view->GetScrollY()) : QPoint();
}

QSize ClientOf(const BookContext& context) {
  const CPDFBookView* view = context.View();
  return view && view->GetWindow() ? view->GetWindow()->clientSize() : QSize();
}

std::pair<int, int> PagesMeeting(const BookGeometry& geometry, const QRect& layoutArea) {
  return geometry.Layout().Geometry().PagesMeeting(layoutArea);
}

}  // namespace

void BookPageDrawing::Draw(QPainter& target, const QRect& paintRect) {
  if (!context_.IsOpen()) return;
  // The window paints into an image of its own, which it keeps between paints: the pages go straight into it, as a
  // buffer here would only copy every pixel once more. The painter goes back as it came, for the feedback that the
  // layers and the tool draw over the pages, exclusive-or included.
  target.save();
  SetFastGraphicsMode(target);
  target.setClipRect(paintRect, Qt::IntersectClip);
  DrawPages(target, geometry_.LayoutBounds(), paintRect);
  target.restore();
}

void BookPageDrawing::DrawPages(QPainter& painter, const QRect& layoutBounds, const QRect& paintRect) {
  placeholders_ = placeholders_ > 0 ? 1 : 0;
  // What this paint shows is evicted last when workers add images meanwhile.
  if (CPageImageCache* cache = (&images_.PageCache())) cache->BeginPaint();
  const int mode = geometry_.ViewMode();
  const int s = geometry_.SpreadStart();
  if (view_mode::Is(mode, ViewMode::kArticle) && geometry_.ArticleBead().has_value()) {
    DrawArticleView(painter);
  } else {
    DrawBackground(painter, layoutBounds, paintRect);
    const CUserTagManager* tags = (&bookmarks_.Tags());
    const bool showTags = tags && tags->GetShowTags();
    if (showTags) tags_.DrawBookmarkTags(painter, false, layoutBounds, paintRect);
    if (view_mode::IsScroll(mode)) {
      DrawScrollingPages(painter, paintRect);
    } else {
      DrawPage(painter, geometry_.PageWindowRect(s), s);
      if (view_mode::Is(mode, ViewMode::kTwoPages)) {
        DrawPage(painter, geometry_.PageWindowRect(s + 1), s + 1);
        DrawSpreadCenterShadow(painter);
      }
    }
    if (showTags) tags_.DrawBookmarkTags(painter, true, layoutBounds, paintRect);
    if (pageTurn_.Tool()) pageTurn_.DrawOverlay(painter, layoutBounds);
    DrawPageFramesAndHandles(painter, layoutBounds, paintRect);
    // A search hit is shown here; a selection the reader makes is drawn by the window's text tool. A running page
    // turn draws pages that are on their way, so the hit waits for the turn's end.
    if (selections_.IsSearchHit() && !pageTurn_.Tool()) FillSearchHit(painter, mode);
  }
  if (!geometry_.IsWholePageImage()) QueueBackdropImages();
  if (placeholders_ <= 1) {
    placeholders_ = 0;
    if (pagesShown_) pagesShown_();
  }
}

void BookPageDrawing::FillSearchHit(QPainter& painter, int mode) {
  // The selection is converted to client coordinates; in the page modes the painter works in layout coordinates.
  painter.save();
  if (!view_mode::IsScroll(mode)) painter.translate(ScrollOf(context_));
  fillSelections_(painter);
  painter.restore();
}

void BookPageDrawing::DrawScrollingPages(QPainter& painter, const QRect& paintRect) {
  const QPoint scroll = ScrollOf(context_);
  const auto [first, last] = PagesMeeting(geometry_, paintRect.translated(scroll));
  for (int page = first; page <= last; ++page) {
    const QRect rect = geometry_.PageWindowRect(page).translated(-scroll);
    if (RectsMeet(rect, paintRect)) DrawPage(painter, rect, page);
  }
}

void BookPageDrawing::DrawArticleView(QPainter& painter) {
  const QRect visible(ScrollOf(context_), ClientOf(context_));
  const QRect bead = geometry_.BeadWindowRect();
  QPainterPath around;
  around.setFillRule(Qt::OddEvenFill);
  around.addRect(visible);
  around.addRect(bead);
  painter.fillPath(around, ColourOfStoredRgb(context_.BackgroundColor()));
  painter.save();
  painter.setClipRect(bead, Qt::IntersectClip);
  const int s = geometry_.SpreadStart();
  DrawPage(painter, geometry_.PageWindowRect(s), s);
  painter.restore();
}

// The tile mode keeps whole images of the spread at a zoom within the budget, for the stand-ins of later paints.
void BookPageDrawing::QueueBackdropImages() {
  if (const BookJobs* jobs = context_.FindJobs(); jobs && jobs->GetJobCount() != 0) return;
  const auto [first, last] = navigation_.GetCurrentSpread();
  context_.Jobs().QueuePageRender(first, last, 0, 1, 0);
}

void BookPageDrawing::DrawBackground(QPainter& painter, const QRect& layoutBounds, const QRect& paintRect) {
  const QColor background = ColourOfStoredRgb(context_.BackgroundColor());
  const int mode = geometry_.ViewMode();
  if (view_mode::IsScroll(mode)) {
    // A page drawn in tiles covers its rectangle whole, with images, a stand-in or white: the background goes only
    // around such pages, so that no pixel is filled twice.
    QRegion around(paintRect);
    const QPoint scroll = ScrollOf(context_);
    const auto [first, last] = PagesMeeting(geometry_, paintRect.translated(scroll));
    for (int page = std::max(first, 1); page <= std::min(last, context_.PageCount()); ++page) {
      if (!DrawsWhole(page)) around -= QRegion(geometry_.PageWindowRect(page).translated(-scroll));
    }
    for (const QRect& r : around) painter.fillRect(r, background);
    return;
  }
  const bool whole = geometry_.IsWholePageImage();
  const int s = geometry_.SpreadStart();
  const QRect slot0 = geometry_.PageWindowRect(s);
  const QRect slot1 = view_mode::Is(mode, ViewMode::kTwoPages) ? geometry_.PageWindowRect(s + 1) : QRect();
  if (whole) {
    painter.fillRect(paintRect, background);
  } else {
    // Tiles arrive one by one: the slots are left out, so a late tile never flashes the background.
    QRegion around(paintRect);
    around -= QRegion(view_mode::Is(mode, ViewMode::kTwoPages) ? slot0 : layoutBounds);
    if (view_mode::Is(mode, ViewMode::kTwoPages)) around -= QRegion(slot1);
    for (const QRect& r : around) painter.fillRect(r, background);
  }
  const ViewPreferences& prefs = ViewPreferences::instance();
  if (prefs.drawVolumeEffect && view_mode::IsPage(mode)) {
    VolumeEffect volume{context_.PageCount(), s, geometry_.ZoomPercent(), geometry_.IsVerticalSpread(),
                        geometry_.IsRightToLeft()};
    painter.save();
    if (view_mode::Is(mode, ViewMode::kSinglePage)) {
      volume.DrawSinglePage(painter, layoutBounds);
    } else {
      const bool swapped = geometry_.IsRightToLeft() && !geometry_.IsVerticalSpread();
      volume.DrawSpread(painter, swapped ? slot1 : slot0, swapped ? slot0 : slot1);
    }
    painter.restore();
  }
  if (whole) return;
  if (view_mode::Is(mode, ViewMode::kSinglePage)) {
    painter.fillRect(slot0, kPageWhite);
  } else if (view_mode::Is(mode, ViewMode::kTwoPages)) {
    painter.fillRect(slot0, s == 0 ? background : kPageWhite);
    painter.fillRect(slot1, s + 1 > context_.PageCount() ? background : kPageWhite);
  }
}

bool BookPageDrawing::DrawsWhole(int page) const {
  return geometry_.IsWholePageImage() && images_.FitsPageImageBudget(page, 0);
}

int BookPageDrawing::DrawPage(QPainter& painter, const QRect& pageRect, int page) {
  if (page < 1 || page > context_.PageCount()) return 1;
  return DrawsWhole(page) ? DrawWholePage(painter, pageRect, page) : DrawPageInTiles(painter, pageRect, page);
}

int BookPageDrawing::DrawWholePage(QPainter& painter, const QRect& slot, int page) {
  const int rotation = ViewRotation(context_);
  // Turned whole images sit a little off their slot, where the conversions to and from the window expect them.
  const QRect pageRect = slot.translated(WholePageImageShift(ReduceAngle(geometry_.PageRotation(page, -1))));
  SharedImage image = images_.LookupPageImage(page);
  if (!image && !AreImagesCurrent()) image = images_.RenderPageImage(page, 0, nullptr, nullptr);
  if (!image) {
    if (SharedImage nearest = images_.GetNearestPageImage(page)) {
      DrawImageFitted(painter, *nearest, pageRect, rotation);
    } else {
      painter.fillRect(pageRect, kPageWhite);
    }
    // The zoom is named rather than left to the worker, which must not read the layout's flags.
    context_.Jobs().QueuePageRender(page, page, 1, 1, geometry_.ZoomPercent());
    ++placeholders_;
    return 0;
  }
  QSize size = image->size();
  if (rotation % 180 != 0) size.transpose();
  int x = pageRect.x();
  // In a spread the even pages lean on the spine, which is their right edge.
  if (view_mode::Is(geometry_.ViewMode(), ViewMode::kTwoPages) && page % 2 == 0 && size.width() != pageRect.width())
    x += pageRect.width() - size.width();
  const int y = pageRect.y() + (pageRect.height() - size.height()) / 2;
  DrawImageFitted(painter, *image, QRect(QPoint(x, y), size), rotation);
  return 1;
}

int BookPageDrawing::DrawPageInTiles(QPainter& painter, const QRect& pageRect, int page) {
  const QRect clip = painter.hasClipping() ? painter.clipBoundingRect().toAlignedRect() : pageRect;
  if (!RectsMeet(clip, pageRect)) return 1;
  const int rotation = ViewRotation(context_);
  const int quarterTurns = (rotation / 90) % 4;
  const ViewPreferences& prefs = ViewPreferences::instance();
  std::vector<PageTile> tiles = SplitPageIntoTiles(pageRect, quarterTurns, prefs.tileWidth, prefs.tileHeight);
  // Each tile is tested on its own, so a partial repaint touches only the tiles it needs.
  std::erase_if(tiles, [&](const PageTile& tile) { return !RectsMeet(tile.device, clip); });
  auto regionOf = [](const PageTile& tile) { return EdgeRect(tile.x1, tile.y1, tile.x2, tile.y2); };

  std::vector<SharedImage> images(tiles.size());
  std::vector<TileRequest> missing;
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    images[i] = images_.LookupRegionImage(page, regionOf(tiles[i]));
    if (!images[i]) missing.push_back({page, regionOf(tiles[i])});
  }
  if (!missing.empty() && !AreImagesCurrent()) {
    // A paint that must be complete renders what it lacks at once, on every free worker.
    context_.Jobs().RenderTilesNow(missing);
    missing.clear();
    for (std::size_t i = 0; i < tiles.size(); ++i) {
      if (!images[i]) images[i] = images_.LookupRegionImage(page, regionOf(tiles[i]));
      if (!images[i]) missing.push_back({page, regionOf(tiles[i])});
    }
  }
  // Where tiles are still missing, the page at another zoom stands in for them, stretched. A page whose tiles are
  // all there needs no backdrop.
  bool backdrop = false;
  if (!missing.empty() && AreImagesCurrent()) {
    if (SharedImage nearest = images_.GetNearestPageImage(page)) {
      // Stretched only over the tiles that are missing: those present cover it at once anyway.
      QRegion gaps;
      for (std::size_t i = 0; i < tiles.size(); ++i) {
        if (!images[i]) gaps += tiles[i].device;
      }
      painter.save();
      painter.setClipRegion(gaps, Qt::IntersectClip);
      SetFastGraphicsMode(painter);
      DrawImageFitted(painter, *nearest, pageRect, rotation);
      painter.restore();
      backdrop = true;
    }
  }
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    const PageTile& tile = tiles[i];
    if (images[i]) {
      if (quarterTurns == 0) {
        painter.drawImage(tile.device.topLeft(), *images[i]);
      } else {
        DrawImageFitted(painter, *images[i], tile.device, rotation);
      }
      continue;
    }
    if (!backdrop) painter.fillRect(tile.device, kPageWhite);
    if (placeholders_ != 0) {
      ++placeholders_;
      context_.Jobs().CancelStaleRenderJobs(page, regionOf(tile));
    }
  }
  return 1;
}

void BookPageDrawing::DrawSpreadCenterShadow(QPainter& painter) {
  const ViewPreferences& prefs = ViewPreferences::instance();
  const int s = geometry_.SpreadStart();
  if (!prefs.drawCenterShadow || s < 1 || s + 1 > context_.PageCount()) return;
  const int r = geometry_.ZoomPercent() * prefs.centerShadowSize / 100;
  if (r < 5) return;
  const bool stacked = geometry_.IsVerticalSpread();
  const bool swapped = geometry_.IsRightToLeft() && !stacked;
  const QRect a = geometry_.PageWindowRect(swapped ? s + 1 : s);
  const QRect b = geometry_.PageWindowRect(swapped ? s : s + 1);
  if (stacked) {
    DrawCenterShadow(painter, 3, QRect(a.x(), b.y() - r, a.width() + 1, r));
    DrawCenterShadow(painter, 1, QRect(b.x(), b.y(), b.width() + 1, r));
  } else {
    DrawCenterShadow(painter, 2, QRect(RightEdge(a) - r, a.y(), r, a.height() + 1));
    DrawCenterShadow(painter, 0, QRect(b.x(), b.y(), r, b.height() + 1));
  }
}

void BookPageDrawing::DrawPageFramesAndHandles(QPainter& painter, const QRect& layoutBounds, const QRect& paintRect) {
  const ViewPreferences& prefs = ViewPreferences::instance();
  if (view_mode::IsScroll(geometry_.ViewMode())) {
    // Pages that touch (margins of 0 and 1) are told apart by a faint frame.
    if (prefs.pageMargin / 2 != 0) return;
    QColor frame = ColourOfStoredRgb(context_.BackgroundColor());
    frame.setAlpha(100);
    painter.save();
    painter.setPen(QPen(frame, 2));
    painter.setBrush(Qt::NoBrush);
    const QPoint scroll = ScrollOf(context_);
    const auto [first, last] = PagesMeeting(geometry_, paintRect.translated(scroll));
    for (int page = first; page <= last; ++page) {
      const QRect rect = geometry_.PageWindowRect(page).translated(-scroll);
      if (RectsMeet(rect, paintRect)) painter.drawRect(rect);
    }
    painter.restore();
    return;
  }
  if (geometry_.IsWholePageImage() && geometry_.PageTurnMode() != kNoPageTurn && !pageTurn_.Tool())
    DrawHandles(painter, layoutBounds);
}

void BookPageDrawing::DrawHandles(QPainter& painter, const QRect& l) {
  prevHandle_ = nextHandle_ = QRect();
  const ViewPreferences& prefs = ViewPreferences::instance();
  const int s = geometry_.SpreadStart();
  const int n = view_mode::SpreadWidth(geometry_.ViewMode());
  const bool hasBefore = s > 1;
  const bool hasAfter = s + n <= context_.PageCount();
  // Corners: 0 bottom-left, 1 bottom-right, 2 top-right.
  auto place = [&](PageTurnHandle id, int corner, QRect& hit) {
    const QImage& image = GetPageTurnHandleImage(id);
    const QSize size = prefs.showPageTurnHandle ? image.size() : QSize(kBareHandleSize, kBareHandleSize);
    const int x = corner == 0 ? l.x() + kHandleInset : RightEdge(l) - size.width() - kHandleInset;
    const int y = corner == 2 ? l.y() + kHandleInset : BottomEdge(l) - size.height() - kHandleInset;
    const QRect rect(QPoint(x, y), size);
    if (prefs.showPageTurnHandle) painter.drawImage(rect.topLeft(), image);
    hit = rect.adjusted(-kHandleSlack, -kHandleSlack, kHandleSlack, kHandleSlack);
  };
  if (geometry_.IsVerticalSpread()) {
    if (hasBefore) place(PageTurnHandle::kPrevVertical, 2, prevHandle_);
    if (hasAfter) place(PageTurnHandle::kNextVertical, 1, nextHandle_);
    return;
  }
  // Read right to left, the left corner turns on and the right one back.
  const bool rtl = geometry_.IsRightToLeft();
  if (rtl ? hasAfter : hasBefore) place(PageTurnHandle::kPrev, 0, rtl ? nextHandle_ : prevHandle_);
  if (rtl ? hasBefore : hasAfter) place(PageTurnHandle::kNext, 1, rtl ? prevHandle_ : nextHandle_);
}
