/*
 * Converts between client positions, page points and scroll positions, and turns link
 * destinations, zoom steps and slide show turns into calls on the book. No state is kept here
 * between calls: page and zoom live in the book, and scroll positions are returned for the caller
 * to apply. ApplyDestination depends on its order: page first, then zoom, then the sized callback,
 * and the layout position last.
 */
#include "app/view/page_window/page_moves.h"

#include <QPointF>
#include <algorithm>

#include "app/view/page_window/view_modes.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/clipboard/book_selections.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/layout/selection/text_selection.h"
#include "engine/annot/action/link_dest.h"

PagePoint PagePointAtClient(CPDFBook& book, QPoint client, int page) {
  PagePoint point{page > 0 ? page : -1, 0, 0};
  const QPointF p = book.Coords().WindowToPagePoint(&point.page, client);
  point.x = p.x();
  point.y = p.y();
  return point;
}

PagePoint PagePointAtPageTop(CPDFBook& book, int page) {
  const QRect r = book.GetPageWindowRect(page);
  PagePoint corner{page, 0, 0};
  book.Coords().LayoutToPage(r.x(), r.y(), corner);
  // The conversion gets the corner by reference, so the page asked for is put back whatever it
  // left there.
  corner.page = page;
  return corner;
}

QPoint ScrollForPagePoint(CPDFBook& book, const PagePoint& point) {
  return book.Coords().PageToLayoutPoint(point.page, point.x, point.y);
}

QPoint ScrollShowingRect(const QRect& rect, QPoint scroll, QSize client, QSize layout) {
  auto place = [](int start, int extent, int viewStart, int viewExtent, int layoutExtent, int position) {
    if (start >= viewStart && start + extent <= viewStart + viewExtent) return position;
    // With 100 pixels visible from scroll 50, a rectangle from 140 to 170 ends 20 past the view
    // and gives 70; one starting at 20 gives 20.
    int next = start < viewStart || extent >= viewExtent ? position + (start - viewStart)
                                                         : position + (start + extent - (viewStart + viewExtent));
    if (next < 1 || viewExtent >= layoutExtent) next = 0;
    return next;
  };
  const QRect v(scroll, client);
  return {place(rect.x(), rect.width(), v.x(), v.width(), layout.width(), scroll.x()),
          place(rect.y(), rect.height(), v.y(), v.height(), layout.height(), scroll.y())};
}

namespace {

// The point comes in holding the current position, so a coordinate the destination does not set
// stays as it was. FitR does nothing here because ApplyDestination handles it separately.
void ApplyDestinationView(CPDFBook& book, const LinkDest& dest, PagePoint& point, FitKind& fit) {
  switch (dest.getKind()) {
    case LinkDestKind::XYZ:
      fit = FitKind::kNone;
      if (dest.getChangeLeft()) point.x = dest.getLeft();
      if (dest.getChangeTop()) point.y = dest.getTop();
      // The destination's zoom is a factor: 1.5 becomes 150 percent, and 0 keeps the book's zoom.
      if (dest.getChangeZoom() && dest.getZoom() != 0) book.SetZoomPercent(static_cast<int>(dest.getZoom() * 100));
      break;
    case LinkDestKind::Fit:
    case LinkDestKind::FitB:
      book.ZoomFit(static_cast<int>(FitKind::kPage), point.page);
      fit = FitKind::kPage;
      point = PagePointAtPageTop(book, point.page);
      break;
    case LinkDestKind::FitH:
    case LinkDestKind::FitBH:
      book.ZoomFit(static_cast<int>(FitKind::kWidth), point.page);
      fit = FitKind::kWidth;
      if (dest.getChangeTop()) point.y = dest.getTop();
      break;
    case LinkDestKind::FitV:
    case LinkDestKind::FitBV:
      book.ZoomFit(static_cast<int>(FitKind::kHeight), point.page);
      fit = FitKind::kHeight;
      if (dest.getChangeLeft()) point.x = dest.getLeft();
      break;
    case LinkDestKind::FitR:
      break;
  }
}

// The zoom that fits a FitR rectangle into the client area; an empty rectangle keeps the zoom.
void FitDestinationRect(CPDFBook& book, const PageRect& rect, FitKind& fit) {
  if (rect.x2 <= rect.x1 || rect.y2 <= rect.y1) return;
  const int zoom = book.CalcZoomForRect(rect.x1, rect.y1, rect.x2, rect.y2);
  // A result of 0 or less keeps the zoom, yet the window still stops following a fit.
  if (zoom > 0) book.SetZoomPercent(zoom);
  fit = FitKind::kNone;
}

PageRect DestinationRect(const LinkDest& dest, int page) {
  // Sorts the corners, as a left of 300 with a right of 100 would otherwise count as an empty
  // rectangle.
  return {page, std::min(dest.getLeft(), dest.getRight()), std::min(dest.getBottom(), dest.getTop()),
          std::max(dest.getLeft(), dest.getRight()), std::max(dest.getBottom(), dest.getTop())};
}

}  // namespace

int DestinationPage(CPDFBook& book, const LinkDest* dest) {
  if (!dest || !dest->isOk() || !book.IsOpen()) return 0;
  const int page = book.Navigation().FindPageByRef(dest);
  return page >= 1 && page <= book.GetPageCount() ? page : 0;
}

QPoint ApplyDestination(CPDFBook& book, const LinkDest& dest, int page, const std::function<QSize()>& sized,
                        FitKind& fit) {
  PagePoint point;
  if (page != book.Navigation().CurrentPage()) {
    book.Navigation().GoToPage(page, true);
    point = PagePointAtPageTop(book, page);
  } else {
    // Already on the page, so the point now at the client's top left corner supplies the
    // coordinates the destination leaves out.
    point = PagePointAtClient(book, QPoint(0, 0), page);
    point.page = page;
  }
  if (dest.getKind() != LinkDestKind::FitR) {
    ApplyDestinationView(book, dest, point, fit);
    // Called for its effect on the scroll range; the size it returns is not needed for a corner
    // position.
    sized();
    return ScrollForPagePoint(book, point);
  }
  // The rectangle fits the client area and stands in its middle (ISO 32000-1, 12.3.2.2).
  const PageRect rect = DestinationRect(dest, page);
  FitDestinationRect(book, rect, fit);
  const QSize client = sized();
  const QRect area = book.Coords().PageToLayoutRect(rect);
  // An area 200 wide at 400 in a client 300 wide gives 400 + 100 - 150 = 350.
  return {area.x() + area.width() / 2 - client.width() / 2, area.y() + area.height() / 2 - client.height() / 2};
}

PageRect FirstSelectionBox(CPDFBook& book) {
  PageRect rect{-1, 0, 0, 0, 0};
  if (const CTextSelection* selection = book.Selections().LockFirst()) {
    const DRect box = selection->GetBoundingBox();
    rect = {selection->GetPage(), box.x1, box.y1, box.x2, box.y2};
  }
  // Runs with or without a selection, after the box has been copied out.
  book.Selections().Lock().unlock();
  return rect;
}

FitKind FitOfZoom(int zoom, int widthFit, int heightFit) {
  // The page test must come first: with fits of 80 and 120, a zoom of 80 is kPage and never
  // kWidth. Equal fits also give kPage.
  if (zoom == std::min(widthFit, heightFit)) return FitKind::kPage;
  if (zoom == widthFit) return FitKind::kWidth;
  if (zoom == heightFit) return FitKind::kHeight;
  return FitKind::kNone;
}

FitZooms CurrentPageFitZooms(CPDFBook& book) {
  const int page = book.Navigation().CurrentPage();
  return {book.CalcZoomForFit(page, static_cast<int>(FitKind::kWidth)),
          book.CalcZoomForFit(page, static_cast<int>(FitKind::kHeight))};
}

int SteppedZoom(CPDFBook& book, bool up, int steps) {
  const FitZooms fits = CurrentPageFitZooms(book);
  int zoom = book.GetZoomPercent();
  // Each step starts from the previous result, and a count below 1 still makes one step. The
  // book's own zoom is not changed.
  for (int step = 0; step < std::max(1, steps); ++step) zoom = book.GetNextZoomStep(zoom, up, fits.width, fits.height);
  return zoom;
}

bool TurnSlideShowPage(CPDFBook& book, bool repeat) {
  if (book.Navigation().CanGoNext()) {
    book.Navigation().GoNextPage();
  } else if (repeat) {
    book.Navigation().GoFirstPage();
  } else {
    return false;
  }
  return true;
}

bool StreamedPagesChangedSize(CPDFBook& book, QPoint scroll, QSize client) {
  if (!IsScrollMode(book.GetViewMode()) || book.GetHttpStreamState() != HttpStreamState::kDownloading) return false;
  const QRect visible(scroll, client);
  for (int page = 1; page <= book.GetPageCount(); ++page) {
    const QRect slot = book.GetPageWindowRect(page);
    // Pages out of view, or still standing in with a guessed size, say nothing about the layout.
    if (!slot.intersects(visible) || !book.IsPageReady(page)) continue;
    if (book.GetPageSizePixels(page, -1, -1) != slot.size()) return true;
  }
  return false;
}
