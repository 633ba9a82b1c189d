/*
 * Implements the navigation calls of CPDFBook by handing them to the navigation object in state_
 * and returning its results unchanged. Nothing is checked or converted on the way, so page ranges
 * and other edge cases are left to that object. RegisterOpenFile differs: it goes to the
 * process-wide open_file_list, with the window taken from the book's view. Each call dereferences
 * state_, so it must be set before any of them is made.
 */
#include "book/core/facade/pdf_book.h"
#include "book/core/facade/pdf_book_state.h"
#include "book/layout/navigation/open_file_list.h"

int CPDFBook::GoToPage(int page, bool scroll) { return state_->navigation.GoToPage(page, scroll); }
int CPDFBook::TurnToPage(int page) { return state_->navigation.TurnToPage(page); }
bool CPDFBook::CanGoPrev() const { return state_->navigation.CanGoPrev(); }
bool CPDFBook::CanGoNext() const { return state_->navigation.CanGoNext(); }
void CPDFBook::GoPrevPage() { state_->navigation.GoPrevPage(); }
void CPDFBook::GoNextPage() { state_->navigation.GoNextPage(); }
bool CPDFBook::CanGoFirst() const { return state_->navigation.CanGoFirst(); }
void CPDFBook::GoFirstPage() { state_->navigation.GoFirstPage(); }
bool CPDFBook::CanGoLast() const { return state_->navigation.CanGoLast(); }
void CPDFBook::GoLastPage() { state_->navigation.GoLastPage(); }
int CPDFBook::UpdateCurrentPage(const QRect& clientRect) { return state_->navigation.UpdateCurrentPage(clientRect); }
bool CPDFBook::IsPageVisible(int page) const { return state_->navigation.IsPageVisible(page); }
std::pair<int, int> CPDFBook::GetVisiblePageRange() const { return state_->navigation.GetVisiblePageRange(); }
std::pair<int, int> CPDFBook::GetCurrentSpread() const { return state_->navigation.GetCurrentSpread(); }
int CPDFBook::BuildPageLabelMap() { return state_->navigation.BuildPageLabelMap(); }
int CPDFBook::GetPageLabel(int page, QString& label) const { return state_->navigation.GetPageLabel(page, label); }
int CPDFBook::FindPageByLabel(const QString& label) { return state_->navigation.FindPageByLabel(label); }
int CPDFBook::FindPageByRef(const LinkDest* dest) const { return state_->navigation.FindPageByRef(dest); }

// A book without a view passes a null window, which Register ignores, so the list stays as it was
// and an entry already made for this path is kept.
void CPDFBook::RegisterOpenFile(const QString& path) {
  open_file_list::Register(path, state_->view ? state_->view->GetWindow() : nullptr);
}

void CPDFBook::SetPendingOpen(const QString& filePath, const QString& url) {
  state_->navigation.SetPendingOpen(filePath, url);
}

int CPDFBook::OnOpenRequest(long long argument) { return state_->navigation.OnOpenRequest(argument); }
