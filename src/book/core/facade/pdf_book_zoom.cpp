// The zoom operations of CPDFBook.

#include "book/core/document/my_pdf.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/facade/pdf_book_layout_pages.h"
#include "book/core/facade/pdf_book_state.h"
#include "book/core/jobs/book_jobs.h"
#include "book/core/prefs/view_preferences.h"
#include "book/layout/geometry/view_mode.h"
#include "book/layout/zoom/zoom.h"

namespace {

float DeviceResolution() { return ViewPreferences::instance().deviceResolution; }

}  // namespace

// Zoom, in percent of the "DeviceResolution" preference, 10 to 6400.
int CPDFBook::GetZoomPercent() const { return ZoomForScale(state_->pdf->GetResolution(), DeviceResolution()); }

void CPDFBook::SetZoomPercent(int zoom) {
  zoom = ClampZoom(zoom);
  state_->wholePageImage = CanUseWholePageImage(zoom);
  float scale = ScaleForZoom(zoom, DeviceResolution());
  // Images queued for the old scale are of no use any more.
  if (scale != state_->pdf->GetResolution()) {
    if (state_->jobList) state_->jobList->CancelJobs(2);
    state_->pdf->SetResolution(scale);
  }
  RecalcLayout();
}

bool CPDFBook::CanUseWholePageImage(int zoom) const {
  const ViewPreferences& prefs = ViewPreferences::instance();
  QSize page = GetPageSizePixels(GetCurrentPage(), ScaleForZoom(zoom, DeviceResolution()));
  bool pagesTurn = view_mode::IsPage(state_->viewMode) && state_->pageTurnMode != kNoPageTurn && state_->pageCount > 1;
  return FitsWholePageImage(page, pagesTurn, {prefs.tileWidth, prefs.tileHeight, prefs.maxPageImageSizeMB});
}

// Answers the new whole-page-image flag.
bool CPDFBook::SetPageTurnMode(int mode) {
  state_->pageTurnMode = mode;
  state_->wholePageImage = CanUseWholePageImage(GetZoomPercent());
  return state_->wholePageImage;
}

// kind: 1 page, 2 width, 3 height, 4 one page of a spread. 0 without a document, window or client area.
int CPDFBook::CalcZoomForFit(int page, int kind) {
  BookWindow* window = state_->view ? state_->view->GetWindow() : nullptr;
  if (!IsOpen() || !window || kind < 1 || kind > 4) return 0;
  FitWindow fit{window->clientSize(), window->showsVerticalScrollBar(), window->showsHorizontalScrollBar(),
                window->scrollBarExtent().width(), window->scrollBarExtent().height()};
  return CalcFitZoom(state_->layout, LayoutPages(*this), state_->MakeLayoutInputs(), DeviceResolution(), page,
                     static_cast<FitKind>(kind), fit);
}

void CPDFBook::ZoomFit(int kind, int page) {
  int zoom = CalcZoomForFit(page, kind);
  if (zoom > 0) SetZoomPercent(zoom);
}

// A fit of 0 or less is computed here.
int CPDFBook::GetNextZoomStep(int current, bool zoomIn, int widthFit, int heightFit) {
  if (widthFit <= 0) widthFit = CalcZoomForFit(GetCurrentPage(), static_cast<int>(FitKind::kWidth));
  if (heightFit <= 0) heightFit = CalcZoomForFit(GetCurrentPage(), static_cast<int>(FitKind::kHeight));
  std::optional<int> spreadFit;
  if (view_mode::Is(state_->viewMode, ViewMode::kTwoPages) || view_mode::Is(state_->viewMode, ViewMode::kTwoColumns))
    spreadFit = CalcZoomForFit(GetCurrentPage(), static_cast<int>(FitKind::kSpreadPage));
  return NextZoomStep(current, zoomIn, spreadFit, widthFit, heightFit);
}

// The zoom at which a normalised page-space rectangle fills the window; 0 without a document or window.
int CPDFBook::CalcZoomForRect(double x0, double y0, double x1, double y1) {
  BookWindow* window = state_->view ? state_->view->GetWindow() : nullptr;
  if (!IsOpen() || !window) return 0;
  return CalcRectZoom(window->clientSize(), ViewPreferences::instance().pageMargin, DeviceResolution(), x0, y0, x1, y1);
}

// Stores the angle in quarter turns; the caller lays out again.
void CPDFBook::SetRotation(int angle) {
  int rotation = NormalizeRotation(angle);
  if (rotation != state_->pdf->GetViewRotation()) state_->pdf->SetViewRotation(rotation);
}
