#include "book/core/book/pdf_book.h"
#include "book/layout/search/text_find_tool.h"
#include "book/layout/text/pdf_text_engine.h"

CTextFindTool* CPDFBook::GetFindTool() {
  if (!findTool_) {
    CPDFTextEngine* engine = GetTextEngine();
    if (!engine) return nullptr;
    findTool_ = CTextFindTool::Create(*engine);
  }
  findTool_->SetBook(this);
  return findTool_.get();
}

int CPDFBook::FindNext(const QString& text) { return StartFind(text, 1); }

int CPDFBook::FindPrevious(const QString& text) { return StartFind(text, -1); }

int CPDFBook::StartFind(const QString& text, int direction) {
  CTextFindTool::CancelAllJobs();
  CTextFindTool::WaitAllJobs();
  if (IsOpen() && !text.isEmpty()) {
    const std::u16string wanted(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
    const bool existed = findTool_ != nullptr;
    if (CTextFindTool* tool = GetFindTool()) {
      if (existed && tool->GetText() != wanted) tool->Reset();
      tool->StartJob(wanted, GetCurrentPage(), direction);
    }
  } else if (findTool_) {
    findTool_->Reset();
  }
  // The answer comes through the window.
  return -1;
}

void CPDFBook::StopSearches() {
  CTextFindTool::CancelAllJobs();
  CTextFindTool::WaitAllJobs();
  CTextFindTool::CancelAllPageJobs();
  CTextFindTool::WaitAllPageJobs();
  if (findTool_) findTool_->Reset();
  ResetTextSelection();
}
