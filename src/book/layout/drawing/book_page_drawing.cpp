#include "book/layout/drawing/book_page_drawing.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <vector>

#include "book/core/book/pdf_book.h"
#include "book/core/book/view_mode.h"
#include "book/core/document/my_pdf.h"
#include "book/core/jobs/book_jobs.h"
#include "book/core/prefs/view_preferences.h"
#include "book/layout/coords/pixel_math.h"
#include "book/layout/coords/whole_page_shift.h"
#include "book/layout/drawing/center_shadow.h"
#include "book/layout/drawing/image_drawing.h"
#include "book/layout/drawing/page_turn_handles.h"
#include "book/layout/drawing/tile_grid.h"
#include "book/layout/drawing/volume_effect.h"
#include "book/layout/layout/layout_geometry.h"
#include "book/layout/layout/rect_edges.h"

namespace {

const QColor kPageWhite(255, 255, 255);
// The handles sit this far inside the spread's corners and react this far around their image.
constexpr int kHandleInset = 5;
constexpr int kHandleSlack = 5;
// Without handle images the corners still react over this size.
constexpr int kBareHandleSize = 40;

int ViewRotation(const CPDFBook& book) { return book.GetMyPDF() ? book.GetMyPDF()->GetViewRotation() : 0; }

QPoint ScrollOf(const CPDFBook& book) {
  const CPDFBookView* view = book.GetView();
  return view ? QPoint(view->GetScrollX(), view->GetScrollY()) : QPoint();
}

QSize ClientOf(const CPDFBook& book) {
  const CPDFBookView* view = book.GetView();
  return view && view->GetWindow() ? view->GetWindow()->clientSize() : QSize();
}

std::pair<int, int> PagesMeeting(const CPDFBook& book, const QRect& layoutArea) {
  return book.GetLayout().Geometry().PagesMeeting(layoutArea);
}

}  // namespace

void BookPageDrawing::Draw(QPainter& target, const QRect& paintRect) {
  if (!book_.IsOpen()) return;
  // The window paints into an image of its own, which it keeps between paints: the pages go straight into it, as a
  // buffer here would only copy every pixel once more. The painter goes back as it came, for the feedback that the
  // layers and the tool draw over the pages, exclusive-or included.
  target.save();
  SetFastGraphicsMode(target);
  target.setClipRect(paintRect, Qt::IntersectClip);
  DrawPages(target, book_.GetLayoutBounds(), paintRect);
  target.restore();
}

void BookPageDrawing::DrawPages(QPainter& painter, const QRect& layoutBounds, const QRect& paintRect) {
  placeholders_ = placeholders_ > 0 ? 1 : 0;
  // What this paint shows is evicted last when workers add images meanwhile.
  if (CPageImageCache* cache = book_.PageImageCache()) cache->BeginPaint();
  const int mode = book_.GetViewMode();
  const int s = book_.GetSpreadStart();
  if (view_mode::Is(mode, ViewMode::kArticle) && book_.GetArticleBead().has_value()) {
    DrawArticleView(painter);
  } else {
    DrawBackground(painter, layoutBounds, paintRect);
    const CUserTagManager* tags = book_.GetUserTagManager();
    const bool showTags = tags && tags->GetShowTags();
    if (showTags) book_.DrawBookmarkTags(painter, false, layoutBounds, paintRect);
    if (view_mode::IsScroll(mode)) {
      DrawScrollingPages(painter, paintRect);
    } else {
      DrawPage(painter, book_.GetPageWindowRect(s), s);
      if (view_mode::Is(mode, ViewMode::kTwoPages)) {
        DrawPage(painter, book_.GetPageWindowRect(s + 1), s + 1);
        DrawSpreadCenterShadow(painter);
      }
    }
    if (showTags) book_.DrawBookmarkTags(painter, true, layoutBounds, paintRect);
    if (book_.GetPageTurnTool()) book_.DrawPageTurnOverlay(painter, layoutBounds, paintRect);
    DrawPageFramesAndHandles(painter, layoutBounds, paintRect);
    // A search hit is shown here; a selection the reader makes is drawn by the window's text tool. A running page
    // turn draws pages that are on their way, so the hit waits for the turn's end.
    if (book_.Selections().IsSearchHit() && !book_.GetPageTurnTool()) FillSearchHit(painter, mode);
  }
  if (!book_.IsWholePageImage()) QueueBackdropImages();
  if (placeholders_ <= 1) placeholders_ = 0;
}

void BookPageDrawing::FillSearchHit(QPainter& painter, int mode) {
  // The selection is converted to client coordinates; in the page modes the painter works in layout coordinates.
  painter.save();
  if (!view_mode::IsScroll(mode)) painter.translate(ScrollOf(book_));
  book_.FillTextSelections(painter);
  painter.restore();
}

void BookPageDrawing::DrawScrollingPages(QPainter& painter, const QRect& paintRect) {
  const QPoint scroll = ScrollOf(book_);
  const auto [first, last] = PagesMeeting(book_, paintRect.translated(scroll));
  for (int page = first; page <= last; ++page) {
    const QRect rect = book_.GetPageWindowRect(page).translated(-scroll);
    if (RectsMeet(rect, paintRect)) DrawPage(painter, rect, page);
  }
}

void BookPageDrawing::DrawArticleView(QPainter& painter) {
  const QRect visible(ScrollOf(book_), ClientOf(book_));
  const QRect bead = book_.GetBeadWindowRect();
  QPainterPath around;
  around.setFillRule(Qt::OddEvenFill);
  around.addRect(visible);
  around.addRect(bead);
  painter.fillPath(around, ColourOfStoredRgb(book_.GetBackgroundColor()));
  painter.save();
  painter.setClipRect(bead, Qt::IntersectClip);
  const int s = book_.GetSpreadStart();
  DrawPage(painter, book_.GetPageWindowRect(s), s);
  painter.restore();
}

// The tile mode keeps whole images of the spread at a zoom within the budget, for the stand-ins of later paints.
void BookPageDrawing::QueueBackdropImages() {
  if (book_.GetJobCount() != 0) return;
  const auto [first, last] = book_.GetCurrentSpread();
  book_.QueuePageRender(first, last, 0, 1, 0);
}

void BookPageDrawing::DrawBackground(QPainter& painter, const QRect& layoutBounds, const QRect& paintRect) {
  const QColor background = ColourOfStoredRgb(book_.GetBackgroundColor());
  const int mode = book_.GetViewMode();
  if (view_mode::IsScroll(mode)) {
    painter.fillRect(paintRect, background);
    return;
  }
  const bool whole = book_.IsWholePageImage();
  const int s = book_.GetSpreadStart();
  const QRect slot0 = book_.GetPageWindowRect(s);
  const QRect slot1 = view_mode::Is(mode, ViewMode::kTwoPages) ? book_.GetPageWindowRect(s + 1) : QRect();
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
    VolumeEffect volume{book_.GetPageCount(), s, book_.GetZoomPercent(), book_.IsVerticalSpread(),
                        book_.IsRightToLeft()};
    painter.save();
    if (view_mode::Is(mode, ViewMode::kSinglePage)) {
      volume.DrawSinglePage(painter, layoutBounds);
    } else {
      const bool swapped = book_.IsRightToLeft() && !book_.IsVerticalSpread();
      volume.DrawSpread(painter, swapped ? slot1 : slot0, swapped ? slot0 : slot1);
    }
    painter.restore();
  }
  if (whole) return;
  if (view_mode::Is(mode, ViewMode::kSinglePage)) {
    painter.fillRect(slot0, kPageWhite);
  } else if (view_mode::Is(mode, ViewMode::kTwoPages)) {
    painter.fillRect(slot0, s == 0 ? background : kPageWhite);
    painter.fillRect(slot1, s + 1 > book_.GetPageCount() ? background : kPageWhite);
  }
}

bool BookPageDrawing::DrawsWhole(int page) const {
  return book_.IsWholePageImage() && book_.PageImages().FitsPageImageBudget(page, 0);
}

int BookPageDrawing::DrawPage(QPainter& painter, const QRect& pageRect, int page) {
  if (page < 1 || page > book_.GetPageCount()) return 1;
  return DrawsWhole(page) ? DrawWholePage(painter, pageRect, page) : DrawPageInTiles(painter, pageRect, page);
}

int BookPageDrawing::DrawWholePage(QPainter& painter, const QRect& slot, int page) {
  const int rotation = ViewRotation(book_);
  // Turned whole images sit a little off their slot, where the conversions to and from the window expect them.
  const QRect pageRect = slot.translated(WholePageImageShift(ReduceAngle(book_.GetPageRotation(page))));
  SharedImage image = book_.LookupPageImage(page);
  if (!image && !AreImagesCurrent()) image = book_.RenderPageImage(page, 0, nullptr, nullptr);
  if (!image) {
    if (SharedImage nearest = book_.GetNearestPageImage(page)) {
      DrawImageFitted(painter, *nearest, pageRect, rotation);
    } else {
      painter.fillRect(pageRect, kPageWhite);
    }
    // The zoom is named rather than left to the worker, which must not read the layout's flags.
    book_.QueuePageRender(page, page, 1, 1, book_.GetZoomPercent());
    ++placeholders_;
    return 0;
  }
  QSize size = image->size();
  if (rotation % 180 != 0) size.transpose();
  int x = pageRect.x();
  // In a spread the even pages lean on the spine, which is their right edge.
  if (view_mode::Is(book_.GetViewMode(), ViewMode::kTwoPages) && page % 2 == 0 && size.width() != pageRect.width())
    x += pageRect.width() - size.width();
  const int y = pageRect.y() + (pageRect.height() - size.height()) / 2;
  DrawImageFitted(painter, *image, QRect(QPoint(x, y), size), rotation);
  return 1;
}

int BookPageDrawing::DrawPageInTiles(QPainter& painter, const QRect& pageRect, int page) {
  const QRect clip = painter.hasClipping() ? painter.clipBoundingRect().toAlignedRect() : pageRect;
  if (!RectsMeet(clip, pageRect)) return 1;
  const int rotation = ViewRotation(book_);
  const int quarterTurns = (rotation / 90) % 4;
  const ViewPreferences& prefs = ViewPreferences::instance();
  std::vector<PageTile> tiles = SplitPageIntoTiles(pageRect, quarterTurns, prefs.tileWidth, prefs.tileHeight);
  // Each tile is tested on its own, so a partial repaint touches only the tiles it needs.
  std::erase_if(tiles, [&](const PageTile& tile) { return !RectsMeet(tile.device, clip); });
  auto regionOf = [](const PageTile& tile) { return EdgeRect(tile.x1, tile.y1, tile.x2, tile.y2); };

  std::vector<SharedImage> images(tiles.size());
  std::vector<TileRequest> missing;
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    images[i] = book_.LookupRegionImage(page, regionOf(tiles[i]));
    if (!images[i]) missing.push_back({page, regionOf(tiles[i])});
  }
  if (!missing.empty() && !AreImagesCurrent()) {
    // A paint that must be complete renders what it lacks at once, on every free worker.
    book_.RenderTilesNow(missing);
    missing.clear();
    for (std::size_t i = 0; i < tiles.size(); ++i) {
      if (!images[i]) images[i] = book_.LookupRegionImage(page, regionOf(tiles[i]));
      if (!images[i]) missing.push_back({page, regionOf(tiles[i])});
    }
  }
  // Where tiles are still missing, the page at another zoom stands in for them, stretched. A page whose tiles are
  // all there needs no backdrop.
  bool backdrop = false;
  if (!missing.empty() && AreImagesCurrent()) {
    if (SharedImage nearest = book_.GetNearestPageImage(page)) {
      SetFastGraphicsMode(painter);
      DrawImageFitted(painter, *nearest, pageRect, rotation);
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
      book_.CancelStaleRenderJobs(page, regionOf(tile));
    }
  }
  return 1;
}

void BookPageDrawing::DrawSpreadCenterShadow(QPainter& painter) {
  const ViewPreferences& prefs = ViewPreferences::instance();
  const int s = book_.GetSpreadStart();
  if (!prefs.drawCenterShadow || s < 1 || s + 1 > book_.GetPageCount()) return;
  const int r = book_.GetZoomPercent() * prefs.centerShadowSize / 100;
  if (r < 5) return;
  const bool stacked = book_.IsVerticalSpread();
  const bool swapped = book_.IsRightToLeft() && !stacked;
  const QRect a = book_.GetPageWindowRect(swapped ? s + 1 : s);
  const QRect b = book_.GetPageWindowRect(swapped ? s : s + 1);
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
  if (view_mode::IsScroll(book_.GetViewMode())) {
    // Pages that touch (margins of 0 and 1) are told apart by a faint frame.
    if (prefs.pageMargin / 2 != 0) return;
    QColor frame = ColourOfStoredRgb(book_.GetBackgroundColor());
    frame.setAlpha(100);
    painter.save();
    painter.setPen(QPen(frame, 2));
    painter.setBrush(Qt::NoBrush);
    const QPoint scroll = ScrollOf(book_);
    const auto [first, last] = PagesMeeting(book_, paintRect.translated(scroll));
    for (int page = first; page <= last; ++page) {
      const QRect rect = book_.GetPageWindowRect(page).translated(-scroll);
      if (RectsMeet(rect, paintRect)) painter.drawRect(rect);
    }
    painter.restore();
    return;
  }
  if (book_.IsWholePageImage() && book_.GetPageTurnMode() != kNoPageTurn && !book_.GetPageTurnTool())
    DrawHandles(painter, layoutBounds);
}

void BookPageDrawing::DrawHandles(QPainter& painter, const QRect& l) {
  prevHandle_ = nextHandle_ = QRect();
  const ViewPreferences& prefs = ViewPreferences::instance();
  const int s = book_.GetSpreadStart();
  const int n = view_mode::SpreadWidth(book_.GetViewMode());
  const bool hasBefore = s > 1;
  const bool hasAfter = s + n <= book_.GetPageCount();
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
  if (book_.IsVerticalSpread()) {
    if (hasBefore) place(PageTurnHandle::kPrevVertical, 2, prevHandle_);
    if (hasAfter) place(PageTurnHandle::kNextVertical, 1, nextHandle_);
    return;
  }
  // Read right to left, the left corner turns on and the right one back.
  const bool rtl = book_.IsRightToLeft();
  if (rtl ? hasAfter : hasBefore) place(PageTurnHandle::kPrev, 0, rtl ? nextHandle_ : prevHandle_);
  if (rtl ? hasBefore : hasAfter) place(PageTurnHandle::kNext, 1, rtl ? prevHandle_ : nextHandle_);
}
