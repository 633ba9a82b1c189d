// The main view's side of the history: what it records after a paint and how it shows an entry again.

#include <algorithm>
#include <cstdlib>

#include "app/view/page_view/sorvik_view.h"
#include "book/core/document/my_pdf.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/navigation/book_navigation.h"
#include "toolkit/core/command/cmd_manager.h"

namespace {

int ViewRotation(const CPDFBook& book) { return book.GetMyPDF() ? book.GetMyPDF()->GetViewRotation() : 0; }

}  // namespace

std::unique_ptr<CPageViewInfo> CSorvikView::NewPageViewInfo(QSize client, QPoint scroll) {
  auto info = CPageViewInfo::Create();
  CPDFBook& b = *book();
  info->windowCx = client.width();
  info->windowCy = client.height();
  info->scrollX = scroll.x();
  info->scrollY = scroll.y();
  info->viewMode = b.GetViewMode();
  info->page = b.Navigation().CurrentPage();
  info->zoomMode = static_cast<int>(fitKind_);
  info->zoom = b.GetZoomPercent();
  info->rotation = ViewRotation(b);
  // The point at the top left, on the current page, so that it is found again on that page.
  int page = b.Navigation().CurrentPage();
  const QPoint layout = scroll;
  PagePoint point{page, 0, 0};
  b.Coords().LayoutToPage(layout.x(), layout.y(), point);
  info->centerX = static_cast<float>(point.x);
  info->centerY = static_cast<float>(point.y);
  return info;
}

void CSorvikView::RecordHistory(QSize client, QPoint scroll) {
  if (history_.navigating() || !hasOpenBook()) return;
  CPDFBook& b = *book();
  if (const CPageViewInfo* last = history_.current();
      last && last->viewMode == b.GetViewMode() && last->page == b.Navigation().CurrentPage() &&
      last->zoomMode == static_cast<int>(fitKind_) && last->rotation == ViewRotation(b)) {
    // Scrolling within a fitted view is not history, nor is a small scroll at the same zoom.
    if (fitKind_ != FitKind::kNone) return;
    if (last->zoom == b.GetZoomPercent() && std::abs(last->scrollX - scroll.x()) < client.width() / 2 &&
        std::abs(last->scrollY - scroll.y()) < client.height() / 2)
      return;
  }
  history_.Push(NewPageViewInfo(client, scroll));
  // The entry is made after the paint, when the commands were last brought up to date: Back shows it at once.
  velto::toolkit::g_CmdManager().RequestUpdate(window());
}

void CSorvikView::RestoreViewInfo(const CPageViewInfo& entry, bool fromHistory) {
  if (!hasOpenBook()) return;
  CPDFBook& b = *book();
  if (fromHistory) history_.setNavigating(true);
  LockUpdate();
  if (entry.viewMode >= 0 && entry.viewMode != b.GetViewMode()) b.SetViewMode(entry.viewMode);
  if (entry.page >= 0 && entry.page != b.Navigation().CurrentPage()) b.Navigation().GoToPage(entry.page, true);
  if (entry.rotation >= 0 && entry.rotation != ViewRotation(b)) b.SetRotation(entry.rotation);
  if (entry.zoomMode > 0) {
    fitKind_ = static_cast<FitKind>(entry.zoomMode);
    b.ZoomFit(entry.zoomMode, std::max(1, b.Navigation().SpreadStart()));
  } else if (entry.zoom >= 0) {
    fitKind_ = FitKind::kNone;
    b.SetZoomPercent(entry.zoom);
  } else {
    b.RecalcLayout();
  }
  UpdateScrollSizes();
  // The point was taken on the entry's own page, so it is found on that page again, also in a spread.
  const int page = entry.page > 0 ? entry.page : b.Navigation().CurrentPage();
  const QPoint target = b.Coords().PageToLayoutPoint(page, entry.centerX, entry.centerY);
  ScrollTo(target.x(), target.y());
  UnlockUpdate();
  if (CPDFBookView* view = b.GetView()) view->NotifyVisibleRange(entry.page);
}
