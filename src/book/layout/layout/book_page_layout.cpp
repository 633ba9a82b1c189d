// The page layout operations of CPDFBook.

#include <algorithm>

#include "book/core/book/pdf_book.h"
#include "book/core/book/view_mode.h"
#include "book/core/document/my_pdf.h"
#include "book/core/prefs/view_preferences.h"
#include "book/layout/layout/layout_pages.h"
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

CPDFBook::LayoutPages::LayoutPages(const CPDFBook& book) : book_(book) {
  PDFDoc* doc = book.GetPDFDoc();
  // Found once per LayoutPages. RecalcLayout and GetLayoutSize make a new one for each call, so a
  // change in the document's state is seen at the next layout.
  readyOnly_ = doc && ArrivesOverNetwork(*doc) && doc->getXRef() && !doc->getXRef()->isSortedLayout();
}

int CPDFBook::LayoutPages::PageRotation(int page) const {
  // Numbers outside the document, such as the empty slot 0 before a first page on the right, count
  // as not rotated.
  if (page < 1 || page > book_.pageCount_) return 0;
  return book_.GetPageRotation(page);
}

// On false the caller's box keeps its old value.
bool CPDFBook::LayoutPages::Box(int page, PageBox& box) const {
  auto found = book_.GetPageBox(page);
  if (!found) return false;
  box = *found;
  return true;
}

LayoutInputs CPDFBook::MakeLayoutInputs() const {
  const ViewPreferences& prefs = ViewPreferences::instance();
  LayoutInputs in;
  in.viewMode = viewMode_;
  in.spreadStart = GetSpreadStart();
  in.pageCount = pageCount_;
  in.startAtLeft = startAtLeft_ != 0;
  in.rightToLeft = rightToLeft_ != 0;
  in.pageTurnDirection = pageTurnDirection_;
  in.margin = prefs.pageMargin;
  // Without a document the preferences supply the resolution, so inputs can be made at any time.
  in.scale = pdf_ ? pdf_->GetResolution() : prefs.deviceResolution;
  in.hasBead = articleBead_.has_value();
  if (articleBead_) in.bead = *articleBead_;
  BookWindow* window = view_ ? view_->GetWindow() : nullptr;
  // Without a window the client area is 0 x 0.
  in.client = window ? window->clientSize() : QSize(0, 0);
  return in;
}

void CPDFBook::RecalcLayout() {
  if (!IsOpen()) return;
  // Named actions change the view mode and page edits the page count behind the layout's back; the current page
  // and the spread start must name pages of the document before anything is measured.
  const int firstSpread = view_mode::Is(viewMode_, ViewMode::kTwoPages) && startAtLeft_ == 0 ? 0 : 1;
  // With 3 pages left, current page 8 becomes 3. An empty document gets current page 0, and the
  // inner max keeps the upper bound from falling below the lower one, which std::clamp requires.
  navigation_.SetPosition(pageCount_ > 0 ? std::clamp(GetCurrentPage(), 1, pageCount_) : 0,
                          std::clamp(GetSpreadStart(), firstSpread, std::max(firstSpread, pageCount_)));
  // Taken after the clamping, because the inputs copy the spread start.
  const LayoutInputs in = MakeLayoutInputs();
  layout_.Recalc(LayoutPages(*this), in);
  if (view_) layout_.SetVisibleArea(QRect(QPoint(view_->GetScrollX(), view_->GetScrollY()), in.client));
}

// Lays out again when the view mode or page count differs from the one last measured. Other
// changes, such as scale, margin or window size, are not noticed here; they need a call of
// RecalcLayout.
const LayoutGeometry& CPDFBook::CurrentGeometry() {
  const LayoutInputs& laidOut = layout_.Geometry().inputs;
  if (laidOut.viewMode != viewMode_ || laidOut.pageCount != pageCount_) RecalcLayout();
  return layout_.Geometry();
}

QSize CPDFBook::GetLayoutSize(float scale, int page) {
  if (!IsOpen()) return {0, 0};
  // Uses fresh inputs, not the stored ones, so the answer follows the present view mode and page
  // count even before the next RecalcLayout.
  return layout_.ContentSize(LayoutPages(*this), MakeLayoutInputs(), scale, page);
}

QRect CPDFBook::GetPageWindowRect(int page) { return CurrentGeometry().PageWindowRect(page); }

QRect CPDFBook::GetLayoutBounds() { return CurrentGeometry().bounds; }

int CPDFBook::GetLayoutWidth() { return CurrentGeometry().width; }

int CPDFBook::GetLayoutHeight() { return CurrentGeometry().height; }

bool CPDFBook::IsPageReady(int page) const {
  PDFDoc* doc = GetPDFDoc();
  if (!doc || !pdf_->IsOk() || !doc->getCatalog()) return false;
  Catalog& catalog = *doc->getCatalog();
  // The bound is the catalog's own page count, not pageCount_, because the catalog is what is
  // asked about the page.
  return page >= 1 && page <= catalog.getNumPages() && catalog.isPageLoaded(page);
}

QSize CPDFBook::GetPageSizePixels(int page, float scale, int rotation) const {
  if (!pdf_) return {0, 0};
  auto [w, h] = pdf_->GetPageSizePixels(page, scale, rotation);
  return {w, h};
}

// The document takes rotation first and page second, the reverse of this method. Both are
// integers, so the compiler would not notice a swap.
int CPDFBook::GetPageRotation(int page, int rotation) const { return pdf_ ? pdf_->GetPageRotation(rotation, page) : 0; }

std::optional<PageBox> CPDFBook::GetPageBox(int page) const {
  if (!pdf_ || !GetPDFDoc() || page < 1 || page > pageCount_) return std::nullopt;
  auto box = pdf_->GetPageBox(page);
  if (!box) return std::nullopt;
  return PageBox{box->x1, box->y1, box->x2, box->y2};
}
