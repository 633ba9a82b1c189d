/*
 * Breaks text into paragraphs and lines, fits its size to a rectangle, maps between positions and
 * points, edits the text and draws it. text_ ends in a line feed that is not part of the value,
 * and widths_ runs parallel to it, measured at a fixed large size and scaled down. SetText and the
 * edits change both together; SplitBlocks then divides the text into blocks_, and Layout fills
 * their lines. Reflow avoids the full pass for small edits. Queries, caret moves and drawing read
 * the stored lines, whose first and last positions are both inclusive.
 */
#include "app/view/editors/tb_text.h"

#include <QGlyphRun>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// The pixel size at which faces are measured. Widths scale by integer division: 556 at size 120
// gives 556 * 120 / 1000 = 66.
constexpr int kMeasureSize = 1000;

// The gap below a line, and between paragraphs: a fifth of the size.
int Leading(int size) { return size * 2 / 10; }

// Every CR LF, lone CR and LF of a value as one line feed: values made elsewhere use all three.
std::u32string NormalizeBreaks(std::u32string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == U'\r') {
      out += U'\n';
      if (i + 1 < text.size() && text[i + 1] == U'\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// One line for a single-line editor: breaks and tabs trimmed from the ends, carriage returns dropped, the other
// breaks and tabs made spaces.
std::u32string SingleLine(std::u32string_view text) {
  const auto trimmed = [](char32_t ch) { return ch == U'\r' || ch == U'\n' || ch == U'\t'; };
  // A text of breaks and tabs alone ends with begin equal to end and gives an empty result. A tab,
  // ab, CR LF, cd and LF give "ab cd".
  std::size_t begin = 0, end = text.size();
  while (begin < end && trimmed(text[begin])) ++begin;
  while (end > begin && trimmed(text[end - 1])) --end;
  std::u32string out;
  for (std::size_t i = begin; i < end; ++i) {
    if (text[i] == U'\r') {
      // A CR LF pair is one break, and a lone CR is one too: each leaves one space.
      if (i + 1 < end && text[i + 1] == U'\n') continue;
      out += U' ';
    } else if (text[i] == U'\n' || text[i] == U'\t') {
      out += U' ';
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

//----- Paragraphs

int TB_Block::FindLine(int pos) const {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].last >= pos) return static_cast<int>(i);
  }
  return static_cast<int>(lines.size()) - 1;
}

// Puts the whole paragraph on one line and returns its width, not its height. Without apply it
// just measures.
int TB_Block::LayoutSingle(int w, int x0, int y0, int d, std::uint32_t flags, const std::vector<int>& advances,
                           bool apply) {
  int sum = 0;
  for (int i = first; i <= last; ++i) sum += advances[i];
  // Negative for a text wider than w; right alignment then starts it to the left of x0.
  const int free = w - sum;
  const int offset = (flags & TB_Text::kRight) ? free : (flags & TB_Text::kCenter) ? free / 2 : 0;
  if (apply) {
    lines.assign(1, TB_Line{{advances.begin() + first, advances.begin() + last + 1}, first, last, x0 + offset, y0});
    x = x0 + offset;
    y = y0;
    width = sum;
    height = d;
  }
  return sum;
}

// Wraps the paragraph at width w for size d and returns its height, but its width in single-line
// mode, so a caller has to know the mode. Without apply the stored lines stay untouched, which
// lets the fitting try sizes.
int TB_Block::Layout(int w, int x0, int y0, int d, std::uint32_t flags, std::u32string_view text,
                     const std::vector<int>& advances, bool apply) {
  if (flags & TB_Text::kSingleLine) return LayoutSingle(w, x0, y0, d, flags, advances, apply);
  std::vector<TB_Line> made;
  const int pitch = d + Leading(d);
  // Closes a line. trim marks a line ended by wrapping: it loses its trailing spaces and may be
  // justified, while the paragraph's last line keeps its spaces and natural width.
  const auto finish = [&](int start, int end, bool trim) {
    while (trim && end > start && text[end] == U' ') --end;
    TB_Line line{{advances.begin() + start, advances.begin() + end + 1}, start, end, x0, y0};
    int lineWidth = 0;
    for (int a : line.advances) lineWidth += a;
    const int free = w - lineWidth;
    if (flags & TB_Text::kRight) {
      line.x += free;
    } else if (flags & TB_Text::kCenter) {
      line.x += free / 2;
    } else if ((flags & TB_Text::kJustify) && trim && free > 0) {
      // Spread over the spaces; a line without any is left as it is.
      std::vector<int> spaces;
      for (int i = start; i <= end; ++i) {
        if (text[i] == U' ') spaces.push_back(i - start);
      }
      if (!spaces.empty()) {
        const int n = static_cast<int>(spaces.size());
        // The remainder goes to the first spaces one unit at a time, so the line ends exactly at
        // w: 7 units over 3 spaces add 3, 2 and 2.
        for (int k = 0; k < n; ++k) line.advances[spaces[k]] += free / n + (k < free % n ? 1 : 0);
      }
    }
    line.y = y0 + static_cast<int>(made.size()) * pitch;
    made.push_back(std::move(line));
  };

  bool pending = true;
  int start = first, lineWidth = 0;
  for (int i = first; i <= last; ++i) {
    if (!pending) {
      // After a wrap the spaces belong to no line.
      if (text[i] == U' ' && i != last) continue;
      pending = true;
      start = i;
      lineWidth = 0;
    }
    // The closing line feed stays in the paragraph's last line, so a caret behind the last
    // character has a line to stand in.
    if (text[i] == U'\n' || i == last) {
      finish(start, last, false);
      break;
    }
    lineWidth += advances[i];
    // The test i > start leaves at least one character on a line, so a character wider than w
    // cannot stall the loop.
    if (lineWidth > w && i > start) {
      // Goes back to the nearest allowed break, or cuts before i if there is none. With advances
      // of 5 and w at 18, "ab cd" overflows at c with 20; the break before c is allowed, and the
      // line keeps "ab" after trimming.
      int j = i;
      while (j > start && !TB_Text::canBreak(text[j - 1], text[j])) --j;
      const int next = j > start ? j : i;
      finish(start, next - 1, true);
      pending = false;
      // The loop's increment then brings i to next.
      i = next - 1;
    }
  }
  // The gap below the last line is left out: three lines of size 10 take 10 + 2 * 12 = 34.
  const int total = d + static_cast<int>(made.size() > 0 ? made.size() - 1 : 0) * pitch;
  if (apply) {
    lines = std::move(made);
    x = x0;
    y = y0;
    width = w;
    height = total;
  }
  return total;
}

//----- The model

TB_Text::TB_Text(std::uint32_t flags, const EditorFont& font, int left, int top, int right, int bottom)
    : rect_{left, top, right, bottom}, flags_(flags) {
  // Even an empty text holds its closing line feed, so a paragraph with one line exists before the
  // first SetText.
  text_ = U"\n";
  widths_ = {0};
  SetFont(&font);
}

// The order of the tests matters: a closing mark may not begin a line even after a character that
// would otherwise allow a break. Two Hangul syllables, both above 0x100, may be parted, while two
// Latin letters stay together.
bool TB_Text::canBreak(char32_t prev, char32_t cur) {
  const auto in = [](char32_t ch, std::u32string_view set) { return set.find(ch) != std::u32string_view::npos; };
  if (prev == U' ' || cur == U' ') return true;
  if (in(cur, U":;\"'),.>]}")) return false;
  if (in(cur, U"(<[{")) return true;
  if (in(prev, U"\"'(<[{")) return false;
  if (in(prev, U")>]}")) return true;
  return prev >= 0x100 || cur >= 0x100;
}

// Measures a character once and caches it. The first face that has the character is used, and the
// last face when none has it. Face numbers index measuring_ and also display_, its copy at drawing
// size.
const TB_Text::Measured& TB_Text::Measure(char32_t ch) {
  if (auto found = cache_.find(ch); found != cache_.end()) return found->second;
  Measured measured{0, 0, 0};
  if (ch != U'\n') {
    for (std::size_t face = 0; face < measuring_.size(); ++face) {
      const QRawFont& font = measuring_[face];
      if (!font.supportsCharacter(static_cast<uint>(ch)) && face + 1 < measuring_.size()) continue;
      const QString one = QString::fromUcs4(&ch, 1);
      const QList<quint32> glyphs = font.glyphIndexesForString(one);
      if (glyphs.isEmpty()) break;
      const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
      const double width = advances.isEmpty() ? 0 : advances.front().x();
      measured = {static_cast<std::uint16_t>(std::clamp(width + 0.5, 0.0, 65535.0)), static_cast<std::uint8_t>(face),
                  glyphs.front()};
      break;
    }
  }
  return cache_.emplace(ch, measured).first->second;
}

// Null changes nothing and returns 0. Invalid faces are left out, and the cache is emptied because
// its widths and face numbers belong to the former faces.
int TB_Text::SetFont(const EditorFont* font) {
  if (!font) return 0;
  font_ = *font;
  size_ = std::max(1, std::abs(font_.height));
  measuring_.clear();
  display_.clear();
  // Sizes are at least 1, so 0 makes the next Draw rebuild the display faces.
  displaySize_ = 0;
  for (QRawFont face : font_.faces) {
    if (!face.isValid()) continue;
    face.setPixelSize(kMeasureSize);
    measuring_.push_back(face);
  }
  cache_.clear();
  ReadMetrics();
  return Layout();
}

void TB_Text::ReadMetrics() {
  // Without a face the former metrics stay in use.
  if (measuring_.empty()) return;
  ascent1000_ = static_cast<int>(std::lround(measuring_.front().ascent()));
  descent1000_ = static_cast<int>(std::lround(measuring_.front().descent()));
}

int TB_Text::SetText(std::u32string_view text) {
  text_ = NormalizeInput(text);
  // Added after normalising, since single-line mode would trim it. SplitBlocks relies on it to
  // close the last paragraph.
  text_ += U'\n';
  widths_.resize(text_.size());
  for (std::size_t i = 0; i < text_.size(); ++i) widths_[i] = text_[i] == U'\n' ? 0 : CharWidth(text_[i]);
  ReadMetrics();
  // Layout splits the text itself just when there are no blocks, so a new text has to be split
  // here first.
  SplitBlocks();
  const int result = Layout();
  anchor_ = caret_ = GetVisibleLength();
  return result;
}

void TB_Text::SetFlags(std::uint32_t flags) {
  // The XOR finds a change of the single-line bit. Splitting leaves the paragraphs without lines
  // until the next Layout, which SetFont or SetText runs.
  const bool split = (flags ^ flags_) & kSingleLine;
  flags_ = flags;
  if (split) SplitBlocks();
}

std::u32string TB_Text::NormalizeInput(std::u32string_view text) const {
  return (flags_ & kSingleLine) ? SingleLine(text) : NormalizeBreaks(text);
}

QString TB_Text::GetQString() const { return GetQString(0, GetVisibleLength()); }

QString TB_Text::GetQString(int from, int to) const {
  from = std::clamp(from, 0, GetVisibleLength());
  // With to before from, the range comes out empty instead of negative.
  to = std::clamp(to, from, GetVisibleLength());
  return QString::fromStdU32String(text_.substr(from, to - from));
}

void TB_Text::SplitBlocks() {
  blocks_.clear();
  const int end = static_cast<int>(text_.size()) - 1;
  if (flags_ & kSingleLine) {
    blocks_.push_back(TB_Block{});
    blocks_.back().last = end;
    return;
  }
  // A paragraph includes its line feed: a, LF, b, LF gives 0 to 1 and 2 to 3.
  int start = 0;
  for (int i = 0; i <= end; ++i) {
    if (text_[i] == U'\n') {
      TB_Block block;
      block.first = start;
      block.last = i;
      blocks_.push_back(std::move(block));
      start = i + 1;
    }
  }
}

std::vector<int> TB_Text::ScaledAdvances(int size) const {
  std::vector<int> advances(widths_.size());
  for (std::size_t i = 0; i < widths_.size(); ++i) advances[i] = size * widths_[i] / kMeasureSize;
  return advances;
}

// Stacks the paragraphs from y0 and returns their total height, with gaps between them but none
// after the last. Two one-line paragraphs of size 10 take 10 + 2 + 10 = 22.
int TB_Text::LayoutBlocks(int size, int y0, bool apply) {
  const int w = std::max(1, rect_.right - rect_.left);
  const std::vector<int> advances = ScaledAdvances(size);
  int y = y0, total = 0;
  for (std::size_t i = 0; i < blocks_.size(); ++i) {
    if (i > 0) {
      y += Leading(size);
      total += Leading(size);
    }
    const int height = blocks_[i].Layout(w, 0, y, size, flags_, text_, advances, apply);
    y += height;
    total += height;
  }
  return total;
}

// Rebuilds the lines and, with kFit, the size. Vertical centring and bottom alignment take effect
// under kFit alone; without it the text starts at 0. extent_ receives the width in single-line
// mode and the height otherwise.
int TB_Text::Layout() {
  for (TB_Block& block : blocks_) block.lines.clear();
  if (blocks_.empty()) SplitBlocks();
  // A tiny field's rectangle may be empty; sizes are divided by its extents.
  const int w = std::max(1, rect_.right - rect_.left);
  const int h = std::max(1, rect_.bottom - rect_.top);
  int s = size_;
  int lo = s < 4 ? s : 4;
  // The upper limit comes from the font and not from size_, so a text that was shrunk can grow
  // again once it is shorter.
  int hi = std::max(std::abs(font_.height), lo);
  const bool fit = flags_ & kFit;
  int v = 0;
  const int lineHeight1000 = ascent1000_ + descent1000_;

  if (flags_ & kSingleLine) {
    if (fit) s = hi;
    TB_Block& block = blocks_.front();
    int width = block.Layout(w, 0, 0, s, flags_, text_, ScaledAdvances(s), !fit);
    if (fit) {
      const int l = std::max(1, s * lineHeight1000 / kMeasureSize);
      if (flags_ & kFitWidthOnly) {
        if (width > w) s = static_cast<int>(double(w) / width * s);
      } else if (width > w) {
        // The tighter of height and width decides. At size 120 with line height 144 and width 480,
        // a box 240 wide and 200 high gives min(1.39, 0.5) * 120 = 60.
        s = static_cast<int>(std::min(double(h) / l, double(w) / width) * s);
      } else if (l > h) {
        s = s * h / l;
      }
      // Shrinking without a limit would reach size 0, which nothing can show or measure.
      s = std::max(1, s);
      const int shown = lineHeight1000 * s / kMeasureSize;
      if (flags_ & kVCenter) {
        // Uses the line height at the new size: 72 in a box of 200 gives an offset of 64.
        v = (h - shown) / 2;
      } else if (flags_ & kBottom) {
        v = h - shown;
      }
      width = block.Layout(w, 0, v, s, flags_, text_, ScaledAdvances(s), true);
    }
    extent_ = width;
  } else {
    int total = LayoutBlocks(s, 0, !fit);
    if (fit) {
      lo = std::max(1, lo);
      // Halves the interval until the height matches or the size stops moving. From 100 with lo at
      // 4, too tall gives 52; if that is too short, lo becomes 52 and 76 is next. A text still too
      // tall at the lower limit stays at that size and runs over.
      while (lo != hi && total != h) {
        const int before = s;
        if (total > h) {
          hi = s;
          s = (s + lo) / 2;
        } else {
          lo = s;
          s = (s + hi) / 2;
        }
        if (s == before) break;
        total = LayoutBlocks(s, 0, false);
      }
      s = std::max(1, s);
      total = LayoutBlocks(s, 0, false);
      if (total < h) {
        if (flags_ & kVCenter) {
          v = (h - total) / 2;
        } else if (flags_ & kBottom) {
          v = h - total;
        }
      }
      // This pass alone stores lines when fitting, now that size and offset are known.
      total = LayoutBlocks(s, v, true);
    }
    extent_ = total;
  }
  size_ = s;
  // New wraps may have dropped the spaces a position stood on, so it is snapped to a line.
  // Negative values are kept as they are.
  anchor_ = anchor_ >= 0 ? SnapPosition(anchor_) : anchor_;
  caret_ = caret_ >= 0 ? SnapPosition(caret_) : caret_;
  return GetVisibleLength() == 0 ? 0 : kAllChanged;
}

//----- Queries

int TB_Text::FindBlock(int pos) const {
  for (std::size_t i = 0; i < blocks_.size(); ++i) {
    if (blocks_[i].last >= pos) return static_cast<int>(i);
  }
  return static_cast<int>(blocks_.size()) - 1;
}

const TB_Line* TB_Text::LineAt(int pos) const {
  const int b = FindBlock(pos);
  if (b < 0 || blocks_[b].lines.empty()) return nullptr;
  return &blocks_[b].lines[blocks_[b].FindLine(pos)];
}

// A position among spaces dropped at a wrap moves to the start of the following line.
int TB_Text::SnapPosition(int pos) const {
  const TB_Line* line = LineAt(pos);
  if (!line) return std::clamp(pos, 0, GetVisibleLength());
  return std::clamp(pos, line->first, line->last);
}

EdgeRect TB_Text::CharRect(int pos, const TB_Line* line) const {
  if (!line) line = LineAt(pos);
  if (!line || pos < line->first || pos > line->last) return {};
  int left = line->x;
  for (int i = line->first; i < pos; ++i) left += line->advances[i - line->first];
  return {left, line->y, left + line->advances[pos - line->first], line->y + size_};
}

// Kind 2 covers the paragraph's height and lower kinds the line's, both across the full width of
// rect_.
EdgeRect TB_Text::GetRect(int kind, int pos) const {
  if (kind > 2 || blocks_.empty()) return rect_;
  const int b = FindBlock(pos);
  if (kind == 2) return {rect_.left, blocks_[b].y, rect_.right, blocks_[b].y + blocks_[b].height};
  const TB_Line* line = LineAt(pos);
  const int y = line ? line->y : blocks_[b].y;
  return {rect_.left, y, rect_.right, y + size_};
}

EdgeRect TB_Text::GetBounds(bool measureLines) const {
  EdgeRect bounds;
  bool any = false;
  for (const TB_Block& block : blocks_) {
    // At least one unit wide, so an empty paragraph still has bounds.
    EdgeRect r{block.x, block.y, block.x + 1, block.y + block.height};
    if (measureLines) {
      for (const TB_Line& line : block.lines) {
        int width = 0;
        for (int a : line.advances) width += a;
        r.left = std::min(r.left, line.x);
        r.right = std::max(r.right, line.x + width);
      }
    } else {
      r.left = std::min(r.left, rect_.left);
      r.right = std::max(r.right, rect_.right);
    }
    if (!any) {
      bounds = r;
      any = true;
    } else {
      bounds = {std::min(bounds.left, r.left), std::min(bounds.top, r.top), std::max(bounds.right, r.right),
                std::max(bounds.bottom, r.bottom)};
    }
  }
  bounds.bottom += Leading(size_);
  return bounds;
}

// With several paragraphs, a point above the first counts for the first and one below the last for
// the last. The gap between two belongs to neither and gives -1, which PosFromPoint passes on.
int TB_Text::BlockFromPoint(int x, int y) const {
  const int n = static_cast<int>(blocks_.size());
  if (n == 1) return 0;
  for (int i = 0; i < n; ++i) {
    const TB_Block& b = blocks_[i];
    if (EdgeRect{b.x, b.y, b.x + b.width, b.y + b.height}.contains(x, y)) return i;
    if (i == 0 && y <= b.y) return 0;
    if (i == n - 1 && y >= b.y + b.height) return i;
    if (i > 0 && i < n - 1 && y >= b.y && y <= b.y + b.height) return i;
  }
  return -1;
}

int TB_Text::LineFromPoint(int block, int x, int y) const {
  if (block < 0) block = BlockFromPoint(x, y);
  if (block < 0) return -1;
  const TB_Block& b = blocks_[block];
  const int n = static_cast<int>(b.lines.size());
  if (n <= 1) return 0;
  for (int i = 0; i < n; ++i) {
    // Takes the first line whose lower edge reaches y, so the gap between two lines counts for the
    // lower one.
    if (b.lines[i].y + size_ >= y) return i;
  }
  return n - 1;
}

int TB_Text::PosFromPoint(const TB_Line* line, int x, int y, EdgeRect* cell) const {
  if (!line) {
    const int b = BlockFromPoint(x, y);
    if (b < 0 || blocks_[b].lines.empty()) return -1;
    const int l = LineFromPoint(b, x, y);
    if (l < 0) return -1;
    line = &blocks_[b].lines[l];
  }
  int left = line->x;
  int pos = line->first;
  // Ending at line->last keeps the result inside the line; behind a paragraph's text that is the
  // line feed. The middle of a character divides it: one from 20 to 30 is hit up to x = 25, and 26
  // goes to the next.
  for (; pos < line->last; ++pos) {
    const int advance = line->advances[pos - line->first];
    if (left >= x || left + advance / 2 >= x) break;
    left += advance;
  }
  if (cell) *cell = {left, line->y, left + line->advances[pos - line->first], line->y + size_};
  return pos;
}

//----- Edits

int TB_Text::InsertChar(int pos, char32_t ch) {
  // pos must lie between 0 and the closing line feed, which has to remain the last character.
  text_.insert(text_.begin() + pos, ch);
  widths_.insert(widths_.begin() + pos, ch == U'\n' ? 0 : CharWidth(ch));
  return Reflow(pos, pos, 1, ch == U'\n');
}

int TB_Text::DeleteChar(int pos) {
  if (pos < 0 || pos >= GetVisibleLength()) return kLineChanged;
  const bool lineFeed = text_[pos] == U'\n';
  text_.erase(pos, 1);
  widths_.erase(widths_.begin() + pos);
  return Reflow(pos, pos + 1, -1, lineFeed);
}

int TB_Text::ReplaceRange(int a, int b, std::u32string_view text) {
  const int from = std::clamp(std::min(a, b), 0, GetVisibleLength());
  const int to = std::clamp(std::max(a, b), from, GetVisibleLength());
  const std::u32string inserted = NormalizeInput(text);
  // Asked before the replacement, while the characters to be removed are still there. A line feed
  // at or after to does not count, nor does npos.
  const bool lineFeeds =
      text_.find(U'\n', from) < static_cast<std::size_t>(to) || inserted.find(U'\n') != std::u32string::npos;
  text_.replace(from, to - from, inserted);
  std::vector<std::uint16_t> widths(inserted.size());
  for (std::size_t i = 0; i < inserted.size(); ++i) widths[i] = inserted[i] == U'\n' ? 0 : CharWidth(inserted[i]);
  widths_.erase(widths_.begin() + from, widths_.begin() + to);
  widths_.insert(widths_.begin() + from, widths.begin(), widths.end());
  return Reflow(from, to, static_cast<int>(inserted.size()) - (to - from), lineFeeds);
}

int TB_Text::DeleteRange(int a, int b) { return ReplaceRange(a, b, {}); }

// Lays out as little as the edit allows. a and oldEnd bound the replaced characters in old
// positions, oldEnd exclusive, and delta is the change in length. text_ and widths_ are already
// new here, while the blocks still hold old positions. The full layout runs when paragraphs may
// split or join, when the removed range leaves its line, or when the paragraph's height changes.
int TB_Text::Reflow(int a, int oldEnd, int delta, bool lineFeeds) {
  const auto relayout = [this] {
    SplitBlocks();
    Layout();
    return kAllChanged;
  };
  if ((flags_ & kSingleLine) || lineFeeds || blocks_.empty()) return relayout();
  const int bi = FindBlock(a);
  TB_Block& block = blocks_[bi];
  if (block.lines.empty() || oldEnd > block.last) return relayout();
  const int li = block.FindLine(a);
  const TB_Line& line = block.lines[li];
  if (oldEnd > a && oldEnd - 1 > line.last) return relayout();
  // Copied now because the layout below replaces the lines that the reference points into.
  const int oldFirst = line.first, oldLast = line.last, oldHeight = block.height;
  block.last += delta;
  block.Layout(std::max(1, rect_.right - rect_.left), block.x, block.y, size_, flags_, text_, ScaledAdvances(size_),
               true);
  if (block.height != oldHeight) return relayout();
  // With the height unchanged, later paragraphs keep their place and need just their positions
  // shifted. Replacing 4 characters by 1 shifts them by -3.
  for (std::size_t i = bi + 1; i < blocks_.size(); ++i) {
    blocks_[i].first += delta;
    blocks_[i].last += delta;
    for (TB_Line& l : blocks_[i].lines) {
      l.first += delta;
      l.last += delta;
    }
  }
  const int after = std::min(li, static_cast<int>(block.lines.size()) - 1);
  const TB_Line& now = block.lines[after];
  // The same start and an end moved by exactly delta mean that the wrap held, so the change stays
  // within this line.
  return now.first == oldFirst && now.last == oldLast + delta ? kLineChanged : kBlockChanged;
}

//----- Caret

std::pair<int, int> TB_Text::Locate(int pos) const {
  const int b = FindBlock(pos);
  return {b, b < 0 ? -1 : blocks_[b].FindLine(pos)};
}

// INT_MAX and INT_MIN in chars go to the end and start of the line, other values step by
// characters, and lines counts when chars is 0. Without extend the anchor follows the caret, which
// leaves nothing selected.
int TB_Text::MoveCaret(int chars, int lines, bool extend) {
  if (caret_ < 0 || blocks_.empty()) return caret_;
  const auto lineOf = [this](std::pair<int, int> at) -> const TB_Line& { return blocks_[at.first].lines[at.second]; };
  const auto step = [this](std::pair<int, int> at, int direction) -> std::pair<int, int> {
    auto [b, l] = at;
    if (direction > 0) {
      if (l + 1 < static_cast<int>(blocks_[b].lines.size())) return {b, l + 1};
      if (b + 1 < static_cast<int>(blocks_.size())) return {b + 1, 0};
    } else {
      if (l > 0) return {b, l - 1};
      if (b > 0) return {b - 1, static_cast<int>(blocks_[b - 1].lines.size()) - 1};
    }
    return {-1, -1};
  };
  std::pair<int, int> at = Locate(caret_);
  if (at.second < 0) return caret_;
  if (chars == INT_MAX) {
    caret_ = lineOf(at).last;
  } else if (chars == INT_MIN) {
    caret_ = lineOf(at).first;
  } else if (chars > 0) {
    int remaining = chars;
    while (remaining > 0) {
      const TB_Line& line = lineOf(at);
      if (caret_ + remaining <= line.last) {
        caret_ += remaining;
        break;
      }
      remaining -= line.last - caret_ + 1;
      const auto next = step(at, 1);
      if (next.first < 0) {
        caret_ = line.last;
        break;
      }
      at = next;
      caret_ = lineOf(at).first;
    }
  } else if (chars < 0) {
    // INT_MIN was handled above, so the negation cannot overflow.
    int remaining = -chars;
    while (remaining > 0) {
      const TB_Line& line = lineOf(at);
      if (caret_ - remaining >= line.first) {
        caret_ -= remaining;
        break;
      }
      remaining -= caret_ - line.first + 1;
      const auto previous = step(at, -1);
      if (previous.first < 0) {
        caret_ = line.first;
        break;
      }
      at = previous;
      caret_ = lineOf(at).last;
    }
  } else if (lines != 0) {
    for (int n = 0; n < std::abs(lines); ++n) {
      const EdgeRect cell = CharRect(caret_, &lineOf(at));
      const auto next = step(at, lines);
      if (next.first < 0) break;
      at = next;
      // Keeps the caret's horizontal place. The target line is passed in, so the y value plays no
      // part.
      caret_ = PosFromPoint(&lineOf(at), cell.left, (cell.top + cell.bottom) / 2);
    }
  } else {
    caret_ = SnapPosition(caret_);
  }
  if (!extend || anchor_ < 0) anchor_ = caret_;
  return caret_;
}

//----- Drawing

void TB_Text::UseDisplaySize(int size) {
  if (displaySize_ == size && display_.size() == measuring_.size()) return;
  // Copying measuring_ keeps the order of the faces, so the face numbers from Measure stay valid
  // for drawing.
  display_ = measuring_;
  for (QRawFont& face : display_) face.setPixelSize(size);
  displaySize_ = size;
}

void TB_Text::DrawLine(QPainter& painter, const TB_Line& line, int dx, int dy) {
  if (display_.empty()) return;
  // The first face's ascent sets one baseline for the faces mixed in a line.
  const double baseline = dy + line.y + display_.front().ascent();
  double x = dx + line.x;
  // One run per stretch of characters that one face draws.
  QList<quint32> glyphs;
  QList<QPointF> positions;
  int face = -1;
  const auto flush = [&] {
    if (glyphs.isEmpty()) return;
    QGlyphRun run;
    run.setRawFont(display_[face]);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter.drawGlyphRun(QPointF(0, 0), run);
    glyphs.clear();
    positions.clear();
  };
  for (int i = line.first; i <= line.last; ++i) {
    const char32_t ch = password_ ? U'*' : text_[i];
    const int advance = line.advances[i - line.first];
    // Tests text_ and not ch, as a password would otherwise show its line feed as a star.
    if (text_[i] != U'\n') {
      const Measured& m = Measure(ch);
      if (m.face != face) {
        // The collected glyphs belong to the former face, so they are drawn before face changes.
        flush();
        face = m.face;
      }
      glyphs.push_back(m.glyph);
      // Positions come from the layout's advances and not from the display face, so the drawn text
      // agrees with the caret and keeps justified spaces.
      positions.push_back(QPointF(x, baseline));
    }
    x += advance;
  }
  flush();
}

int TB_Text::Draw(QPainter& painter, int dx, int dy) {
  UseDisplaySize(size_);
  for (const TB_Block& block : blocks_) {
    for (const TB_Line& line : block.lines) DrawLine(painter, line, dx, dy);
  }
  return static_cast<int>(blocks_.size());
}

int TB_Text::DrawSelection(QPainter& painter, int dx, int dy) const {
  if (!HasSelection()) return 0;
  const int from = SelectionStart(), to = SelectionEnd();
  painter.save();
  // Inverts what lies beneath, as the selection is shown over any background.
  painter.setCompositionMode(QPainter::CompositionMode_Difference);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  for (const TB_Block& block : blocks_) {
    for (const TB_Line& line : block.lines) {
      // The selection's end is exclusive and a line's last position inclusive, hence to - 1. A
      // line outside the selection gives a > b.
      const int a = std::max(from, line.first), b = std::min(to - 1, line.last);
      if (a > b) continue;
      const EdgeRect first = CharRect(a, &line), last = CharRect(b, &line);
      painter.drawRect(QRect(first.left + dx, line.y + dy, last.right - first.left, size_));
    }
  }
  painter.restore();
  return 1;
}
