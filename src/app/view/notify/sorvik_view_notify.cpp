// The main view's handling of the book's notifications: the scroll queries, the tool and the layers first, then
// the view's own actions, then on to the frame. And the moves that the notifications ask for: bringing a rectangle
// into view, centring a view record, and going to a destination.

#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "app/view/annotation_layer/annotation_layer.h"
#include "app/view/commands/view_commands.h"
#include "app/view/notify/view_notification_codes.h"
#include "app/view/page_view/sorvik_view.h"
#include "app/view/page_window/page_moves.h"
#include "app/view/page_window/view_modes.h"
#include "app/view/page_window/window_notices.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/prefs/view_preferences.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/layout/search/text_find_tool.h"
#include "book/layout/selection/text_selection.h"
#include "engine/annot/action/link_dest.h"

std::int64_t CSorvikView::handleBookNotify(BookNotification code, const NotifyArg& arg) {
  return OnBookNotify(code, arg);
}

std::int64_t CSorvikView::OnBookNotify(BookNotification code, const NotifyArg& arg) {
  // The scroll queries are answered even while the view is locked: the book converts coordinates during a relayout.
  if (const std::optional<std::int64_t> scroll = answerScrollQuery(code)) return *scroll;
  if (code == BookNotification::kOpenRequest && book()) book()->Navigation().OnOpenRequest(arg.number());
  noteAutoPlay(code);
  if (isUpdateLocked() && !view_notification::PassesUpdateLock(code)) return 0;
  return passNotification(code, arg, false);
}

std::int64_t CSorvikView::handleOwnNotification(BookNotification code, const NotifyArg& arg, bool& forward) {
  CPDFBook* b = book();
  if (handleUnnamedNotification(code, arg)) return 1;
  switch (code) {
    case BookNotification::kCurrentPage:
      followCurrentPage(arg.number());
      break;
    case BookNotification::kSelection:
      showFirstSelection(arg.number());
      break;
    case BookNotification::kGoToDest:
      forward = false;
      return GoToDestination(arg.object<LinkDest>());
    case view_notification::kShowPageView:
      if (const CPageViewInfo* info = arg.object<CPageViewInfo>()) {
        CenterOnPageView(info->zoom, info->page, QPointF(info->centerX, info->centerY));
        TakeRecordedFit(*info, fitKind_);
      }
      break;
    case BookNotification::kShowPageRect:
      if (const PageRect* rect = arg.object<PageRect>(); rect && b)
        ScrollIntoView(b->Navigation().CurrentPage(), *rect);
      break;
    case BookNotification::kSetTool:
      TakeHandedOverTool(*this, arg);
      break;
    case BookNotification::kDownload:
      // In full screen the full-screen window has reloaded the document already and told its own layers: the view
      // only keeps the file it was stored into.
      handleDownload(arg.number(), !isFullScreen());
      break;
    case BookNotification::kDownloadProgress:
      if (b) ShowDownloadProgress(*b, arg);
      break;
    case BookNotification::kGoToPageRaise:
      if (!hasOpenBook()) break;
      TurnToPage(static_cast<int>(arg.number()));
      window()->raise();
      window()->activateWindow();
      giveFocus();
      forward = false;
      return static_cast<std::int64_t>(BookNotification::kGoToPageRaise);
    case BookNotification::kDocumentSaved:
    case BookNotification::kDocumentClosing:
    case BookNotification::kDocumentReplaced:
      // No tool works on into the next document, nor on after a save.
      selectHandTool();
      // The book closes its document without a word to the window: the closed document's pages, and its scroll
      // range, go from the window at once, not at whatever repaints it next.
      if (code == BookNotification::kDocumentClosing && !hasOpenBook()) {
        UpdateScrollSizes();
        viewport()->update();
      }
      break;
    case BookNotification::kBookDestroyed:
      AttachBook(nullptr);
      break;
    default:
      break;
  }
  return 1;
}

bool CSorvikView::handleUnnamedNotification(BookNotification code, const NotifyArg& arg) {
  CPDFBook* b = book();
  if (code == view_notification::kBeginBulkUpdate) {
    LockUpdate();
  } else if (code == view_notification::kEndBulkUpdate) {
    if (const PagePoint* point = arg.object<PagePoint>(); point && b) {
      UpdateScrollSizes();
      scrollToPagePoint(*point);
    }
    if (isUpdateLocked()) UnlockUpdate();
  } else if (code == view_notification::kRestoreView) {
    if (const CPageViewInfo* info = arg.object<CPageViewInfo>()) RestoreViewInfo(*info, false);
  } else if (code == view_notification::kLayerPropertyChanged) {
    readLayerProperties(arg.object<QString>());
  } else {
    return false;
  }
  return true;
}

void CSorvikView::readLayerProperties(const QString* name) {
  CPDFBook* b = book();
  auto value = [b](const char* key) {
    CPropertyMap* properties = b ? b->GetProperties() : nullptr;
    return properties && properties->HasKey(key) ? properties->GetInt(key) != 0 : true;
  };
  if (!name || name->isEmpty() || name->compare("EnableAnnotation", Qt::CaseInsensitive) == 0)
    enableAnnotation_ = value("EnableAnnotation");
  if (!name || name->isEmpty() || name->compare("EnableBookmark", Qt::CaseInsensitive) == 0)
    enableBookmark_ = value("EnableBookmark");
  // The one view serves every document in turn, so the layer stays and is switched off instead of not being built.
  if (CLayerBase* bookmarks = findLayer(QStringLiteral("BOOKMARK"))) bookmarks->SetEnabled(enableBookmark_);
  if (CLayerBase* annotations = findLayer(QString::fromLatin1(CLayerAnnotation::kName))) {
    annotations->SetEnabled(enableAnnotation_);
  }
}

//----- Moves that notifications ask for

bool CSorvikView::ScrollIntoView(int page, const PageRect& rect) { return scrollRectIntoView(page, rect); }

void CSorvikView::CenterOnPageView(int zoom, int page, QPointF point) { zoomCentredOn(zoom, page, point); }

bool CSorvikView::GoToDestination(const LinkDest* dest) { return goToDestination(dest); }

int CSorvikView::TurnToPage(int page) { return hasOpenBook() ? book()->Navigation().TurnToPage(page) : -1; }

void CSorvikView::FindNext(const QString& text) {
  if (!hasOpenBook() || CTextFindTool::GetJobCount() >= 1) return;
  if (book()->FindNext(text) > 0) viewport()->update();
}

void CSorvikView::FindPrevious(const QString& text) {
  if (!hasOpenBook() || CTextFindTool::GetJobCount() >= 1) return;
  if (book()->FindPrevious(text) > 0) viewport()->update();
}
