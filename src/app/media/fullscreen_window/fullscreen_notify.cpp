// The full-screen window's handling of the book's notifications: the scroll queries, the layers and then the tool,
// the window's own actions, then on to the frame. And the moves that they ask for: a destination, a rectangle
// brought into view.

#include "app/media/edge_buttons/player_auto_dlg.h"
#include "app/media/fullscreen_window/fullscreen_wnd.h"
#include "app/media/interactive/stickers/sticker_manager.h"
#include "app/view/notify/view_notification_codes.h"
#include "app/view/page_window/page_moves.h"
#include "app/view/page_window/view_modes.h"
#include "app/view/page_window/window_notices.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/bookmarks/page_view_info.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/layout/selection/text_selection.h"
#include "engine/annot/action/link_dest.h"

std::int64_t CFullScreenWnd::handleBookNotify(BookNotification code, const NotifyArg& arg) {
  // Answered at once from the window's own position, even while it is locked: the book converts coordinates
  // during a relayout.
  const QPoint scroll = scrollPosition();
  switch (code) {
    case BookNotification::kQueryScrollPos:
      return (static_cast<std::int64_t>(scroll.y() & 0xffff) << 16) | (scroll.x() & 0xffff);
    case BookNotification::kQueryScrollX:
      return scroll.x();
    case BookNotification::kQueryScrollY:
      return scroll.y();
    case BookNotification::kOpenRequest:
      if (book()) {
        book()->Navigation().OnOpenRequest(arg.number());
        SetBook(book());
      }
      return 1;
    default:
      break;
  }
  // Unlike the main view, nothing is dropped while the window is locked: a page changed in the middle of a
  // relayout still loads that page's stickers, and only the painting waits for the lock.
  if (code == BookNotification::kAutoplayEnded) {
    if (velto::app::CPlayerAutoDlg* box = autoPlayBox()) box->OnPlayingEnded();
  } else if (code == BookNotification::kAutoplayClosed) {
    autoPlayBox_.clear();
  }
  // Unlike the main view, the layers come before the tool here.
  bool consumed = false;
  for (std::size_t i = 0; !consumed && i < layers().size(); ++i) consumed = layers()[i]->OnBookNotify(code, arg);
  if (!consumed && tool()) consumed = tool()->OnBookNotify(code, arg);
  syncModifiedFlag();
  if (consumed) return 1;
  bool forward = true;
  const std::int64_t answer = handleOwnNotification(code, arg, forward);
  if (!forward) return answer;
  if (host_) host_->forwardNotification(code, arg);
  return 1;
}

std::int64_t CFullScreenWnd::handleOwnNotification(BookNotification code, const NotifyArg& arg, bool& forward) {
  CPDFBook* b = book();
  auto loadVisibleStickers = [this, b] {
    if (!b) return;
    const auto [first, last] = b->Navigation().GetVisiblePageRange();
    for (int page = first; page >= 1 && page <= last; ++page) stickers_->LoadPage(page);
  };
  if (code == view_notification::kBeginBulkUpdate) {
    LockUpdate();
    return 1;
  }
  if (code == view_notification::kEndBulkUpdate) {
    if (const PagePoint* point = arg.object<PagePoint>(); point && hasOpenBook()) {
      scrollToPagePoint(*point);
      UpdateScrollerButtons();
    }
    if (isUpdateLocked()) UnlockUpdate();
    return 1;
  }
  switch (code) {
    case BookNotification::kCurrentPage: {
      if (!b) break;
      // A destination reports its own page change and keeps its position.
      if (!keepPositionOnPageChange_) {
        const int page = static_cast<int>(arg.number());
        if (page > 0 && IsScrollMode(b->GetViewMode())) {
          ScrollToPage(page, 0);
        } else {
          Relayout(page);
        }
      }
      loadVisibleStickers();
      break;
    }
    case BookNotification::kVisibleRange:
      loadVisibleStickers();
      break;
    case BookNotification::kSelection: {
      if (!b || arg.number() == 0) break;
      const PageRect box = FirstSelectionBox(*b);
      if (!ScrollRectIntoView(box.page, box)) viewport()->update();
      break;
    }
    case BookNotification::kBeforeChange:
      if (edgeButtonsWanted_) hideEdgeButtons();
      break;
    case BookNotification::kGoToDest:
      forward = false;
      return GoToDestination(arg.object<LinkDest>());
    case view_notification::kShowPageView:
      if (const CPageViewInfo* info = arg.object<CPageViewInfo>(); info && b) {
        ZoomAtPoint(info->zoom, info->page, info->centerX, info->centerY);
        TakeRecordedFit(*info, fitKind_);
      }
      break;
    case BookNotification::kSetTool:
      if (b) TakeHandedOverTool(*this, arg);
      break;
    case BookNotification::kDownload:
      handleDownload(arg.number());
      break;
    case BookNotification::kDownloadProgress:
      if (b) ShowDownloadProgress(*b, arg);
      break;
    case BookNotification::kBookDestroyed:
      SetBook(nullptr);
      break;
    default:
      break;
  }
  return 1;
}

void CFullScreenWnd::handleDownload(std::int64_t state) {
  CPDFBook* b = book();
  if (!b) return;
  if (state == download_state::kComplete) {
    // The book is reopened here, once: the main view only takes the new path.
    b->ReloadAfterDownload();
    const QString path = b->GetFilePath();
    if (host_ && !path.isEmpty()) host_->setDocumentPath(path);
    if (IsScrollMode(b->GetViewMode())) Relayout(b->Navigation().CurrentPage());
    viewport()->update();
    // The layers and the frame learn of the reloaded document from the window's own notice.
    sendNotify(BookNotification::kDownload, download_state::kCompletionHandled);
  } else if (state == download_state::kCompletionHandled) {
    // Nothing more: the notice is for the layers, the tool and the frame.
  } else if (state < 0) {
    b->OnDownloadFinished(static_cast<int>(state));
  } else if (b->Navigation().IsPageVisible(static_cast<int>(state))) {
    Relayout(static_cast<int>(state));
    viewport()->update();
  }
}

//----- Moves that notifications ask for

bool CFullScreenWnd::GoToDestination(const LinkDest* dest) {
  if (!hasOpenBook()) return false;
  CPDFBook& b = *book();
  const int page = DestinationPage(b, dest);
  if (page == 0) return false;
  LockUpdate();
  const bool pageChanged = page != b.Navigation().CurrentPage();
  QPoint target = ApplyDestination(
      b, *dest, page,
      [this] {
        updateScrollRange();
        return clientSize();
      },
      fitKind_);
  // Here a fit to the width starts at the page's left edge and a fit to the height at its top, so that the whole
  // page shows across or from top to bottom, also where a scroll mode showed it half.
  const QRect slot = b.GetPageWindowRect(page);
  switch (dest->getKind()) {
    case LinkDestKind::FitH:
    case LinkDestKind::FitBH:
      target.setX(slot.x());
      break;
    case LinkDestKind::FitV:
    case LinkDestKind::FitBV:
      target.setY(slot.y());
      break;
    default:
      break;
  }
  ScrollTo(target.x(), target.y());
  UnlockUpdate();
  if (pageChanged) ReportDestinationPage(b, page, keepPositionOnPageChange_);
  return true;
}

bool CFullScreenWnd::ScrollRectIntoView(int page, const PageRect& rect) {
  if (page < 1 || !hasOpenBook()) {
    viewport()->update();
    return true;
  }
  CPDFBook& b = *book();
  bool moved = false;
  if (b.GetViewMode() < 3 && page != b.Navigation().CurrentPage()) {
    LockUpdate();
    b.Navigation().GoToPage(page, false);
    if (fitKind_ == FitKind::kNone) {
      b.RecalcLayout();
    } else {
      b.ZoomFit(static_cast<int>(fitKind_), page);
    }
    updateScrollRange();
    UnlockUpdate();
    moved = true;
  }
  const QPoint scroll = scrollPosition();
  const QRect r = b.Coords()
                      .PageToWindowRect(page, rect.x1, rect.y1, rect.x2, rect.y2)
                      .normalized()
                      .translated(scroll)
                      .adjusted(-20, -20, 20, 20);
  if (!QRect(scroll, clientSize()).contains(r)) {
    LockUpdate();
    const QPoint target = ScrollShowingRect(r, scroll, clientSize(), {b.GetLayoutWidth(), b.GetLayoutHeight()});
    ScrollTo(target.x(), target.y());
    UnlockUpdate();
    moved = true;
  }
  if (moved) UpdateScrollerButtons();
  return moved;
}
