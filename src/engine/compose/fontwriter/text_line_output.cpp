// Writing one laid-out line of text: visual order for right-to-left scripts, font switches and the text operators.
#include <algorithm>

#include "engine/compose/fontwriter/font_writer.h"
#include "engine/compose/fontwriter/text_direction.h"
#include "engine/core/edit/xbuffer.h"

namespace {

// Classes that decide the visual order of a line. directionOf gives each character one by its code
// alone, resolveNeutrals settles neutrals from their neighbours, and visualOrder then only asks
// whether a class is kRightToLeft: a neutral still left over moves with the left-to-right text.
enum Direction { kNeutral = 0, kLeftToRight = 1, kRightToLeft = 2 };

Direction directionOf(char16_t c) {
  // The dashes and the division sign count as right-to-left outright and never reach
  // resolveNeutrals. A line that holds one is therefore reordered even without Hebrew or Arabic
  // letters, if the caller asks for right-to-left.
  if (isRightToLeftChar(c) || (c >= 0x2013 && c <= 0x2015) || c == 0x00F7) return kRightToLeft;
  // The last condition takes in everything from 0x0100 up that the line above did not claim, CJK
  // included. Neutral are thus only the space, ASCII punctuation and the other signs below 0x00C0.
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0x00C0 && c <= 0x00FF) ||
      c >= 0x0100) {
    return kLeftToRight;
  }
  return kNeutral;
}

bool isCurrencySign(char16_t c) { return c == '$' || (c >= 0x00A2 && c <= 0x00A5) || (c >= 0x20A0 && c <= 0x20AC); }

// Resolves the neutral characters of a line that holds right-to-left text.
void resolveNeutrals(std::u16string_view line, std::vector<Direction>& classes) {
  // Works in place and from left to right, so a character sees its left neighbour already settled
  // but its right neighbour perhaps still neutral.
  const std::size_t n = classes.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (classes[i] != kNeutral) continue;
    const char16_t c = line[i];
    if (std::u16string_view(u".,!?:;()+-").find(c) != std::u16string_view::npos) {
      // Punctuation stays left-to-right only between two left-to-right characters: the point in
      // 3.5 keeps the number whole, while the one ending "3." goes right-to-left.
      const bool before = i > 0 && classes[i - 1] == kLeftToRight;
      const bool after = i + 1 < n && classes[i + 1] == kLeftToRight;
      classes[i] = before && after ? kLeftToRight : kRightToLeft;
    } else if (isCurrencySign(c)) {
      // A sign after a digit or another sign stays with the number, as in 5$; one before the
      // number, as in $5, goes right-to-left.
      const bool afterNumber = i > 0 && ((line[i - 1] >= '0' && line[i - 1] <= '9') || isCurrencySign(line[i - 1]));
      classes[i] = afterNumber ? kLeftToRight : kRightToLeft;
    }
  }
  // What is still neutral, such as spaces, takes the right-to-left class from either neighbour,
  // and passes may repeat to carry it along a row. Each pass but the last settles at least one
  // character and none turns back, so the loop ends. A space between two Latin words stays
  // neutral.
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t i = 0; i < n; ++i) {
      if (classes[i] != kNeutral) continue;
      if ((i > 0 && classes[i - 1] == kRightToLeft) || (i + 1 < n && classes[i + 1] == kRightToLeft)) {
        classes[i] = kRightToLeft;
        changed = true;
      }
    }
  }
  // Neutrals left at the line's end follow left-to-right text. Made right-to-left, they form a
  // stretch of their own, which visualOrder puts first, at the left edge.
  for (std::size_t i = n; i > 0 && classes[i - 1] == kNeutral; --i) classes[i - 1] = kRightToLeft;
}

}  // namespace

std::string hexCode(std::uint32_t code, int digits, bool upper) {
  const char* symbols = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string text(static_cast<std::size_t>(digits), '0');
  // Fills from the last digit backwards; higher digits that do not fit are dropped: 0x1AB gives
  // 01AB with four digits and AB with two.
  for (int i = digits - 1; i >= 0; --i, code >>= 4) text[static_cast<std::size_t>(i)] = symbols[code & 0xF];
  return text;
}

bool isRightToLeftChar(char16_t c) {
  return (c >= 0x0590 && c <= 0x05FF) || (c >= 0xFB1D && c <= 0xFB4F) || (c >= 0x0600 && c <= 0x06FF) ||
         (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) || (c >= 0xFB50 && c <= 0xFDFF) ||
         (c >= 0xFE70 && c <= 0xFEFF);
}

void XFontWriter::visualOrder(std::u16string_view text, const std::vector<std::uint32_t>& codes,
                              const std::vector<int>& fonts, int first, std::vector<std::size_t>& order,
                              std::vector<std::uint32_t>& lineCodes) {
  // order must come in as the line's text indexes in reading order, and lineCodes with the
  // matching codes; both stay untouched when the line has nothing right-to-left.
  const std::size_t count = order.size();
  const std::u16string_view line = text.substr(static_cast<std::size_t>(first), count);
  std::vector<Direction> classes(count);
  for (std::size_t i = 0; i < count; ++i) classes[i] = directionOf(line[i]);
  if (std::find(classes.begin(), classes.end(), kRightToLeft) == classes.end()) return;
  resolveNeutrals(line, classes);
  // From the line's end: right-to-left stretches reversed, the others kept in their order.
  std::vector<std::size_t> visual;
  std::vector<std::uint32_t> visualCodes;
  // Two Hebrew letters, a space and "12" at indexes 0 to 4 have classes R R R L L. The stretch 3,
  // 4 is taken first and kept, then 2, 1, 0 reversed, so the visual order is 3, 4, 2, 1, 0.
  for (std::size_t end = count; end > 0;) {
    std::size_t start = end - 1;
    const bool reversed = classes[start] == kRightToLeft;
    while (start > 0 && (classes[start - 1] == kRightToLeft) == reversed) --start;
    for (std::size_t k = 0; k < end - start; ++k) {
      const std::size_t at = order[reversed ? end - 1 - k : start + k];
      std::uint32_t code = codes[at];
      // A reversed bracket keeps its visual shape by taking the other one's glyph.
      const char16_t c = text[at];
      XFontEntry* font = entry(fonts[at]);
      // Only round brackets are exchanged. The code comes from the font of that character, so the
      // run's font does not change.
      if (reversed && font && (c == '(' || c == ')')) code = font->encodeChar(c == '(' ? ')' : '(');
      visual.push_back(at);
      visualCodes.push_back(code);
    }
    end = start;
  }
  // Both are replaced together: position k of one has to describe the same glyph as position k of
  // the other.
  order = std::move(visual);
  lineCodes = std::move(visualCodes);
}

void XFontWriter::drawLine(XBuffer& out, std::u16string_view text, const std::vector<std::uint32_t>& codes,
                           const std::vector<double>& advances, const std::vector<int>& fonts, int& currentFont,
                           int first, int last, bool rightToLeft, double x, double y, double size) {
  // first and last are text indexes and both belong to the line; last before first means an empty
  // line.
  if (first > last) return;
  const auto count = static_cast<std::size_t>(last - first + 1);
  std::vector<std::size_t> order(count);
  for (std::size_t i = 0; i < count; ++i) order[i] = static_cast<std::size_t>(first) + i;
  std::vector<std::uint32_t> lineCodes(count);
  for (std::size_t i = 0; i < count; ++i) lineCodes[i] = codes[order[i]];
  if (rightToLeft) visualOrder(text, codes, fonts, first, order, lineCodes);
  std::vector<double> lineAdvances(count);
  // Looked up through order only after the reordering, so that each width follows its glyph to its
  // new place.
  for (std::size_t i = 0; i < count; ++i) lineAdvances[i] = advances[order[i]];
  double runX = x;
  // One round per stretch of equal font index in visual order. A stretch without a font entry is
  // not drawn, but its width still moves runX, which leaves a gap of the right size.
  for (std::size_t start = 0; start < count;) {
    const int font = fonts[order[start]];
    std::size_t end = start;
    double width = 0;
    while (end < count && fonts[order[end]] == font) width += lineAdvances[end++];
    XFontEntry* fontEntry = entry(font);
    if (fontEntry) {
      // currentFont carries over between calls, so Tf is written only on a change of font. The
      // size is not compared: a caller that changes it has to reset currentFont.
      if (font != currentFont) {
        currentFont = font;
        out.putName(fontEntry->tag ? fontEntry->tag->view() : std::string_view("F"));
        out.printf(" {0:.2f} Tf\n", size);
      }
      double startX = runX;
      // A run starting with a zero-width mark belongs over the character before it.
      if (lineAdvances[start] == 0) {
        for (std::size_t k = start; k > 0; --k) {
          if (lineAdvances[k - 1] != 0) {
            startX -= lineAdvances[k - 1];
            break;
          }
        }
      }
      drawRun(*fontEntry, out, std::span(lineCodes).subspan(start, end - start),
              std::span(lineAdvances).subspan(start, end - start), startX, y);
    }
    runX += width;
    start = end;
  }
}

void XFontWriter::drawRun(const XFontEntry& entry, XBuffer& out, std::span<const std::uint32_t> codes,
                          std::span<const double> advances, double x, double y) {
  if (codes.empty()) return;
  const bool wide = entry.isComposite();
  // Composite fonts take two-byte codes, the others one byte.
  auto putCode = [&](std::uint32_t code) { out.putString(hexCode(code, wide ? 4 : 2, true)); };
  // Tm sets an absolute position, so a run does not depend on where the one before it ended.
  out.printf("1.0 0.0 0.0 1.0 {0:.4f} {1:.4f} Tm\n", x, y);
  if (renderMode > 0) out.printf("{0:.2f} w {1:d} Tr\n", strokeWidth, renderMode);
  // With a zero advance in the run, every glyph gets its own string and move, so that the advances
  // given here place it and not the widths stored in the font.
  const bool anyZeroWidth = std::find(advances.begin(), advances.end(), 0.0) != advances.end();
  double p = x, shown = x;
  for (std::size_t i = 0; i < codes.size();) {
    // Code 0 is not shown but keeps its space; it also ends the string before it, and the next
    // glyph is reached by a Td.
    if (codes[i] == 0) {
      p += advances[i++];
      continue;
    }
    if (i > 0) {
      // Td counts from the start of the current text line, not from the end of the last string, so
      // shown keeps the last start. From x = 100 with advances 5, 0, 7 the glyphs are placed by Tm
      // at 100, by Td 5 at 105 and by Td 0 at 105 again.
      out.printf("{0:.2f} {1:.2f} Td ", p - shown, 0.0);
      shown = p;
    }
    out.putChar('<');
    if (!anyZeroWidth) {
      while (i < codes.size() && codes[i] != 0) {
        putCode(codes[i]);
        p += advances[i++];
      }
    } else {
      putCode(codes[i]);
      p += advances[i++];
    }
    out.putString(">Tj\n");
  }
}
