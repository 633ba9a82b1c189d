// Laying text out in a box for field appearances, free text and stamped lines: the font of each character, fitting
// the size, line breaking, alignment and comb cells. Arithmetic is in integer tenths of a point, as the fields'
// appearances have always been computed, so the same text lands on the same positions.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/compose/fontwriter/font_writer.h"
#include "engine/compose/fontwriter/text_direction.h"
#include "engine/core/edit/xbuffer.h"
#include "engine/core/geometry/number_limits.h"
#include "engine/graphics/font/cmap/cmap.h"

using namespace fieldtext;

namespace {

constexpr int kWhitespace = -2;
constexpr int kUnassigned = -1;

// The numbers that come in are held to the document limits, where tenths of a point, and the layout's products of
// them, stay inside an int; a character's width or a font's height is held to ten times its size.
constexpr int kMaxMetric = 10000;
// Text laid out past the box's bottom (kPastBottom) stops this far below its top, beyond any page.
constexpr long long kMaxDepth = 20000000;

// Which part of a long text is laid out: a line holds no more characters than the box's width takes at a
// twentieth of an em each, a line steps down at least half an em, and the lines that fit, plus one, are laid out.
// Sizes below 1 point count as 1 point here, and a text that fits its size shrinks no further than 4 points once
// it has been cut. Nobody reads more than this many characters in one box.
constexpr double kNarrowestCharacter = 0.05;
constexpr double kLowestLine = 0.5;
constexpr int kSmallestCountedSize = 10;
constexpr int kSmallestFittedSize = 40;
constexpr std::size_t kMostCharacters = std::size_t{1} << 18;

int tenths(double v) { return static_cast<int>(HeldCoordinate(v) * 10 + 0.5); }

// a * b / c without overflow of the product.
int scaled(long long a, long long b, long long c) { return c ? static_cast<int>(a * b / c) : 0; }

bool isWhitespace(char16_t c) { return c == '\n' || c == '\r' || c == '\t' || c == ' '; }

bool isCjkChar(char16_t c) {
  return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x2FDF) || (c >= 0x2FF0 && c <= 0x2FFF) ||
         (c >= 0x3040 && c <= 0x31FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FCF) ||
         (c >= 0xA000 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF);
}

bool cmapGivesCid(const XFontEntry& e, char16_t c) {
  if (!e.isCMapFont()) return false;
  const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c)};
  std::uint32_t code = 0;
  int used = 0;
  return e.cmap->getCID(bytes, code, used) != 0;
}

bool sameCollection(const XFontEntry& e, const std::optional<GString>& collection) {
  return e.collection && collection && *e.collection == *collection;
}

// How much of a text of input.size() UTF-16 units the box can show at size (tenths of a point, kSmallestCountedSize
// or more), never cutting a surrogate pair.
std::size_t shownLength(std::u16string_view input, int flags, int size, int boxWidth, int boxHeight) {
  const double perLine = std::max(boxWidth, 0) / (size * kNarrowestCharacter) + 2;
  const double depth = (flags & fieldtext::kPastBottom) ? static_cast<double>(kMaxDepth) : std::max(boxHeight, 0);
  const double lines = (flags & fieldtext::kSingleLine) ? 1 : depth / (size * kLowestLine) + 2;
  const double most = std::min(perLine * lines, static_cast<double>(kMostCharacters));
  if (static_cast<double>(input.size()) <= most) return input.size();
  auto end = static_cast<std::size_t>(most);
  if (end > 0 && input[end - 1] >= 0xD800 && input[end - 1] <= 0xDBFF) --end;
  return end;
}

// The sizes a layout starts from, in tenths of a point, and the part of the text that it lays out.
struct FieldTextCut {
  int requested = 0;      // the size asked for
  int counted = 0;        // the size the cut counts with
  std::size_t shown = 0;  // UTF-16 units laid out
  bool cut = false;       // whether some of the text was left out
};

// What the box can show of the text at size points: the lines that fit, plus one, whatever its length.
FieldTextCut cutToBox(std::u16string_view input, int flags, double size, int boxWidth, int boxHeight) {
  FieldTextCut c;
  c.requested = tenths(size);
  c.counted = std::max(kSmallestCountedSize,
                       (flags & fieldtext::kFitSize) ? std::min(c.requested, kSmallestFittedSize) : c.requested);
  c.shown = shownLength(input, flags, c.counted, boxWidth, boxHeight);
  c.cut = c.shown < input.size();
  return c;
}

}  // namespace

bool canBreakBetween(char16_t previous, char16_t next) {
  if (previous == ' ' || next == ' ') return true;
  if (std::u16string_view(u"\"'),.:;>]}").find(next) != std::u16string_view::npos) return false;
  if (std::u16string_view(u"(<[{").find(next) != std::u16string_view::npos) return true;
  if (std::u16string_view(u"\"'()<>[]{}").find(previous) != std::u16string_view::npos) return false;
  const bool rtlPrevious = isRightToLeftChar(previous), rtlNext = isRightToLeftChar(next);
  if (rtlPrevious && rtlNext) return false;
  if (rtlPrevious || rtlNext) return true;
  return previous >= 0x100 || next >= 0x100;
}

int XFontWriter::fallbackFont(char16_t c, int primary) {
  const int count = entryCount();
  // A CMap font takes only CJK characters unless Identity-H fonts are refused.
  auto qualifies = [&](int i) {
    const XFontEntry& e = *entry(i);
    if (i == primary || !admits(e) || !e.canEncode(c)) return false;
    return mode == kModeNoIdentity || !e.isCMapFont() || isCjkChar(c);
  };
  int remembered = kUnassigned;
  for (int i = 0; i < count && remembered < 0; ++i) {
    if (!qualifies(i)) continue;
    const XFontEntry& e = *entry(i);
    if (!defaultCollection || (!e.collection && !e.fontFile) || sameCollection(e, defaultCollection)) return i;
    remembered = i;
  }
  if (remembered < 0) return kUnassigned;
  // A font of another collection gives way to a later one of the default collection.
  for (int i = remembered + 1; i < count; ++i) {
    const XFontEntry& e = *entry(i);
    if (mode < kModeIdentityOnly && e.isIdentity()) continue;
    if (admits(e) && sameCollection(e, defaultCollection) && e.canEncode(c)) return i;
  }
  return remembered;
}

int XFontWriter::bestCMapFont(std::u16string_view text, const std::vector<int>& fonts) {
  const int count = entryCount();
  const long n = static_cast<long>(text.size());
  auto isCMapIndex = [&](int i) { return i >= 0 && entry(i)->isCMapFont(); };
  std::vector<long> scores(static_cast<std::size_t>(count), 0);
  for (std::size_t k = 0; k < text.size(); ++k) {
    const char16_t c = text[k];
    const int f = fonts[k];
    for (int i = 0; i < count; ++i) {
      const XFontEntry& e = *entry(i);
      if (!e.isCMapFont() || !admits(e)) continue;
      long& score = scores[static_cast<std::size_t>(i)];
      if (f == kUnassigned && cmapGivesCid(e, c)) {
        score += 1;
      } else if (isCMapIndex(f) && i == f && sameCollection(e, defaultCollection)) {
        score += 10 * n;
      } else if (isCMapIndex(f) && i != f && !sameCollection(*entry(f), defaultCollection) && cmapGivesCid(e, c) &&
                 e.canEncode(c)) {
        score += 1;
      }
    }
  }
  int best = -1;
  long top = 0;
  for (int i = 0; i < count; ++i) {
    if (scores[static_cast<std::size_t>(i)] > top) {
      top = scores[static_cast<std::size_t>(i)];
      best = i;
    }
  }
  return best;
}

void XFontWriter::gatherIntoCMapFont(std::u16string_view text, std::vector<int>& fonts, int best) {
  for (std::size_t k = 0; k < text.size(); ++k) {
    const char16_t c = text[k];
    int& f = fonts[k];
    if (f == kUnassigned) {
      if (cmapGivesCid(*entry(best), c)) {
        f = best;
        continue;
      }
      for (int i = 0; i < entryCount() && f == kUnassigned; ++i) {
        if (admits(*entry(i)) && cmapGivesCid(*entry(i), c)) f = i;
      }
      if (f == kUnassigned) f = best;
    } else if (f >= 0 && entry(f)->isCMapFont() && f != best && entry(best)->canEncode(c)) {
      f = best;
    }
  }
}

std::vector<int> XFontWriter::assignFonts(std::u16string_view text, int primary) {
  std::vector<int> fonts(text.size(), kUnassigned);
  for (std::size_t k = 0; k < text.size(); ++k) {
    const char16_t c = text[k];
    if (isWhitespace(c)) {
      fonts[k] = kWhitespace;
    } else if (primary >= 0 && entry(primary)->canEncode(c)) {
      fonts[k] = primary;
    } else {
      fonts[k] = fallbackFont(c, primary);
    }
  }
  auto isCMapIndex = [&](int i) { return i >= 0 && entry(i)->isCMapFont(); };
  const bool primaryUsed = primary >= 0 && std::find(fonts.begin(), fonts.end(), primary) != fonts.end();
  int best = primaryUsed ? primary : 0;
  // CJK text is gathered into one CID font, so that a line does not switch fonts at every character.
  if (std::any_of(fonts.begin(), fonts.end(), isCMapIndex)) {
    if (!(primaryUsed && isCMapIndex(primary))) {
      if (const int scored = bestCMapFont(text, fonts); scored >= 0) best = scored;
    }
    gatherIntoCMapFont(text, fonts, best);
  }
  // Whitespace and characters no font can draw go with their neighbours.
  int last = best;
  for (int f : fonts) {
    if (f >= 0) last = f;
  }
  int previous = last;
  for (int& f : fonts) {
    if (f < 0) f = previous;
    previous = f;
  }
  return fonts;
}

namespace {

// One text laid out in one box, in integer tenths of a point: its characters' fonts, codes and widths, the box,
// and the line drawing of the final pass.
struct FieldTextLayout {
  XFontWriter& writer;
  XBuffer* output;  // null: measure only
  const std::u16string& text;
  int flags;
  bool rightToLeft;
  const std::vector<int>& fonts;
  const std::vector<std::uint32_t>& codes;
  const std::vector<int>& widths;  // thousandths of the size
  int ascent, descent;
  double x0, x1;  // the box's sides in points, for comb cells
  int boxX, top, boxWidth, boxHeight;

  std::vector<int> tenthWidths = std::vector<int>(text.size());
  std::vector<double> advances = std::vector<double>(text.size());
  int currentFont = -1;  // the font the output last switched to
  int verticalOffset = 0;
  int smallestSize = 0;  // a fitted size below this is raised to it (a cut text)

  struct Measures {
    int width = 0, height = 0, size = 0;
  };

  int n() const { return static_cast<int>(text.size()); }
  // A size fitted down from s, raised to the smallest size of a cut text.
  int raised(int fitted, int s) const {
    return smallestSize > 0 ? std::max(fitted, std::min(s, smallestSize)) : fitted;
  }
  int units() const { return ascent - descent; }
  int lineHeight(int size) const { return scaled(size, units(), 1000); }

  // The widths at size into tenthWidths; their sum, held where it stays far past any box.
  int measure(int size) {
    long long sum = 0;
    for (std::size_t i = 0; i < text.size(); ++i) sum += tenthWidths[i] = scaled(widths[i], size, 1000);
    return static_cast<int>(std::min(sum, kMaxDepth * 10));
  }

  // The size a single line is shrunk to so that it fits the box (bit 26; bit 27 fits the width only).
  int fittedSingleLineSize(int s, int w, int h) const {
    if (flags & fieldtext::kFitWidthOnly) {
      return w > boxWidth && w > 0 ? static_cast<int>(static_cast<double>(s) * boxWidth / w) : s;
    }
    if (w <= boxWidth) return h > boxHeight && h > 0 ? scaled(s, boxHeight, h) : s;
    if (w <= 0) return s;
    const double heightRatio = h > 0 ? static_cast<double>(boxHeight) / h : 1.0;
    return static_cast<int>(s * std::min(static_cast<double>(boxWidth) / w, heightRatio));
  }

  Measures singleLine(int s, int combCells) {
    int w = measure(s);
    int h = lineHeight(s);
    if (flags & fieldtext::kFitSize) {
      if (const int fitted = raised(fittedSingleLineSize(s, w, h), s); fitted != s) {
        s = fitted;
        w = measure(s);
        h = lineHeight(s);
      }
    }
    const int offset = (flags & fieldtext::kRight)    ? boxWidth - w
                       : (flags & fieldtext::kCentre) ? (boxWidth - w) / 2
                                                      : 0;
    int distance = scaled(h, ascent, units());
    if (flags & fieldtext::kBottom) {
      distance = boxHeight + scaled(h, descent, units());
    } else if (flags & fieldtext::kMiddle) {
      distance = scaled(h, ascent, units()) + (boxHeight - h) / 2;
    }
    const double baseline = (top - distance) / 10.0;
    if (output && combCells < 1) {
      // Each advance is a difference of running sums, so the rounding of tenths does not add up along the line.
      int sum = 0;
      for (std::size_t i = 0; i < text.size(); ++i) {
        advances[i] = ((sum + tenthWidths[i]) - sum) / 10.0;
        sum += tenthWidths[i];
      }
      writer.drawLine(*output, text, codes, advances, fonts, currentFont, 0, n() - 1, rightToLeft,
                      (boxX + offset) / 10.0, baseline, s / 10.0);
    } else if (output) {
      drawComb(combCells, s, baseline);
    }
    return {w, h, s};
  }

  // Each character alone, centred in its cell; a short text starts where its alignment puts it.
  void drawComb(int combCells, int s, double baseline) {
    const double cell = (x1 - x0) / combCells;
    int startCell = 0;
    if (n() < combCells) {
      startCell = (flags & fieldtext::kRight)    ? combCells - n()
                  : (flags & fieldtext::kCentre) ? (combCells - n()) / 2
                                                 : 0;
    }
    int previousFont = -1;
    for (int i = 0; i < n(); ++i) {
      const auto at = static_cast<std::size_t>(i);
      XFontEntry* e = writer.entry(fonts[at]);
      if (!e) continue;
      const double w = tenthWidths[at] / 10.0;
      if (fonts[at] != previousFont) {
        previousFont = fonts[at];
        output->putName(e->tag ? e->tag->view() : std::string_view("F"));
        output->printf(" {0:.2f} Tf\n", s / 10.0);
      }
      writer.drawRun(*e, *output, std::span(codes).subspan(at, 1), std::span<const double>(&w, 1),
                     x0 + cell * (startCell + i) + 0.5 * (cell - w), baseline);
    }
  }

  // Draws characters first to last as one line whose top is used below the box's top (final pass only).
  void drawWrappedLine(int first, int last, bool wrapped, int size, int used, int& textWidth) {
    while (last >= first && text[static_cast<std::size_t>(last)] == ' ') --last;
    int lineWidth = 0;
    for (int i = first; i <= last; ++i) lineWidth += tenthWidths[static_cast<std::size_t>(i)];
    textWidth = std::max(textWidth, lineWidth);
    if (!output || last < first) return;
    std::vector<int> lineTenths(tenthWidths.begin() + first, tenthWidths.begin() + last + 1);
    int offset = 0;
    if (flags & fieldtext::kRight) {
      offset = boxWidth - lineWidth;
    } else if (flags & fieldtext::kCentre) {
      offset = (boxWidth - lineWidth) / 2;
    } else if ((flags & fieldtext::kJustify) && wrapped) {
      // The free width goes out a tenth at a time to the line's spaces in turn: each gets its even share, and
      // the first ones the tenths left over.
      std::vector<int> spaces;
      for (int i = first; i <= last; ++i) {
        if (text[static_cast<std::size_t>(i)] == ' ') spaces.push_back(i - first);
      }
      const int free = boxWidth - lineWidth, count = static_cast<int>(spaces.size());
      for (int k = 0; free > 0 && k < count; ++k) {
        lineTenths[static_cast<std::size_t>(spaces[static_cast<std::size_t>(k)])] += free / count + (k < free % count);
      }
    }
    for (int i = first; i <= last; ++i) {
      advances[static_cast<std::size_t>(i)] = lineTenths[static_cast<std::size_t>(i - first)] / 10.0;
    }
    const int baseline = top - used - scaled(size, ascent, 1000) - verticalOffset;
    writer.drawLine(*output, text, codes, advances, fonts, currentFont, first, last, rightToLeft,
                    (boxX + offset) / 10.0, baseline / 10.0, size / 10.0);
  }

  // Where a line that no longer fits breaks before character i: the last break opportunity after its start (any
  // character with bit 25), else i itself.
  int breakPosition(int lineStart, int i) const {
    if (flags & fieldtext::kBreakAnywhere) return i;
    for (int p = i; p > lineStart; --p) {
      if (canBreakBetween(text[static_cast<std::size_t>(p - 1)], text[static_cast<std::size_t>(p)])) return p;
    }
    return i;
  }

  // One pass of several lines at size; draws only when final. The text's height; its widest line in textWidth.
  int pass(int size, bool final, int& textWidth) {
    measure(size);
    const int h = lineHeight(size);
    const int advance = scaled(h, std::clamp(writer.lineSpacing, 0, kMaxMetric), 100);
    int used = 0;
    textWidth = 0;
    const auto full = [&] {
      return used > kMaxDepth || (final && !(flags & fieldtext::kPastBottom) && used > boxHeight);
    };
    const auto line = [&](int first, int last, bool wrapped) {
      drawWrappedLine(first, last, wrapped, size, used, textWidth);
    };
    // A pass that only measures draws nothing.
    XBuffer* const drawing = output;
    if (!final) output = nullptr;
    bool open = false, paragraphStart = true;
    int lineStart = 0, lineWidth = 0;
    for (int i = 0; i < n() && !full();) {
      const char16_t c = text[static_cast<std::size_t>(i)];
      const int w = tenthWidths[static_cast<std::size_t>(i)];
      if (c == '\r' || c == '\n') {
        // A lone CR ends the line as LF does; CR LF is one break.
        if (open) line(lineStart, i - 1, false);
        open = false;
        used += advance;
        paragraphStart = true;
        i += (c == '\r' && i + 1 < n() && text[static_cast<std::size_t>(i + 1)] == '\n') ? 2 : 1;
      } else if (!open) {
        // Spaces between wrapped lines are dropped; those that begin the text or a paragraph are kept.
        if (c != ' ' || paragraphStart) {
          open = true;
          paragraphStart = false;
          lineStart = i;
          lineWidth = w;
        }
        ++i;
      } else if (lineWidth + w <= boxWidth) {
        lineWidth += w;
        ++i;
      } else {
        const int breakAt = breakPosition(lineStart, i);
        line(lineStart, breakAt - 1, true);
        used += advance;
        open = text[static_cast<std::size_t>(breakAt)] != ' ';
        lineStart = breakAt;
        lineWidth = open ? tenthWidths[static_cast<std::size_t>(breakAt)] : 0;
        i = breakAt + 1;
      }
    }
    if (open && !full()) line(lineStart, n() - 1, false);
    output = drawing;
    return h + used;
  }

  // The size found by halving intervals, starting between s and 4 points, at which the text's height meets the
  // box's; the vertical offset that centres or bottoms the text when it stays short.
  int fittedSize(int s) {
    int lower = std::min(s, 40), upper = std::max(s, 40);
    for (;;) {
      int textWidth = 0;
      const int textHeight = pass(s, false, textWidth);
      const int before = s;
      bool final = lower == upper || textHeight == boxHeight;
      if (!final) {
        if (textHeight < boxHeight) {
          lower = s;
          s = (s + upper) / 2;
        } else {
          upper = s;
          s = (s + lower) / 2;
          if (s == before && s >= 3) {
            lower = s / 2;
            s = (s + s / 2) / 2;
          }
        }
        final = s == before;
      }
      if (final) {
        if (textHeight < boxHeight) {
          if (flags & fieldtext::kMiddle) verticalOffset += (boxHeight - textHeight) / 2;
          if (flags & fieldtext::kBottom) verticalOffset += boxHeight - textHeight;
        }
        return s;
      }
    }
  }

  Measures severalLines(int s) {
    if (flags & fieldtext::kFitSize) {
      const int fitted = fittedSize(s);
      if (raised(fitted, s) != fitted) verticalOffset = 0;
      s = raised(fitted, s);
    }
    Measures m;
    m.height = pass(s, true, m.width);
    m.size = s;
    return m;
  }
};

}  // namespace

int XFontWriter::drawFieldText(Object* resources, XBuffer* output, std::u16string_view input, int flags,
                               double* widthOut, double* heightOut, double* sizeOut, int combCells, double x0,
                               double y0, double x1, double y1) {
  initDefaultFonts();
  if (widthOut) *widthOut = 0;
  if (heightOut) *heightOut = 0;
  if (sizeOut) *sizeOut = fontSize;
  if (const std::size_t zero = input.find(u'\0'); zero != std::u16string_view::npos) input = input.substr(0, zero);
  if (input.empty() || entries_.empty()) return 0;
  // The box's sides come from documents: held once here, for the clip and the layout alike.
  x0 = HeldCoordinate(x0), y0 = HeldCoordinate(y0), x1 = HeldCoordinate(x1), y1 = HeldCoordinate(y1);
  const double size = HeldSize(fontSize);
  const FieldTextCut cut = cutToBox(input, flags, size, tenths(x1) - tenths(x0), std::abs(tenths(y0) - tenths(y1)));
  std::u16string text(input.substr(0, cut.shown));
  const bool rightToLeft = std::any_of(text.begin(), text.end(), isRightToLeftChar);
  if (rightToLeft) flags = (flags & ~kCentre) | kRight;
  std::replace(text.begin(), text.end(), u'\t', u' ');

  const XFontEntry* currentEntry = entry(current);
  const int primary = currentEntry && admits(*currentEntry) ? current : -1;
  const std::vector<int> fonts = assignFonts(text, primary);
  std::vector<int> used;
  for (int f : fonts) {
    if (f >= 0 && std::find(used.begin(), used.end(), f) == used.end()) used.push_back(f);
  }
  const auto [ascent, descent] = registerFonts(resources, used);
  std::vector<std::uint32_t> codes;
  std::vector<int> widths;
  encodeText(text, fonts, rightToLeft, codes, widths);
  if (resources) finishFonts(used);
  const XFontEntry* scaleEntry = entry(primary >= 0 ? primary : 0);
  const int scale = scaleEntry ? scaleEntry->getHorizontalScale(size, targetCharWidth) : 100;
  if (scale != 100) {
    for (int& w : widths) w = w * scale / 100;
  }

  if (output) {
    output->putString("q\n");
    if (!(flags & kNoClip)) {
      output->printf("{0:.3f} {1:.3f} {2:.3f} {3:.3f} re\n", x0, y0, x1 - x0, y1 - y0);
      output->putString("W n\n");
    }
    output->putString("BT\n");
    output->printf("{0:d} Tz\n", scale);
  }
  const int boxX = tenths(x0), top = tenths(y1);
  FieldTextLayout layout{*this,
                         output,
                         text,
                         flags,
                         rightToLeft,
                         fonts,
                         codes,
                         widths,
                         ascent,
                         descent,
                         x0,
                         x1,
                         boxX,
                         top,
                         tenths(x1) - boxX,
                         std::abs(tenths(y0) - top)};
  if (cut.cut) layout.smallestSize = std::min(cut.requested, cut.counted);
  const FieldTextLayout::Measures m =
      (flags & kSingleLine) ? layout.singleLine(cut.requested, combCells) : layout.severalLines(cut.requested);
  if (widthOut) *widthOut = m.width / 10.0;
  if (heightOut) *heightOut = m.height / 10.0;
  if (sizeOut) *sizeOut = m.size / 10.0;
  if (output) output->putString("ET\nQ\n");
  return 1;
}

std::pair<int, int> XFontWriter::registerFonts(Object* resources, const std::vector<int>& used) {
  int ascent = 0, descent = 0;
  for (int f : used) {
    XFontEntry& e = *entry(f);
    if (resources && resources->isDict()) {
      const Object object = e.getFontObject(context_, e.tag);
      if (!object.isNone() && e.tag) resources->dictAdd(e.tag->view(), object.copy());
    }
    ascent = std::max(ascent, std::clamp(e.getAscent(), -kMaxMetric, kMaxMetric));
    descent = std::min(descent, std::clamp(e.getDescent(), -kMaxMetric, kMaxMetric));
  }
  // Fonts that give no metrics stand the text on its baseline at full height.
  if (ascent - descent == 0) return {1000, 0};
  return {ascent, descent};
}

void XFontWriter::encodeText(std::u16string_view text, const std::vector<int>& fonts, bool rightToLeft,
                             std::vector<std::uint32_t>& codes, std::vector<int>& widths) {
  codes.assign(text.size(), 0);
  widths.assign(text.size(), 0);
  for (std::size_t i = 0; i < text.size(); ++i) {
    XFontEntry* e = entry(fonts[i]);
    if (!e) continue;
    const char16_t c = text[i];
    if (!isWhitespace(c)) codes[i] = e->encodeChar(c);
    // A reversed bracket is drawn with its partner's glyph, which must be in the font's codes too.
    if (rightToLeft && (c == '(' || c == ')')) e->encodeChar(c == '(' ? ')' : '(');
    widths[i] = std::clamp(e->getCharWidth(c == '\n' || c == '\r' ? ' ' : c), -kMaxMetric, kMaxMetric);
  }
}

void XFontWriter::finishFonts(const std::vector<int>& used) {
  for (int f : used) {
    XFontEntry& e = *entry(f);
    if (!e.collection && !e.fontFile) continue;
    if (deferFinish) {
      e.dirty = true;
    } else {
      e.finish(context_);
    }
  }
}
