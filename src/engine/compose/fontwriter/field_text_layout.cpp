// Laying text out in a box for field appearances, free text and stamped lines: the font of each character, fitting
// the size, line breaking, alignment and comb cells. Arithmetic is in integer tenths of a point, as the fields'
// appearances have always been computed, so the same text lands on the same positions.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/compose/fontwriter/font_writer.h"
#include "engine/compose/fontwriter/text_direction.h"
#include "engine/core/edit/xbuffer.h"
#include "engine/graphics/font/cmap/cmap.h"

using namespace fieldtext;

namespace {

constexpr int kWhitespace = -2;
constexpr int kUnassigned = -1;

int tenths(double v) { return static_cast<int>(v * 10 + 0.5); }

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

std::vector<int> XFontWriter::assignFonts(std::u16string_view text, int primary) {
  const int count = entryCount();
  const int n = static_cast<int>(text.size());
  std::vector<int> fonts(text.size(), kUnassigned);
  auto qualifies = [&](int i, char16_t c) {
    const XFontEntry& e = *entry(i);
    if (i == primary || !admits(e) || !e.canEncode(c)) return false;
    return mode == kModeNoIdentity || !e.isCMapFont() || isCjkChar(c);
  };
  for (int k = 0; k < n; ++k) {
    const char16_t c = text[static_cast<std::size_t>(k)];
    if (isWhitespace(c)) {
      fonts[static_cast<std::size_t>(k)] = kWhitespace;
      continue;
    }
    if (primary >= 0 && entry(primary)->canEncode(c)) {
      fonts[static_cast<std::size_t>(k)] = primary;
      continue;
    }
    int chosen = kUnassigned, remembered = kUnassigned;
    for (int i = 0; i < count && chosen < 0 && remembered < 0; ++i) {
      if (!qualifies(i, c)) continue;
      const XFontEntry& e = *entry(i);
      if (!defaultCollection || (!e.collection && !e.fontFile) || sameCollection(e, defaultCollection)) {
        chosen = i;
      } else {
        remembered = i;
      }
    }
    if (chosen < 0 && remembered >= 0) {
      for (int i = remembered + 1; i < count && chosen < 0; ++i) {
        const XFontEntry& e = *entry(i);
        if (mode < kModeIdentityOnly && e.isIdentity()) continue;
        if (!admits(e) || !sameCollection(e, defaultCollection) || !e.canEncode(c)) continue;
        chosen = i;
      }
      if (chosen < 0) chosen = remembered;
    }
    fonts[static_cast<std::size_t>(k)] = chosen;
  }
  auto isCMapIndex = [&](int i) { return i >= 0 && entry(i)->isCMapFont(); };
  const bool primaryUsed = primary >= 0 && std::find(fonts.begin(), fonts.end(), primary) != fonts.end();
  int best = primaryUsed ? primary : 0;
  if (std::any_of(fonts.begin(), fonts.end(), isCMapIndex)) {
    if (!(primaryUsed && isCMapIndex(primary))) {
      std::vector<long> scores(static_cast<std::size_t>(count), 0);
      for (int k = 0; k < n; ++k) {
        const char16_t c = text[static_cast<std::size_t>(k)];
        const int f = fonts[static_cast<std::size_t>(k)];
        for (int i = 0; i < count; ++i) {
          const XFontEntry& e = *entry(i);
          if (!e.isCMapFont() || !admits(e)) continue;
          if (f == kUnassigned && cmapGivesCid(e, c)) {
            scores[static_cast<std::size_t>(i)] += 1;
          } else if (isCMapIndex(f) && i == f && sameCollection(e, defaultCollection)) {
            scores[static_cast<std::size_t>(i)] += 10L * n;
          } else if (isCMapIndex(f) && i != f && !sameCollection(*entry(f), defaultCollection) && cmapGivesCid(e, c) &&
                     e.canEncode(c)) {
            scores[static_cast<std::size_t>(i)] += 1;
          }
        }
      }
      long top = 0;
      for (int i = 0; i < count; ++i) {
        if (scores[static_cast<std::size_t>(i)] > top) {
          top = scores[static_cast<std::size_t>(i)];
          best = i;
        }
      }
    }
    for (int k = 0; k < n; ++k) {
      const char16_t c = text[static_cast<std::size_t>(k)];
      int& f = fonts[static_cast<std::size_t>(k)];
      if (f == kUnassigned) {
        if (cmapGivesCid(*entry(best), c)) {
          f = best;
        } else {
          for (int i = 0; i < count && f == kUnassigned; ++i) {
            if (admits(*entry(i)) && cmapGivesCid(*entry(i), c)) f = i;
          }
          if (f == kUnassigned) f = best;
        }
      } else if (isCMapIndex(f) && f != best && entry(best)->canEncode(c)) {
        f = best;
      }
    }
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

int XFontWriter::drawFieldText(Object* resources, XBuffer* output, std::u16string_view input, int flags,
                               double* widthOut, double* heightOut, double* sizeOut, int combCells, double x0,
                               double y0, double x1, double y1) {
  initDefaultFonts();
  if (widthOut) *widthOut = 0;
  if (heightOut) *heightOut = 0;
  if (sizeOut) *sizeOut = fontSize;
  if (const std::size_t zero = input.find(u'\0'); zero != std::u16string_view::npos) input = input.substr(0, zero);
  if (input.empty() || entries_.empty()) return 0;
  std::u16string text(input);
  const bool rightToLeft = std::any_of(text.begin(), text.end(), isRightToLeftChar);
  if (rightToLeft) flags = (flags & ~kCentre) | kRight;
  std::replace(text.begin(), text.end(), u'\t', u' ');
  const int n = static_cast<int>(text.size());
  const auto at = [](int i) { return static_cast<std::size_t>(i); };

  const XFontEntry* currentEntry = entry(current);
  const int primary = currentEntry && admits(*currentEntry) ? current : -1;
  const std::vector<int> fonts = assignFonts(text, primary);

  std::vector<int> used;
  for (int f : fonts) {
    if (f >= 0 && std::find(used.begin(), used.end(), f) == used.end()) used.push_back(f);
  }
  int ascent = 0, descent = 0;
  for (int f : used) {
    XFontEntry& e = *entry(f);
    if (resources && resources->isDict()) {
      const Object object = e.getFontObject(context_, e.tag);
      if (!object.isNone() && e.tag) resources->dictAdd(e.tag->view(), object.copy());
    }
    ascent = std::max(ascent, e.getAscent());
    descent = std::min(descent, e.getDescent());
  }
  // Fonts that give no metrics stand the text on its baseline at full height.
  if (ascent - descent == 0) {
    ascent = 1000;
    descent = 0;
  }
  const int units = ascent - descent;

  std::vector<std::uint32_t> codes(at(n), 0);
  std::vector<int> widths(at(n), 0);
  for (int i = 0; i < n; ++i) {
    XFontEntry* e = entry(fonts[at(i)]);
    if (!e) continue;
    const char16_t c = text[at(i)];
    if (!isWhitespace(c)) codes[at(i)] = e->encodeChar(c);
    if (rightToLeft && (c == '(' || c == ')')) e->encodeChar(c == '(' ? ')' : '(');
    widths[at(i)] = e->getCharWidth(c == '\n' || c == '\r' ? ' ' : c);
  }
  if (resources) {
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
  const XFontEntry* scaleEntry = entry(primary >= 0 ? primary : 0);
  const int scale = scaleEntry ? scaleEntry->getHorizontalScale(fontSize, targetCharWidth) : 100;
  if (scale != 100) {
    for (int& w : widths) w = w * scale / 100;
  }

  const int boxX = tenths(x0);
  const int top = tenths(y1);
  const int boxWidth = tenths(x1) - boxX;
  const int boxHeight = std::abs(tenths(y0) - top);
  int s = tenths(fontSize);
  if (output) {
    output->putString("q\n");
    if (!(flags & kNoClip)) {
      output->printf("{0:.3f} {1:.3f} {2:.3f} {3:.3f} re\n", x0, y0, x1 - x0, y1 - y0);
      output->putString("W n\n");
    }
    output->putString("BT\n");
    output->printf("{0:d} Tz\n", scale);
  }
  int currentFont = -1;
  std::vector<int> wt(at(n));
  auto measure = [&](int size) {
    for (int i = 0; i < n; ++i) wt[at(i)] = widths[at(i)] * size / 1000;
  };
  std::vector<double> advances(at(n));

  if (flags & kSingleLine) {
    measure(s);
    int w = 0;
    for (int v : wt) w += v;
    int h = s * units / 1000;
    if (flags & kFitSize) {
      const int before = s;
      if (flags & kFitWidthOnly) {
        if (w > boxWidth && w > 0) s = static_cast<int>(static_cast<double>(s) * boxWidth / w);
      } else if (w <= boxWidth) {
        if (h > boxHeight && h > 0) s = s * boxHeight / h;
      } else if (w > 0) {
        const double heightRatio = h > 0 ? static_cast<double>(boxHeight) / h : 1.0;
        s = static_cast<int>(s * std::min(static_cast<double>(boxWidth) / w, heightRatio));
      }
      if (s != before) {
        measure(s);
        w = 0;
        for (int v : wt) w += v;
        h = s * units / 1000;
      }
    }
    const int offset = (flags & kRight) ? boxWidth - w : (flags & kCentre) ? (boxWidth - w) / 2 : 0;
    int distance = h * ascent / units;
    if (flags & kBottom) {
      distance = boxHeight + h * descent / units;
    } else if (flags & kMiddle) {
      distance = h * ascent / units + (boxHeight - h) / 2;
    }
    const double baseline = (top - distance) / 10.0;
    if (output && combCells < 1) {
      int sum = 0;
      for (int i = 0; i < n; ++i) {
        advances[at(i)] = ((sum + wt[at(i)]) - sum) / 10.0;
        sum += wt[at(i)];
      }
      drawLine(*output, text, codes, advances, fonts, currentFont, 0, n - 1, rightToLeft, (boxX + offset) / 10.0,
               baseline, s / 10.0);
    } else if (output) {
      const double cell = (x1 - x0) / combCells;
      int startCell = 0;
      if (n < combCells) startCell = (flags & kRight) ? combCells - n : (flags & kCentre) ? (combCells - n) / 2 : 0;
      int previousFont = -1;
      for (int i = 0; i < n; ++i) {
        XFontEntry* e = entry(fonts[at(i)]);
        if (!e) continue;
        const double w = wt[at(i)] / 10.0;
        if (fonts[at(i)] != previousFont) {
          previousFont = fonts[at(i)];
          output->putName(e->tag ? e->tag->view() : std::string_view("F"));
          output->printf(" {0:.2f} Tf\n", s / 10.0);
        }
        drawRun(*e, *output, std::span(codes).subspan(at(i), 1), std::span<const double>(&w, 1),
                x0 + cell * (startCell + i) + 0.5 * (cell - w), baseline);
      }
    }
    if (widthOut) *widthOut = w / 10.0;
    if (heightOut) *heightOut = h / 10.0;
    if (sizeOut) *sizeOut = s / 10.0;
  } else {
    int verticalOffset = 0;
    // One pass of the layout at size s; draws only when final. The text's height and width in tenths.
    auto pass = [&](int size, bool final, int& textWidth) {
      measure(size);
      const int h = size * units / 1000;
      const int advance = h * lineSpacing / 100;
      int usedHeight = 0;
      textWidth = 0;
      auto drawLineOf = [&](int first, int last, bool wrapped) {
        while (last >= first && text[at(last)] == ' ') --last;
        int lineWidth = 0;
        for (int i = first; i <= last; ++i) lineWidth += wt[at(i)];
        textWidth = std::max(textWidth, lineWidth);
        if (!final || !output || last < first) return;
        int offset = 0;
        std::vector<int> lineTenths(wt.begin() + first, wt.begin() + last + 1);
        if (flags & kRight) {
          offset = boxWidth - lineWidth;
        } else if (flags & kCentre) {
          offset = (boxWidth - lineWidth) / 2;
        } else if ((flags & kJustify) && wrapped) {
          std::vector<int> spaces;
          for (int i = first; i <= last; ++i) {
            if (text[at(i)] == ' ') spaces.push_back(i - first);
          }
          for (int free = boxWidth - lineWidth, k = 0; free > 0 && !spaces.empty(); --free, ++k) {
            ++lineTenths[at(spaces[at(k) % spaces.size()])];
          }
        }
        for (int i = first; i <= last; ++i) advances[at(i)] = lineTenths[at(i - first)] / 10.0;
        const int baseline = top - usedHeight - size * ascent / 1000 - verticalOffset;
        drawLine(*output, text, codes, advances, fonts, currentFont, first, last, rightToLeft, (boxX + offset) / 10.0,
                 baseline / 10.0, size / 10.0);
      };
      bool open = false, forceOpen = true;
      int lineStart = 0, lineWidth = 0;
      for (int i = 0; i < n;) {
        if (final && !(flags & kPastBottom) && usedHeight > boxHeight) break;
        const char16_t c = text[at(i)];
        if (c == '\r' || c == '\n') {
          // A lone CR ends the line as LF does; CR LF is one break.
          if (open) drawLineOf(lineStart, i - 1, false);
          open = false;
          usedHeight += advance;
          forceOpen = true;
          i += (c == '\r' && i + 1 < n && text[at(i + 1)] == '\n') ? 2 : 1;
          continue;
        }
        if (!open) {
          if (c == ' ' && !forceOpen) {
            ++i;
            continue;
          }
          open = true;
          forceOpen = false;
          lineStart = i;
          lineWidth = wt[at(i)];
          ++i;
          continue;
        }
        if (lineWidth + wt[at(i)] <= boxWidth) {
          lineWidth += wt[at(i)];
          ++i;
          continue;
        }
        int breakAt = i;
        if (!(flags & kBreakAnywhere)) {
          breakAt = -1;
          for (int p = i; p > lineStart && breakAt < 0; --p) {
            if (canBreakBetween(text[at(p - 1)], text[at(p)])) breakAt = p;
          }
          if (breakAt < 0) breakAt = i;
        }
        drawLineOf(lineStart, breakAt - 1, true);
        usedHeight += advance;
        open = text[at(breakAt)] != ' ';
        lineStart = breakAt;
        lineWidth = open ? wt[at(breakAt)] : 0;
        i = breakAt + 1;
      }
      if (open && !(final && !(flags & kPastBottom) && usedHeight > boxHeight)) drawLineOf(lineStart, n - 1, false);
      return h + usedHeight;
    };
    int textWidth = 0;
    int textHeight = 0;
    if (flags & kFitSize) {
      int lower = std::min(s, 40), upper = std::max(s, 40);
      for (;;) {
        textHeight = pass(s, false, textWidth);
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
            if (flags & kMiddle) verticalOffset += (boxHeight - textHeight) / 2;
            if (flags & kBottom) verticalOffset += boxHeight - textHeight;
          }
          break;
        }
      }
    }
    textHeight = pass(s, true, textWidth);
    if (widthOut) *widthOut = textWidth / 10.0;
    if (heightOut) *heightOut = textHeight / 10.0;
    if (sizeOut) *sizeOut = s / 10.0;
  }
  if (output) output->putString("ET\nQ\n");
  return 1;
}
