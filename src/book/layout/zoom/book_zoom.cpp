// The zoom operations of CPDFBook.

#include "book/core/book/pdf_book.h"
#include "book/core/book/view_mode.h"
#include "book/core/document/my_pdf.h"
#include "book/core/prefs/view_preferences.h"
#include "book/layout/layout/layout_pages.h"
#include "book/layout/zoom/zoom.h"

namespace {

float DeviceResolution() { return ViewPreferences::instance().deviceResolution; }

}  // namespace

// The zoom is not stored but worked back from the document's scale, rounded to the nearest
// percent: at a resolution of 96, a zoom of 110 gives the scale 105.6, which reads back as 110.
int CPDFBook::GetZoomPercent() const { return ZoomForScale(pdf_->GetResolution(), DeviceResolution()); }

void CPDFBook::SetZoomPercent(int zoom) {
  zoom = ClampZoom(zoom);
  // Decided for the new zoom before the document takes the new scale, which is why the zoom is
  // passed in and not read back.
  wholePageImage_ = CanUseWholePageImage(zoom);
  float scale = ScaleForZoom(zoom, DeviceResolution());
  // Images queued for the old scale are of no use any more.
  if (scale != pdf_->GetResolution()) {
    CancelJobs(2);
    pdf_->SetResolution(scale);
  }
  RecalcLayout();
}

bool CPDFBook::CanUseWholePageImage(int zoom) const {
  const ViewPreferences& prefs = ViewPreferences::instance();
  QSize page = GetPageSizePixels(GetCurrentPage(), ScaleForZoom(zoom, DeviceResolution()));
  // Turning counts only in a page view with a turn mode set and more than one page; otherwise the
  // tile size is the limit, not the megabyte budget.
  bool pagesTurn = view_mode::IsPage(viewMode_) && pageTurnMode_ != kNoPageTurn && pageCount_ > 1;
  return FitsWholePageImage(page, pagesTurn, {prefs.tileWidth, prefs.tileHeight, prefs.maxPageImageSizeMB});
}

bool CPDFBook::SetPageTurnMode(int mode) {
  pageTurnMode_ = mode;
  wholePageImage_ = CanUseWholePageImage(GetZoomPercent());
  return wholePageImage_;
}

int CPDFBook::CalcZoomForFit(int page, int kind) {
  BookWindow* window = view_ ? view_->GetWindow() : nullptr;
  // The accepted kinds are the values of FitKind, so the cast below yields one of its enumerators.
  if (!IsOpen() || !window || kind < 1 || kind > 4) return 0;
  FitWindow fit{window->clientSize(), window->showsVerticalScrollBar(), window->showsHorizontalScrollBar(),
                window->scrollBarExtent().width(), window->scrollBarExtent().height()};
  return CalcFitZoom(layout_, LayoutPages(*this), MakeLayoutInputs(), DeviceResolution(), page,
                     static_cast<FitKind>(kind), fit);
}

void CPDFBook::ZoomFit(int kind, int page) {
  int zoom = CalcZoomForFit(page, kind);
  // A result of 0 means no fit could be made; passed on, it would be clamped up to 10 %.
  if (zoom > 0) SetZoomPercent(zoom);
}

int CPDFBook::GetNextZoomStep(int current, bool zoomIn, int widthFit, int heightFit) {
  // A fit of 0 or less asks for it to be worked out here; it may still come out as 0, which
  // NextZoomStep ignores.
  if (widthFit <= 0) widthFit = CalcZoomForFit(GetCurrentPage(), static_cast<int>(FitKind::kWidth));
  if (heightFit <= 0) heightFit = CalcZoomForFit(GetCurrentPage(), static_cast<int>(FitKind::kHeight));
  std::optional<int> spreadFit;
  if (view_mode::Is(viewMode_, ViewMode::kTwoPages) || view_mode::Is(viewMode_, ViewMode::kTwoColumns))
    spreadFit = CalcZoomForFit(GetCurrentPage(), static_cast<int>(FitKind::kSpreadPage));
  return NextZoomStep(current, zoomIn, spreadFit, widthFit, heightFit);
}

int CPDFBook::CalcZoomForRect(double x0, double y0, double x1, double y1) {
  BookWindow* window = view_ ? view_->GetWindow() : nullptr;
  if (!IsOpen() || !window) return 0;
  return CalcRectZoom(window->clientSize(), ViewPreferences::instance().pageMargin, DeviceResolution(), x0, y0, x1, y1);
}

void CPDFBook::SetRotation(int angle) {
  int rotation = NormalizeRotation(angle);
  // An angle of -90 arrives here as 270, and 450 as 90.
  if (rotation != pdf_->GetViewRotation()) pdf_->SetViewRotation(rotation);
}
