// The page layout operations of CPDFBook.

#include <algorithm>

#include "book/core/document/my_pdf.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/facade/pdf_book_layout_pages.h"
#include "book/core/facade/pdf_book_state.h"
#include "book/core/facade/view_mode.h"
#include "book/core/prefs/view_preferences.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/stream/stream.h"
#include "engine/core/xref/xref.h"

namespace {

// A document read progressively over the network, directly or through one wrapping stream.
bool ArrivesOverNetwork(PDFDoc& doc) {
  // A document without a base stream counts as local. One level of wrapping is looked through; a
  // deeper network stream is not noticed.
  Stream* base = doc.getBaseStream();
  if (!base) return false;
  if (base->getKind() == StreamKind::Http) return true;
  Stream* below = base->getNextStream();
  return below && below->getKind() == StreamKind::Http;
}

}  // namespace

// The network question is settled once per object, so a LayoutPages serves one measuring pass and
// is made anew for the next. Without a cross-reference table readyOnly_ stays false.
CPDFBook::LayoutPages::LayoutPages(const CPDFBook& book) : book_(book) {
  PDFDoc* doc = book.GetPDFDoc();
  readyOnly_ = doc && ArrivesOverNetwork(*doc) && doc->getXRef() && !doc->getXRef()->isSortedLayout();
}

int CPDFBook::LayoutPages::PageRotation(int page) const {
  // The book's GetPageRotation hands the page on unchecked, so the range is tested here to keep
  // the promise of 0 outside the document.
  if (page < 1 || page > book_.state_->pageCount) return 0;
  return book_.GetPageRotation(page);
}

bool CPDFBook::LayoutPages::Box(int page, PageBox& box) const {
  auto found = book_.GetPageBox(page);
  // On failure the caller's box keeps its old value.
  if (!found) return false;
  box = *found;
  return true;
}

LayoutInputs CPDFBook::MakeLayoutInputs() const {
  const ViewPreferences& prefs = ViewPreferences::instance();
  LayoutInputs in;
  in.viewMode = state_->viewMode;
  in.spreadStart = GetSpreadStart();
  in.pageCount = state_->pageCount;
  in.startAtLeft = state_->startAtLeft != 0;
  in.rightToLeft = state_->rightToLeft != 0;
  in.pageTurnDirection = state_->pageTurnDirection;
  in.margin = prefs.pageMargin;
  // Without a document the device resolution stands in, so the scale is still set.
  in.scale = state_->pdf ? state_->pdf->GetResolution() : prefs.deviceResolution;
  in.hasBead = state_->articleBead.has_value();
  if (state_->articleBead) in.bead = *state_->articleBead;
  BookWindow* window = state_->view ? state_->view->GetWindow() : nullptr;
  in.client = window ? window->clientSize() : QSize(0, 0);
  return in;
}

void CPDFBook::RecalcLayout() {
  if (!IsOpen()) return;
  // Named actions change the view mode and page edits the page count behind the layout's back; the current page
  // and the spread start must name pages of the document before anything is measured.
  const int firstSpread = view_mode::Is(state_->viewMode, ViewMode::kTwoPages) && state_->startAtLeft == 0 ? 0 : 1;
  // After a cut from 10 pages to 6, current page 9 becomes 6. With no pages the current page is 0,
  // and the spread start falls to firstSpread. The inner max keeps the upper bound from dropping
  // below the lower one, which std::clamp does not allow.
  state_->navigation.SetPosition(state_->pageCount > 0 ? std::clamp(GetCurrentPage(), 1, state_->pageCount) : 0,
                                 std::clamp(GetSpreadStart(), firstSpread, std::max(firstSpread, state_->pageCount)));
  // Taken after SetPosition, because the inputs read the spread start that was just corrected.
  const LayoutInputs in = MakeLayoutInputs();
  state_->layout.Recalc(LayoutPages(*this), in);
  if (state_->view)
    state_->layout.SetVisibleArea(QRect(QPoint(state_->view->GetScrollX(), state_->view->GetScrollY()), in.client));
}

// Lays out again when the view mode or the page count differs from what the geometry was made
// with. Changes of zoom, margin or window size are not compared here and show only after a
// RecalcLayout.
const LayoutGeometry& CPDFBook::CurrentGeometry() {
  const LayoutInputs& laidOut = state_->layout.Geometry().inputs;
  if (laidOut.viewMode != state_->viewMode || laidOut.pageCount != state_->pageCount) RecalcLayout();
  return state_->layout.Geometry();
}

QSize CPDFBook::GetLayoutSize(float scale, int page) {
  if (!IsOpen()) return {0, 0};
  // Uses fresh inputs rather than those of the stored geometry, with the caller's scale beside
  // them.
  return state_->layout.ContentSize(LayoutPages(*this), MakeLayoutInputs(), scale, page);
}

QRect CPDFBook::GetPageWindowRect(int page) { return CurrentGeometry().PageWindowRect(page); }

QRect CPDFBook::GetLayoutBounds() { return CurrentGeometry().bounds; }

int CPDFBook::GetLayoutWidth() { return CurrentGeometry().width; }

int CPDFBook::GetLayoutHeight() { return CurrentGeometry().height; }

bool CPDFBook::IsPageReady(int page) const {
  PDFDoc* doc = GetPDFDoc();
  // The document test comes first, as the later ones go through it; the page range is tested
  // before the catalog is asked about the page.
  if (!doc || !state_->pdf->IsOk() || !doc->getCatalog()) return false;
  Catalog& catalog = *doc->getCatalog();
  return page >= 1 && page <= catalog.getNumPages() && catalog.isPageLoaded(page);
}

QSize CPDFBook::GetPageSizePixels(int page, float scale, int rotation) const {
  if (!state_->pdf) return {0, 0};
  auto [w, h] = state_->pdf->GetPageSizePixels(page, scale, rotation);
  return {w, h};
}

int CPDFBook::GetPageRotation(int page, int rotation) const {
  // The wrapper takes the rotation first and the page second, the reverse of this method.
  return state_->pdf ? state_->pdf->GetPageRotation(rotation, page) : 0;
}

std::optional<PageBox> CPDFBook::GetPageBox(int page) const {
  if (!state_->pdf || !GetPDFDoc() || page < 1 || page > state_->pageCount) return std::nullopt;
  auto box = state_->pdf->GetPageBox(page);
  if (!box) return std::nullopt;
  return PageBox{box->x1, box->y1, box->x2, box->y2};
}
