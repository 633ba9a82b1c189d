// Small operations of CPDFBook that the page window, its layers and the commands call between the larger services.

#include "book/core/document/my_pdf.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/facade/pdf_book_state.h"
#include "book/core/prefs/view_preferences.h"
#include "book/layout/drawing/book_page_drawing.h"
#include "book/layout/selection/text_selection.h"
#include "book/layout/text/pdf_text_engine.h"

// The word under or nearest a client point, on the page under it; null without a document, page or text. The
// word keeps its page's text alive.
std::shared_ptr<const TextWord> CPDFBook::FindTextAt(int x, int y) {
  int page = -1;
  const QPointF point = Coords().WindowToPagePoint(&page, QPoint(x, y));
  if (page <= 0) return nullptr;
  CPDFTextEngine* engine = GetTextEngine();
  return engine ? engine->FindWordAt(point.x(), point.y(), page) : nullptr;
}

void CPDFBook::Lock() { state_->pdf->DocLock().lock(); }

void CPDFBook::Unlock() { state_->pdf->DocLock().unlock(); }

// Frees the page's cached links (0 or less: every page's) under the book lock; 0 without a document wrapper.
int CPDFBook::ResetPageLinksLocked(int page) {
  std::lock_guard lock(state_->bookLock);
  return state_->pdf ? state_->pdf->ResetPageLinks(page) : 0;
}

// The book's annotation objects and default styles, made with the book and emptied when the document closes.
CVeltoAnnotManager* CPDFBook::GetAnnotManager() const { return state_->annotManager.get(); }

CTalkClient* CPDFBook::GetTalkClient() const { return state_->talkClient.get(); }

// What the objects use of the book (its context), handed to their drawing and hit tests.
AnnotationBook& CPDFBook::GetAnnotationContext() const { return state_->context; }

//----- What the annotation objects use of the book

float CPDFBook::Context::ViewResolution() const { return book_.GetMyPDF()->GetResolution(); }

float CPDFBook::Context::DeviceResolution() const { return ViewPreferences::instance().deviceResolution; }

int CPDFBook::Context::ViewRotation() const { return book_.GetMyPDF()->GetViewRotation(); }

bool CPDFBook::Context::AreImagesCurrent() const { return book_.PageDrawing().AreImagesCurrent(); }

SharedImage CPDFBook::Context::RenderObjectAppearance(const CVeltoAnnotation& object, std::int64_t appearance,
                                                      int zoom) {
  return book_.state_->pageImageStore.RenderObjectImage(object, appearance, zoom);
}

QString CPDFBook::Context::SelectedText(int page, int x1, int y1, int x2, int y2) {
  CPDFTextEngine* engine = book_.GetTextEngine();
  if (!engine || (x1 == x2 && y1 == y2)) return {};
  TextPosition first, last;
  if (!engine->FindCaretAt(first, nullptr, x1, y1, page) || !engine->FindCaretAt(last, nullptr, x2, y2, page)) {
    return {};
  }
  const std::unique_ptr<CTextSelection> selection = engine->SelectText(page, true, false, first, last);
  return selection ? QString::fromStdU16String(selection->GetText()) : QString();
}
