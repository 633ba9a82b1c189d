#include "book/core/book/pdf_book.h"
#include "book/layout/navigation/open_file_list.h"

int CPDFBook::GoToPage(int page, bool scroll) { return navigation_.GoToPage(page, scroll); }
int CPDFBook::TurnToPage(int page) { return navigation_.TurnToPage(page); }
bool CPDFBook::CanGoPrev() const { return navigation_.CanGoPrev(); }
bool CPDFBook::CanGoNext() const { return navigation_.CanGoNext(); }
void CPDFBook::GoPrevPage() { navigation_.GoPrevPage(); }
void CPDFBook::GoNextPage() { navigation_.GoNextPage(); }
bool CPDFBook::CanGoFirst() const { return navigation_.CanGoFirst(); }
void CPDFBook::GoFirstPage() { navigation_.GoFirstPage(); }
bool CPDFBook::CanGoLast() const { return navigation_.CanGoLast(); }
void CPDFBook::GoLastPage() { navigation_.GoLastPage(); }
int CPDFBook::UpdateCurrentPage(const QRect& clientRect) { return navigation_.UpdateCurrentPage(clientRect); }
bool CPDFBook::IsPageVisible(int page) const { return navigation_.IsPageVisible(page); }
std::pair<int, int> CPDFBook::GetVisiblePageRange() const { return navigation_.GetVisiblePageRange(); }
std::pair<int, int> CPDFBook::GetCurrentSpread() const { return navigation_.GetCurrentSpread(); }
int CPDFBook::BuildPageLabelMap() { return navigation_.BuildPageLabelMap(); }
int CPDFBook::GetPageLabel(int page, QString& label) const { return navigation_.GetPageLabel(page, label); }
int CPDFBook::FindPageByLabel(const QString& label) { return navigation_.FindPageByLabel(label); }
int CPDFBook::FindPageByRef(const LinkDest* dest) const { return navigation_.FindPageByRef(dest); }

void CPDFBook::RegisterOpenFile(const QString& path) {
  open_file_list::Register(path, view_ ? view_->GetWindow() : nullptr);
}

void CPDFBook::SetPendingOpen(const QString& filePath, const QString& url) {
  navigation_.SetPendingOpen(filePath, url);
}

int CPDFBook::OnOpenRequest(long long argument) { return navigation_.OnOpenRequest(argument); }
