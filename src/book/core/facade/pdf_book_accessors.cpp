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

int CPDFBook::GetSpreadStart() const { return state_->navigation.SpreadStart(); }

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

// The two pages of the spread stand one above the other.
bool CPDFBook::IsVerticalSpread() const { return state_->layout.IsVerticalSpread(); }

// The article view's bead, in points on the spread-start page (none: the view lays out nothing), and where it lies
// in layout pixels.
void CPDFBook::SetArticleBead(std::optional<PageBox> bead) { state_->articleBead = bead; }

const std::optional<PageBox>& CPDFBook::GetArticleBead() const { return state_->articleBead; }

QRect CPDFBook::GetBeadWindowRect() const { return state_->layout.BeadWindowRect(); }

// The object number of the article view's bead, so that another page window can find the same bead again; 0
void CPDFBook::SetArticleBeadKey(int key) { state_->articleBeadKey = key; }

int CPDFBook::GetArticleBeadKey() const { return state_->articleBeadKey; }

// The client rectangle moved by the scroll position, stored by the window before each paint and read by workers.
void CPDFBook::SetVisibleArea(const QRect& area) { state_->layout.SetVisibleArea(area); }

QRect CPDFBook::GetVisibleArea() const { return state_->layout.VisibleArea(); }

// A copy of the layout and the visible area that any thread may read without asking the window.
LayoutSnapshot CPDFBook::GetLayoutSnapshot() const { return state_->layout.Snapshot(); }

const BookLayout& CPDFBook::GetLayout() const { return state_->layout; }

// Pages are drawn from whole images rather than tiles; navigation may only clear it.
bool CPDFBook::IsWholePageImage() const { return state_->wholePageImage; }

void CPDFBook::ClearWholePageImage() { state_->wholePageImage = false; }

BookPageImages& CPDFBook::PageImages() { return state_->pageImageStore; }

CPageImageCache* CPDFBook::PageImageCache() const { return state_->pageImages.get(); }

CPageImageCache* CPDFBook::AnnotationImageCache() const { return state_->annotImages.get(); }

CPageImageCache* CPDFBook::PrintImageCache() const { return state_->printImages.get(); }

BookPageDrawing& CPDFBook::PageDrawing() { return state_->drawing; }

void CPDFBook::SetLauncher(BookLauncher* launcher) { state_->actions.SetLauncher(launcher); }

// The page's links, kept by the engine wrapper; null outside the pages or before the page was loaded.
Links* CPDFBook::GetPageLinks(int page) const { return state_->actions.GetPageLinks(page); }

// The topmost link under a client point, and its action.
LinkAction* CPDFBook::GetLinkActionAt(int x, int y) const { return state_->actions.GetLinkActionAt({x, y}); }

Link* CPDFBook::FindLinkAt(int x, int y) const { return state_->actions.FindLinkAt({x, y}); }

// The last link of the page whose annotation has that object number.
Link* CPDFBook::FindLinkByObjNum(int page, int number) const { return state_->actions.FindLinkByObjNum(page, number); }

// The topmost engine annotation whose rectangle holds the client point.
Annot* CPDFBook::FindAnnotAt(int x, int y) const { return state_->actions.FindAnnotAt({x, y}); }

// The engine annotation of that reference (generation below 0: any) on the page (0 or less: the one its /P names,
// else the current spread first, then every page).
Annot* CPDFBook::FindAnnotByRef(int number, int generation, int page) const {
  return state_->actions.FindAnnotByRef(number, generation, page);
}

// The page's engine annotations; null without a document or outside the pages.
Annots* CPDFBook::GetPageAnnots(int page) const { return state_->actions.GetPageAnnots(page); }

// Purges and repaints what the annotation list's change records name; how many records met page images.
int CPDFBook::InvalidateChangedAnnots() { return state_->actions.InvalidateChangedAnnots(); }

int CPDFBook::GetLayerStateId() const { return state_->layerStates.Current(); }

// The page annotation list, attached to the document while one is open.
CPDFAnnotList* CPDFBook::GetAnnotList() const { return state_->annotList.get(); }

CPDFFormFields* CPDFBook::GetFormFields() const { return state_->formFields.get(); }
BookForms& CPDFBook::Forms() { return state_->forms; }

CVeltoTestManager* CPDFBook::GetQuizManager() const { return state_->quiz.get(); }

// The tags of the open document and the list of them kept inside the PDF; both live as long as the book.
CUserTagManager* CPDFBook::GetUserTagManager() { return &state_->bookmarks.Tags(); }

const CUserTagManager* CPDFBook::GetUserTagManager() const { return &state_->bookmarks.Tags(); }

CPDFUserBookmarkList* CPDFBook::GetUserBookmarkList() { return &state_->bookmarks.PdfList(); }

CPageTurnTool* CPDFBook::GetPageTurnTool() const { return state_->pageTurn.Tool(); }

// kTurnLeftCorner or kTurnRightCorner while a turn runs, else 0.
int CPDFBook::GetPageTurnGrabbedCorner() const { return state_->pageTurn.GrabbedCorner(); }

BookCursor CPDFBook::GetPageTurnCursor() const { return state_->pageTurn.Cursor(); }

void CPDFBook::ClearPageTurnCursor() { state_->pageTurn.ClearCursor(); }

void CPDFBook::SetPageTurnCursor(BookCursor cursor) { state_->pageTurn.SetCursor(cursor); }

// Next or previous in the page modes as an animated turn; false when it must go without one.
bool CPDFBook::TurnPageByCommand(bool forward) { return state_->pageTurn.TurnByCommand(forward); }

// The engine when one was made, without making one.
CPDFTextEngine* CPDFBook::FindTextEngine() const { return state_->textEngine.get(); }

// The find tool when one was made.
CTextFindTool* CPDFBook::FindFindTool() const { return state_->findTool.get(); }

// The current text selection (BookSelections). LockFirstSelection enters the selection lock, which is also the
// drawing lock, and leaves it held: the caller pairs it with UnlockSelection.
CTextSelection* CPDFBook::LockFirstSelection() { return state_->selections.LockFirst(); }

void CPDFBook::UnlockSelection() { state_->selections.Lock().unlock(); }

// Entry i taken out undeleted; the caller holds the selection lock.
std::unique_ptr<CTextSelection> CPDFBook::RemoveTextSelectionAt(int index) {
  return state_->selections.RemoveAt(index);
}

BookSelections& CPDFBook::Selections() { return state_->selections; }

bool CPDFBook::State::IsStreaming() const { return httpState == HttpStreamState::kDownloading; }

BookJobs* CPDFBook::Context::FindJobs() const { return book_.state_->jobList.get(); }
