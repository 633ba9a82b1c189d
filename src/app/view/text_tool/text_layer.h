#pragma once

#include "app/view/layer/layer_base.h"
#include "app/view/text_tool/text_place.h"

// The page window's text layer, "TEXT", first of the main view's layers: it draws the book's text selection (but
// not a search hit, which the pages draw) and, while the text selection tool is current, the keyboard caret. It
// keeps the anchor and the caret that the tool's keys and Shift-clicks continue from; they survive tool changes, and
// a new book resets them. It takes no input itself.
class CLayerText : public CLayerBase {
 public:
  static constexpr const char* kName = "TEXT";

  CLayerText(CPDFBook* book, PageWindow* owner);

  // The text layer of the window, found by its name, or null when it has none.
  static CLayerText* ofWindow(const PageWindow* window);

  void Attach(CPDFBook* book, PageWindow* owner) override;
  void OnEditDeselect() override;
  void Draw(QPainter& painter) override;

  bool caretShown() const { return caretShown_; }
  void setCaretShown(bool shown);
  const TextPlace& anchor() const { return anchor_; }
  const TextPlace& caret() const { return caret_; }
  const CaretBox& caretLine() const { return caretLine_; }
  // The caret line kept while the caret moves up and down, so that it keeps its place across the line.
  const CaretBox& columnLine() const { return columnLine_; }
  void setAnchor(const TextPlace& anchor) { anchor_ = anchor; }
  void setCaret(const TextPlace& caret, const CaretBox& line);
  void setColumnLine(const CaretBox& line) { columnLine_ = line; }
  void reset();

 private:
  void repaint() const;

  bool caretShown_ = false;
  TextPlace anchor_;
  TextPlace caret_;
  CaretBox caretLine_;
  CaretBox columnLine_;
};
