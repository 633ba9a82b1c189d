// The small accessors of CPDFBook over its state.

#include "book/core/facade/pdf_book.h"
#include "book/core/facade/pdf_book_state.h"

CPDFBookView* CPDFBook::GetView() const { return state_->view.get(); }

void CPDFBook::SetPrompts(BookPrompts* prompts) { state_->prompts = prompts; }

BookPrompts* CPDFBook::GetPrompts() const { return state_->prompts; }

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

void CPDFBook::SetPageTurnDirection(int direction) { state_->pageTurnDirection = direction; }

void CPDFBook::SetRightToLeft(bool on) { state_->rightToLeft = on ? 1 : 0; }

void CPDFBook::SetStartsAtLeft(bool on) { state_->startAtLeft = on ? 1 : 0; }

bool CPDFBook::IsModified() const { return state_->modified != 0; }

void CPDFBook::SetModified(bool modified) { state_->modified = modified ? 1 : 0; }

const QString& CPDFBook::GetDisplayTitle() const { return state_->displayTitle; }

const QString& CPDFBook::GetCacheKey() const { return state_->cacheKey; }

const QString& CPDFBook::GetCacheFolder() const { return state_->cacheFolder; }

const QString& CPDFBook::GetSourceName() const { return state_->sourceName; }

const QString& CPDFBook::GetCookie() const { return state_->cookie; }

const QString& CPDFBook::GetLastErrorText() const { return state_->lastErrorText; }

int CPDFBook::GetLastErrorCode() const { return state_->lastErrorCode; }

void CPDFBook::ClearLastError() {
  state_->lastErrorText.clear();
  state_->lastErrorCode = 0;
}

int CPDFBook::GetPrintState() const { return state_->printState; }

HttpStreamState CPDFBook::GetHttpStreamState() const { return state_->httpState; }

const QString& CPDFBook::GetBookType() const { return state_->bookType; }

std::recursive_mutex& CPDFBook::BookLock() const { return state_->bookLock; }

bool CPDFBook::IsVerticalSpread() const { return state_->layout.IsVerticalSpread(); }

void CPDFBook::SetArticleBead(std::optional<PageBox> bead) { state_->articleBead = bead; }

const std::optional<PageBox>& CPDFBook::GetArticleBead() const { return state_->articleBead; }

QRect CPDFBook::GetBeadWindowRect() const { return state_->layout.BeadWindowRect(); }

void CPDFBook::SetArticleBeadKey(int key) { state_->articleBeadKey = key; }

int CPDFBook::GetArticleBeadKey() const { return state_->articleBeadKey; }

void CPDFBook::SetVisibleArea(const QRect& area) { state_->layout.SetVisibleArea(area); }

QRect CPDFBook::GetVisibleArea() const { return state_->layout.VisibleArea(); }

LayoutSnapshot CPDFBook::GetLayoutSnapshot() const { return state_->layout.Snapshot(); }

const BookLayout& CPDFBook::GetLayout() const { return state_->layout; }

bool CPDFBook::IsWholePageImage() const { return state_->wholePageImage; }

void CPDFBook::ClearWholePageImage() { state_->wholePageImage = false; }

BookPageImages& CPDFBook::PageImages() { return state_->pageImageStore; }

CPageImageCache* CPDFBook::PageImageCache() const { return state_->pageImages.get(); }

CPageImageCache* CPDFBook::AnnotationImageCache() const { return state_->annotImages.get(); }

CPageImageCache* CPDFBook::PrintImageCache() const { return state_->printImages.get(); }

BookPageDrawing& CPDFBook::PageDrawing() { return state_->drawing; }

void CPDFBook::SetLauncher(BookLauncher* launcher) { state_->actions.SetLauncher(launcher); }

Links* CPDFBook::GetPageLinks(int page) const { return state_->actions.GetPageLinks(page); }

LinkAction* CPDFBook::GetLinkActionAt(int x, int y) const { return state_->actions.GetLinkActionAt({x, y}); }

Link* CPDFBook::FindLinkAt(int x, int y) const { return state_->actions.FindLinkAt({x, y}); }

Link* CPDFBook::FindLinkByObjNum(int page, int number) const { return state_->actions.FindLinkByObjNum(page, number); }

Annot* CPDFBook::FindAnnotAt(int x, int y) const { return state_->actions.FindAnnotAt({x, y}); }

Annot* CPDFBook::FindAnnotByRef(int number, int generation, int page) const {
  return state_->actions.FindAnnotByRef(number, generation, page);
}

Annots* CPDFBook::GetPageAnnots(int page) const { return state_->actions.GetPageAnnots(page); }

int CPDFBook::InvalidateChangedAnnots() { return state_->actions.InvalidateChangedAnnots(); }

int CPDFBook::GetLayerStateId() const { return state_->layerStates.Current(); }

CPDFAnnotList* CPDFBook::GetAnnotList() const { return state_->annotList.get(); }

CUserTagManager* CPDFBook::GetUserTagManager() { return &state_->bookmarks.Tags(); }

const CUserTagManager* CPDFBook::GetUserTagManager() const { return &state_->bookmarks.Tags(); }

CPDFUserBookmarkList* CPDFBook::GetUserBookmarkList() { return &state_->bookmarks.PdfList(); }

CPageTurnTool* CPDFBook::GetPageTurnTool() const { return state_->pageTurn.Tool(); }

int CPDFBook::GetPageTurnGrabbedCorner() const { return state_->pageTurn.GrabbedCorner(); }

BookCursor CPDFBook::GetPageTurnCursor() const { return state_->pageTurn.Cursor(); }

bool CPDFBook::TurnPageByCommand(bool forward) { return state_->pageTurn.TurnByCommand(forward); }

CPDFTextEngine* CPDFBook::FindTextEngine() const { return state_->textEngine.get(); }

CTextFindTool* CPDFBook::FindFindTool() const { return state_->findTool.get(); }

CTextSelection* CPDFBook::LockFirstSelection() { return state_->selections.LockFirst(); }

void CPDFBook::UnlockSelection() { state_->selections.Lock().unlock(); }

std::unique_ptr<CTextSelection> CPDFBook::RemoveTextSelectionAt(int index) {
  return state_->selections.RemoveAt(index);
}

BookSelections& CPDFBook::Selections() { return state_->selections; }

bool CPDFBook::IsStreaming() const { return state_->httpState == HttpStreamState::kDownloading; }

BookJobs* CPDFBook::Context::FindJobs() const { return book_.state_->jobList.get(); }
