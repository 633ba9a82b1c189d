/*
 * Runs a page turn around one CPageTurnTool, whose existence means that a turn is in progress. A
 * press on a corner handle or TurnByCommand sends the before notice, queues the pages that will
 * come into view and has Begin create the tool. Mouse moves drag it; a release or the command
 * starts its automatic run, which OnTimer steps until Finish drops the tool and goes to the target
 * page. The tool works relative to the spread's top left corner, so points, dirty areas and
 * painting are converted on the way in and out.
 */
#include "book/layout/pageturn/book_page_turn.h"

#include <QPainter>
#include <algorithm>

#include "book/annots/list/annot_list.h"
#include "book/annots/objects/annotation.h"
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
#include "book/layout/drawing/book_page_drawing.h"
#include "book/layout/geometry/book_geometry.h"
#include "book/layout/geometry/book_layout.h"
#include "book/layout/geometry/layout_snapshot.h"
#include "book/layout/geometry/rect_edges.h"
#include "book/layout/geometry/view_mode.h"
#include "book/layout/images/book_page_images.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/layout/pageturn/book_page_turn.h"
#include "book/layout/tags/book_tags.h"
#include "book/layout/text/pdf_text_engine.h"
#include "engine/annot/action/link_action.h"

namespace {

constexpr int kDraggingRight = 1 | kTurnRightCorner;
constexpr int kDraggingLeft = 1 | kTurnLeftCorner;

// Halves the width itself, since QRect::center() rounds the other way: a rectangle at 0 with width
// 10 gives 5 here, not 4.
QPoint Centre(const QRect& r) { return {r.x() + r.width() / 2, r.y() + r.height() / 2}; }

}  // namespace

BookPageTurn::~BookPageTurn() = default;

// Only pages lying side by side swap their corners; a right-to-left book with a vertical spread is
// turned like a left-to-right one.
bool BookPageTurn::ReadsRightToLeftSideBySide() const {
  return geometry_.IsRightToLeft() && !geometry_.IsVerticalSpread();
}

bool BookPageTurn::CanTurn() const { return geometry_.IsWholePageImage() && geometry_.PageTurnMode() != kNoPageTurn; }

void BookPageTurn::RenderUncoveredPages(bool forward, bool now) {
  const int s = geometry_.SpreadStart();
  const bool two = view_mode::Is(geometry_.ViewMode(), ViewMode::kTwoPages);
  // first is the page to be revealed and last the back of the turning leaf, so in the two-page
  // view a forward turn gives them in descending order: from s = 4 it asks for 7 and 6, and a
  // backward turn for 2 and 3.
  int first = forward ? (two ? s + 3 : s + 1) : (two ? s - 2 : s - 1);
  int last = forward ? (two ? s + 2 : s + 1) : s - 1;
  const int count = context_.PageCount();
  // Near the ends both may clamp to the same page: 7 and 6 in a book of 6 pages become 6 and 6.
  // std::clamp needs count to be at least 1.
  first = std::clamp(first, 1, count);
  last = std::clamp(last, 1, count);
  context_.Jobs().QueuePageRender(first, last, 0, now ? 0 : 1, geometry_.ZoomPercent());
}

void BookPageTurn::Begin(bool forward) {
  forward_ = forward;
  const int mode = geometry_.ViewMode();
  const bool reversed = ReadsRightToLeftSideBySide();
  QRect rect(QPoint(0, 0), geometry_.LayoutBounds().size());
  int form = mode;
  if (reversed) {
    // The tool's area covers two page widths here, so a page 600 wide gives 1200. The visible page
    // is its left half, which is why DrawingOffset does not shift this case.
    if (view_mode::Is(mode, ViewMode::kSinglePage)) rect.setWidth(rect.width() * 2);
    form = 2;
  }
  int state = forward ? kDraggingRight : kDraggingLeft;
  // In a mirrored book the next page is turned from the left corner, so the corners trade places.
  // Later code works out the direction from the corner and must apply the same swap.
  if (reversed) state = forward ? kDraggingLeft : kDraggingRight;
  // Going back in the single-page view uses kWholePage whatever the preference says; other turns
  // take the preferred mode, clamped to the range from kFlat to kCurl.
  const TurnStyle style =
      !forward && view_mode::Is(mode, ViewMode::kSinglePage)
          ? TurnStyle::kWholePage
          : static_cast<TurnStyle>(std::clamp(geometry_.PageTurnMode(), static_cast<int>(TurnStyle::kFlat),
                                              static_cast<int>(TurnStyle::kCurl)));
  tool_ = std::make_unique<CPageTurnTool>(form, rect, state, style, geometry_.IsVerticalSpread());
  tool_->SetRotation(context_.Document() ? context_.Document()->GetViewRotation() : 0);
  // Keeps the area of an earlier turn out of this turn's first repaint.
  lastDirty_ = QRect();
}

int BookPageTurn::OnLButtonDown(int x, int y) {
  const int mode = geometry_.ViewMode();
  if (view_mode::IsScroll(mode)) {
    PagePoint hit{-1, 0, 0};
    // std::max keeps the clamp's range valid when the book has no pages. As clamping can name a
    // page that is not under the point, the rectangle is tested before the page is chosen.
    const int page = std::clamp(geometry_.PageAtPoint(&hit, x, y), 1, std::max(1, context_.PageCount()));
    if (geometry_.PageWindowRect(page).contains(x, y) && page != geometry_.CurrentPage())
      navigation_.GoToPage(page, false);
    return 0;
  }
  // A press during a turn is consumed, so it neither starts a second turn nor picks a page.
  if (tool_) return 1;
  const BookPageDrawing& drawing = drawing_;
  const bool back = navigation_.CanGoPrev() && drawing.PrevHandleRect().contains(x, y);
  // The previous handle wins where both contain the point, so at most one of back and on is true
  // and on alone gives the direction to Begin.
  const bool on = !back && navigation_.CanGoNext() && drawing.NextHandleRect().contains(x, y);
  if (CanTurn() && (back || on)) {
    commandTurn_ = false;
    if (CPDFBookView* view = context_.View()) view->SendNotify(BookNotification::kBeforeChange, 0);
    Begin(on);
    RenderUncoveredPages(on, true);
    // Feeds the press point to the new tool as its first drag point and sets the grab cursor.
    OnMouseMove(x, y);
    return 1;
  }
  if (view_mode::Is(mode, ViewMode::kTwoPages)) {
    const int s = geometry_.SpreadStart();
    // A press outside the second page counts for s. With s = 0, the empty slot beside a cover, the
    // range check below drops it, while a press on the cover chooses page 1.
    int page = s;
    if (geometry_.PageWindowRect(s + 1).contains(x, y)) page = s + 1;
    if (page != geometry_.CurrentPage() && page >= 1 && page <= context_.PageCount()) navigation_.GoToPage(page, false);
  }
  return 0;
}

int BookPageTurn::OnMouseMove(int x, int y) {
  // A tool that runs by itself no longer follows the mouse; moves then only update the hover
  // cursor.
  if (tool_ && !tool_->IsAutomatic()) {
    if (geometry_.PageTurnMode() == kNoPageTurn) return 1;
    cursor_ = BookCursor::kGrab;
    const QRect spread = geometry_.LayoutBounds();
    if (tool_->SetDragPoint(x - spread.x(), y - spread.y())) {
      if (CPDFBookView* view = context_.View()) view->Invalidate();
    }
    return 1;
  }
  if (!context_.IsOpen()) return 0;
  cursor_ = CursorAt(x, y);
  return 1;
}

// The order of the tests is the priority where things overlap: turn corner, link, tag, annotation.
BookCursor BookPageTurn::CursorAt(int x, int y) const {
  const BookPageDrawing& drawing = drawing_;
  const bool pageMode = view_mode::IsPage(geometry_.ViewMode());
  const bool overCorner = drawing.PrevHandleRect().contains(x, y) || drawing.NextHandleRect().contains(x, y);
  if (overCorner && CanTurn() && pageMode) return BookCursor::kGrab;
  // Links are found at window points, tags at layout points in the page modes and at window points when scrolling.
  const CPDFBookView* view = context_.View();
  // Takes the scroll position off the layout point: (500, 1200) scrolled down by 1000 becomes
  // (500, 200).
  const QPoint client = QPoint(x, y) - (view ? QPoint(view->GetScrollX(), view->GetScrollY()) : QPoint());
  if (const LinkAction* link = actions_.GetLinkActionAt({client.x(), client.y()})) {
    return link->getKind() == LinkActionKind::URI ? BookCursor::kLink : BookCursor::kSystemHand;
  }
  const QPoint tagPoint = pageMode ? QPoint(x, y) : client;
  if (tags_.HitTestBookmarkTag(tagPoint.x(), tagPoint.y())) return BookCursor::kSystemHand;
  if (const CVeltoAnnotation* annotation = context_.AnnotationAt(client.x(), client.y())) {
    if (!annotation->toggleLayer) return BookCursor::kAnnotation;
    return annotation->toggleDisabled ? BookCursor::kNone : BookCursor::kSystemHand;
  }
  return BookCursor::kNone;
}

int BookPageTurn::OnLButtonUp(int x, int y) {
  if (!tool_) return 0;
  CPDFBookView* view = context_.View();
  // The turn is already running to its end, so the release leaves it alone and only sends the
  // notice.
  if (tool_->IsAutomatic()) {
    if (view) view->SendNotify(BookNotification::kAfterChange, 1);
    return 1;
  }
  // A real drag released where it started takes the page back; a mere click still turns it.
  const BookPageDrawing& drawing = drawing_;
  const bool fromLeft = tool_->GetCorner() == kTurnLeftCorner;
  // Undoes the corner swap of Begin. A forward turn in a mirrored book starts at the left corner,
  // so startedBack is false and the next handle is compared.
  const bool startedBack = ReadsRightToLeftSideBySide() ? !fromLeft : fromLeft;
  const QRect& startCorner = startedBack ? drawing.PrevHandleRect() : drawing.NextHandleRect();
  const bool returned =
      startCorner.contains(x, y) && tool_->GetMoveCount() > ViewPreferences::instance().pageTurnMinMouseMove;
  tool_->StartAutoRun(returned ? TurnRun::kReturn : TurnRun::kFinish);
  RunAnimation();
  // Replaces the grab cursor with the one for whatever lies under the pointer, now that the drag
  // is over.
  OnMouseMove(x, y);
  return 1;
}

// Returns true while a turn is running, so the caller drops the request instead of moving a second
// time.
bool BookPageTurn::TurnByCommand(bool forward) {
  if (tool_) return true;
  if (!CanTurn() || !context_.IsOpen()) return false;
  commandTurn_ = true;
  if (CPDFBookView* view = context_.View()) view->SendNotify(BookNotification::kBeforeChange, 0);
  RenderUncoveredPages(forward, forward);
  const QRect spread = geometry_.LayoutBounds();
  const BookPageDrawing& drawing = drawing_;
  const QRect& corner = forward ? drawing.NextHandleRect() : drawing.PrevHandleRect();
  // Before the first paint there are no handles; their corner of the spread stands in.
  const bool leftCorner = forward == ReadsRightToLeftSideBySide();
  QPoint anchor = corner.isEmpty() ? QPoint(leftCorner ? spread.x() : RightEdge(spread) - 1, BottomEdge(spread) - 1)
                                   : Centre(corner);
  // Must be made relative to the spread, as SetDragPoint expects.
  anchor -= spread.topLeft();
  Begin(forward);
  tool_->SetDragPoint(anchor.x(), anchor.y());
  tool_->StartAutoRun(TurnRun::kFinish);
  RunAnimation();
  return true;
}

// Where the tool's origin lies in the layout. In the single-page view the tool's area extends one
// page before the visible one, so a page 600 wide at x = 100 gives -500. DrawOverlay must place
// its origin alike, or repaints would miss the drawing.
QPoint BookPageTurn::DrawingOffset() const {
  const QRect spread = geometry_.LayoutBounds();
  QPoint offset = spread.topLeft();
  if (view_mode::Is(geometry_.ViewMode(), ViewMode::kSinglePage) && !ReadsRightToLeftSideBySide()) {
    if (geometry_.IsVerticalSpread()) {
      offset.ry() -= spread.height();
    } else {
      offset.rx() -= spread.width();
    }
  }
  return offset;
}

QRect BookPageTurn::ClientDirtyRect() const {
  const QRect dirty = tool_ ? tool_->GetDirtyRect() : QRect();
  if (dirty.isEmpty()) return {};
  const CPDFBookView* view = context_.View();
  const QPoint scroll = view ? QPoint(view->GetScrollX(), view->GetScrollY()) : QPoint();
  // Tool to layout by the offset, then layout to window by the scroll position: x = 700 with an
  // offset of -500 and no scrolling is 200 in the window.
  return dirty.translated(DrawingOffset() - scroll);
}

void BookPageTurn::RunAnimation() {
  if (!tool_ || !tool_->IsAutomatic()) return;
  CPDFBookView* view = context_.View();
  if (tool_->GetRun() == TurnRun::kReturn && view) view->Invalidate();
  const ViewPreferences& prefs = ViewPreferences::instance();
  // A click or a command turns the page in one sweep; going back in the single-page view keeps its path.
  if (tool_->GetRun() == TurnRun::kFinish && tool_->GetMoveCount() <= prefs.pageTurnMinMouseMove &&
      !(!forward_ && view_mode::Is(geometry_.ViewMode(), ViewMode::kSinglePage))) {
    tool_->StartAutoRun(TurnRun::kFullTurn);
  }
  // Taken before the first step, so the first repaint also covers the place where the page was let
  // go.
  lastDirty_ = ClientDirtyRect();
  start_ = std::chrono::steady_clock::now();
  BookWindow* window = view ? view->GetWindow() : nullptr;
  timerRunning_ = window && window->startTimer(book_timer::kPageTurn, std::max(0, prefs.pageTurnStepDelay));
  if (timerRunning_) return;
  // Without a timer the turn ends at once.
  while (tool_ && !tool_->IsDone()) tool_->Step();
  Finish();
}

void BookPageTurn::OnTimer() {
  if (!tool_) {
    // A tick can still arrive after the tool has gone; it stops the timer and does nothing else.
    if (BookWindow* window = context_.View() ? context_.View()->GetWindow() : nullptr)
      window->stopTimer(book_timer::kPageTurn);
    timerRunning_ = false;
    return;
  }
  const ViewPreferences& prefs = ViewPreferences::instance();
  // The time limit applies only with a positive step delay. Finish still looks at the kind of run,
  // so a return that is cut off stays on its spread.
  const auto elapsed = std::chrono::steady_clock::now() - start_;
  // A slow turn is cut off and counts as complete.
  if (prefs.pageTurnStepDelay > 0 && elapsed > std::chrono::milliseconds(prefs.pageTurnStepTimeout)) {
    Finish();
    return;
  }
  const bool changed = tool_->Step();
  if (tool_->IsDone()) {
    Finish();
    return;
  }
  if (!changed) return;
  const QRect dirty = ClientDirtyRect();
  // Joins the old and new areas so that the old drawing is erased as well: 100 to 200 followed by
  // 80 to 180 repaints 80 to 200.
  const QRect area = lastDirty_.isEmpty() ? dirty : dirty.isEmpty() ? lastDirty_ : lastDirty_.united(dirty);
  lastDirty_ = dirty;
  if (BookWindow* window = context_.View() ? context_.View()->GetWindow() : nullptr) window->invalidateRect(area);
}

// Reads the corner from the tool, so it must be called while the tool still exists.
int BookPageTurn::TargetPage() const {
  const int s = geometry_.SpreadStart();
  const bool left = tool_->GetCorner() == kTurnLeftCorner;
  const bool reversed = ReadsRightToLeftSideBySide();
  if (view_mode::Is(geometry_.ViewMode(), ViewMode::kSinglePage)) {
    const bool back = reversed ? !left : left;
    return back ? s - 1 : s + 1;
  }
  const bool back = reversed ? !left : left;
  // Going back names the last page of the previous spread and going on the first page of the next:
  // from s = 4, pages 3 and 6.
  return back ? s - 1 : s + 2;
}

void BookPageTurn::Finish() {
  CPDFBookView* view = context_.View();
  BookWindow* window = view ? view->GetWindow() : nullptr;
  if (timerRunning_ && window) window->stopTimer(book_timer::kPageTurn);
  timerRunning_ = false;
  // The run and the target come from the tool and must be read before it is reset. Dropping it
  // before GoToPage and the notice means that neither finds a turn still in progress.
  const bool returned = tool_->GetRun() == TurnRun::kReturn;
  const int target = TargetPage();
  tool_.reset();
  if (!returned) navigation_.GoToPage(target, true);
  if (view) {
    view->Invalidate();
    // The argument is 0 only when a dragged page was taken back; a turn by command reports 1.
    view->SendNotify(BookNotification::kAfterChange, returned && !commandTurn_ ? 0 : 1);
  }
}

// Unlike Finish, this neither goes to a page nor sends the after notice.
void BookPageTurn::Abandon() {
  if (!tool_) return;
  if (BookWindow* window = context_.View() ? context_.View()->GetWindow() : nullptr)
    window->stopTimer(book_timer::kPageTurn);
  timerRunning_ = false;
  tool_.reset();
}

void BookPageTurn::DrawOverlay(QPainter& painter, const QRect& l) {
  if (!tool_) return;
  const int mode = geometry_.ViewMode();
  const int s = geometry_.SpreadStart();
  const int count = context_.PageCount();
  const int corner = tool_->GetCorner();
  const bool reversed = ReadsRightToLeftSideBySide();
  QPoint origin = l.topLeft();
  if (view_mode::Is(mode, ViewMode::kSinglePage)) {
    if (geometry_.IsVerticalSpread()) {
      // Moves the origin up by one page, as DrawingOffset does: a top of 50 and a bottom edge of
      // 850 give -750.
      origin.setY(2 * l.y() - BottomEdge(l));
    } else if (!(geometry_.IsRightToLeft() && corner != 0)) {
      origin.setX(2 * l.x() - RightEdge(l));
    }
  }
  struct Pages {
    int back = 0, revealed = 0;
    bool exists = false;
    int tag = 0;
  } pages;
  const bool left = corner == kTurnLeftCorner, right = corner == kTurnRightCorner;
  if (view_mode::Is(mode, ViewMode::kSinglePage) && !reversed) {
    if (left) pages = {s - 1, 0, true, 0};
    if (right) pages = {0, s + 1, s + 1 <= count, s + 1};
  } else if (view_mode::Is(mode, ViewMode::kSinglePage)) {
    if (right) pages = {s - 1, 0, false, 0};
    if (left) pages = {0, s + 1, true, s + 2};
  } else if (view_mode::Is(mode, ViewMode::kTwoPages) && !reversed) {
    // From s = 4 the leaf's back is page 3 and page 2 is revealed. From s = 2 the back is page 1
    // and exists is false, as no page precedes the cover.
    if (left) pages = {s - 1, s - 2, s > 2, s - 1};
    // With s = 4 in a book of 6 pages, the back is page 6 and exists is false because there is no
    // page 7.
    if (right) pages = {s + 2, s + 3, s + 3 <= count, s + 2};
  } else if (view_mode::Is(mode, ViewMode::kTwoPages)) {
    if (right) pages = {s - 1, s - 2, s > 2, s - 3};
    if (left) pages = {s + 2, s + 3, s + 3 <= count, s + 4};
  }
  const CUserTagManager* tags = (&bookmarks_.Tags());
  tool_->SetRevealedPage(tags && tags->GetShowTags() ? pages.tag : 0);
  const std::uint32_t bg = context_.BackgroundColor();
  painter.save();
  painter.translate(origin);
  tool_->Draw(painter, images_, tags_, pages.back, pages.revealed, pages.exists, ColourOfStoredRgb(bg));
  painter.restore();
}
