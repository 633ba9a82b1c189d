// The book's side of its page edits: the duty it hands out, what it holds of the page structure, read again after
// an edit, and the page-edit tool's selection and picked text run.
#include <memory>
#include <mutex>
#include <utility>

#include "book/core/document/my_pdf.h"
#include "book/core/facade/pdf_book_state.h"
#include "book/layout/edit/book_page_edits.h"
#include "book/layout/text/pdf_text_engine.h"
#include "engine/core/articles/articles.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/attachments/embedded_files.h"
#include "engine/core/writer/incremental_writer.h"

BookPageEdits& CPDFBook::PageEdits() { return state_->pageEdits; }

int CPDFBook::State::RereadPageStructure() {
  PDFDoc* doc = pdf->GetDoc();
  {
    std::lock_guard docLock(pdf->DocLock());
    pageCount = doc->getCatalog()->getNumPages();
    embeddedFiles = std::make_unique<EmbeddedFiles>(doc, editContext.get(), writer.get());
    articles = doc->makeArticles(0);
  }
  // The text engine counts the pages when it is made: a new one reaches pages added since.
  if (textEngine) textEngine->Destroy();
  textEngine.reset();
  return pageCount;
}

void CPDFBook::SetCropSelection(std::unique_ptr<CropSelection> selection) {
  state_->cropSelection = std::move(selection);
}

const CropSelection* CPDFBook::GetCropSelection() const { return state_->cropSelection.get(); }

void CPDFBook::FreeCropPaths() { state_->cropSelection.reset(); }

void CPDFBook::SetPickedTextRun(std::unique_ptr<TextRunInfo> run) { state_->pickedRun = std::move(run); }

const TextRunInfo* CPDFBook::GetPickedTextRun() const { return state_->pickedRun.get(); }

void CPDFBook::FreeCropData() { state_->pickedRun.reset(); }
