#pragma once

#include <QRawFont>
#include <QString>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/view/editors/editor_font.h"
#include "app/view/trackers/edge_rect.h"

class QPainter;

// One line of a paragraph: its characters and the advance of each, copied at layout time so that drawing needs no
// lookup.
struct TB_Line {
  std::vector<int> advances;
  int first = 0, last = 0;  // inclusive
  int x = 0, y = 0;
};

// One paragraph: from its first character to its line feed.
class TB_Block {
 public:
  int first = 0, last = 0;  // inclusive; last is the paragraph's line feed
  int x = 0, y = 0, width = 0, height = 0;
  std::vector<TB_Line> lines;

  // The first line whose last position is at or after pos, else the last line.
  int FindLine(int pos) const;

  // Lays the paragraph out at size d with advances already scaled to it; answers its height (several lines) or its
  // width (one line). With apply false it only measures.
  int Layout(int width, int x0, int y0, int d, std::uint32_t flags, std::u32string_view text,
             const std::vector<int>& advances, bool apply);

 private:
  int LayoutSingle(int width, int x0, int y0, int d, std::uint32_t flags, const std::vector<int>& advances, bool apply);
};

// The text and layout model behind the in-place editors: one text, the advance of each character at 1000 units,
// paragraphs broken into lines inside a layout rectangle, a caret and a selection anchor. It knows no window; its
// coordinates are layout units, whatever unit the owner chose for the rectangle and the font size.
//
// A character is a Unicode code point, so a surrogate pair is measured, broken, stepped over and deleted as one.
class TB_Text {
 public:
  enum Flag : std::uint32_t {
    kCenter = 0x1,
    kRight = 0x2,
    kVCenter = 0x4,
    kBottom = 0x8,
    kSingleLine = 0x20,
    kFit = 0x400,
    kJustify = 0x1000000,
    kFitWidthOnly = 0x8000000,
  };
  // Result codes of the edits: what has to be drawn again.
  enum Repaint : int { kLineChanged = 1, kBlockChanged = 2, kAllChanged = 3 };

  TB_Text(std::uint32_t flags, const EditorFont& font, int left, int top, int right, int bottom);

  //----- Set-up
  // Replaces the text and lays it out; anchor and caret go to its end.
  int SetText(std::u32string_view text);
  int SetText(const QString& text) { return SetText(std::u32string_view(text.toStdU32String())); }
  // 0, changing nothing, for a null font; else lays out again. Widths measured before stay.
  int SetFont(const EditorFont* font);
  // Laid out at the next Layout; the paragraphs follow a change between one line and several at once.
  void SetFlags(std::uint32_t flags);
  std::uint32_t Flags() const { return flags_; }
  void SetLayoutRect(const EdgeRect& rect) { rect_ = rect; }
  const EdgeRect& LayoutRect() const { return rect_; }
  // Characters set later are measured as an asterisk, and all are drawn as asterisks.
  void SetPassword(bool password) { password_ = password; }
  bool IsPassword() const { return password_; }
  const EditorFont& Font() const { return font_; }

  //----- Layout and queries
  int Layout();
  int FindBlock(int pos) const;
  int SnapPosition(int pos) const;
  int GetVisibleLength() const { return static_cast<int>(text_.size()) - 1; }
  // Without the terminator.
  std::u32string_view VisibleText() const { return std::u32string_view(text_).substr(0, text_.size() - 1); }
  QString GetQString() const;
  QString GetQString(int from, int to) const;
  const std::u32string& Text() const { return text_; }
  int FontSize() const { return size_; }
  int Extent() const { return extent_; }
  const std::vector<TB_Block>& Blocks() const { return blocks_; }
  // The line that holds pos, or null.
  const TB_Line* LineAt(int pos) const;

  EdgeRect CharRect(int pos, const TB_Line* line = nullptr) const;
  EdgeRect GetRect(int kind, int pos) const;
  EdgeRect GetBounds(bool measureLines) const;
  int BlockFromPoint(int x, int y) const;
  int LineFromPoint(int block, int x, int y) const;
  // A null line means the one under the point; -1 when there is none.
  int PosFromPoint(const TB_Line* line, int x, int y, EdgeRect* cell = nullptr) const;

  //----- Edits; none moves anchor or caret
  int InsertChar(int pos, char32_t ch);
  int DeleteChar(int pos);
  int ReplaceRange(int a, int b, std::u32string_view text);
  int DeleteRange(int a, int b);

  //----- Caret and selection
  int Caret() const { return caret_; }
  int Anchor() const { return anchor_; }
  void SetCaret(int caret) { caret_ = caret; }
  void SetAnchor(int anchor) { anchor_ = anchor; }
  bool HasSelection() const { return anchor_ != caret_ && anchor_ >= 0; }
  int SelectionStart() const { return std::min(anchor_, caret_); }
  int SelectionEnd() const { return std::max(anchor_, caret_); }
  int MoveCaret(int chars, int lines, bool extend);

  //----- Drawing, in the painter's current pen colour and transform
  int Draw(QPainter& painter, int dx, int dy);
  int DrawSelection(QPainter& painter, int dx, int dy) const;

  // Text as an edit inserts it: one line for a single-line model, every kind of break a line feed otherwise.
  std::u32string NormalizeInput(std::u32string_view text) const;

  // May a line end between prev and cur?
  static bool canBreak(char32_t prev, char32_t cur);

 private:
  struct Measured {
    std::uint16_t width;
    std::uint8_t face;
    std::uint32_t glyph;
  };

  const Measured& Measure(char32_t ch);
  std::uint16_t CharWidth(char32_t ch) { return Measure(password_ ? U'*' : ch).width; }
  void ReadMetrics();
  void SplitBlocks();
  std::vector<int> ScaledAdvances(int size) const;
  int LayoutBlocks(int size, int y0, bool apply);
  // Lays out again after an edit of [a, oldEnd) that changed the length by delta.
  int Reflow(int a, int oldEnd, int delta, bool lineFeeds);
  void UseDisplaySize(int size);
  void DrawLine(QPainter& painter, const TB_Line& line, int dx, int dy);
  // The (block, line) of the line before or after the one holding pos, or of that line at the ends.
  std::pair<int, int> Locate(int pos) const;

  bool password_ = false;
  std::u32string text_;
  std::vector<std::uint16_t> widths_;
  int anchor_ = 0, caret_ = 0;
  EdgeRect rect_;
  std::uint32_t flags_ = 0;
  int size_ = 1;
  int extent_ = 0;
  EditorFont font_;
  int ascent1000_ = 0, descent1000_ = 0;
  std::vector<QRawFont> measuring_;  // the faces at 1000 units
  std::vector<QRawFont> display_;    // the faces at the size in force
  int displaySize_ = 0;
  std::vector<TB_Block> blocks_;
  std::unordered_map<char32_t, Measured> cache_;
};
