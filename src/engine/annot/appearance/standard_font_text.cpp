/*
 * Lays out text in a box with the built-in Helvetica widths and writes it as PDF text operators.
 * The text is first reduced to one-byte ASCII, then broken into lines and measured, again at each
 * smaller size if it has to fit, and written only once the size is settled. Wrapping, measuring
 * and aligning all use the same width function, so they agree with each other. The stream selects
 * its font by kResourceName, so fontResource's dictionary must be registered under that name.
 */
#include "engine/annot/appearance/standard_font_text.h"

#include <algorithm>
#include <vector>

#include "engine/graphics/font/builtin/afm_tables.h"
#include "engine/graphics/font/gfxfont/builtin_fonts.h"

namespace {

// Ascent and descent are shares of the font size: one line at size 10 is 9.25 high.
constexpr double kAscent = 0.718;
constexpr double kDescent = 0.207;
constexpr double kSmallestFitted = 2;

// The text as printable ASCII with line breaks, one byte a character.
std::string toLatin(std::string_view text) {
  std::string out;
  auto add = [&](unsigned c) {
    if (c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7f)) {
      out.push_back(static_cast<char>(c));
    } else if (c == '\t') {
      out.push_back(' ');
    } else {
      out.push_back('?');
    }
  };
  // A byte-order mark announces two-byte units: 00 41 becomes "A". An odd byte at the end is
  // ignored.
  if (text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0xfe && static_cast<unsigned char>(text[1]) == 0xff) {
    for (std::size_t i = 2; i + 1 < text.size(); i += 2) {
      const unsigned unit = static_cast<unsigned char>(text[i]) << 8 | static_cast<unsigned char>(text[i + 1]);
      if (unit >= 0xdc00 && unit < 0xe000) continue;  // the second half of a pair; the first showed as "?"
      add(unit);
    }
  } else {
    for (const char c : text) add(static_cast<unsigned char>(c));
  }
  return out;
}

std::vector<std::string> paragraphs(const std::string& text) {
  // Starting with one line means that even empty text yields a paragraph, so the line count in
  // draw is at least 1 and its "size() - 1" cannot wrap around.
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      // A carriage return with a line feed is one break, while two line feeds leave an empty line
      // between them.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back().push_back(text[i]);
    }
  }
  return lines;
}

// Takes maxWidth in units of the font size, the same as StandardFontText::width returns.
std::vector<std::string> breakLines(const std::string& text, double maxWidth, bool wrap) {
  std::vector<std::string> out;
  for (const std::string& paragraph : paragraphs(text)) {
    if (!wrap) {
      out.push_back(paragraph);
      continue;
    }
    std::string line;
    std::size_t i = 0;
    // The "<=" lets an empty paragraph pass once and keeps a space at the end of a paragraph.
    while (i <= paragraph.size()) {
      std::size_t end = paragraph.find(' ', i);
      if (end == std::string::npos) end = paragraph.size();
      const std::string word = paragraph.substr(i, end - i);
      const std::string candidate = line.empty() ? word : line + " " + word;
      // A word too wide for the box still starts a line and is not split.
      if (!line.empty() && StandardFontText::width(candidate) > maxWidth) {
        out.push_back(line);
        line = word;
      } else {
        line = candidate;
      }
      i = end + 1;
    }
    out.push_back(line);
  }
  return out;
}

void writeEscaped(GString& out, std::string_view line) {
  out.append('(');
  for (const char c : line) {
    // Bare parentheses or backslashes could end the PDF string early or change its meaning.
    if (c == '(' || c == ')' || c == '\\') out.append('\\');
    out.append(c);
  }
  out.append(')');
}

}  // namespace

// Helvetica is one of the standard PDF fonts, so the dictionary needs neither widths nor a font
// file.
Object StandardFontText::fontResource(RefResolver* xref) {
  Object font = Object::dict(xref);
  font.dictAdd("Type", Object::name("Font"));
  font.dictAdd("Subtype", Object::name("Type1"));
  font.dictAdd("BaseFont", Object::name("Helvetica"));
  return font;
}

double StandardFontText::width(std::string_view latin) {
  static const BuiltinFont* font = findBuiltinFont("Helvetica");
  double total = 0;
  for (const char c : latin) {
    const char* glyph = kStandardEncoding[static_cast<unsigned char>(c)];
    const std::optional<double> w = font && glyph ? font->width(glyph) : std::nullopt;
    // Widths are in thousandths of the font size. A character without a known glyph counts as 556,
    // so four of them measure 2.224.
    total += w.value_or(556) / 1000;
  }
  return total;
}

StandardFontText::Measure StandardFontText::draw(GString* out, std::string_view text, const Layout& layout,
                                                 const AppearanceRect& box) {
  const std::string latin = toLatin(text);
  double size = layout.size > 0 ? layout.size : 10;
  std::vector<std::string> lines;
  Measure measure;
  // Lines are broken anew at each size, because a smaller font takes more words on a line.
  for (;;) {
    lines = breakLines(latin, box.width() / size, layout.wrap);
    measure.width = 0;
    for (const std::string& line : lines) measure.width = std::max(measure.width, width(line) * size);
    // The last line adds no spacing below it: three lines of size 10 with a spacing of 1.2 give 10
    // * (2.4 + 0.925) = 33.25.
    measure.height = size * (layout.lineSpacing * (lines.size() - 1) + kAscent + kDescent);
    // Wrapped text is judged by height alone, so an overlong word does not force a smaller size.
    const bool fits = measure.height <= box.height() && (layout.wrap || measure.width <= box.width());
    if (!layout.fitSize || fits || size <= kSmallestFitted) break;
    // Goes 10, 9, 8.1 and so on, held at 2, where the check above ends the loop even if the text
    // does not fit.
    size = std::max(kSmallestFitted, size * 0.9);
  }
  measure.size = size;
  // Without a buffer the call only measures.
  if (!out) return measure;
  // The clip cuts off whatever is still too large for the box.
  out->appendf("q {0:.3f} {1:.3f} {2:.3f} {3:.3f} re W n\nBT\n/{4:s} {5:.2f} Tf\n", box.xMin, box.yMin, box.width(),
               box.height(), kResourceName, size);
  // The first baseline lies one ascent below the top edge.
  double y = box.yMax - kAscent * size;
  // Text taller than the box makes this negative, so it spills evenly over both edges.
  if (layout.centreVertically) y -= (box.height() - measure.height) / 2;
  for (const std::string& line : lines) {
    const double w = width(line) * size;
    double x = box.xMin;
    if (layout.quadding == 1) x += (box.width() - w) / 2;
    if (layout.quadding == 2) x += box.width() - w;
    // Tm sets an absolute position, so each line is placed on its own and errors do not add up.
    out->appendf("1 0 0 1 {0:.3f} {1:.3f} Tm ", x, y);
    writeEscaped(*out, line);
    out->append(" Tj\n");
    y -= layout.lineSpacing * size;
  }
  out->append("ET\nQ\n");
  return measure;
}
