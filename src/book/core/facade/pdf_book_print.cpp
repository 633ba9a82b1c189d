// The book's print job and the printing of one page.

#include <QPainter>

#include "book/core/document/my_pdf.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/facade/pdf_book_state.h"
#include "book/core/prefs/view_preferences.h"
#include "book/layout/print/page_printer.h"

// A print job: the wrapper's answer; a refused start leaves its reason in the last error text and code. EndPrint
// posts code 41 with the number of pages.
int CPDFBook::BeginPrint(const PrintJobInfo& job) {
  if (!IsOpen() || !CanPrint()) return 0;
  state_->printState = state_->pdf->BeginPrint(job) ? 1 : 0;
  if (state_->printState == 0) state_->pdf->GetOpenErrorText(state_->lastErrorText, state_->lastErrorCode);
  return state_->printState;
}

int CPDFBook::EndPrint(const PrintJobInfo& job) {
  if (!IsOpen() || !CanPrint()) return 0;
  state_->printState = 0;
  const bool ended = state_->pdf->EndPrint(job);
  if (state_->view && state_->view->GetWindow())
    state_->view->PostNotify(BookNotification::kPrinted, job.lastPage - job.firstPage + 1);
  return ended ? 1 : 0;
}

int CPDFBook::PrintPage(QPainter& printer, int page, bool fit, bool centre, bool autoRotate, int options,
                        int maxImageDpi) {
  if (!state_->pdf || !state_->pdf->CanPrint() || state_->printState < 1 || page < 1 ||
      page > state_->pdf->GetPageCount())
    return 0;
  const PrinterMetrics metrics = PrinterMetrics::Of(printer);
  if (metrics.dpi <= 0 || metrics.printable.isEmpty()) return 0;
  const PrintPlacement place = PlacePrintedPage(metrics, fit, centre, autoRotate, [&](float resolution, int rotation) {
    const auto [w, h] = state_->pdf->GetPageSizePixels(page, resolution, rotation);
    return QSize(w, h);
  });
  if (place.dest.isEmpty()) return 0;

  // No background job renders while a page goes to the printer.
  std::lock_guard lock(state_->bookLock);
  state_->pageImageStore.PrepareAnnotations(page);
  printer.save();
  printer.setRenderHint(QPainter::Antialiasing, false);
  printer.setRenderHint(QPainter::SmoothPixmapTransform, false);
  printer.setRenderHint(QPainter::TextAntialiasing, false);
  PagePrinter pagePrinter(*state_->pdf, printer);
  const int annotMode = (options & kPrintAnnotations) ? 1 : -1;
  const bool printed = (options & kPrintAsImage)
                           ? pagePrinter.PrintImage(page, place, maxImageDpi, annotMode,
                                                    ViewPreferences::instance().useCanvasDevice != 0)
                           : pagePrinter.PrintVectors(page, place, metrics.dpi, annotMode);
  printer.restore();
  return printed ? 1 : 0;
}
