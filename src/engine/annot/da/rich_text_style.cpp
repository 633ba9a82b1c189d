/*
 * Parses CSS-like declarations into a table of keys and values, and reads or changes colour,
 * alignment, font and size through that table. Setters only replace table entries; the string is
 * put together again by toString. Font name and size are looked up under their own keys first and
 * then inside the combined "font" value, which the setters leave as it is, so a non-empty value
 * set here takes precedence over it.
 */
#include "engine/annot/da/rich_text_style.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/annot/da/default_appearance.h"
#include "engine/core/geometry/number_limits.h"

namespace {

bool isCssWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Reads the number at the very start and ignores the unit: "12.5pt" gives 12.5. Text that does not
// start with a number gives 0.
double leadingNumber(std::string_view text) {
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// A character that is not a hex digit counts as 0, so a malformed "#RRGGBB" still yields a colour
// instead of a failure.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

// Keeps the first family of a list: "Helvetica,Arial" gives "Helvetica". Without a comma, find
// returns npos and substr keeps the whole text.
GString upToComma(std::string_view text) { return GString(text.substr(0, text.find(','))); }

}  // namespace

std::vector<GString> splitString(std::string_view text, std::string_view delimiters) {
  std::vector<GString> pieces;
  std::size_t i = 0;
  while (i < text.size()) {
    i = text.find_first_not_of(delimiters, i);
    if (i == std::string_view::npos) break;
    std::size_t end = text.find_first_of(delimiters, i);
    if (end == std::string_view::npos) end = text.size();
    pieces.emplace_back(text.substr(i, end - i));
    i = end;
  }
  return pieces;
}

RichTextStyle::RichTextStyle(std::string_view ds) {
  std::size_t i = 0;
  while (i < ds.size()) {
    while (i < ds.size() && isCssWhite(ds[i])) ++i;
    if (i >= ds.size()) break;
    const std::size_t colon = ds.find(':', i);
    const std::size_t semicolon = ds.find(';', i);
    // A semicolon ahead of the next colon means that the current declaration has no colon of its
    // own. In "bold; color:red" the semicolon at 4 comes before the colon at 11, so parsing
    // resumes at 5; otherwise the key would become "bold; color".
    if (colon == std::string_view::npos || (semicolon != std::string_view::npos && semicolon < colon)) {
      // A declaration without a value is dropped.
      if (semicolon == std::string_view::npos) break;
      i = semicolon + 1;
      continue;
    }
    const std::string_view key = ds.substr(i, colon - i);
    std::size_t v = colon + 1;
    while (v < ds.size() && isCssWhite(ds[v])) ++v;
    std::size_t end = semicolon == std::string_view::npos ? ds.size() : semicolon;
    std::size_t valueEnd = std::max(v, end);
    while (valueEnd > v && isCssWhite(ds[valueEnd - 1])) --valueEnd;
    // A value of nothing but white space, as in "color: ;", is empty after trimming and is not
    // stored.
    if (!key.empty() && valueEnd > v) table_.add(key, GString(ds.substr(v, valueEnd - v)));
    i = end == ds.size() ? end : end + 1;
  }
}

GString RichTextStyle::toString() const {
  GString out;
  bool first = true;
  for (const auto& [key, value] : table_) {
    if (!first) out.append("; ");
    first = false;
    out.append(key).append(':').append(value.view());
  }
  out.append(' ');
  return out;
}

bool RichTextStyle::getColor(double& r, double& g, double& b) {
  GString* color = table_.find("color");
  if (!color) return false;
  // "#FF8000" gives 1, 128/255 and 0. The upper-casing changes the table entry itself, so a later
  // toString writes the changed form.
  if (color->getLength() == 7 && color->getChar(0) == '#') {
    color->upperCase();
    const std::string_view hex = color->view();
    r = (hexDigit(hex[1]) * 16 + hexDigit(hex[2])) / 255.0;
    g = (hexDigit(hex[3]) * 16 + hexDigit(hex[4])) / 255.0;
    b = (hexDigit(hex[5]) * 16 + hexDigit(hex[6])) / 255.0;
    return true;
  }
  // The shortest full form, "rgb(1,2,3)", has ten characters. The delimiters are single
  // characters, so the letters, brackets, commas and spaces all drop out: "rgb(255, 128, 0)"
  // leaves "255", "128" and "0". Any other number of pieces is refused.
  if (color->getLength() > 9 && color->view().starts_with("rgb")) {
    const std::vector<GString> pieces = splitString(color->view(), "rgb(,) ");
    if (pieces.size() != 3) return false;
    int values[3] = {};
    for (int i = 0; i < 3; ++i) std::from_chars(pieces[i].data(), pieces[i].data() + pieces[i].size(), values[i]);
    r = HeldColourComponent(values[0] / 255.0);
    g = HeldColourComponent(values[1] / 255.0);
    b = HeldColourComponent(values[2] / 255.0);
    return true;
  }
  return false;
}

void RichTextStyle::setColor(double r, double g, double b) {
  // The cast truncates, so a component of 0.5 becomes 127 and is written as "7F".
  auto byte = [](double c) { return static_cast<int>(HeldColourComponent(c) * 255); };
  GString text = GString::format("#{0:02x}{1:02x}{2:02x}", byte(r), byte(g), byte(b));
  text.upperCase();
  table_.add("color", std::move(text));
}

int RichTextStyle::getTextAlign() const {
  const GString* align = table_.find("text-align");
  if (!align) return -1;
  if (*align == "left") return 0;
  if (*align == "center") return 1;
  if (*align == "right") return 2;
  return -1;
}

void RichTextStyle::setTextAlign(int align) {
  // Any value but 1 and 2 writes "left", including the -1 that getTextAlign returns for a missing
  // key.
  table_.add("text-align", GString(align == 1 ? "center" : align == 2 ? "right" : "left"));
}

std::optional<GString> RichTextStyle::getFont() const {
  if (const GString* family = table_.find("font-family"); family && !family->empty()) return upToComma(*family);
  const GString* font = table_.find("font");
  if (!font || font->getLength() <= 2) return std::nullopt;
  // The first piece that is neither a number nor one of the listed style words is taken as the
  // family: "bold 12pt Helvetica,Arial" skips two pieces and gives "Helvetica".
  for (const GString& piece : splitString(font->view(), " ")) {
    const char c = piece.getChar(0);
    if ((c >= '0' && c <= '9') || piece == "normal" || piece == "italic" || piece == "bold") continue;
    return upToComma(piece);
  }
  return std::nullopt;
}

void RichTextStyle::setFont(std::string_view name) { table_.add("font-family", GString(name)); }

double RichTextStyle::getFontSize() const {
  const double size = writtenFontSize();
  return HeldSize(size);
}

double RichTextStyle::writtenFontSize() const {
  // A non-empty "font-size" settles the result even when it holds no number; "font" is then not
  // consulted and the size is 0.
  if (const GString* size = table_.find("font-size"); size && !size->empty()) return leadingNumber(*size);
  const GString* font = table_.find("font");
  if (!font || font->getLength() <= 2) return 0;
  for (const GString& piece : splitString(font->view(), " ")) {
    const char c = piece.getChar(0);
    if (piece.getLength() > 2 && c >= '0' && c <= '9' && piece.view().ends_with("pt")) return leadingNumber(piece);
  }
  return 0;
}

// One decimal is kept: 12 is stored as "12.0pt", which leadingNumber reads back as 12.
void RichTextStyle::setFontSize(double size) { table_.add("font-size", GString::format("{0:.1f}pt", size)); }
