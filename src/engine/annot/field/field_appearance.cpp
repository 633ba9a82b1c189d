/*
 * Draws the appearance stream of a form field from its field and widget dictionaries: background,
 * border, then the content for the field type. generateFieldAppearance fills one Generation that
 * the drawing functions share; they append operators to its content and collect fonts and the icon
 * in its resource dictionaries, and finishStream packs both into a form XObject. The border has to
 * come before the field's content, since it sets the width by which later layouts are inset and
 * opens the clip they are drawn in. Text passes through the font writer into a buffer of its own,
 * while borders and check symbols are written directly as paths and need no writer.
 */
#include "engine/annot/field/field_appearance.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/annot/annotation/annot.h"
#include "engine/annot/appearance/appearance_content.h"
#include "engine/annot/da/default_appearance.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/compose/fontwriter/font_writer.h"
#include "engine/core/base/error.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/xbuffer.h"
#include "engine/core/encode/encoder.h"
#include "engine/core/object/dict.h"
#include "engine/core/stream/mem_stream.h"
#include "engine/core/text/text_string.h"
#include "engine/core/xref/xref.h"
#include "engine/graphics/font/gfxfont/gfx_font_dict.h"
#include "engine/graphics/resources/gfx_doc_context.h"

namespace {

// Field flags (ISO 32000-1, tables 226, 228 and 230).
constexpr int kMultiline = 0x1000;
// The standard counts flag bits from 1, so its bit 14 is 1 << 13, here 0x2000.
constexpr int kPassword = 0x2000;
// The button bits mean something just for Btn and the combo bit just for Ch, so the field type has
// to be known before they are tested.
constexpr int kRadio = 0x8000;
constexpr int kPushbutton = 0x10000;
constexpr int kCombo = 0x20000;
constexpr int kFileSelect = 1 << 20;
constexpr int kComb = 1 << 24;

// How list rows and push-button captions are laid out: one line each, rows run on past the box's bottom.
constexpr int kListRow = fieldtext::kSingleLine | fieldtext::kPastBottom;
// Centred both ways and not clipped.
constexpr int kCaption = fieldtext::kSingleLine | fieldtext::kNoClip | fieldtext::kMiddle | fieldtext::kCentre;
// Comb cells narrower than this get no dividers: an absurd MaxLen would only blacken the field. Nor do more cells
// than this, which a field as wide as the Rect's limit would otherwise draw by the million.
constexpr double kMinCombCell = 0.5;
constexpr int kMostCombCells = 10000;

// Anything but a string becomes empty text, so callers that must tell the two apart test isString
// first.
std::u16string wide(const Object& value) { return value.isString() ? textStringToWide(value.getString()) : u""; }

// The number of characters of UTF-16 text: a surrogate pair is one.
std::size_t characterCount(std::u16string_view text) {
  // Counts every unit except low surrogates: the units 0041 D83D DE00 give 2.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char16_t c) { return c < 0xDC00 || c > 0xDFFF; }));
}

struct Colour {
  double r = 0, g = 0, b = 0;
};

// The state of one run. It holds references to the two dictionaries and the request, which
// therefore must outlive it.
struct Generation {
  const Dict& field;
  const Dict& widget;
  const FieldAppearanceRequest& request;
  AppearanceContent content;
  double width = 0, height = 0;
  // Between 0 and 359; 90, 180 and 270 open a turned frame.
  int rotation = 0;
  // Set by drawBorder together with borderWidth. While it is false, each layout uses its own
  // default inset.
  bool useBorder = false;
  double borderWidth = 0;
  // Borrowed from the edit context; while it is null, no text is drawn, but borders and symbols
  // still are.
  XFontWriter* writer = nullptr;
  std::unique_ptr<GfxFontDict> drFonts;
  // Handed to the font writer with each text drawn; finishStream leaves it out of the resources
  // when it stays empty.
  Object fontResources;
  Object xObjects;
  // Without a value when the DA lookup gives no string; the drawing functions then work from an
  // empty default appearance.
  std::optional<GString> da;

  Generation(const Dict& f, const Dict& w, const FieldAppearanceRequest& r) : field(f), widget(w), request(r) {}

  // Null without an edit context, and the objects made here are then created without a resolver.
  RefResolver* xref() const { return request.editContext ? request.editContext->getDocXRef() : nullptr; }
};

// The font writer draws text into its own buffer; its bytes are appended to the content.
void appendBuffer(Generation& g, const XBuffer& buffer) { g.content.text().append(buffer.text()); }

// The callers ignore the result: what matters to them is the font left selected in the writer for
// the next drawFieldText.
int selectFont(Generation& g, const DefaultAppearance& da) {
  const std::optional<GString> name = da.getFontName();
  // ZapfDingbats text is drawn with the writer's default font.
  if (!name || name->view() == "ZaDb") {
    g.writer->current = -1;
    return -1;
  }
  return g.writer->findFont(g.drFonts.get(), name->view());
}

Colour daColour(const DefaultAppearance& da) {
  Colour c;
  // The reset gives black whatever a failed read left in the components.
  if (!da.getFillColor(c.r, c.g, c.b)) c = {};
  return c;
}

// The text cut to its first count characters; a surrogate pair is one character.
std::u16string firstCharacters(std::u16string_view text, std::size_t count) {
  // end counts units and n counts characters: for the units 0041 D83D DE00 0042 and a count of 2,
  // end goes 0, 1, 3, so the pair is not split.
  std::size_t end = 0;
  for (std::size_t n = 0; end < text.size() && n < count; ++n) {
    const bool pair = text[end] >= 0xD800 && text[end] <= 0xDBFF && end + 1 < text.size();
    end += pair ? 2 : 1;
  }
  return std::u16string(text.substr(0, end));
}

// The box the text is laid out in, in the widget's space or, for a turned widget, in the turned frame that
// rotationFrame opens.
AppearanceRect textBox(const Generation& g, bool comb, double bw, double p, double q) {
  // For a quarter turn the text runs along the widget's height, so the sides swap. With a 200 by
  // 20 widget, p 2 and q 1, the upright box is 2, 1 to 198, 19; at 90 degrees it is 0, 0 to 16,
  // 198, because the frame's own origin already holds the inset.
  const bool sideways = g.rotation == 90 || g.rotation == 270;
  if (g.rotation == 90 || g.rotation == 180 || g.rotation == 270) {
    const double along = (sideways ? g.height : g.width) - 2 * (comb ? bw : p);
    const double across = (sideways ? g.width : g.height) - 2 * (comb ? bw : q);
    return comb ? AppearanceRect{0, 1, along, across - 1} : AppearanceRect{0, 0, along, across};
  }
  // A comb is inset by the bare border so that its cells match the dividers, plus one unit below
  // and above the text.
  if (comb) return {bw, bw + 1, g.width - bw, g.height - bw - 1};
  return {p, q, g.width - p, g.height - q};
}

// Opens the frame in which a turned widget's text runs along +x; false for an upright widget.
bool rotationFrame(const Generation& g, XBuffer& out, double p, double q) {
  // At 90 degrees a point (x, y) of the frame lands at (width - q - y, p + x): text runs upwards
  // from the lower right inner corner. A true result means a q is open and the caller has to write
  // the matching Q.
  if (g.rotation == 90) out.printf("q 0 1 -1 0 {0:.4f} {1:.4f} cm\n", g.width - q, p);
  if (g.rotation == 180) out.printf("q -1 0 0 -1 {0:.4f} {1:.4f} cm\n", g.width - p, g.height - q);
  if (g.rotation == 270) out.printf("q 0 -1 1 0 {0:.4f} {1:.4f} cm\n", q, g.height - p);
  return g.rotation == 90 || g.rotation == 180 || g.rotation == 270;
}

// The sign of maxLen carries the mode: 0 is no limit, 5 cuts the text to five characters, and -5
// cuts it to five and spreads it over five comb cells.
void drawText(Generation& g, std::u16string_view text, const std::optional<GString>& daText, bool multiline, int maxLen,
              int quadding, bool txField) {
  const double bw = g.useBorder ? g.borderWidth : 0;
  if (txField) g.content.put("/Tx BMC\n");
  // Every way out goes through this, so that BMC and EMC stay paired even when there is no text to
  // draw.
  const auto end = [&] {
    if (txField) g.content.put("EMC\n");
  };
  if (text.empty() || !g.writer) return end();
  const DefaultAppearance da(daText ? &*daText : nullptr);
  selectFont(g, da);
  const Colour colour = daColour(da);
  XBuffer out;
  out.init(1024);
  out.printf("{0:.3f} {1:.3f} {2:.3f} rg\n", colour.r, colour.g, colour.b);
  const std::u16string shown =
      maxLen != 0 ? firstCharacters(text, static_cast<std::size_t>(std::abs(maxLen))) : std::u16string(text);
  const bool comb = maxLen < 0;
  // p insets along the text and q across it. A border of 2 gives 4 and 2 for a single line and 4
  // and 4 for several; below 1, both are 1.
  const double p = bw < 1 ? 1 : 2 * bw;
  const double q = bw < 1 ? 1 : (multiline ? 2 * bw : bw);
  // A comb is always one line.
  int options = quadding | fieldtext::kNoClip;
  if (!multiline || comb) options |= fieldtext::kSingleLine | fieldtext::kMiddle;
  const bool turned = rotationFrame(g, out, p, q);
  const AppearanceRect box = textBox(g, comb, bw, p, q);
  double size = da.getFontSize();
  // A size set in DA adds kFitWidthOnly; an automatic one is fitted without that restriction.
  if (size > 0) {
    options |= fieldtext::kFitSize | fieldtext::kFitWidthOnly;
  } else {
    // An automatic size starts at the box's height, at most 12 for several lines.
    size = box.height();
    if (multiline && !comb) size = std::min(size, 12.0);
    options |= fieldtext::kFitSize;
  }
  g.writer->fontSize = size;
  // The cell count is handed over positive, with 0 for text that is not a comb.
  g.writer->drawFieldText(&g.fontResources, &out, shown, options, nullptr, nullptr, nullptr, comb ? -maxLen : 0,
                          box.xMin, box.yMin, box.xMax, box.yMax);
  // Closes the q that rotationFrame opened; an extra or missing one would upset the graphics state
  // for what follows.
  if (turned) out.putString("Q\n");
  appendBuffer(g, out);
  end();
}

// selected must have one entry per row, and topIndex must not be negative, as it is cast to an
// unsigned index; drawChoiceField sees to both.
void drawListBox(Generation& g, const std::vector<std::u16string>& rows, const std::vector<bool>& selected,
                 int topIndex, const std::optional<GString>& daText, int quadding) {
  if (!g.writer) return;
  // Twice the border width, or 2 without a border.
  const double pad = 2 * (g.borderWidth > 0 && g.useBorder ? g.borderWidth : 1);
  const bool sideways = g.rotation == 90 || g.rotation == 270;
  const double along = (sideways ? g.height : g.width) - 2 * pad;
  const double across = (sideways ? g.width : g.height) - 2 * pad;
  const DefaultAppearance da(daText ? &*daText : nullptr);
  selectFont(g, da);
  const Colour colour = daColour(da);
  double size = da.getFontSize();
  if (size <= 0) {
    size = 12;
    // One size serves the whole list: each row is measured without output, and the smallest fit
    // wins. Rows scrolled out of view are measured too, so the size does not change with the top
    // index.
    for (const std::u16string& row : rows) {
      if (row.empty()) continue;
      double fitted = size;
      // Set again for each row so that all are measured from the same start.
      g.writer->fontSize = 12;
      g.writer->drawFieldText(nullptr, nullptr, row, fieldtext::kFitSize | kListRow, nullptr, nullptr, &fitted, 0, 0, 0,
                              along, across);
      size = std::min(size, fitted);
    }
  }
  XBuffer out;
  out.init(1024);
  out.putString("/Tx BMC\n");
  // A row cut by the inner box's lower edge stays inside it; rows wholly below it are not drawn, or a selected one
  // would show its highlight in the padding.
  out.printf("q {0:.2f} {1:.2f} {2:.2f} {3:.2f} re W n\n", pad, pad, g.width - 2 * pad, g.height - 2 * pad);
  // With size 10, height 60 and pad 2 a row is 11 high and the first bottom is 47, then 36, 25,
  // 14, 3 and -8. The sixth row still reaches up to 3 and is drawn cut by the clip; the seventh
  // ends at -8, below the pad, and stops the loop.
  const double rowHeight = size * 1.1;
  double x = pad, bottom = g.height - pad - rowHeight, innerBottom = pad;
  if (g.rotation == 90 || g.rotation == 180 || g.rotation == 270) {
    if (g.rotation == 90) out.printf("q 0 1 -1 0 {0:.4f} {1:.4f} cm\n", g.width - pad, pad);
    if (g.rotation == 180) out.printf("q -1 0 0 -1 {0:.4f} {1:.4f} cm\n", g.width - pad, g.height - pad);
    if (g.rotation == 270) out.printf("q 0 -1 1 0 {0:.4f} {1:.4f} cm\n", pad, g.height - pad);
    // The turned frame starts at the corner of the inner box, so the padding is already in its
    // origin and must not be added again.
    x = 0;
    bottom = across - rowHeight;
    innerBottom = 0;
  }
  // Text in the very colour of the highlight would vanish on it, so a selected row then gets a
  // grey bar instead.
  const bool highlightIsText = std::abs(colour.r - 153 / 255.0) < 1e-6 && std::abs(colour.g - 193 / 255.0) < 1e-6 &&
                               std::abs(colour.b - 218 / 255.0) < 1e-6;
  // The step down sits in the loop header, so an empty row skipped by continue still takes up its
  // height.
  for (std::size_t i = static_cast<std::size_t>(topIndex); i < rows.size(); ++i, bottom -= rowHeight) {
    if (bottom + rowHeight <= innerBottom) break;
    if (rows[i].empty()) continue;
    out.putString("q\n");
    if (selected[i]) {
      if (highlightIsText) {
        out.putString("0.5 g\n");
      } else {
        out.printf("{0:.2f} {1:.2f} {2:.2f} rg\n", 153 / 255.0, 193 / 255.0, 218 / 255.0);
      }
      out.printf("{0:.2f} {1:.2f} {2:.2f} {3:.2f} re f\n", x, bottom, along, rowHeight);
    }
    // The bar was filled with the same fill colour that text uses, so the text colour has to be
    // set again after it.
    out.printf("{0:.2f} {1:.2f} {2:.2f} rg\n", colour.r, colour.g, colour.b);
    g.writer->fontSize = size;
    g.writer->drawFieldText(&g.fontResources, &out, rows[i], kListRow | fieldtext::kMiddle | quadding, nullptr, nullptr,
                            nullptr, 0, x, bottom, x + along, bottom + rowHeight);
    out.putString("Q\n");
  }
  // Closes in reverse order: the turned frame first, then the clip, then the marked content.
  if (g.rotation == 90 || g.rotation == 180 || g.rotation == 270) out.putString("Q\n");
  out.putString("Q\nEMC\n");
  appendBuffer(g, out);
}

// The corners bound the path in its own units; scale and centring are worked out from them, so a
// changed path needs new corners. Each path ends by filling itself.
struct Glyph {
  double x0, y0, x1, y1;
  const char* path;
};

// The check marks and the star of the dingbat font, drawn as paths so that no font is needed.
const Glyph* symbolGlyph(char c) {
  static const Glyph kCheck3{62, -17, 214, 201,
                             "214 196 m 178.667 130.667 150 59.667 128 -17 c 114 -17 l 100 19 82.667 53.667 62 87 c "
                             "83 98 l 98.333 69.333 110.667 41.667 120 15 c 138.667 84.333 162 146.333 190 201 c 214 "
                             "196 l h f "};
  static const Glyph kCheck4{47, -17, 230, 203,
                             "230 196 m 190.667 131.333 160 60.333 138 -17 c 101 -17 l 89 15.667 71 49.333 47 84 c 85 "
                             "103 l 99 76.333 110 50.667 118 26 c 135.333 90 157.667 149 185 203 c 230 196 l h f "};
  static const Glyph kStar{30, 18, 786, 738,
                           "786 463 m 497 463 l 408 738 l 319 463 l 30 463 l 264 293 l 174 18 l 408 188 l 642 18 l 552 "
                           "293 l 786 463 l h f "};
  if (c == '3') return &kCheck3;
  if (c == 'H') return &kStar;
  // Every other character reaching this point is drawn as the check mark of "4".
  return &kCheck4;
}

void drawZapfSymbol(Generation& g, std::u16string_view caption, const std::optional<GString>& daText) {
  // Without a border the symbol keeps an inset of 1, where text fields take 0 here.
  const double bw = g.useBorder ? g.borderWidth : 1;
  // w and h are the far inner edges, iw and ih the inner size: a 20 wide widget with border 1 has
  // w 19 and iw 18.
  const double w = g.width - bw, h = g.height - bw;
  const double iw = w - bw, ih = h - bw;
  const double cx = g.width / 2, cy = g.height / 2, m = std::min(iw, ih);
  const DefaultAppearance da(daText ? &*daText : nullptr);
  const Colour c = daColour(da);
  const double fs = da.getFontSize();
  // The unit for dot, square and diamond. Font size 12 gives 10; an automatic size gives 15 for an
  // inner box of 18 by 18, and the inner width for one at least 1.2 times as high as wide.
  const double u = fs > 0 ? fs / 1.2 : (iw > 0 && ih / iw >= 1.2 ? iw : ih / 1.2);
  // Just the first character counts, and one outside ASCII is drawn as "4".
  const char symbol = caption.empty() ? '4' : static_cast<char>(caption[0] < 0x80 ? caption[0] : '4');
  AppearanceContent& out = g.content;
  switch (symbol) {
    case '8':
      // Two diagonals of a centred square with the inner box's shorter side; the font size plays
      // no part.
      out.put("q 1 w [] 0 d {0:.2f} {1:.2f} {2:.2f} RG ", c.r, c.g, c.b);
      out.put("{0:.2f} {1:.2f} m {2:.2f} {3:.2f} l ", cx - m / 2, cy - m / 2, cx + m / 2, cy + m / 2);
      out.put("{0:.2f} {1:.2f} m {2:.2f} {3:.2f} l s Q\n", cx - m / 2, cy + m / 2, cx + m / 2, cy - m / 2);
      return;
    case 'l':
      out.put("{0:.2f} {1:.2f} {2:.2f} rg ", c.r, c.g, c.b);
      // With the unit of 15 from an 18 by 18 box the radius is 6.
      out.drawCircle(true, cx, cy, 0.4 * u);
      return;
    case 'm':
      out.put("q 1 w [] 0 d {0:.2f} {1:.2f} {2:.2f} RG ", c.r, c.g, c.b);
      // Follows the inner box on both axes, so it is a circle just for a square widget.
      out.drawEllipse(true, cx, cy, iw / 2, ih / 2);
      out.put("Q\n");
      return;
    case 'n':
      out.put("{0:.2f} {1:.2f} {2:.2f} rg ", c.r, c.g, c.b);
      out.put("{0:.3f} {1:.3f} {2:.3f} {3:.3f} re f\n", cx - 0.4 * u, cy - 0.4 * u, 0.8 * u, 0.8 * u);
      return;
    case 'u': {
      // Half the diagonal, so the diamond spans 0.9 of the unit in both directions.
      const double d = 0.45 * u;
      out.put("{0:.2f} {1:.2f} {2:.2f} rg ", c.r, c.g, c.b);
      out.put("{0:.2f} {1:.2f} m {2:.2f} {3:.2f} l ", cx, cy - d, cx + d, cy);
      out.put("{0:.2f} {1:.2f} l {2:.2f} {3:.2f} l h f\n", cx, cy + d, cx - d, cy);
      return;
    }
    default:
      break;
  }
  const Glyph& glyph = *symbolGlyph(symbol);
  const double gw = glyph.x1 - glyph.x0, gh = glyph.y1 - glyph.y0;
  const bool sideways = g.rotation == 90 || g.rotation == 270;
  // Turned sideways, the glyph's height lies along the widget's width, so the spans swap before
  // they are compared with the inner box.
  const double spanW = sideways ? gh : gw, spanH = sideways ? gw : gh;
  // An automatic size fills nine tenths of the tighter side: the "4" mark is 183 by 220, so in an
  // 18 by 18 box the scale is the smaller of 16.2 / 183 and 16.2 / 220, about 0.0736.
  const double s = fs > 0 ? (fs / 1.2) / (sideways ? gw : gh) : std::min(0.9 * iw / spanW, 0.9 * ih / spanH);
  if (g.rotation == 90 || g.rotation == 180 || g.rotation == 270) {
    if (g.rotation == 90) out.put("q 0 1 -1 0 {0:.4f} {1:.4f} cm ", w, bw);
    if (g.rotation == 180) out.put("q -1 0 0 -1 {0:.4f} {1:.4f} cm ", w, h);
    if (g.rotation == 270) out.put("q 0 -1 1 0 {0:.4f} {1:.4f} cm ", bw, h);
    const double a = sideways ? ih : iw, b = sideways ? iw : ih;
    // Centres the glyph's box rather than its origin, hence the subtraction of its scaled corner.
    // This matrix adds to the frame's q without opening another, so the one Q at the end closes
    // either branch.
    out.put("{0:.4f} {1:.4f} {2:.4f} {3:.4f} {4:.4f} {5:.4f} cm ", s, 0.0, 0.0, s, (a - s * gw) / 2 - s * glyph.x0,
            (b - s * gh) / 2 - s * glyph.y0);
  } else {
    out.put("q {0:.4f} {1:.4f} {2:.4f} {3:.4f} {4:.4f} {5:.4f} cm ", s, 0.0, 0.0, s,
            bw + (iw - s * gw) / 2 - s * glyph.x0, bw + (ih - s * gh) / 2 - s * glyph.y0);
  }
  out.put("{0:.2f} {1:.2f} {2:.2f} rg ", c.r, c.g, c.b);
  out.text().append(glyph.path);
  out.put("Q\n");
}

// A dashed border's dash: its own lengths, or three widths on and off.
void writeDash(AppearanceContent& out, const AppearanceBorder& border) {
  out.put("[");
  if (border.dash.empty()) {
    // Width 2 gives 6 on and 6 off; width 0 gives 3 and 3.
    out.put("{0:.2f} {0:.2f}", border.width > 0 ? 3 * border.width : 3);
  } else {
    for (double d : border.dash) out.put(" {0:.2f}", d);
  }
  out.put("] 0 d\n");
}

// Both styles are drawn in two tones and differ just in which side is the light one.
bool isBevelled(const AppearanceBorder& border) {
  return border.style == AppearanceBorder::kBeveled || border.style == AppearanceBorder::kInset;
}

// A radio button's round border; a bevel lights its upper left and shades its lower right (an inset the reverse).
void drawRoundBorder(AppearanceContent& out, const AppearanceBorder& border, const Object& bc, double dx, double dy) {
  // A stroke lies half on each side of its path, so the radius is reduced by half the width to
  // stay in the box: for 20 by 30 and width 2, radius 9 covers 8 to 10.
  const double w = border.width, r = 0.5 * std::min(dx, dy), cx = 0.5 * dx, cy = 0.5 * dy;
  if (border.style == AppearanceBorder::kDashed) writeDash(out, border);
  if (!isBevelled(border)) {
    out.put("{0:.2f} w\n", w);
    out.writeColor(false, bc, 0);
    out.drawCircle(false, cx, cy, r - 0.5 * w);
    return;
  }
  const int adjust = border.style == AppearanceBorder::kBeveled ? 1 : -1;
  // A bevel splits the width into two rings. With r 10 and width 2 the outer is centred on 9.5 and
  // the two inner arcs on 8.5, so together they fill 8 to 10.
  out.put("{0:.2f} w\n", 0.5 * w);
  out.writeColor(false, bc, 0);
  out.drawCircle(false, cx, cy, r - 0.25 * w);
  out.writeColor(false, bc, adjust);
  out.drawCircleTopLeft(cx, cy, r - 0.75 * w);
  out.writeColor(false, bc, -adjust);
  out.drawCircleBottomRight(cx, cy, r - 0.75 * w);
}

void drawRectangularBorder(AppearanceContent& out, const AppearanceBorder& border, const Object& bc, double dx,
                           double dy) {
  const double w = border.width;
  if (border.style == AppearanceBorder::kDashed) writeDash(out, border);
  if (border.style == AppearanceBorder::kSolid || border.style == AppearanceBorder::kDashed) {
    out.put("{0:.2f} w\n", w);
    out.writeColor(false, bc, 0);
    // Inset by half the width on each side for the same reason as the round border: 100 by 20 with
    // width 2 strokes 1 1 98 18.
    out.put("{0:.2f} {0:.2f} {1:.2f} {2:.2f} re s\n", 0.5 * w, dx - w, dy - w);
  } else if (border.style == AppearanceBorder::kUnderline) {
    out.put("{0:.2f} w\n", w);
    out.writeColor(false, bc, 0);
    out.put("0 0 m {0:.2f} 0 l s\n", dx);
  } else {
    const int adjust = border.style == AppearanceBorder::kBeveled ? 1 : -1;
    out.writeColor(true, bc, adjust);
    // The left and top edges as one filled shape. For 100 by 20 and width 2 its corners are 0,0
    // then 0,20 then 100,20 then 98,18 then 2,18 then 2,2, which gives slanted joints at both
    // ends.
    out.put("0 0 m\n0 {0:.2f} l\n{1:.2f} {0:.2f} l\n{2:.2f} {3:.2f} l\n{4:.2f} {3:.2f} l\n{4:.2f} {4:.2f} l\nf\n", dy,
            dx, dx - w, dy - w, w);
    out.writeColor(true, bc, -adjust);
    // The bottom and right edges, sharing the slanted joints of the first shape, so the two meet
    // without overlapping.
    out.put("0 0 m\n{0:.2f} 0 l\n{0:.2f} {1:.2f} l\n{2:.2f} {3:.2f} l\n{2:.2f} {4:.2f} l\n{4:.2f} {4:.2f} l\nf\n", dx,
            dy, dx - w, dy - w, w);
  }
}

// The lines between a comb field's cells, across the text's direction.
void drawCombDividers(Generation& g, double w, int cells) {
  // In a widget turned by 90 or 270 the cells follow one another up the height, so the dividers
  // run horizontally.
  const bool sideways = (g.rotation / 90) % 2 != 0;
  const double dx = g.width, dy = g.height;
  // Width 100, border 2 and 7 cells give a step of 14 and six dividers at 15, 29 and so on up to
  // 85.
  const double step = ((sideways ? dy : dx) - w) / cells;
  if (step < kMinCombCell || cells > kMostCombCells) return;
  for (int i = 1; i < cells; ++i) {
    const double at = 0.5 * w + i * step;
    if (sideways) {
      g.content.put("{0:.2f} {1:.2f} m {2:.2f} {3:.2f} l\n", 0.5 * w, at, 0.5 * w + dx - w, at);
    } else {
      g.content.put("{0:.2f} {1:.2f} m {2:.2f} {3:.2f} l\n", at, 0.5 * w, at, 0.5 * w + dy - w);
    }
  }
  // One stroke for all the lines, in the colour and width that drawRectangularBorder has just set;
  // this function sets neither.
  g.content.put("s\n");
}

// The widget's border from MK's BC (black for a bevel or inset without one); the content is clipped inside a
// rectangular one.
void drawBorder(Generation& g, const Object& mk, const std::string_view type, int flags) {
  const AppearanceBorder border = readAppearanceBorder(g.widget);
  const double w = border.width;
  // Every return before useBorder is set leaves the widget without a border, and later layouts use
  // their defaults.
  if (!mk.isDict() || w < 0) return;
  Object bc = mk.dictLookup("BC");
  // An empty BC counts as none.
  if (!(bc.isArray() && bc.arrayGetLength() > 0)) {
    if (!(w > 0 && isBevelled(border))) return;
    bc = Object::array();
    for (int i = 0; i < 3; ++i) bc.arrayAdd(Object::real(0));
  }
  // Set before any drawing, so the round border's early return leaves them valid for the symbol's
  // layout too. The width may be 0.
  g.useBorder = true;
  g.borderWidth = w;
  // A radio button that names its own caption gets the rectangular border instead.
  if (type == "Btn" && (flags & kRadio) && !mk.dictLookup("CA").isString()) {
    drawRoundBorder(g.content, border, bc, g.width, g.height);
    return;
  }
  drawRectangularBorder(g.content, border, bc, g.width, g.height);
  const bool rectangle = border.style == AppearanceBorder::kSolid || border.style == AppearanceBorder::kDashed;
  const Object maxLen = fieldLookup(g.field, nullptr, "MaxLen");
  // The comb flag has no effect together with password or file select, and one cell has no
  // dividers, hence at least 2.
  if (rectangle && type == "Tx" && (flags & kComb) && !(flags & (kPassword | kFileSelect)) && maxLen.isInt() &&
      maxLen.getInt() >= 2) {
    drawCombDividers(g, w, maxLen.getInt());
  }
  // No q is opened for this clip, so it holds for all content drawn afterwards: 100 by 20 with
  // width 2 leaves 2 2 96 16.
  g.content.put("{0:.2f} {0:.2f} {1:.2f} {2:.2f} re W n\n", w, g.width - 2 * w, g.height - 2 * w);
}

std::u16string shownValue(const Generation& g, std::u16string value) {
  // The request's text, when there is one, replaces the stored value in the drawing alone; the
  // dictionary is not touched.
  return g.request.valueText ? textStringToWide(*g.request.valueText) : std::move(value);
}

std::optional<GString> alertDA(const Generation& g, const std::optional<GString>& da) {
  // Red needs both a replacement text and the alert. Only the fill colour changes, so DA's font
  // and size stay.
  if (!g.request.valueText || !g.request.valueTextAlert) return da;
  DefaultAppearance red(da ? &*da : nullptr);
  red.setFillColor(1, 0, 0);
  return red.toString();
}

void drawTextField(Generation& g, int flags) {
  Object value = fieldLookup(g.field, nullptr, "V");
  // The default value stands in when V is missing or not a string; with neither a string, nothing
  // is written, not even the marked-content pair.
  if (!value.isString()) value = fieldLookup(g.field, nullptr, "DV");
  if (!value.isString()) return;
  // The clamp matters because drawText merges this number straight into its option bits.
  const int quadding = std::clamp(fieldLookup(g.widget, g.request.acroForm, "Q").getInt(), 0, 2);
  // A missing, zero or negative MaxLen means no limit.
  int maxLen = std::max(0, fieldLookup(g.field, nullptr, "MaxLen").getInt());
  const bool comb = (flags & kComb) && !(flags & (kPassword | kFileSelect)) && maxLen >= 1;
  // The minus sign tells drawText to lay the text out in that many cells.
  if (comb) maxLen = -maxLen;
  std::u16string text = wide(value);
  std::optional<GString> da = g.da;
  if (flags & kPassword) {
    // One star per character, so four characters show ****. Neither the request's text nor its
    // alert colour is applied to a password.
    text = std::u16string(characterCount(text), u'*');
  } else {
    da = alertDA(g, da);
    text = shownValue(g, std::move(text));
  }
  drawText(g, text, da, (flags & kMultiline) != 0, maxLen, quadding, true);
}

// The export value and display text of an Opt item.
std::pair<Object, Object> optionItem(const Object& item) {
  // An item that is not a pair serves as both export value and display text. The parts may be of
  // any type, so callers check for strings.
  if (item.isArray() && item.arrayGetLength() == 2) return {item.arrayGet(0), item.arrayGet(1)};
  return {item, item};
}

// A combo box's display text for V: the item that I names, else the first item whose export value is V.
std::u16string comboText(const Object& opt, const Object& value, const Object& indices) {
  const int optCount = opt.isArray() ? opt.arrayGetLength() : 0;
  const Object first = indices.isArray() ? indices.arrayGet(0) : indices;
  // An index outside Opt is ignored, and the text is then searched for by value.
  if (first.isInt() && first.getInt() >= 0 && first.getInt() < optCount) {
    const Object display = optionItem(opt.arrayGet(first.getInt())).second;
    return display.isString() ? wide(display) : wide(value);
  }
  const std::u16string text = wide(value);
  for (int i = 0; i < optCount; ++i) {
    const auto [exportValue, display] = optionItem(opt.arrayGet(i));
    if (exportValue.isString() && wide(exportValue) == text) return display.isString() ? wide(display) : text;
  }
  // A value that matches no item, such as one typed into an editable combo box, is shown as it is.
  return text;
}

// The rows a list box shows selected: those I names (indices outside Opt are ignored), else those whose display
// text or export value V gives.
std::vector<bool> listSelection(const std::vector<std::u16string>& rows, const std::vector<std::u16string>& exports,
                                const Object& value, const Object& indices) {
  std::vector<bool> selected(rows.size(), false);
  bool fromIndices = false;
  for (int i = 0; indices.isArray() && i < indices.arrayGetLength(); ++i) {
    const Object index = indices.arrayGet(i);
    if (index.isInt() && index.getInt() >= 0 && static_cast<std::size_t>(index.getInt()) < rows.size()) {
      selected[static_cast<std::size_t>(index.getInt())] = true;
      fromIndices = true;
    }
  }
  if (fromIndices) return selected;
  auto select = [&](const Object& v) {
    if (!v.isString()) return;
    const std::u16string text = wide(v);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // Marks every match, so items with the same text are all selected. exports needs as many
      // entries as rows.
      if (rows[i] == text || exports[i] == text) selected[i] = true;
    }
  };
  // Several selected items are stored as an array, a single one as a plain string.
  if (value.isArray()) {
    for (int i = 0; i < value.arrayGetLength(); ++i) select(value.arrayGet(i));
  } else {
    select(value);
  }
  return selected;
}

void drawChoiceField(Generation& g, int flags) {
  const int quadding = std::clamp(fieldLookup(g.field, g.request.acroForm, "Q").getInt(), 0, 2);
  const Object opt = fieldLookup(g.field, nullptr, "Opt");
  const Object value = fieldLookup(g.field, nullptr, "V");
  const Object indices = fieldLookup(g.field, nullptr, "I");
  if (flags & kCombo) {
    if (!value.isString()) return;
    drawText(g, shownValue(g, comboText(opt, value, indices)), alertDA(g, g.da), false, 0, quadding, true);
    return;
  }
  std::vector<std::u16string> rows, exports;
  for (int i = 0; opt.isArray() && i < opt.arrayGetLength(); ++i) {
    const auto [exportValue, display] = optionItem(opt.arrayGet(i));
    rows.push_back(display.isString() ? wide(display) : u"");
    exports.push_back(exportValue.isString() ? wide(exportValue) : rows.back());
  }
  // TI is the field's own, not inherited; past the rows it shows the last one.
  const Object ti = g.field.lookup("TI");
  // With five rows a TI of 9 becomes 4 and -1 becomes 0. The test for no rows comes first, because
  // clamp needs an upper bound not below the lower one.
  const int top = rows.empty() ? 0 : std::clamp(ti.isInt() ? ti.getInt() : 0, 0, static_cast<int>(rows.size()) - 1);
  drawListBox(g, rows, listSelection(rows, exports, value, indices), top, g.da, quadding);
}

void drawButtonField(Generation& g, const Object& mk, int flags) {
  bool on = g.request.checkState >= 1;
  // A check state of 1 or more is on and 0 is off. A negative one leaves the choice to the
  // dictionaries: on when V is a name other than Off and the widget's AS has the same name, so of
  // a radio group just the widgets in the chosen state are marked.
  if (g.request.checkState < 0) {
    const Object value = fieldLookup(g.field, nullptr, "V");
    const Object state = g.widget.lookup("AS");
    on = value.isName() && value.getName() != "Off" && state.isName(value.getName());
  }
  if (!on) return;
  const Object caption = mk.dictLookup("CA");
  // Without a caption a radio button shows a dot and a check box a check mark.
  const std::u16string symbol = caption.isString() ? wide(caption) : ((flags & kRadio) ? u"l" : u"4");
  drawZapfSymbol(g, symbol, g.da);
}

// An icon form's box through its Matrix: origin and size (BBox defaults to the widget's size).
AppearanceRect iconBoxOf(const Dict& icon, double w0, double h0) {
  std::array<double, 4> box = {0, 0, w0, h0};
  std::array<double, 6> m = {1, 0, 0, 1, 0, 0};
  if (const Object b = icon.lookup("BBox"); b.isArray() && b.arrayGetLength() == 4) {
    for (int i = 0; i < 4; ++i) box[static_cast<std::size_t>(i)] = b.arrayGet(i).getNum();
  }
  if (const Object mx = icon.lookup("Matrix"); mx.isArray() && mx.arrayGetLength() == 6) {
    for (int i = 0; i < 6; ++i) m[static_cast<std::size_t>(i)] = mx.arrayGet(i).getNum();
  }
  // Maps two opposite corners and then orders them. A BBox of 0 0 10 20 under a Matrix of 0 1 -1 0
  // 0 0 gives the corners 0,0 and -20,10, so the box is -20, 0 to 0, 10.
  const double ax = box[0] * m[0] + box[1] * m[2] + m[4], ay = box[0] * m[1] + box[1] * m[3] + m[5];
  const double bx = box[2] * m[0] + box[3] * m[2] + m[4], by = box[2] * m[1] + box[3] * m[3] + m[5];
  return {std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
}

// A push button's caption beside its icon: one centred line, shrunk to fit the area.
void drawButtonCaption(Generation& g, const std::u16string& caption, const DefaultAppearance& da,
                       const AppearanceRect& area) {
  // Written as negations, so a NaN size is turned away as well as an empty area.
  if (caption.empty() || !g.writer || !(area.width() > 0) || !(area.height() > 0)) return;
  const Colour c = daColour(da);
  XBuffer text;
  text.init(1024, 4096);
  text.printf("{0:.3f} {1:.3f} {2:.3f} rg\n", c.r, c.g, c.b);
  selectFont(g, da);
  // An automatic size starts at the height of the area, and the fit option brings it down from
  // there.
  g.writer->fontSize = da.getFontSize() > 0 ? da.getFontSize() : area.height();
  g.writer->drawFieldText(&g.fontResources, &text, caption, fieldtext::kFitSize | kCaption, nullptr, nullptr, nullptr,
                          0, area.xMin, area.yMin, area.xMax, area.yMax);
  appendBuffer(g, text);
}

// A push button's icon, scaled to fit the area that its caption (TP 2 to 5) leaves, and the caption in the rest.
void drawPushButton(Generation& g, const Object& mk) {
  const int tp = mk.dictLookup("TP").isInt() ? mk.dictLookup("TP").getInt() : 0;
  const Object caption = mk.dictLookup("CA");
  const Object iconRef = mk.dictLookupNF("I");
  const Object icon = mk.dictLookup("I");
  // TP 0 is caption only, and 6, caption over icon, is drawn the same way. The icon must be an
  // indirect stream because the resources refer to it instead of holding it.
  if (!mk.isDict() || tp == 0 || tp == 6 || !iconRef.isIndirect() || !icon.isStream()) {
    // Quadding 1 centres the caption, and the last argument leaves out the marked content used for
    // text and choice fields.
    if (caption.isString()) drawText(g, wide(caption), g.da, false, 0, 1, false);
    return;
  }
  // The name must match the one used by the Do operator below.
  g.xObjects.dictAdd("FRM", iconRef.copy());
  double w0 = g.width, h0 = g.height;
  AppearanceContent& out = g.content;
  out.put("q ");
  // Unlike rotationFrame, this turns the whole widget without insets; the border is taken off in
  // area instead.
  if (g.rotation == 90) out.put("0 1 -1 0 {0:.4f} 0 cm\n", w0);
  if (g.rotation == 180) out.put("-1 0 0 -1 {0:.4f} {1:.4f} cm\n", w0, h0);
  if (g.rotation == 270) out.put("0 -1 1 0 0 {0:.4f} cm\n", h0);
  if (g.rotation != 90 && g.rotation != 180 && g.rotation != 270) out.put("\n");
  // Swapped after the matrices are written, since those need the sides of the upright widget,
  // while all layout below is in the turned frame.
  if (g.rotation == 90 || g.rotation == 270) std::swap(w0, h0);
  const AppearanceRect iconBox = iconBoxOf(*icon.streamGetDict(), w0, h0);
  const double b = g.useBorder ? g.borderWidth : 0;
  AppearanceRect area{b, b, w0 - b, h0 - b}, captionArea = area;
  const DefaultAppearance da(g.da ? &*g.da : nullptr);
  // An automatic caption takes a third of the inner height: height 32 with border 1 gives 10. With
  // TP 2 the caption then fills 1 to 11 and the icon has 11 to 31.
  const double captionSize = da.getFontSize() > 0 ? da.getFontSize() : (h0 - 2 * b) / 3;
  if (tp == 2) area.yMin = captionArea.yMax = area.yMin + captionSize;
  if (tp == 3) area.yMax = captionArea.yMin = area.yMax - captionSize;
  // Beside the caption the icon may use up to half the inner width; the caption's share is settled
  // below, once the icon's real width is known.
  if (tp == 4) area.xMax -= (w0 - 2 * b) / 2;
  if (tp == 5) area.xMin += (w0 - 2 * b) / 2;
  // Keeps at least one unit each way, so the scale stays positive when the caption takes all the
  // room.
  area.xMax = std::max(area.xMax, area.xMin + 1);
  area.yMax = std::max(area.yMax, area.yMin + 1);
  const double iconW = iconBox.width(), iconH = iconBox.height();
  // One scale for both directions keeps the icon's proportions: 100 by 50 in an area of 40 by 40
  // gives 0.4, so 40 by 20, centred with 10 left above and below. An empty side counts as scale 1.
  const double s = std::min(iconW > 0 ? area.width() / iconW : 1, iconH > 0 ? area.height() / iconH : 1);
  const double ty = area.yMin + (area.height() - s * iconH) / 2;
  double tx = area.xMin + (area.width() - s * iconW) / 2;
  if (tp == 4) {
    // The icon moves to the left edge, and the caption gets everything right of it after a gap of
    // one border width; TP 5 mirrors this.
    tx = b;
    captionArea.xMin = b + s * iconW + g.borderWidth;
  } else if (tp == 5) {
    tx = w0 - b - s * iconW;
    captionArea.xMax = tx - g.borderWidth;
  }
  // The box's scaled lower corner is subtracted so that it lands on tx, ty. Do applies the icon's
  // own Matrix, which is why iconBoxOf measured the box after it.
  out.put("q {0:.4f} 0 0 {1:.4f} {2:.4f} {3:.4f} cm ", s, s, tx - s * iconBox.xMin, ty - s * iconBox.yMin);
  out.put("/FRM Do Q\n");
  if (tp >= 2 && tp <= 5 && caption.isString()) drawButtonCaption(g, wide(caption), da, captionArea);
  // Closes the outer frame after the caption, so that the caption is turned along with the icon.
  out.put("Q\n");
}

Object finishStream(Generation& g, std::string_view type) {
  RefResolver* xref = g.xref();
  Object dict = Object::dict(xref);
  dict.dictAdd("Subtype", Object::name("Form"));
  Object bbox = Object::array(xref);
  // The drawing is in the widget's own space with its origin at 0, 0; its place on the page is
  // returned separately as the rectangle.
  for (double v : {0.0, 0.0, g.width, g.height}) bbox.arrayAdd(Object::real(v));
  dict.dictAdd("BBox", std::move(bbox));
  Object resources = Object::dict(xref);
  // Empty resource dictionaries are left out.
  if (g.fontResources.dictGetLength() > 0) resources.dictAdd("Font", g.fontResources.copy());
  if (g.xObjects.dictGetLength() > 0) resources.dictAdd("XObject", g.xObjects.copy());
  Object procSet = Object::array(xref);
  procSet.arrayAdd(Object::name("PDF"));
  if (type == "Tx" || type == "Ch" || type == "Btn") procSet.arrayAdd(Object::name("Text"));
  resources.dictAdd("ProcSet", std::move(procSet));
  dict.dictAdd("Resources", std::move(resources));
  XDocEdit* context = g.request.editContext;
  // The edit context is passed on only when it has a writer.
  return appearanceFormStream(context && context->getWriter() ? context : nullptr, g.content.text().view(),
                              std::move(dict));
}

}  // namespace

// Gives no result for a dictionary that is not a widget or when no stream could be made. A field
// of unknown type reports an error and still gets its background and border.
std::optional<GeneratedAppearance> generateFieldAppearance(const Dict& field, const Dict& widget,
                                                           const FieldAppearanceRequest& request) {
  if (!widget.lookup("Subtype").isName("Widget")) return std::nullopt;
  Generation g(field, widget, request);
  const AppearanceRect rect = readAppearanceRect(widget);
  g.width = rect.width();
  g.height = rect.height();
  g.fontResources = Object::dict(g.xref());
  g.xObjects = Object::dict(g.xref());
  // A comment in the content syntax, so the stream is not empty even when nothing else is drawn.
  g.content.put("%\n");
  const Object mk = widget.lookup("MK");
  // Painted first, because later operators cover earlier ones.
  if (const Object bg = mk.dictLookup("BG"); bg.isArray() && bg.arrayGetLength() > 0) {
    g.content.writeColor(true, bg, 0);
    g.content.put("0 0 {0:.2f} {1:.2f} re f\n", g.width, g.height);
  }
  const Object ft = fieldLookup(field, nullptr, "FT");
  const std::string type = ft.isName() ? ft.getName() : std::string();
  const Object ff = fieldLookup(field, nullptr, "Ff");
  const int flags = ff.isInt() ? ff.getInt() : 0;
  const Object r = mk.dictLookup("R");
  // Brings negative and large angles into range: -90 becomes 270 and 450 becomes 90. Other angles,
  // such as 45, are kept.
  g.rotation = r.isInt() ? ((r.getInt() % 360) + 360) % 360 : 0;
  drawBorder(g, mk, type, flags);
  if (request.editContext) g.writer = request.editContext->getFontWriter();
  if (g.writer) {
    // Has to come before the drawing functions select a font.
    g.writer->initDefaultFonts();
    PDFDoc* doc = request.editContext->getDoc();
    const Object drFonts = request.acroForm ? request.acroForm->lookup("DR").dictLookup("Font") : Object::null();
    // The form's own fonts are loaded just when the writer does not embed by default; otherwise
    // drFonts stays null and the lookup by name gets no dictionary.
    if (!g.writer->hasDefaultEmbedding && doc && drFonts.isDict()) {
      XRef* xref = doc->getXRef();
      g.drFonts = std::make_unique<GfxFontDict>(xref, &GfxDocCaches::of(xref)->fonts, Ref::none(), *drFonts.getDict());
    }
  }
  if (const Object da = fieldLookup(widget, request.acroForm, "DA"); da.isString()) g.da = da.getString();
  // Tested before the plain button case, which would otherwise draw a push button as a check box.
  if (type == "Btn" && (flags & kPushbutton)) {
    drawPushButton(g, mk);
  } else if (type == "Btn") {
    drawButtonField(g, mk, flags);
  } else if (type == "Tx") {
    drawTextField(g, flags);
  } else if (type == "Ch") {
    drawChoiceField(g, flags);
  } else if (type != "Sig" && type != "Pen") {
    error(errSyntaxError, -1, "Unknown field type");
  }
  Object stream = finishStream(g, type);
  if (stream.isNull()) return std::nullopt;
  return GeneratedAppearance{std::move(stream), rect, false};
}
