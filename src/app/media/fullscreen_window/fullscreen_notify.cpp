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
  if (const std::optional<std::int64_t> scroll = answerScrollQuery(code)) return *scroll;
  if (code == BookNotification::kOpenRequest) {
    if (book()) {
      book()->Navigation().OnOpenRequest(arg.number());
      SetBook(book());
    }
    return 1;
  }
  // Unlike the main view, nothing is dropped while the window is locked: a page changed in the middle of a
  // relayout still loads that page's stickers, and only the painting waits for the lock.
  noteAutoPlay(code);
  // Unlike the main view, the layers come before the tool here.
  return passNotification(code, arg, true);
}

std::int64_t CFullScreenWnd::handleOwnNotification(BookNotification code, const NotifyArg& arg, bool& forward) {
  CPDFBook* b = book();
  auto loadVisibleStickers = [this, b] {
    if (!b) return;
    const auto [first, last] = b->Navigation().GetVisiblePageRange();
    for (int page = first; page >= 1 && page <= last; ++page) stickers().LoadPage(page);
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
    case BookNotification::kCurrentPage:
      followCurrentPage(arg.number());
      loadVisibleStickers();
      break;
    case BookNotification::kVisibleRange:
      loadVisibleStickers();
      break;
    case BookNotification::kSelection:
      showFirstSelection(arg.number());
      break;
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
      // The book is reopened here, once: the main view only takes the new path.
      handleDownload(arg.number(), true);
      if (arg.number() == download_state::kComplete) viewport()->update();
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

//----- Moves that notifications ask for

bool CFullScreenWnd::GoToDestination(const LinkDest* dest) {
  // Here a fit to the width starts at the page's left edge and a fit to the height at its top, so that the whole
  // page shows across or from top to bottom, also where a scroll mode showed it half.
  return goToDestination(dest, [this, dest](int page, QPoint& target) {
    const QRect slot = book()->GetPageWindowRect(page);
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
  });
}

bool CFullScreenWnd::ScrollRectIntoView(int page, const PageRect& rect) { return scrollRectIntoView(page, rect); }
