#include "book/core/facade/pdf_book.h"
#include "book/core/facade/pdf_book_state.h"
#include "book/layout/clipboard/book_selections.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/layout/search/text_find_tool.h"
#include "book/layout/text/pdf_text_engine.h"

// The book's find tool, made on first use for an open document and bound to this book; null without a document.
CTextFindTool* CPDFBook::GetFindTool() {
  if (!state_->findTool) {
    CPDFTextEngine* engine = GetTextEngine();
    if (!engine) return nullptr;
    state_->findTool = CTextFindTool::Create(*engine);
  }
  state_->findTool->SetBook(this);
  return state_->findTool.get();
}

// Starts finding the text forwards (backwards) from the current page, or after the match shown last when the text
// is the same; the match is shown as the book's text selection through the window (code 4, or 54 when no page has
// one). Always -1: the answer arrives later.
int CPDFBook::FindNext(const QString& text) { return state_->StartFind(text, 1); }

int CPDFBook::FindPrevious(const QString& text) { return state_->StartFind(text, -1); }

int CPDFBook::State::StartFind(const QString& text, int direction) {
  CTextFindTool::CancelAllJobs();
  CTextFindTool::WaitAllJobs();
  if (book.IsOpen() && !text.isEmpty()) {
    const std::u16string wanted(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
    const bool existed = findTool != nullptr;
    if (CTextFindTool* tool = book.GetFindTool()) {
      if (existed && tool->GetText() != wanted) tool->Reset();
      tool->StartJob(wanted, book.Navigation().CurrentPage(), direction);
    }
  } else if (findTool) {
    findTool->Reset();
  }
  // The answer comes through the window.
  return -1;
}

void CPDFBook::State::StopSearches() {
  CTextFindTool::CancelAllJobs();
  CTextFindTool::WaitAllJobs();
  CTextFindTool::CancelAllPageJobs();
  CTextFindTool::WaitAllPageJobs();
  if (findTool) findTool->Reset();
  book.Selections().Reset();
}
