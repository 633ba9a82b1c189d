// The book's print job and the printing of one page.

#include <QPainter>

#include "book/core/book/pdf_book.h"
#include "book/core/document/my_pdf.h"
#include "book/core/prefs/view_preferences.h"
#include "book/layout/print/page_printer.h"

// Brackets a print job on the open document and draws its pages one at a time onto a QPainter.
// BeginPrint stores 1 in printState_ once the document accepts the job, and PrintPage refuses to
// draw while that value is below 1, so pages must come between BeginPrint and EndPrint. Each of
// the three methods returns 1 for success and 0 for failure or refusal.
int CPDFBook::BeginPrint(const PrintJobInfo& job) {
  if (!IsOpen() || !CanPrint()) return 0;
  printState_ = pdf_->BeginPrint(job) ? 1 : 0;
  if (printState_ == 0) pdf_->GetOpenErrorText(lastErrorText_, lastErrorCode_);
  return printState_;
}

int CPDFBook::EndPrint(const PrintJobInfo& job) {
  if (!IsOpen() || !CanPrint()) return 0;
  printState_ = 0;
  const bool ended = pdf_->EndPrint(job);
  // Both end pages count, so pages 3 to 7 report 5. The notification goes out even when the
  // document could not end the job.
  if (view_ && view_->GetWindow()) view_->PostNotify(BookNotification::kPrinted, job.lastPage - job.firstPage + 1);
  return ended ? 1 : 0;
}

int CPDFBook::PrintPage(QPainter& printer, int page, bool fit, bool centre, bool autoRotate, int options,
                        int maxImageDpi) {
  if (!pdf_ || !pdf_->CanPrint() || printState_ < 1 || page < 1 || page > pdf_->GetPageCount()) return 0;
  const PrinterMetrics metrics = PrinterMetrics::Of(printer);
  if (metrics.dpi <= 0 || metrics.printable.isEmpty()) return 0;
  // The placement picks the resolution and rotation itself and asks for the page's pixel size
  // through this callback.
  const PrintPlacement place = PlacePrintedPage(metrics, fit, centre, autoRotate, [&](float resolution, int rotation) {
    const auto [w, h] = pdf_->GetPageSizePixels(page, resolution, rotation);
    return QSize(w, h);
  });
  if (place.dest.isEmpty()) return 0;

  // No background job renders while a page goes to the printer.
  std::lock_guard lock(bookLock_);
  // Paired with the restore below, so the hints switched off here do not stay set on the caller's
  // painter.
  printer.save();
  printer.setRenderHint(QPainter::Antialiasing, false);
  printer.setRenderHint(QPainter::SmoothPixmapTransform, false);
  printer.setRenderHint(QPainter::TextAntialiasing, false);
  PagePrinter pagePrinter(*pdf_, printer);
  const int annotMode = (options & kPrintAnnotations) ? 1 : -1;
  const bool printed = (options & kPrintAsImage)
                           ? pagePrinter.PrintImage(page, place, maxImageDpi, annotMode,
                                                    ViewPreferences::instance().useCanvasDevice != 0)
                           : pagePrinter.PrintVectors(page, place, metrics.dpi, annotMode);
  printer.restore();
  return printed ? 1 : 0;
}
