// The small accessors of CPDFBook over its state.

#include <mutex>

#include "book/core/document/my_pdf.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/facade/pdf_book_state.h"
#include "engine/core/document/pdf_doc.h"

CPDFBookView* CPDFBook::GetView() const { return state_->view.get(); }

// Where message boxes and the password prompt go; not owned, may be null (nothing is shown, no password given).
void CPDFBook::SetPrompts(BookPrompts* prompts) {
  state_->prompts = prompts;
  state_->talkClient->SetPrompts(prompts);
}

BookPrompts* CPDFBook::GetPrompts() const { return state_->prompts; }

// A colour with red in the low byte, as stored in the settings.
void CPDFBook::SetBackgroundColor(std::uint32_t rgb) { state_->background = rgb; }

std::uint32_t CPDFBook::GetBackgroundColor() const { return state_->background; }

CMyPDF* CPDFBook::GetMyPDF() const { return state_->pdf.get(); }

XDocEdit* CPDFBook::GetEditContext() const { return state_->editContext.get(); }

XVeltoIncrementalWriter* CPDFBook::GetWriter() const { return state_->writer.get(); }

OutlineEditor* CPDFBook::GetOutlineEditor() const { return state_->outlineEditor.get(); }

EmbeddedFiles* CPDFBook::GetEmbeddedFiles() const { return state_->embeddedFiles.get(); }

Articles* CPDFBook::GetArticles() const { return state_->articles.get(); }

CPropertyMap* CPDFBook::GetProperties() const { return state_->properties.get(); }

void CPDFBook::SetTitle(const QString& title) { state_->displayTitle = title; }

int CPDFBook::GetPageCount() const { return state_->pageCount; }

int CPDFBook::GetCurrentPage() const { return state_->navigation.CurrentPage(); }

int CPDFBook::GetViewMode() const { return state_->viewMode; }

int CPDFBook::GetPageTurnMode() const { return state_->pageTurnMode; }

int CPDFBook::GetPageTurnDirection() const { return state_->pageTurnDirection; }

bool CPDFBook::IsRightToLeft() const { return state_->rightToLeft != 0; }

bool CPDFBook::StartsAtLeft() const { return state_->startAtLeft != 0; }

// The view's page-turn options; the caller lays out again.
void CPDFBook::SetPageTurnDirection(int direction) { state_->pageTurnDirection = direction; }

void CPDFBook::SetRightToLeft(bool on) { state_->rightToLeft = on ? 1 : 0; }

void CPDFBook::SetStartsAtLeft(bool on) { state_->startAtLeft = on ? 1 : 0; }

bool CPDFBook::IsModified() const { return state_->modified != 0; }

void CPDFBook::SetModified(bool modified) {
  if (modified) {
    state_->MarkModified();
  } else {
    state_->modified = 0;
  }
}

void CPDFBook::State::MarkModified() {
  if (pdf && pdf->GetDoc()) {
    std::lock_guard lock(pdf->DocLock());
    pdf->GetDoc()->keepStoredBytes();
  }
  modified = 1;
}

const QString& CPDFBook::GetDisplayTitle() const { return state_->displayTitle; }

const QString& CPDFBook::GetCacheKey() const { return state_->cacheKey; }

const QString& CPDFBook::GetCacheFolder() const { return state_->cacheFolder; }

const QString& CPDFBook::GetSourceName() const { return state_->sourceName; }

const QString& CPDFBook::GetCookie() const { return state_->cookie; }

const QString& CPDFBook::GetNotesLoginCookie() const { return state_->notesCookie; }

const QString& CPDFBook::GetLastErrorText() const { return state_->lastErrorText; }

int CPDFBook::GetLastErrorCode() const { return state_->lastErrorCode; }

// Before a print job, so that a refusal reports its own reason and no earlier one.
void CPDFBook::ClearLastError() {
  state_->lastErrorText.clear();
  state_->lastErrorCode = 0;
}

int CPDFBook::GetPrintState() const { return state_->printState; }

HttpStreamState CPDFBook::GetHttpStreamState() const { return state_->httpState; }

const QString& CPDFBook::GetBookType() const { return state_->bookType; }

std::recursive_mutex& CPDFBook::BookLock() const { return state_->bookLock; }

// The article view's bead, in points on the spread-start page (none: the view lays out nothing), and where it lies
// in layout pixels.
void CPDFBook::SetArticleBead(std::optional<PageBox> bead) { state_->articleBead = bead; }

const std::optional<PageBox>& CPDFBook::GetArticleBead() const { return state_->articleBead; }

// The object number of the article view's bead, so that another page window can find the same bead again; 0
void CPDFBook::SetArticleBeadKey(int key) { state_->articleBeadKey = key; }

int CPDFBook::GetArticleBeadKey() const { return state_->articleBeadKey; }

// Pages are drawn from whole images rather than tiles; navigation may only clear it.
bool CPDFBook::IsWholePageImage() const { return state_->wholePageImage; }

void CPDFBook::ClearWholePageImage() { state_->wholePageImage = false; }

CPageImageCache* CPDFBook::PageImageCache() const { return state_->pageImages.get(); }

CPageImageCache* CPDFBook::AnnotationImageCache() const { return state_->annotImages.get(); }

CPageImageCache* CPDFBook::PrintImageCache() const { return state_->printImages.get(); }

// The page annotation list, attached to the document while one is open.
CPDFAnnotList* CPDFBook::GetAnnotList() const { return state_->annotList.get(); }

CPDFFormFields* CPDFBook::GetFormFields() const { return state_->formFields.get(); }
BookForms& CPDFBook::Forms() { return state_->forms; }

CVeltoTestManager* CPDFBook::GetQuizManager() const { return state_->quiz.get(); }

// The engine when one was made, without making one.
CPDFTextEngine* CPDFBook::FindTextEngine() const { return state_->textEngine.get(); }

// The find tool when one was made.
CTextFindTool* CPDFBook::FindFindTool() const { return state_->findTool.get(); }

bool CPDFBook::State::IsStreaming() const { return httpState == HttpStreamState::kDownloading; }

BookJobs* CPDFBook::Context::FindJobs() const { return book_.state_->jobList.get(); }
