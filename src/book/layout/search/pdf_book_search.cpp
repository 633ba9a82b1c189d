#include <QPainter>
#include <QPolygon>
#include <array>

#include "book/core/book/pdf_book.h"
#include "book/layout/search/text_find_tool.h"
#include "book/layout/selection/text_selection.h"
#include "book/layout/text/pdf_text_engine.h"

namespace {

// Translucent blue over the page, so the text under a hit stays readable.
const QColor kHitFill(0, 0, 255, 50);

}  // namespace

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

int CPDFBook::ResetTextSelection() {
  selections_.Reset();
  return 0;
}

int CPDFBook::AddTextSelection(std::unique_ptr<CTextSelection> selection, bool searchHit) {
  return selections_.Add(std::move(selection), searchHit);
}

void CPDFBook::FillSearchHits(QPainter& painter) {
  if (!selections_.IsSearchHit()) return;
  const bool scrolling = viewMode_ == 3 || viewMode_ == 4;
  std::vector<int> pages = selections_.GetPages();
  if (!scrolling) {
    // Only the spread is laid out in the page modes.
    std::erase_if(pages,
                  [this](int page) { return page != spreadStart_ && !(viewMode_ == 2 && page == spreadStart_ + 1); });
  }
  painter.save();
  // The pieces come in client pixels; the page modes paint in layout pixels.
  if (!scrolling) painter.translate(view_ ? QPoint(view_->GetScrollX(), view_->GetScrollY()) : QPoint());
  painter.setPen(Qt::NoPen);
  painter.setBrush(kHitFill);
  for (int page : pages) {
    selections_.WithPageSelection(page, [&](const CTextSelection& selection) {
      for (int i = 0; i < selection.GetPieceCount(); ++i) {
        const TextParallelogram& p = selection.GetRectAt(i);
        const std::array<double, 8> corners{
            p.x, p.y, p.x + p.wx, p.y + p.wy, p.x + p.wx + p.ux, p.y + p.wy + p.uy, p.x + p.ux, p.y + p.uy};
        std::array<QPoint, 4> window;
        PageToWindowPoints(page, corners, window);
        painter.drawPolygon(window.data(), static_cast<int>(window.size()));
      }
    });
  }
  painter.restore();
}
