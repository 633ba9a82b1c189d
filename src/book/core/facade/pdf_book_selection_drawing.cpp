// The current text selection drawn over the pages: a translucent fill for search hits, an inverted area and the
// caret line for the text tools. Exclusive-or drawing is its own inverse, so the tools erase by drawing again.

#include <QPainter>
#include <QPolygon>
#include <array>

#include "book/core/facade/pdf_book.h"
#include "book/core/facade/pdf_book_state.h"
#include "book/layout/geometry/book_layout.h"
#include "book/layout/geometry/view_mode.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/layout/selection/text_selection.h"

namespace {

const QColor kSelectionFill(0, 0, 255, 50);
const QColor kCaretColor(155, 155, 155);
constexpr int kCaretWidth = 2;

// The piece's corners o, o + w, o + w + u, o + u in window pixels.
QPolygon pieceOnWindow(CPDFBook& book, int page, const TextParallelogram& p) {
  const std::array<double, 8> xy = {p.x,        p.y,       p.x + p.wx, p.y + p.wy, p.x + p.wx + p.ux, p.y + p.wy + p.uy,
                                    p.x + p.ux, p.y + p.uy};
  std::array<QPoint, 4> corners;
  book.Coords().PageToWindowPoints(page, xy, corners);
  return QPolygon({corners[0], corners[1], corners[2], corners[3]});
}

void drawPieces(CPDFBook& book, QPainter& painter, const CTextSelection& selection) {
  for (int n = 0; n < selection.GetPieceCount(); ++n) {
    painter.drawPolygon(pieceOnWindow(book, selection.GetPage(), selection.GetRectAt(n)));
  }
}

}  // namespace

std::pair<int, int> CPDFBook::State::ShownSelectionPages() {
  const int mode = book.GetViewMode();
  const int s = book.Navigation().SpreadStart();
  if (view_mode::Is(mode, ViewMode::kTwoPages)) return {s, std::min(s + 1, book.GetPageCount())};
  if (view_mode::IsScroll(mode)) {
    return CurrentGeometry().PagesMeeting(book.Layout().VisibleArea());
  }
  return {s, s};
}

// The selections of the shown pages as a translucent fill, or inverted (exclusive-or, so drawing twice erases);
// the caret line likewise. Page-space corners go through the window conversion.
void CPDFBook::FillTextSelections(QPainter& painter) {
  const auto [first, last] = state_->ShownSelectionPages();
  for (int page = std::max(first, 1); page <= last; ++page) FillPageSelections(painter, page);
}

void CPDFBook::FillPageSelections(QPainter& painter, int page) {
  std::lock_guard lock(state_->selections.Lock());
  const CTextSelection* selection = state_->selections.OnPage(page);
  if (!selection) return;
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.setBrush(kSelectionFill);
  drawPieces(*this, painter, *selection);
  painter.restore();
}

void CPDFBook::DrawTextSelections(QPainter& painter) {
  const auto [first, last] = state_->ShownSelectionPages();
  for (int page = std::max(first, 1); page <= last; ++page) InvertPageSelections(painter, page);
}

void CPDFBook::InvertPageSelections(QPainter& painter, int page) {
  std::lock_guard lock(state_->selections.Lock());
  const CTextSelection* selection = state_->selections.ForDrawing(FindTextEngine() ? FindTextEngine() : GetTextEngine(),
                                                                  page, state_->drawing.GetPlaceholderCount() != 0);
  if (!selection) return;
  painter.save();
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  drawPieces(*this, painter, *selection);
  painter.restore();
}

void CPDFBook::DrawCaretLine(QPainter& painter, const TextSegment* segment, int page) {
  std::lock_guard lock(state_->selections.Lock());
  if (!segment) return;
  const PageCoords coords = Coords();
  const QPoint from = coords.PageToWindowPoint(page, static_cast<float>(segment->x1), static_cast<float>(segment->y1));
  const QPoint to = coords.PageToWindowPoint(page, static_cast<float>(segment->x2), static_cast<float>(segment->y2));
  painter.save();
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(kCaretColor, kCaretWidth, Qt::SolidLine));
  painter.drawLine(from, to);
  painter.restore();
}
