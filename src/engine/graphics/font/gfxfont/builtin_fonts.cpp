/*
 * Answers questions about the 14 standard fonts from built-in tables: finding one by its own name
 * or a common alias, measuring a glyph, and choosing a substitute by style. An alias is first
 * turned into a standard name, which is then looked up in the one shared font list. That list, the
 * alias table and the width tables are built on first use and kept in function-local statics, so
 * pointers to fonts stay valid until the program's statics are destroyed.
 */
#include "engine/graphics/font/gfxfont/builtin_fonts.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Values in 1/1000 of the text size. The descent is negative, below the baseline, and bbox runs
// left, bottom, right, top.
struct Metrics {
  const char* name;
  int ascent, descent;
  std::array<int, 4> bbox;
};

// In the order of the generated AFM tables.
constexpr Metrics kMetrics[] = {
    {"Courier", 629, -157, {-23, -250, 715, 805}},
    {"Courier-Bold", 629, -157, {-113, -250, 749, 801}},
    {"Courier-BoldOblique", 629, -157, {-57, -250, 869, 801}},
    {"Courier-Oblique", 629, -157, {-27, -250, 849, 805}},
    {"Helvetica", 718, -207, {-166, -225, 1000, 931}},
    {"Helvetica-Bold", 718, -207, {-170, -228, 1003, 962}},
    {"Helvetica-BoldOblique", 718, -207, {-174, -228, 1114, 962}},
    {"Helvetica-Oblique", 718, -207, {-170, -225, 1116, 931}},
    {"Symbol", 1010, -293, {-180, -293, 1090, 1010}},
    {"Times-Bold", 683, -217, {-168, -218, 1000, 935}},
    {"Times-BoldItalic", 683, -217, {-200, -218, 996, 921}},
    {"Times-Italic", 683, -217, {-169, -217, 1010, 883}},
    {"Times-Roman", 683, -217, {-168, -218, 1000, 898}},
    {"ZapfDingbats", 820, -143, {-1, -143, 981, 820}},
};

// Joins kMetrics with the AFM tables by position alone, so a row out of order would give a font
// another font's widths. The list is not changed after it is built, which is what lets callers
// hold pointers into it.
const std::vector<BuiltinFont>& builtinFonts() {
  static const std::vector<BuiltinFont> fonts = [] {
    std::vector<BuiltinFont> list;
    const auto afm = afmBase14Fonts();
    for (std::size_t i = 0; i < afm.size() && i < std::size(kMetrics); ++i) {
      const Metrics& m = kMetrics[i];
      BuiltinFont font{m.name, &kStandardEncoding, m.ascent, m.descent, m.bbox, i};
      // The two symbol fonts have their own encodings; the other twelve keep StandardEncoding.
      if (font.name == "Symbol") font.defaultEncoding = &kSymbolEncoding;
      if (font.name == "ZapfDingbats") font.defaultEncoding = &kZapfDingbatsEncoding;
      list.push_back(font);
    }
    return list;
  }();
  return fonts;
}

// Common names of the standard fonts, sorted for binary search.
const std::vector<std::pair<std::string, std::string>>& aliasTable() {
  static const std::vector<std::pair<std::string, std::string>> table = [] {
    std::vector<std::pair<std::string, std::string>> rows;
    // The standard names are listed among their own aliases, so a lookup by alias also accepts
    // them. Styles that a font lacks lead to the plain font: "Symbol,Bold" is Symbol.
    auto add = [&](std::initializer_list<const char*> names, const char* target) {
      for (const char* n : names) rows.emplace_back(n, target);
    };
    add({"Arial", "ArialMT", "Helvetica"}, "Helvetica");
    add({"Arial,Bold", "Arial-Bold", "Arial-BoldMT", "Helvetica,Bold", "Helvetica-Bold"}, "Helvetica-Bold");
    add({"Arial,Italic", "Arial-Italic", "Arial-ItalicMT", "Helvetica,Italic", "Helvetica-Italic", "Helvetica-Oblique"},
        "Helvetica-Oblique");
    add({"Arial,BoldItalic", "Arial-BoldItalic", "Arial-BoldItalicMT", "Helvetica,BoldItalic", "Helvetica-BoldItalic",
         "Helvetica-BoldOblique"},
        "Helvetica-BoldOblique");
    add({"Courier", "CourierNew", "CourierNewPSMT"}, "Courier");
    add({"Courier,Bold", "Courier-Bold", "CourierNew,Bold", "CourierNew-Bold", "CourierNewPS-BoldMT"}, "Courier-Bold");
    add({"Courier,Italic", "Courier-Oblique", "CourierNew,Italic", "CourierNew-Italic", "CourierNewPS-ItalicMT"},
        "Courier-Oblique");
    add({"Courier,BoldItalic", "Courier-BoldOblique", "CourierNew,BoldItalic", "CourierNew-BoldItalic",
         "CourierNewPS-BoldItalicMT"},
        "Courier-BoldOblique");
    add({"Symbol", "Symbol,Bold", "Symbol,BoldItalic", "Symbol,Italic"}, "Symbol");
    add({"Times-Roman", "TimesNewRoman", "TimesNewRomanPS", "TimesNewRomanPSMT"}, "Times-Roman");
    add({"Times-Bold", "TimesNewRoman,Bold", "TimesNewRoman-Bold", "TimesNewRomanPS-Bold", "TimesNewRomanPS-BoldMT",
         "TimesNewRomanPSMT,Bold"},
        "Times-Bold");
    add({"Times-Italic", "TimesNewRoman,Italic", "TimesNewRoman-Italic", "TimesNewRomanPS-Italic",
         "TimesNewRomanPS-ItalicMT", "TimesNewRomanPSMT,Italic"},
        "Times-Italic");
    add({"Times-BoldItalic", "TimesNewRoman,BoldItalic", "TimesNewRoman-BoldItalic", "TimesNewRomanPS-BoldItalic",
         "TimesNewRomanPS-BoldItalicMT", "TimesNewRomanPSMT,BoldItalic"},
        "Times-BoldItalic");
    add({"ZapfDingbats"}, "ZapfDingbats");
    // The binary search needs this order, which compares bytes: "Arial" comes before "Arial,Bold",
    // then "Arial-Bold", then "ArialMT". Sorting here lets the rows above stand in any order.
    std::sort(rows.begin(), rows.end());
    return rows;
  }();
  return table;
}

}  // namespace

std::optional<double> BuiltinFont::width(std::string_view glyph) const {
  // A document uses few of the fourteen fonts: each font's table is hashed when it is first asked for a width.
  using Widths = std::unordered_map<std::string_view, int>;
  // The keys are views of the names in the AFM tables, so no glyph name is copied, and a lookup
  // needs no temporary string.
  static std::array<Widths, std::size(kMetrics)> tables;
  static std::array<std::once_flag, std::size(kMetrics)> built;
  if (afmIndex >= tables.size()) return std::nullopt;
  // One flag per font lets threads ask for widths at the same time: the first builds the table
  // while others asking for that font wait. Afterwards the table is only read, so no lock is
  // needed.
  std::call_once(built[afmIndex], [this] {
    // The first entry of a name counts, as later duplicates are shadowed.
    for (const AfmGlyph& g : afmBase14Fonts()[afmIndex].glyphs) tables[afmIndex].emplace(g.name, g.width);
  });
  const Widths& widths = tables[afmIndex];
  auto it = widths.find(glyph);
  // An unknown glyph gives no value, which callers can tell from a glyph whose width is 0.
  if (it == widths.end()) return std::nullopt;
  return it->second;
}

// The match is exact, including case and spaces; looser names go through findBuiltinFontByAlias.
const BuiltinFont* findBuiltinFont(std::string_view name) {
  for (const BuiltinFont& font : builtinFonts()) {
    if (font.name == name) return &font;
  }
  return nullptr;
}

const BuiltinFont* findBuiltinFontByAlias(std::string_view name) {
  // "Times New Roman, Bold" becomes "TimesNewRoman,Bold", which the table leads to Times-Bold.
  // Case still counts.
  std::string key;
  for (char c : name) {
    if (c != ' ') key += c;
  }
  const auto& table = aliasTable();
  auto it = std::lower_bound(table.begin(), table.end(), key,
                             [](const auto& row, const std::string& k) { return row.first < k; });
  // The search yields the first row not below the key, which need not be equal to it: "Arial,Bo"
  // lands on "Arial,Bold" and must be refused.
  if (it == table.end() || it->first != key) return nullptr;
  return findBuiltinFont(it->second);
}

std::string_view base14SubstituteName(int index) {
  // Each family takes four places in the order regular, italic, bold, bold italic.
  // base14SubstituteIndex computes its result from this layout, so the two must change together.
  constexpr std::string_view names[12] = {"Courier",     "Courier-Oblique",   "Courier-Bold",   "Courier-BoldOblique",
                                          "Helvetica",   "Helvetica-Oblique", "Helvetica-Bold", "Helvetica-BoldOblique",
                                          "Times-Roman", "Times-Italic",      "Times-Bold",     "Times-BoldItalic"};
  // An index outside 0 to 11 gives an empty name.
  return index >= 0 && index < 12 ? names[index] : std::string_view();
}

// Fixed width takes precedence over serif: a bold font with both is 0 + 2 = 2, Courier-Bold. A
// serif bold italic one is 8 + 2 + 1 = 11, Times-BoldItalic, the highest index possible.
int base14SubstituteIndex(bool fixedWidth, bool serif, bool bold, bool italic) {
  return (fixedWidth ? 0 : serif ? 8 : 4) + (bold ? 2 : 0) + (italic ? 1 : 0);
}
