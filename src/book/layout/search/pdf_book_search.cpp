/*
 * Gives the book its find commands by creating the find tool on first use and starting background
 * jobs on it. Earlier finder jobs are cancelled and waited for before the tool is reset or given a
 * new job.
 */
#include "book/core/facade/pdf_book.h"
#include "book/core/facade/pdf_book_state.h"
#include "book/layout/search/text_find_tool.h"
#include "book/layout/text/pdf_text_engine.h"

CTextFindTool* CPDFBook::GetFindTool() {
  if (!state_->findTool) {
    CPDFTextEngine* engine = GetTextEngine();
    if (!engine) return nullptr;
    state_->findTool = CTextFindTool::Create(*engine);
  }
  state_->findTool->SetBook(this);
  return state_->findTool.get();
}

int CPDFBook::FindNext(const QString& text) { return StartFind(text, 1); }

int CPDFBook::FindPrevious(const QString& text) { return StartFind(text, -1); }

int CPDFBook::StartFind(const QString& text, int direction) {
  CTextFindTool::CancelAllJobs();
  CTextFindTool::WaitAllJobs();
  if (IsOpen() && !text.isEmpty()) {
    const std::u16string wanted(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
    // Must be read before GetFindTool, which creates the tool when there is none.
    const bool existed = state_->findTool != nullptr;
    if (CTextFindTool* tool = GetFindTool()) {
      // A repeated search for the same text keeps the tool's results, so the job can step on from
      // the last match; a different text starts afresh.
      if (existed && tool->GetText() != wanted) tool->Reset();
      tool->StartJob(wanted, GetCurrentPage(), direction);
    }
  } else if (state_->findTool) {
    state_->findTool->Reset();
  }
  // The answer comes through the window.
  return -1;
}

// Cancelling before waiting keeps the waits short, as jobs look at their flag between pages. The
// tool is reset only after both kinds have finished, so that no job can add results afterwards.
void CPDFBook::StopSearches() {
  CTextFindTool::CancelAllJobs();
  CTextFindTool::WaitAllJobs();
  CTextFindTool::CancelAllPageJobs();
  CTextFindTool::WaitAllPageJobs();
  if (state_->findTool) state_->findTool->Reset();
  ResetTextSelection();
}
