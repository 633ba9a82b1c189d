/*
 * Keeps the current page and the start of the spread on show, and moves the two together. Page
 * commands work out a target and end in GoToPage, unless the page-turn animation takes the step
 * over; GoToPage stores the position, renews the layout where needed and tells the view. Scrolling
 * and clicks come in through UpdateCurrentPage, which picks a page from the visible rectangle and
 * calls GoToPage without scrolling. A flag remembers that the current page was clicked, so that it
 * stays current while it is still on screen. Page labels are looked up through a map filled on
 * first use, and one pending request to open a file is held until it is asked for.
 */
#include "book/layout/navigation/book_navigation.h"

#include <algorithm>
#include <utility>

#include "book/annots/list/annot_list.h"
#include "book/core/context/book_context.h"
#include "book/core/context/book_type.h"
#include "book/core/document/my_pdf.h"
#include "book/core/jobs/book_jobs.h"
#include "book/core/notify/book_notification.h"
#include "book/core/notify/book_view.h"
#include "book/core/notify/book_window.h"
#include "book/core/prompts/book_prompts.h"
#include "book/layout/actions/book_actions.h"
#include "book/layout/bookmarks/book_bookmarks.h"
#include "book/layout/clipboard/book_selections.h"
#include "book/layout/drawing/book_page_drawing.h"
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
#include "engine/annot/action/link_dest.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/names/page_labels.h"

namespace {

// The cut applies both to the label handed out and to the keys of the label map, so a shortened
// label still finds its page.
constexpr int kLabelLimit = 99;
// How far inside its edges a page must still be on screen to stay current after a click on it.
constexpr int kPointHitInset = 20;

// Shared edges count as inside, so a page exactly as large as the window is contained.
bool Contains(const QRect& outer, const QRect& inner) {
  return inner.x() >= outer.x() && inner.y() >= outer.y() && RightEdge(inner) <= RightEdge(outer) &&
         BottomEdge(inner) <= BottomEdge(outer);
}

// The sides are 64-bit before they are multiplied, since the area of a strongly zoomed page can
// exceed an int. Rectangles that merely touch give 0.
long long OverlapArea(const QRect& a, const QRect& b) {
  const long long w = std::min(RightEdge(a), RightEdge(b)) - std::max(a.x(), b.x());
  const long long h = std::min(BottomEdge(a), BottomEdge(b)) - std::max(a.y(), b.y());
  return w > 0 && h > 0 ? w * h : 0;
}

QRect Shrunk(const QRect& r, int by) { return EdgeRect(r.x() + by, r.y() + by, RightEdge(r) - by, BottomEdge(r) - by); }

}  // namespace

int BookNavigation::SpreadStartOf(int page) const {
  // In all other modes, two columns included, the spread start is the page itself.
  if (!view_mode::Is(geometry_.ViewMode(), ViewMode::kTwoPages)) return page;
  // With the first page on the left, 5 and 6 both give 5.
  if (geometry_.StartsAtLeft()) return page % 2 == 0 ? page - 1 : page;
  // With the first page on the right, 4 and 5 give 4, and page 1 gives 0, a slot without a page.
  return (page / 2) * 2;
}

int BookNavigation::GoToPage(int page, bool scroll) {
  if (!context_.IsOpen()) return 0;
  // The inner max keeps the bounds valid for a document without pages, where the answer is 1. A
  // result of 0 thus means that no book is open.
  const int current = std::clamp(page, 1, std::max(1, context_.PageCount()));
  const int spreadStart = SpreadStartOf(current);
  const bool spreadChanged = spreadStart != spreadStart_;
  // Stored before the layout is renewed, because the layout's inputs take the spread start from
  // here.
  SetPosition(current, spreadStart);
  if (spreadChanged) {
    // A view of one spread has to be measured again for another spread; in the other modes a new
    // position leaves the layout as it is.
    if (scroll && view_mode::ShowsOneSpread(geometry_.ViewMode())) geometry_.RecalcLayout();
    // Moving never allows whole-page images; it only withdraws them when the new page is too large for one.
    if (!geometry_.CanUseWholePageImage(geometry_.ZoomPercent())) geometry_.ClearWholePageImage();
  }
  if (CPDFBookView* view = context_.View()) {
    view->NotifyVisibleRange(current);
    // UpdateCurrentPage passes false, as it follows a movement that has already happened; its page
    // changes are reported through the visible range alone.
    if (scroll) view->NotifyCurrentPage(current);
  }
  return current;
}

// Sends moves to a neighbouring spread through the step methods, so they can be animated, and
// jumps everywhere else. With spread start 4 and width 2, pages 2 and 3 step back, 6 and 7 step
// forward, and 4, 5 or 9 go straight to GoToPage.
int BookNavigation::TurnToPage(int page) {
  const int mode = geometry_.ViewMode();
  const int s = spreadStart_;
  const int w = view_mode::SpreadWidth(mode);
  if (view_mode::Is(mode, ViewMode::kArticle)) {
    // An article has its own order, so the requested page is ignored and the current one is shown
    // again.
    GoToPage(currentPage_, true);
  } else if (view_mode::IsScroll(mode)) {
    GoToPage(page, true);
  } else if (page < s && page >= s - w && CanGoPrev()) {
    GoPrevPage();
  } else if (page > s + w - 1 && page <= s + 2 * w - 1 && CanGoNext()) {
    GoNextPage();
  } else {
    GoToPage(page, true);
  }
  return currentPage_;
}

bool BookNavigation::CanGoPrev() const {
  return !view_mode::Is(geometry_.ViewMode(), ViewMode::kArticle) && currentPage_ > 1;
}

bool BookNavigation::CanGoNext() const {
  return !view_mode::Is(geometry_.ViewMode(), ViewMode::kArticle) && currentPage_ + 1 <= context_.PageCount();
}

// Moves by a whole row or spread when the window shows all of it, else by one page, so that no
// half is skipped unseen. The answer may lie outside the document; GoToPage brings it back into
// range.
int BookNavigation::StepTarget(bool forward) const {
  const int c = currentPage_;
  const int single = forward ? c + 1 : c - 1;
  switch (geometry_.ViewMode()) {
    case 4: {
      const int clientWidth =
          context_.View() && context_.View()->GetWindow() ? context_.View()->GetWindow()->clientSize().width() : 0;
      // Without a window the width is 0, which leads to single steps.
      if (clientWidth < geometry_.LayoutWidth()) return single;
      // Whole rows: 1-2, 3-4, ... with the first page on the left, else 1, 2-3, 4-5, ...
      if (geometry_.StartsAtLeft()) {
        // From 3 or 4 the step leads to 5, the first page of the next row.
        if (forward) return c % 2 != 0 ? c + 2 : c + 1;
        // Going back ends on the last page of the row before: 3 and 4 both lead to 2.
        return c % 2 == 0 ? c - 2 : c - 1;
      }
      // From 4 or 5 this gives 6 forward and 2 back. Back from 2 or 3 gives 0, which GoToPage
      // raises to 1.
      return forward ? (c / 2) * 2 + 2 : (c / 2) * 2 - 2;
    }
    case 2: {
      const QRect spread = geometry_.LayoutBounds();
      // Without a window the size is the invalid QSize of -1 x -1, so the spread does not fit and
      // steps are single.
      const QSize client =
          context_.View() && context_.View()->GetWindow() ? context_.View()->GetWindow()->clientSize() : QSize();
      const bool fits =
          geometry_.IsVerticalSpread() ? spread.height() <= client.height() : spread.width() <= client.width();
      if (!fits) return single;
      const int s = spreadStart_;
      // With 5 pages and spread 4-5, there is no spread 6, so page 4 steps to 5.
      if (forward) return s + 2 > context_.PageCount() ? single : s + 2;
      // From spread 2-3 the start would be 0, so page 3 steps to 2 and page 2 to 1.
      return s - 2 <= 0 ? single : s - 2;
    }
    default:
      return single;
  }
}

void BookNavigation::Step(bool forward) {
  const int mode = geometry_.ViewMode();
  if (view_mode::Is(mode, ViewMode::kArticle) || !(forward ? CanGoNext() : CanGoPrev())) return;
  const int target = StepTarget(forward);
  // The page modes turn the page with the animation unless the target is already shown.
  if (view_mode::IsPage(mode) && !IsPageVisible(target) && pageTurn_.TurnByCommand(forward)) return;
  // Also reached when the page turn declines by answering false, so the command still changes the
  // page.
  GoToPage(target, true);
}

void BookNavigation::GoPrevPage() { Step(false); }

void BookNavigation::GoNextPage() { Step(true); }

bool BookNavigation::CanGoFirst() const {
  // Spread starts 0 and 1 both already show page 1, hence the limit of 2.
  return !view_mode::Is(geometry_.ViewMode(), ViewMode::kArticle) && context_.IsOpen() && spreadStart_ >= 2;
}

void BookNavigation::GoFirstPage() {
  if (view_mode::Is(geometry_.ViewMode(), ViewMode::kArticle) || spreadStart_ < 2) return;
  // GoToPage raises the 0 to page 1 and derives the matching spread start itself.
  GoToPage(view_mode::Is(geometry_.ViewMode(), ViewMode::kTwoPages) ? 0 : 1, true);
}

namespace {
// The last spread start: the page count, in the two-page view raised to an even number.
int LastStart(const BookContext& context, const BookGeometry& geometry) {
  const int count = context.PageCount();
  return view_mode::Is(geometry.ViewMode(), ViewMode::kTwoPages) && count % 2 != 0 ? count + 1 : count;
}
}  // namespace

bool BookNavigation::CanGoLast() const {
  return !view_mode::Is(geometry_.ViewMode(), ViewMode::kArticle) && context_.IsOpen() &&
         spreadStart_ < LastStart(context_, geometry_);
}

void BookNavigation::GoLastPage() {
  const int mode = geometry_.ViewMode();
  if (view_mode::Is(mode, ViewMode::kArticle)) return;
  if (!view_mode::Is(mode, ViewMode::kTwoPages)) {
    GoToPage(context_.PageCount(), true);
  } else if (spreadStart_ < LastStart(context_, geometry_)) {
    // The last start may be one past the end, 8 for 7 pages; GoToPage lowers it to 7, whose spread
    // is then shown.
    GoToPage(LastStart(context_, geometry_), true);
  }
}

QRect BookNavigation::ClientRectInLayout() const {
  const CPDFBookView* view = context_.View();
  if (!view || !view->GetWindow()) return {};
  // Moved by the scroll offset, the client area is in the same coordinates as the page rectangles
  // it is compared with.
  return QRect(QPoint(view->GetScrollX(), view->GetScrollY()), view->GetWindow()->clientSize());
}

// Takes a rectangle in window coordinates: the visible area, or a tiny one for a click. Answers
// the page that is current afterwards.
int BookNavigation::UpdateCurrentPage(const QRect& clientRect) {
  const CPDFBookView* view = context_.View();
  const QPoint scroll = view ? QPoint(view->GetScrollX(), view->GetScrollY()) : QPoint();
  // Puts the corners in order, as a rectangle may arrive with its right or bottom edge before its
  // left or top.
  const QRect normal =
      EdgeRect(std::min(clientRect.x(), RightEdge(clientRect)), std::min(clientRect.y(), BottomEdge(clientRect)),
               std::max(clientRect.x(), RightEdge(clientRect)), std::max(clientRect.y(), BottomEdge(clientRect)));
  const QRect rect = normal.translated(scroll);
  const int mode = geometry_.ViewMode();
  int page;
  // Up to 2 x 2 pixels counts as a click: the page under its centre becomes current, and the flag
  // lets it stay so during later scrolling.
  if (rect.width() <= 2 && rect.height() <= 2) {
    PagePoint hit{-1, 0, 0};
    page = geometry_.PageAtPoint(&hit, (rect.x() + RightEdge(rect)) / 2, (rect.y() + BottomEdge(rect)) / 2);
    pointHit_ = true;
  } else if (view_mode::IsScroll(mode)) {
    page = PageInRect(rect);
  } else if (view_mode::Is(mode, ViewMode::kTwoPages)) {
    const QRect slot = geometry_.PageWindowRect(currentPage_);
    // The current page of a spread is kept while its area, less the inset, still meets the
    // rectangle. Without this, small scrolls could switch between the two pages.
    if (RectsMeet(Shrunk(slot, kPointHitInset), rect)) return currentPage_;
    pointHit_ = false;
    page = PageInSpread(rect);
  } else {
    page = spreadStart_;
    pointHit_ = false;
  }
  // The helpers can answer a number outside the document, such as slot 0 of the first spread; it
  // must be brought into range before it becomes current.
  page = std::clamp(page, 1, std::max(1, context_.PageCount()));
  if (page != currentPage_) GoToPage(page, false);
  return page;
}

int BookNavigation::PageInRect(const QRect& rect) {
  const int current = currentPage_;
  const QRect currentRect = geometry_.PageWindowRect(current);
  // A page seen in full stays current even if others are too; a clicked page stays as long as part
  // of its inner area is visible.
  if (Contains(rect, currentRect) || (pointHit_ && RectsMeet(Shrunk(currentRect, kPointHitInset), rect)))
    return current;
  // The clicked page has left the screen, so from now on the position alone decides.
  pointHit_ = false;
  const bool rtl = geometry_.IsRightToLeft();
  PagePoint hit{-1, 0, 0};
  // The two opposite corners, mirrored for right to left, give the first and last page to compare.
  const int first = geometry_.PageAtPoint(&hit, rtl ? RightEdge(rect) : rect.x(), rect.y());
  hit.page = -1;
  const int last = geometry_.PageAtPoint(&hit, rtl ? rect.x() : RightEdge(rect), BottomEdge(rect));
  if (first == last) return first;
  if (first > last) return 1;
  int best = first;
  long long bestArea = -1;
  for (int page = first; page <= last; ++page) {
    const QRect slot = geometry_.PageWindowRect(page);
    // The first page seen in full wins at once, even if a later partial page covers more of the
    // window.
    if (Contains(rect, slot)) return page;
    const long long area = OverlapArea(slot, rect);
    // The strict comparison leaves a tie with the lower page. Starting at -1 lets the first page
    // be taken even with no overlap.
    if (area > bestArea) best = page, bestArea = area;
  }
  return best;
}

// Chooses by which end of the spread is in view, along y for a stacked spread and along x
// otherwise. For a spread from 0 to 1000 and a window 400 wide, offset 0 gives the first slot, 600
// the second, and 300 the page under the middle at 500.
int BookNavigation::PageInSpread(const QRect& rect) {
  const int s = spreadStart_;
  const QRect spread = geometry_.LayoutBounds();
  const bool stacked = geometry_.IsVerticalSpread();
  // The top or left slot holds the spread start, except that right to left puts it on the right.
  const bool swapped = !stacked && geometry_.IsRightToLeft();
  const int firstSlotPage = swapped ? s + 1 : s;
  const int secondSlotPage = swapped ? s : s + 1;
  const int spreadBegin = stacked ? spread.y() : spread.x();
  const int spreadEnd = stacked ? BottomEdge(spread) : RightEdge(spread);
  const int rectBegin = stacked ? rect.y() : rect.x();
  const int rectEnd = stacked ? BottomEdge(rect) : RightEdge(rect);
  // The whole spread fits along this axis, so the position says nothing about which page is meant.
  if (spreadEnd - spreadBegin <= rectEnd - rectBegin) return currentPage_;
  if (spreadBegin >= rectBegin) return firstSlotPage;
  if (spreadEnd > rectEnd) {
    PagePoint hit{-1, 0, 0};
    return geometry_.PageAtPoint(&hit, (rect.x() + RightEdge(rect)) / 2, (rect.y() + BottomEdge(rect)) / 2);
  }
  return secondSlotPage;
}

bool BookNavigation::IsPageVisible(int page) const {
  const int mode = geometry_.ViewMode();
  const int s = spreadStart_;
  // Compares numbers alone: slots outside the document, such as 0 or the one after an odd last
  // page, count as visible too.
  if (!view_mode::IsScroll(mode)) return page >= s && page <= s + view_mode::SpreadWidth(mode) - 1;
  if (page < 1 || page > context_.PageCount()) return false;
  return RectsMeet(geometry_.PageWindowRect(page), ClientRectInLayout());
}

std::pair<int, int> BookNavigation::GetVisiblePageRange() const {
  const int current = currentPage_;
  const int count = context_.PageCount();
  std::pair<int, int> range{current, current};
  // Without pages there is nothing to trim against, so the current number is answered as it is.
  if (count <= 0) return range;
  const int mode = geometry_.ViewMode();
  if (view_mode::IsScroll(mode)) {
    // One page out of sight between visible ones (a narrow window in two columns) does not end the run.
    int misses = 0;
    // Walks outward from the current page and stops after two hidden pages in a row, so the cost
    // follows the number of visible pages and not the length of the document.
    for (int page = current - 1; page >= 1 && misses < 2; --page) {
      if (IsPageVisible(page))
        range.first = page, misses = 0;
      else
        ++misses;
    }
    misses = 0;
    for (int page = current + 1; page <= count && misses < 2; ++page) {
      if (IsPageVisible(page))
        range.second = page, misses = 0;
      else
        ++misses;
    }
  } else {
    const int s = spreadStart_;
    range = {s, s + view_mode::SpreadWidth(mode) - 1};
  }
  // Trims slots that hold no page: spread 0-1 becomes 1-1, and 6-7 of a 6-page document becomes
  // 6-6.
  range.first = std::max(range.first, 1);
  range.second = std::min(range.second, count);
  return range;
}

// Works from the current page and not from spreadStart_, which in two columns is the page itself
// and does not mark the start of a row.
std::pair<int, int> BookNavigation::GetCurrentSpread() const {
  const int c = currentPage_;
  const int count = context_.PageCount();
  const int mode = geometry_.ViewMode();
  if ((!view_mode::Is(mode, ViewMode::kTwoPages) && !view_mode::Is(mode, ViewMode::kTwoColumns)) || count <= 0)
    return {c, c};
  int first;
  if (geometry_.StartsAtLeft()) {
    // Pages 3 and 4 both give 3.
    first = ((c - 1) / 2) * 2 + 1;
  } else if (c == 1) {
    return {1, 1};
  } else {
    first = (c / 2) * 2;
  }
  // A last page without a partner forms a spread of its own, 7-7 for instance.
  return {first, std::min(first + 1, count)};
}

namespace {

QString LabelOf(const Catalog& catalog, int page) {
  const PageLabelRange* range = catalog.findPageLabelRange(page);
  // A page that no label range covers goes by its number.
  if (!range) return QString::number(page);
  const std::u16string label = range->label(page);
  return QString::fromStdU16String(label).left(kLabelLimit);
}

Catalog* CatalogOf(const BookContext& context) {
  PDFDoc* doc = context.IsOpen() ? context.PdfDoc() : nullptr;
  return doc ? doc->getCatalog() : nullptr;
}

}  // namespace

int BookNavigation::BuildPageLabelMap() {
  Catalog* catalog = CatalogOf(context_);
  if (!catalog) return -1;
  if (!catalog->hasPageLabels()) {
    pageLabels_.clear();
    return 0;
  }
  // Filled once and then kept; ForgetDocument must empty it before labels of another document are
  // looked up.
  if (pageLabels_.isEmpty()) {
    // When several pages share a label, a look-up finds the last of them.
    for (int page = 1; page <= context_.PageCount(); ++page) pageLabels_.insert(LabelOf(*catalog, page), page);
  }
  return static_cast<int>(pageLabels_.size());
}

// Answers the length of the label, or -1 without labels, in which case the caller's text is left
// unchanged. A page out of range gets the label of the nearest valid page.
int BookNavigation::GetPageLabel(int page, QString& label) const {
  Catalog* catalog = CatalogOf(context_);
  if (!catalog || !catalog->hasPageLabels()) return -1;
  label = LabelOf(*catalog, std::clamp(page, 1, std::max(1, context_.PageCount())));
  return static_cast<int>(label.size());
}

int BookNavigation::FindPageByLabel(const QString& label) {
  Catalog* catalog = CatalogOf(context_);
  if (!catalog) return -1;
  if (!catalog->hasPageLabels()) {
    // Without labels a label is the page's number; digits after the first other character do not count.
    qsizetype digits = 0;
    while (digits < label.size() && label[digits].isDigit() && label[digits].unicode() < 128) ++digits;
    // "12a" gives 12, and a text without leading digits gives 0. The number is not checked against
    // the page count.
    return label.left(digits).toInt();
  }
  if (pageLabels_.isEmpty()) BuildPageLabelMap();
  // An unknown label gives 0, as distinct from -1 for no document.
  return pageLabels_.value(label, 0);
}

int BookNavigation::FindPageByRef(const LinkDest* dest) const {
  if (!dest) return 0;
  // A destination that carries a plain page number needs no catalog, and the number is passed on
  // unchecked.
  if (!dest->isPageRef()) return dest->getPageNum();
  Catalog* catalog = CatalogOf(context_);
  if (!catalog) return 0;
  const Ref ref = dest->getPageRef();
  return catalog->findPage(ref.num, ref.gen);
}

// Stores both values as given; bringing them into range is up to the caller, as GoToPage and the
// layout calculation do.
void BookNavigation::SetPosition(int currentPage, int spreadStart) {
  currentPage_ = currentPage;
  spreadStart_ = spreadStart;
}

void BookNavigation::StartAt(int currentPage, int spreadStart) {
  SetPosition(currentPage, spreadStart);
  // A click made before this start must not hold the new page current.
  pointHit_ = false;
}

// Drops a pending open request along with the labels, so a request meant to survive has to be set
// afterwards.
void BookNavigation::ForgetDocument() {
  pageLabels_.clear();
  pendingFilePath_.clear();
  pendingUrl_.clear();
}

// A later request replaces both fields, so a file and an address from different requests never
// mix.
void BookNavigation::SetPendingOpen(const QString& filePath, const QString& url) {
  pendingFilePath_ = filePath;
  pendingUrl_ = url;
}

int BookNavigation::OnOpenRequest(long long argument) {
  // A pending address waits for the book to open documents from addresses; a file goes first either way.
  if (pendingFilePath_.isEmpty()) return 0;
  // Taken out before the question and the open, so a request is served once even if either of them
  // leads back here.
  const QString path = std::exchange(pendingFilePath_, QString());
  // The open replaces this document: unsaved changes get the program's usual question first, and a cancel drops
  // the request.
  if (context_.IsOpen() && context_.IsModified()) {
    BookPrompts* prompts = context_.Prompts();
    // Without anyone to ask, the request is dropped as on a cancel, and the changed document stays
    // open.
    if (!prompts || !prompts->saveChangesBeforeReplacing(context_.DocName())) return 0;
  }
  const int result = context_.OpenFile(path);
  // Sent whether or not the open succeeded, with the caller's argument passed along; the outcome
  // itself is in the return value.
  if (CPDFBookView* view = context_.View()) view->SendNotify(BookNotification::kReopened, argument);
  return result;
}
