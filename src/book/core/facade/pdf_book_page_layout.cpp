// The page layout operations of CPDFBook.

#include <algorithm>

#include "book/core/document/my_pdf.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/facade/pdf_book_layout_pages.h"
#include "book/core/facade/pdf_book_state.h"
#include "book/core/prefs/view_preferences.h"
#include "book/layout/geometry/view_mode.h"
#include "book/layout/navigation/book_navigation.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/stream/stream.h"
#include "engine/core/xref/xref.h"

namespace {

// A document read progressively over the network, directly or through one wrapping stream.
bool ArrivesOverNetwork(PDFDoc& doc) {
  Stream* base = doc.getBaseStream();
  if (!base) return false;
  if (base->getKind() == StreamKind::Http) return true;
  Stream* below = base->getNextStream();
  return below && below->getKind() == StreamKind::Http;
}

}  // namespace

CPDFBook::LayoutPages::LayoutPages(const CPDFBook& book) : book_(book) {}

bool CPDFBook::LayoutPages::MeasuresReadyPagesOnly() const {
  PDFDoc* doc = book_.GetPDFDoc();
  return doc && ArrivesOverNetwork(*doc) && doc->getXRef() && !doc->getXRef()->isSortedLayout();
}

int CPDFBook::LayoutPages::PageRotation(int page) const {
  if (page < 1 || page > book_.state_->pageCount) return 0;
  return book_.GetPageRotation(page);
}

bool CPDFBook::LayoutPages::Box(int page, PageBox& box) const {
  auto found = book_.GetPageBox(page);
  if (!found) return false;
  box = *found;
  return true;
}

LayoutInputs CPDFBook::State::MakeLayoutInputs() const {
  const ViewPreferences& prefs = ViewPreferences::instance();
  LayoutInputs in;
  in.viewMode = viewMode;
  in.spreadStart = book.Navigation().SpreadStart();
  in.pageCount = pageCount;
  in.startAtLeft = startAtLeft != 0;
  in.rightToLeft = rightToLeft != 0;
  in.pageTurnDirection = pageTurnDirection;
  in.margin = prefs.pageMargin;
  in.scale = pdf ? pdf->GetResolution() : prefs.deviceResolution;
  in.hasBead = articleBead.has_value();
  if (articleBead) in.bead = *articleBead;
  BookWindow* window = view ? view->GetWindow() : nullptr;
  in.client = window ? window->clientSize() : QSize(0, 0);
  return in;
}

// Lays the pages out for the current view mode, zoom, rotation and window, after bringing the current page and
// the spread start within the document; nothing without an open document. The readers below lay out again by
// themselves when the view mode or the page count changed since.
void CPDFBook::RecalcLayout() {
  if (!IsOpen()) return;
  // Named actions change the view mode and page edits the page count behind the layout's back; the current page
  // and the spread start must name pages of the document before anything is measured.
  const int firstSpread = view_mode::Is(state_->viewMode, ViewMode::kTwoPages) && state_->startAtLeft == 0 ? 0 : 1;
  state_->navigation.SetPosition(
      state_->pageCount > 0 ? std::clamp(GetCurrentPage(), 1, state_->pageCount) : 0,
      std::clamp(state_->navigation.SpreadStart(), firstSpread, std::max(firstSpread, state_->pageCount)));
  const LayoutInputs in = state_->MakeLayoutInputs();
  state_->layout.Recalc(LayoutPages(*this), in);
  if (state_->view)
    state_->layout.SetVisibleArea(QRect(QPoint(state_->view->GetScrollX(), state_->view->GetScrollY()), in.client));
}

const LayoutGeometry& CPDFBook::State::CurrentGeometry() {
  const LayoutInputs& laidOut = layout.Geometry().inputs;
  if (laidOut.viewMode != viewMode || laidOut.pageCount != pageCount) book.RecalcLayout();
  return layout.Geometry();
}

// The content of the current mode without margins, at the scale (0 or less: the current one; in the article view
// only below 0) for the page (negative: the spread start).
QSize CPDFBook::GetLayoutSize(float scale, int page) {
  if (!IsOpen()) return {0, 0};
  return state_->layout.ContentSize(LayoutPages(*this), state_->MakeLayoutInputs(), scale, page);
}

// The page's slot in layout pixels: clamped to the pages in the scroll modes, to the spread's slots otherwise.
QRect CPDFBook::GetPageWindowRect(int page) { return state_->CurrentGeometry().PageWindowRect(page); }

QRect CPDFBook::GetLayoutBounds() { return state_->CurrentGeometry().bounds; }

// The scroll size.
int CPDFBook::GetLayoutWidth() { return state_->CurrentGeometry().width; }

int CPDFBook::GetLayoutHeight() { return state_->CurrentGeometry().height; }

// True when using the page costs no network read.
bool CPDFBook::IsPageReady(int page) const {
  PDFDoc* doc = GetPDFDoc();
  if (!doc || !state_->pdf->IsOk() || !doc->getCatalog()) return false;
  Catalog& catalog = *doc->getCatalog();
  return page >= 1 && page <= catalog.getNumPages() && catalog.isPageLoaded(page);
}

// The page's size in pixels at the scale (0 or less: the current one) and rotation (below 0: the view's).
QSize CPDFBook::GetPageSizePixels(int page, float scale, int rotation) const {
  if (!state_->pdf) return {0, 0};
  auto [w, h] = state_->pdf->GetPageSizePixels(page, scale, rotation);
  return {w, h};
}

// rotation (below 0: the view's) plus the page's own, not reduced.
int CPDFBook::GetPageRotation(int page, int rotation) const {
  return state_->pdf ? state_->pdf->GetPageRotation(rotation, page) : 0;
}

// The page's crop box in points; nothing without a document or outside the pages.
std::optional<PageBox> CPDFBook::GetPageBox(int page) const {
  if (!state_->pdf || !GetPDFDoc() || page < 1 || page > state_->pageCount) return std::nullopt;
  auto box = state_->pdf->GetPageBox(page);
  if (!box) return std::nullopt;
  return PageBox{box->x1, box->y1, box->x2, box->y2};
}
