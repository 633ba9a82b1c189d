// What both page windows do alike with the book's notifications: the scroll queries, the auto-play box, the offer
// to the layers and the tool, and the moves that the notifications ask for.

#include "app/view/page_view/auto_play_box.h"
#include "app/view/page_window/page_moves.h"
#include "app/view/page_window/page_window_base.h"
#include "app/view/page_window/page_window_host.h"
#include "app/view/page_window/view_modes.h"
#include "app/view/page_window/window_notices.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/navigation/book_navigation.h"
#include "engine/annot/action/link_dest.h"

namespace {

// How far around a rectangle brought into view stays visible too, in layout pixels.
constexpr int kRectMargin = 20;

}  // namespace

std::optional<std::int64_t> PageWindowBase::answerScrollQuery(BookNotification code) const {
  const QPoint scroll = scrollPosition();
  switch (code) {
    case BookNotification::kQueryScrollPos:
      // y goes into the upper 16 bits and x into the lower: y 1000 and x 20 give 65536020. The two
      // queries below return the coordinate unpacked.
      return (static_cast<std::int64_t>(scroll.y() & 0xffff) << 16) | (scroll.x() & 0xffff);
    case BookNotification::kQueryScrollX:
      return scroll.x();
    case BookNotification::kQueryScrollY:
      return scroll.y();
    default:
      // An empty answer tells the caller that the code was no scroll query, which an answer of 0
      // could not.
      return std::nullopt;
  }
}

void PageWindowBase::noteAutoPlay(BookNotification code) {
  if (code == BookNotification::kAutoplayEnded) {
    // The cast gives null both when the box is gone and when the widget is of another type.
    if (auto* box = dynamic_cast<AutoPlayBox*>(autoPlayBox_.data())) box->OnPlayingEnded();
  } else if (code == BookNotification::kAutoplayClosed) {
    autoPlayBox_.clear();
  }
}

bool PageWindowBase::offerNotification(BookNotification code, const NotifyArg& arg, bool layersFirst) {
  // The first taker ends the offer. The tool is asked before all layers or after them, and the
  // layers go from index 0 upwards.
  bool consumed = !layersFirst && tool_ && tool_->OnBookNotify(code, arg);
  for (std::size_t i = 0; !consumed && i < layers_.size(); ++i) consumed = layers_[i]->OnBookNotify(code, arg);
  if (!consumed && layersFirst && tool_) consumed = tool_->OnBookNotify(code, arg);
  // Done even when nobody took the notification, since a handler may have changed the book without
  // consuming it.
  syncModifiedFlag();
  return consumed;
}

std::int64_t PageWindowBase::passNotification(BookNotification code, const NotifyArg& arg, bool layersFirst) {
  if (offerNotification(code, arg, layersFirst)) return 1;
  // handleOwnNotification can clear this; its answer is then returned and the host hears nothing.
  // A notification taken by the tool or a layer does not reach the host either.
  bool forward = true;
  const std::int64_t answer = handleOwnNotification(code, arg, forward);
  if (!forward) return answer;
  if (windowHost_) windowHost_->forwardNotification(code, arg);
  return 1;
}

void PageWindowBase::followCurrentPage(std::int64_t page) {
  // A destination reports its own page change and keeps its position.
  if (!book_ || keepPositionOnPageChange_) return;
  // In the scrolling modes a valid page needs only a scroll to its top; the other modes lay out
  // again for it.
  if (page > 0 && IsScrollMode(book_->GetViewMode())) {
    ScrollToPage(static_cast<int>(page), 0);
  } else {
    relayout(static_cast<int>(page));
  }
}

bool PageWindowBase::scrollRectIntoView(int page, const PageRect& rect) {
  // True means that the caller need not repaint, as showFirstSelection relies on.
  if (page < 1 || !bookIsOpen()) {
    viewport()->update();
    return true;
  }
  CPDFBook& b = *book_;
  bool moved = false;
  // The page modes and the article show one page at a time: the rectangle's page comes first.
  if (b.GetViewMode() <= 2 && page != b.Navigation().CurrentPage()) {
    LockUpdate();
    b.Navigation().GoToPage(page, false);
    // The fit is worked out for the new page, whose size may differ from the last one's.
    if (fitKind_ != FitKind::kNone) {
      b.ZoomFit(static_cast<int>(fitKind_), page);
    } else {
      b.RecalcLayout();
    }
    followLayoutSize();
    pageChangedForRect();
    UnlockUpdate();
    moved = true;
  }
  // Read only now, because the page change above may have moved the view.
  const QPoint scroll = scrollPosition();
  // Window coordinates plus the scroll position give layout coordinates. A window rectangle at
  // (100, 50) of 200 by 30, scrolled to (0, 1000), becomes (80, 1030) of 240 by 70 with the
  // margin.
  const QRect r = b.Coords()
                      .PageToWindowRect(page, rect.x1, rect.y1, rect.x2, rect.y2)
                      .normalized()
                      .translated(scroll)
                      .adjusted(-kRectMargin, -kRectMargin, kRectMargin, kRectMargin);
  // The rectangle is already in view, so only a page change counts as a move.
  if (QRect(scroll, clientSize()).contains(r)) {
    if (moved) movedForRect();
    return moved;
  }
  LockUpdate();
  moveTo(ScrollShowingRect(r, scroll, clientSize(), {b.GetLayoutWidth(), b.GetLayoutHeight()}));
  UnlockUpdate();
  movedForRect();
  return true;
}

void PageWindowBase::showFirstSelection(std::int64_t show) {
  if (!book_ || show == 0) return;
  const PageRect box = FirstSelectionBox(*book_);
  if (!scrollRectIntoView(box.page, box)) viewport()->update();
}

void PageWindowBase::zoomCentredOn(int percent, int page, QPointF point) {
  fitKind_ = FitKind::kNone;
  if (!bookIsOpen()) return;
  CPDFBook& b = *book_;
  LockUpdate();
  b.SetZoomPercent(percent);
  followLayoutSize();
  // Converted after the zoom, so the point lies in the new layout. A centre at (1000, 2000) in a
  // client area of 800 by 600 scrolls to (600, 1700).
  const QPoint centre = b.Coords().PageToLayoutPoint(page, point.x(), point.y());
  moveTo({centre.x() - clientSize().width() / 2, centre.y() - clientSize().height() / 2});
  UnlockUpdate();
}

void PageWindowBase::handleDownload(std::int64_t state, bool reload) {
  CPDFBook* b = book_;
  if (!b) return;
  // `state` carries a named state, a negative result or a page number, so the named ones are
  // tested first.
  if (state == download_state::kComplete) {
    if (reload) b->ReloadAfterDownload();
    // Read after any reload, so the host gets the path the book has then.
    const QString path = b->GetFilePath();
    if (windowHost_ && !path.isEmpty()) windowHost_->setDocumentPath(path);
    if (!reload) return;
    if (IsScrollMode(b->GetViewMode())) relayout(b->Navigation().CurrentPage());
    // The layers, the tool and the frame learn of the reloaded document from the window's own notice.
    sendNotify(BookNotification::kDownload, download_state::kCompletionHandled);
  } else if (state == download_state::kCompletionHandled) {
    // Nothing more: the second notice is for the tool, the layers and the frame.
  } else if (state < 0) {
    b->OnDownloadFinished(static_cast<int>(state));
  } else if (b->Navigation().IsPageVisible(static_cast<int>(state))) {
    // A page that has arrived needs a new layout only while it is visible.
    relayout(static_cast<int>(state));
    viewport()->update();
  }
}

bool PageWindowBase::goToDestination(const LinkDest* dest, const std::function<void(int, QPoint&)>& adjust) {
  if (!bookIsOpen()) return false;
  CPDFBook& b = *book_;
  const int page = DestinationPage(b, dest);
  // Page 0 means there is nowhere to go; leaving here also comes before dest is dereferenced.
  if (page == 0) return false;
  LockUpdate();
  // Compared before ApplyDestination, which may itself change the current page.
  const bool pageChanged = page != b.Navigation().CurrentPage();
  QPoint target = ApplyDestination(
      b, *dest, page,
      [this] {
        // The window follows the new layout first, so the size handed back is the one that holds
        // after it.
        followLayoutSize();
        return clientSize();
      },
      fitKind_);
  if (adjust) adjust(page, target);
  moveTo(target);
  UnlockUpdate();
  // Reported last, with the flag set, so that followCurrentPage returns early and does not scroll
  // away from the target.
  if (pageChanged) ReportDestinationPage(b, page, keepPositionOnPageChange_);
  return true;
}
