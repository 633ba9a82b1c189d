#include "book/layout/pageturn/book_page_turn.h"

#include <QPainter>
#include <algorithm>

#include "book/core/book/pdf_book.h"
#include "book/core/book/view_mode.h"
#include "book/core/document/my_pdf.h"
#include "book/core/prefs/view_preferences.h"
#include "book/layout/drawing/book_page_drawing.h"
#include "book/layout/layout/rect_edges.h"
#include "engine/annot/action/link_action.h"

namespace {

constexpr int kDraggingRight = 1 | kTurnRightCorner;
constexpr int kDraggingLeft = 1 | kTurnLeftCorner;

QPoint Centre(const QRect& r) { return {r.x() + r.width() / 2, r.y() + r.height() / 2}; }

}  // namespace

BookPageTurn::~BookPageTurn() = default;

bool BookPageTurn::ReadsRightToLeftSideBySide() const { return book_.IsRightToLeft() && !book_.IsVerticalSpread(); }

bool BookPageTurn::CanTurn() const { return book_.IsWholePageImage() && book_.GetPageTurnMode() != kNoPageTurn; }

void BookPageTurn::RenderUncoveredPages(bool forward, bool now) {
  const int s = book_.GetSpreadStart();
  const bool two = view_mode::Is(book_.GetViewMode(), ViewMode::kTwoPages);
  int first = forward ? (two ? s + 3 : s + 1) : (two ? s - 2 : s - 1);
  int last = forward ? (two ? s + 2 : s + 1) : s - 1;
  const int count = book_.GetPageCount();
  first = std::clamp(first, 1, count);
  last = std::clamp(last, 1, count);
  book_.QueuePageRender(first, last, 0, now ? 0 : 1, book_.GetZoomPercent());
}

void BookPageTurn::Begin(bool forward) {
  forward_ = forward;
  const int mode = book_.GetViewMode();
  const bool reversed = ReadsRightToLeftSideBySide();
  QRect rect(QPoint(0, 0), book_.GetLayoutBounds().size());
  int form = mode;
  if (reversed) {
    if (view_mode::Is(mode, ViewMode::kSinglePage)) rect.setWidth(rect.width() * 2);
    form = 2;
  }
  int state = forward ? kDraggingRight : kDraggingLeft;
  if (reversed) state = forward ? kDraggingLeft : kDraggingRight;
  const TurnStyle style =
      !forward && view_mode::Is(mode, ViewMode::kSinglePage)
          ? TurnStyle::kWholePage
          : static_cast<TurnStyle>(std::clamp(book_.GetPageTurnMode(), static_cast<int>(TurnStyle::kFlat),
                                              static_cast<int>(TurnStyle::kCurl)));
  tool_ = std::make_unique<CPageTurnTool>(form, rect, state, style, book_.IsVerticalSpread());
  tool_->SetRotation(book_.GetMyPDF() ? book_.GetMyPDF()->GetViewRotation() : 0);
  lastDirty_ = QRect();
}

int BookPageTurn::OnLButtonDown(int x, int y) {
  const int mode = book_.GetViewMode();
  if (view_mode::IsScroll(mode)) {
    PagePoint hit{-1, 0, 0};
    const int page = std::clamp(book_.GetPageAtPoint(&hit, x, y), 1, std::max(1, book_.GetPageCount()));
    if (book_.GetPageWindowRect(page).contains(x, y) && page != book_.GetCurrentPage()) book_.GoToPage(page, false);
    return 0;
  }
  if (tool_) return 1;
  const BookPageDrawing& drawing = book_.PageDrawing();
  const bool back = book_.CanGoPrev() && drawing.PrevHandleRect().contains(x, y);
  const bool on = !back && book_.CanGoNext() && drawing.NextHandleRect().contains(x, y);
  if (CanTurn() && (back || on)) {
    commandTurn_ = false;
    if (CPDFBookView* view = book_.GetView()) view->SendNotify(BookNotification::kBeforeChange, 0);
    Begin(on);
    RenderUncoveredPages(on, true);
    OnMouseMove(x, y);
    return 1;
  }
  if (view_mode::Is(mode, ViewMode::kTwoPages)) {
    const int s = book_.GetSpreadStart();
    int page = s;
    if (book_.GetPageWindowRect(s + 1).contains(x, y)) page = s + 1;
    if (page != book_.GetCurrentPage() && page >= 1 && page <= book_.GetPageCount()) book_.GoToPage(page, false);
  }
  return 0;
}

int BookPageTurn::OnMouseMove(int x, int y) {
  if (tool_ && !tool_->IsAutomatic()) {
    if (book_.GetPageTurnMode() == kNoPageTurn) return 1;
    cursor_ = BookCursor::kGrab;
    const QRect spread = book_.GetLayoutBounds();
    if (tool_->SetDragPoint(x - spread.x(), y - spread.y())) {
      if (CPDFBookView* view = book_.GetView()) view->Invalidate();
    }
    return 1;
  }
  if (!book_.IsOpen()) return 0;
  cursor_ = CursorAt(x, y);
  return 1;
}

BookCursor BookPageTurn::CursorAt(int x, int y) const {
  const BookPageDrawing& drawing = book_.PageDrawing();
  const bool pageMode = view_mode::IsPage(book_.GetViewMode());
  const bool overCorner = drawing.PrevHandleRect().contains(x, y) || drawing.NextHandleRect().contains(x, y);
  if (overCorner && CanTurn() && pageMode) return BookCursor::kGrab;
  // Links are found at window points, tags at layout points in the page modes and at window points when scrolling.
  const CPDFBookView* view = book_.GetView();
  const QPoint client = QPoint(x, y) - (view ? QPoint(view->GetScrollX(), view->GetScrollY()) : QPoint());
  if (const LinkAction* link = book_.GetLinkActionAt(client.x(), client.y())) {
    return link->getKind() == LinkActionKind::URI ? BookCursor::kLink : BookCursor::kSystemHand;
  }
  const QPoint tagPoint = pageMode ? QPoint(x, y) : client;
  if (book_.HitTestBookmarkTag(tagPoint.x(), tagPoint.y())) return BookCursor::kSystemHand;
  return BookCursor::kNone;
}

int BookPageTurn::OnLButtonUp(int x, int y) {
  if (!tool_) return 0;
  CPDFBookView* view = book_.GetView();
  if (tool_->IsAutomatic()) {
    if (view) view->SendNotify(BookNotification::kAfterChange, 1);
    return 1;
  }
  // A real drag released where it started takes the page back; a mere click still turns it.
  const BookPageDrawing& drawing = book_.PageDrawing();
  const bool fromLeft = tool_->GetCorner() == kTurnLeftCorner;
  const bool startedBack = ReadsRightToLeftSideBySide() ? !fromLeft : fromLeft;
  const QRect& startCorner = startedBack ? drawing.PrevHandleRect() : drawing.NextHandleRect();
  const bool returned =
      startCorner.contains(x, y) && tool_->GetMoveCount() > ViewPreferences::instance().pageTurnMinMouseMove;
  tool_->StartAutoRun(returned ? TurnRun::kReturn : TurnRun::kFinish);
  RunAnimation();
  OnMouseMove(x, y);
  return 1;
}

bool BookPageTurn::TurnByCommand(bool forward) {
  if (tool_) return true;
  if (!CanTurn() || !book_.IsOpen()) return false;
  commandTurn_ = true;
  if (CPDFBookView* view = book_.GetView()) view->SendNotify(BookNotification::kBeforeChange, 0);
  RenderUncoveredPages(forward, forward);
  const QRect spread = book_.GetLayoutBounds();
  const BookPageDrawing& drawing = book_.PageDrawing();
  const QRect& corner = forward ? drawing.NextHandleRect() : drawing.PrevHandleRect();
  // Before the first paint there are no handles; their corner of the spread stands in.
  const bool leftCorner = forward == ReadsRightToLeftSideBySide();
  QPoint anchor = corner.isEmpty() ? QPoint(leftCorner ? spread.x() : RightEdge(spread) - 1, BottomEdge(spread) - 1)
                                   : Centre(corner);
  anchor -= spread.topLeft();
  Begin(forward);
  tool_->SetDragPoint(anchor.x(), anchor.y());
  tool_->StartAutoRun(TurnRun::kFinish);
  RunAnimation();
  return true;
}

QPoint BookPageTurn::DrawingOffset() const {
  const QRect spread = book_.GetLayoutBounds();
  QPoint offset = spread.topLeft();
  if (view_mode::Is(book_.GetViewMode(), ViewMode::kSinglePage) && !ReadsRightToLeftSideBySide()) {
    if (book_.IsVerticalSpread()) {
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
  const CPDFBookView* view = book_.GetView();
  const QPoint scroll = view ? QPoint(view->GetScrollX(), view->GetScrollY()) : QPoint();
  return dirty.translated(DrawingOffset() - scroll);
}

void BookPageTurn::RunAnimation() {
  if (!tool_ || !tool_->IsAutomatic()) return;
  CPDFBookView* view = book_.GetView();
  if (tool_->GetRun() == TurnRun::kReturn && view) view->Invalidate();
  const ViewPreferences& prefs = ViewPreferences::instance();
  // A click or a command turns the page in one sweep; going back in the single-page view keeps its path.
  if (tool_->GetRun() == TurnRun::kFinish && tool_->GetMoveCount() <= prefs.pageTurnMinMouseMove &&
      !(!forward_ && view_mode::Is(book_.GetViewMode(), ViewMode::kSinglePage))) {
    tool_->StartAutoRun(TurnRun::kFullTurn);
  }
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
    if (BookWindow* window = book_.GetView() ? book_.GetView()->GetWindow() : nullptr)
      window->stopTimer(book_timer::kPageTurn);
    timerRunning_ = false;
    return;
  }
  const ViewPreferences& prefs = ViewPreferences::instance();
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
  const QRect area = lastDirty_.isEmpty() ? dirty : dirty.isEmpty() ? lastDirty_ : lastDirty_.united(dirty);
  lastDirty_ = dirty;
  if (BookWindow* window = book_.GetView() ? book_.GetView()->GetWindow() : nullptr) window->invalidateRect(area);
}

int BookPageTurn::TargetPage() const {
  const int s = book_.GetSpreadStart();
  const bool left = tool_->GetCorner() == kTurnLeftCorner;
  const bool reversed = ReadsRightToLeftSideBySide();
  if (view_mode::Is(book_.GetViewMode(), ViewMode::kSinglePage)) {
    const bool back = reversed ? !left : left;
    return back ? s - 1 : s + 1;
  }
  const bool back = reversed ? !left : left;
  return back ? s - 1 : s + 2;
}

void BookPageTurn::Finish() {
  CPDFBookView* view = book_.GetView();
  BookWindow* window = view ? view->GetWindow() : nullptr;
  if (timerRunning_ && window) window->stopTimer(book_timer::kPageTurn);
  timerRunning_ = false;
  const bool returned = tool_->GetRun() == TurnRun::kReturn;
  const int target = TargetPage();
  tool_.reset();
  if (!returned) book_.GoToPage(target, true);
  if (view) {
    view->Invalidate();
    view->SendNotify(BookNotification::kAfterChange, returned && !commandTurn_ ? 0 : 1);
  }
}

void BookPageTurn::Abandon() {
  if (!tool_) return;
  if (BookWindow* window = book_.GetView() ? book_.GetView()->GetWindow() : nullptr)
    window->stopTimer(book_timer::kPageTurn);
  timerRunning_ = false;
  tool_.reset();
}

void BookPageTurn::DrawOverlay(QPainter& painter, const QRect& l) {
  if (!tool_) return;
  const int mode = book_.GetViewMode();
  const int s = book_.GetSpreadStart();
  const int count = book_.GetPageCount();
  const int corner = tool_->GetCorner();
  const bool reversed = ReadsRightToLeftSideBySide();
  QPoint origin = l.topLeft();
  if (view_mode::Is(mode, ViewMode::kSinglePage)) {
    if (book_.IsVerticalSpread()) {
      origin.setY(2 * l.y() - BottomEdge(l));
    } else if (!(book_.IsRightToLeft() && corner != 0)) {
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
    if (left) pages = {s - 1, s - 2, s > 2, s - 1};
    if (right) pages = {s + 2, s + 3, s + 3 <= count, s + 2};
  } else if (view_mode::Is(mode, ViewMode::kTwoPages)) {
    if (right) pages = {s - 1, s - 2, s > 2, s - 3};
    if (left) pages = {s + 2, s + 3, s + 3 <= count, s + 4};
  }
  const CUserTagManager* tags = book_.GetUserTagManager();
  tool_->SetRevealedPage(tags && tags->GetShowTags() ? pages.tag : 0);
  const std::uint32_t bg = book_.GetBackgroundColor();
  painter.save();
  painter.translate(origin);
  tool_->Draw(painter, book_, pages.back, pages.revealed, pages.exists, ColourOfStoredRgb(bg));
  painter.restore();
}
