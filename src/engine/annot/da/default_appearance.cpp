/*
 * Splits a default-appearance string into tokens, records where the operands of the operators it
 * knows begin, and reads or rewrites those operands in place. The scan runs once, in the
 * constructor; a setter that finds no operator to rewrite appends operands and operator at the end
 * and records the new position itself. Tokens are never inserted or removed in the middle, which
 * is what keeps the recorded positions valid.
 */
#include "engine/annot/da/default_appearance.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "engine/core/geometry/number_limits.h"
#include "engine/graphics/color/cmyk_to_rgb.h"

namespace {

bool isPdfWhite(char c) { return c == '\0' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

// Characters that a PDF name cannot hold unescaped (ISO 32000-1, 7.3.5).
bool needsEscape(unsigned char c) {
  // "#" counts as special because it introduces an escape; left bare, a name holding "#20" would
  // be read back with a space.
  if (c < 0x21 || c > 0x7e || c == '#') return true;
  switch (c) {
    case '(':
    case ')':
    case '<':
    case '>':
    case '[':
    case ']':
    case '{':
    case '}':
    case '/':
    case '%':
      return true;
    default:
      return false;
  }
}

// The -1 for other characters lets getFontName tell a real escape from a bare "#".
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// std::from_chars rejects a leading "+", so it is removed first. Text after the number is ignored,
// and text without a number leaves 0: "+12x" gives 12, "abc" gives 0.
double parseNumber(std::string_view text) {
  double value = 0;
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// Sizes are written as whole numbers, truncating toward zero after adding a half; absurd ones are cut to the int
// range.
int roundedSize(double size) {
  // NaN passes through std::clamp unchanged, and converting it to int is undefined, so it is
  // caught first. Otherwise 10.5 becomes 11 and -10.5 becomes -10.
  if (std::isnan(size)) return 0;
  return static_cast<int>(std::clamp(size, -1e9, 1e9) + 0.5);
}

}  // namespace

// Three decimals are written and then trimmed: 0.5 goes from "0.500" to "0.5", and 0.9999 from
// "1.000" to "1". A small negative such as -0.0001 ends as "-0" and is turned into "0".
GString formatColorComponent(double c) {
  if (c == 0) return GString("0");
  if (c == 1) return GString("1");
  const GString text = GString::format("{0:.3f}", c);
  std::string_view digits = text.view();
  while (digits.size() > 1 && digits.back() == '0') digits.remove_suffix(1);
  if (digits.size() > 1 && digits.back() == '.') digits.remove_suffix(1);
  if (digits == "-0" || digits == "0" || digits == "-") return GString("0");
  return GString(digits);
}

DefaultAppearance::DefaultAppearance(std::string_view da) {
  // A token runs to white space; a slash always starts one, so "0 g/Helv 12 Tf" keeps its font.
  std::size_t i = 0;
  while (i < da.size()) {
    while (i < da.size() && isPdfWhite(da[i])) ++i;
    if (i >= da.size()) break;
    // Starting one past i keeps a leading slash inside its own token and makes sure that the loop
    // advances, even on a lone slash.
    std::size_t end = i + 1;
    while (end < da.size() && !isPdfWhite(da[end]) && da[end] != '/') ++end;
    tokens_.emplace_back(da.substr(i, end - i));
    i = end;
  }
  scanOperators();
}

// Operands precede their operator, so each index is the operator's position less its operand
// count, and the tests on k keep it from going negative. Later operators overwrite earlier ones,
// so the last wins. In "0 g /Helv 12 Tf" the g at 1 sets fillIndex_ to 0 and the Tf at 4 sets
// fontIndex_ to 2.
void DefaultAppearance::scanOperators() {
  const int n = static_cast<int>(tokens_.size());
  for (int k = 1; k < n; ++k) {
    const std::string_view op = tokens_[k].view();
    if (k >= 2 && op == "Tf") {
      fontIndex_ = k - 2;
    } else if (k >= 6 && op == "Tm") {
      matrixIndex_ = k - 6;
    } else if (k >= 3 && op == "rg") {
      fillIndex_ = k - 3;
      fillKind_ = FillKind::Rgb;
    } else if (k >= 3 && op == "RG") {
      strokeIndex_ = k - 3;
    } else if (op == "g") {
      fillIndex_ = k - 1;
      fillKind_ = FillKind::Gray;
    } else if (k >= 4 && op == "k") {
      fillIndex_ = k - 4;
      fillKind_ = FillKind::Cmyk;
    }
  }
  // The size stays as written: a 10.5-point text reads as 10.5, and a string edited elsewhere keeps it.
}

double DefaultAppearance::number(int index) const {
  if (index < 0 || index >= static_cast<int>(tokens_.size())) return 0;
  return parseNumber(tokens_[index].view());
}

// A negative index means that the operator was not found; r, g and b then keep the caller's
// values.
bool DefaultAppearance::readRgb(int index, double& r, double& g, double& b) const {
  if (index < 0) return false;
  r = HeldColourComponent(number(index));
  g = HeldColourComponent(number(index + 1));
  b = HeldColourComponent(number(index + 2));
  return true;
}

GString DefaultAppearance::toString() const {
  GString out;
  for (const GString& token : tokens_) out.append(token.view()).append(' ');
  return out;
}

std::optional<GString> DefaultAppearance::getFontName() const {
  if (fontIndex_ < 0) return std::nullopt;
  const std::string_view token = tokens_[fontIndex_].view();
  GString name;
  for (std::size_t i = 1; i < token.size(); ++i) {
    // Only a complete escape is decoded: "/A#20B" gives "A B", while the cut-off "/A#2" keeps its
    // "#" and gives "A#2".
    if (token[i] == '#' && i + 2 < token.size() && hexValue(token[i + 1]) >= 0 && hexValue(token[i + 2]) >= 0) {
      name.append(static_cast<char>(hexValue(token[i + 1]) * 16 + hexValue(token[i + 2])));
      i += 2;
    } else {
      name.append(token[i]);
    }
  }
  return name;
}

void DefaultAppearance::setFontName(std::string_view name) {
  if (!name.empty() && name.front() == '/') name.remove_prefix(1);
  GString token("/");
  for (const char c : name) {
    if (needsEscape(static_cast<unsigned char>(c))) {
      // "My Font" is stored as "/My#20Font", which getFontName turns back into "My Font".
      token.appendf("#{0:02x}", static_cast<unsigned char>(c));
    } else {
      token.append(c);
    }
  }
  if (fontIndex_ >= 0) {
    tokens_[fontIndex_] = std::move(token);
    return;
  }
  fontIndex_ = static_cast<int>(tokens_.size());
  tokens_.push_back(std::move(token));
  tokens_.emplace_back("10");
  tokens_.emplace_back("Tf");
}

double DefaultAppearance::getFontSize() const {
  const double size = fontIndex_ < 0 ? 0 : number(fontIndex_ + 1);
  return HeldSize(size);
}

void DefaultAppearance::setFontSize(double size) {
  GString text = GString::fromInt(roundedSize(size));
  if (fontIndex_ >= 0) {
    // The size token exists whenever fontIndex_ is set, because the scan accepts "Tf" only with
    // two tokens before it and both setters append all three tokens.
    tokens_[fontIndex_ + 1] = std::move(text);
    return;
  }
  fontIndex_ = static_cast<int>(tokens_.size());
  tokens_.emplace_back("/Helv");
  tokens_.push_back(std::move(text));
  tokens_.emplace_back("Tf");
}

bool DefaultAppearance::getFillColor(double& r, double& g, double& b) const {
  switch (fillKind_) {
    case FillKind::Rgb:
      return readRgb(fillIndex_, r, g, b);
    case FillKind::Gray:
      r = g = b = HeldColourComponent(number(fillIndex_));
      return true;
    case FillKind::Cmyk: {
      std::array<std::uint8_t, 4> cmyk{};
      for (int i = 0; i < 4; ++i) {
        // The conversion works on bytes, and the cast truncates: 0.5 becomes 127, and "0 0 0 1 k"
        // becomes 0, 0, 0, 255.
        cmyk[i] = static_cast<std::uint8_t>(HeldColourComponent(number(fillIndex_ + i)) * 255);
      }
      std::array<std::uint8_t, 3> rgb{};
      convertCMYKRowToRGB(cmyk, rgb, 1);
      r = rgb[0] / 255.0;
      g = rgb[1] / 255.0;
      b = rgb[2] / 255.0;
      return true;
    }
    case FillKind::None:
      break;
  }
  // Without a fill operator the stroke colour stands in, as files written by this program expect.
  return readRgb(strokeIndex_, r, g, b);
}

bool DefaultAppearance::getStrokeColor(double& r, double& g, double& b) const { return readRgb(strokeIndex_, r, g, b); }

namespace {

// The index is passed by reference: after an append it points at the first new operand, so the
// next call overwrites those three tokens instead of appending again.
void writeRgb(std::vector<GString>& tokens, int& index, std::string_view op, double r, double g, double b) {
  const double values[3] = {r, g, b};
  if (index >= 0) {
    for (int i = 0; i < 3; ++i) tokens[index + i] = formatColorComponent(values[i]);
    return;
  }
  index = static_cast<int>(tokens.size());
  for (const double v : values) tokens.push_back(formatColorComponent(v));
  tokens.emplace_back(op);
}

}  // namespace

void DefaultAppearance::setFillColor(double r, double g, double b) {
  // Only rg operands are rewritten in place; after a grey or CMYK fill a new rg follows and wins.
  int index = fillKind_ == FillKind::Rgb ? fillIndex_ : -1;
  // A g has one operand and a k has four, so three values cannot replace theirs. Setting red on
  // "0.5 g" gives "0.5 g 1 0 0 rg", with fillIndex_ then pointing at the 1.
  writeRgb(tokens_, index, "rg", r, g, b);
  fillIndex_ = index;
  fillKind_ = FillKind::Rgb;
}

void DefaultAppearance::setStrokeColor(double r, double g, double b) { writeRgb(tokens_, strokeIndex_, "RG", r, g, b); }
