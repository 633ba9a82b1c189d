#include "app/view/text_tool/text_layer.h"

#include <QPainter>
#include <map>

#include "app/view/page_window/page_window.h"
#include "book/core/book/pdf_book.h"

namespace {

// Each window's text layer, for the tools that work with it; GUI thread only.
std::map<const PageWindow*, CLayerText*>& LayersByWindow() {
  static std::map<const PageWindow*, CLayerText*> layers;
  return layers;
}

}  // namespace

CLayerText::CLayerText(CPDFBook* book, PageWindow* owner) : CLayerBase(kName, book, owner) {
  if (owner != nullptr) LayersByWindow()[owner] = this;
  reset();
}

CLayerText::~CLayerText() {
  auto& layers = LayersByWindow();
  for (auto it = layers.begin(); it != layers.end();) it = it->second == this ? layers.erase(it) : std::next(it);
}

CLayerText* CLayerText::ofWindow(const PageWindow* window) {
  const auto& layers = LayersByWindow();
  const auto found = layers.find(window);
  return found == layers.end() ? nullptr : found->second;
}

void CLayerText::Attach(CPDFBook* book, PageWindow* owner) {
  CLayerBase::Attach(book, owner);
  if (owner != nullptr) LayersByWindow()[owner] = this;
  reset();
}

void CLayerText::reset() {
  caretShown_ = false;
  anchor_ = {};
  caret_ = {};
  caretLine_ = {};
  columnLine_ = {};
}

void CLayerText::setCaretShown(bool shown) {
  if (caretShown_ == shown) return;
  caretShown_ = shown;
  repaint();
}

void CLayerText::setCaret(const TextPlace& caret, const CaretBox& line) {
  caret_ = caret;
  caretLine_ = line;
}

void CLayerText::repaint() const {
  if (owner() != nullptr) owner()->invalidateAll();
}

void CLayerText::OnEditDeselect() {
  CPDFBook* b = book();
  if (b == nullptr) return;
  b->ResetTextSelection();
  repaint();
}

void CLayerText::Draw(QPainter& painter) {
  CPDFBook* b = book();
  if (b == nullptr || !b->IsOpen() || b->GetPageTurnTool() != nullptr) return;
  if (!b->Selections().IsSearchHit()) b->DrawTextSelections(painter);
  if (!caretShown_ || caret_.page <= 0 || !caret_.isSet() || !b->IsPageVisible(caret_.page)) return;
  const TextSegment segment = CaretSegment(caretLine_);
  b->DrawCaretLine(painter, &segment, caret_.page);
}
