/*
 * Handles notifications for a window by changing its tool, its book's progress display, or the fit
 * and position flag passed in by reference.
 */
#include "app/view/page_window/window_notices.h"

#include <algorithm>
#include <utility>

#include "app/view/page_window/page_window_base.h"
#include "app/view/tool/tool_base.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/notify/book_notification.h"
#include "book/layout/bookmarks/page_view_info.h"

void TakeHandedOverTool(PageWindowBase& window, const NotifyArg& arg) {
  const ToolHandOver* handOver = arg.object<ToolHandOver>();
  if (!handOver) return;
  // take() hands ownership over, so a tool that is not wanted is destroyed on return.
  std::unique_ptr<CToolBase> next = handOver->take();
  if (next && next->commandId() != window.toolId()) window.SetTool(std::move(next), 0);
}

void ShowDownloadProgress(CPDFBook& book, const NotifyArg& arg) {
  const QString* text = arg.object<QString>();
  book.OnDownloadProgress(text ? *text : QString::number(arg.number()), arg.number());
}

void TakeRecordedFit(const CPageViewInfo& info, FitKind& fit) {
  // 0 or less leaves the fit alone; 7 would become 4.
  if (info.zoomMode > 0) fit = static_cast<FitKind>(std::clamp(info.zoomMode, 1, 4));
}

void ReportDestinationPage(CPDFBook& book, int page, bool& keepPosition) {
  CPDFBookView* view = book.GetView();
  if (!view) return;
  // Covers only page changes handled during the call below.
  keepPosition = true;
  view->NotifyCurrentPage(page);
  keepPosition = false;
}
