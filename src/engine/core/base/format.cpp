/*
 * Expands a format string with typed arguments onto the end of a caller's string.
 * appendFormattedArgs copies the literal text and passes each specifier to parseSpecifier; convert
 * then checks the argument's kind against the specifier's type, makes the text and pads it.
 * Numbers are built backwards in a NumberText, without the C library's formatting. A malformed
 * specifier or an argument that does not fit ends the expansion at that point, and what was
 * appended before it stays.
 */
#include "engine/core/base/format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace {

// The 32-bit kinds first cut an integer to its low 32 bits, so 4294967297 shows as 1 through "d"
// and through "ld" alike; the "ll" names keep all 64.
enum class Conversion { Signed32, Unsigned32, Signed64, Unsigned64, Fixed, Trimmed, Char, Text, Spaces };

struct TypeName {
  std::string_view name;
  Conversion conversion;
  int base;
};

// Tried in this order: the first that starts the rest of the specifier is the type.
constexpr std::array<TypeName, 30> kTypes = {{
    {"d", Conversion::Signed32, 10},      {"x", Conversion::Signed32, 16},     {"o", Conversion::Signed32, 8},
    {"b", Conversion::Signed32, 2},       {"ud", Conversion::Unsigned32, 10},  {"ux", Conversion::Unsigned32, 16},
    {"uo", Conversion::Unsigned32, 8},    {"ub", Conversion::Unsigned32, 2},   {"ld", Conversion::Signed32, 10},
    {"lx", Conversion::Signed32, 16},     {"lo", Conversion::Signed32, 8},     {"lb", Conversion::Signed32, 2},
    {"uld", Conversion::Unsigned32, 10},  {"ulx", Conversion::Unsigned32, 16}, {"ulo", Conversion::Unsigned32, 8},
    {"ulb", Conversion::Unsigned32, 2},   {"lld", Conversion::Signed64, 10},   {"llx", Conversion::Signed64, 16},
    {"llo", Conversion::Signed64, 8},     {"llb", Conversion::Signed64, 2},    {"ulld", Conversion::Unsigned64, 10},
    {"ullx", Conversion::Unsigned64, 16}, {"ullo", Conversion::Unsigned64, 8}, {"ullb", Conversion::Unsigned64, 2},
    {"f", Conversion::Fixed, 10},         {"g", Conversion::Trimmed, 10},      {"c", Conversion::Char, 0},
    {"s", Conversion::Text, 0},           {"t", Conversion::Text, 0},          {"w", Conversion::Spaces, 0},
}};

// The parts of one specifier: "{0:-08.3f}" gives index 0, reverse, zeroFill, width 8, precision 3
// and the type "f".
struct Specifier {
  std::size_t index = 0;
  bool reverse = false;
  bool zeroFill = false;
  std::size_t width = 0;
  int precision = 0;
  const TypeName* type = nullptr;
};

// Number text is built from its end in a buffer of this size, as the digits come least significant first.
constexpr std::size_t kNumberBuffer = 65;

// Characters fill the buffer from its end towards its start, and a push into a full buffer is
// dropped. The 65 places hold the longest integer, 64 binary digits with a sign. The view points
// into the object, so it must not outlive it.
class NumberText {
 public:
  void push(char c) {
    if (begin_ > 0) buf_[--begin_] = c;
  }
  bool full() const { return begin_ == 0; }
  std::size_t length() const { return kNumberBuffer - begin_; }
  std::string_view view() const { return {buf_.data() + begin_, length()}; }

 private:
  std::array<char, kNumberBuffer> buf_{};
  std::size_t begin_ = kNumberBuffer;
};

constexpr char kDigits[] = "0123456789abcdef";

NumberText formatUnsigned(std::uint64_t magnitude, bool negative, int base, bool zeroFill, std::size_t width) {
  NumberText text;
  // The body runs at least once, so that 0 gives "0" and not an empty text.
  do {
    text.push(kDigits[magnitude % base]);
    magnitude /= base;
  } while (magnitude != 0 && !text.full());
  if (zeroFill) {
    // The sign takes one column of the width: -42 in width 6 is filled to "00042" and becomes
    // "-00042". Filling stops one place short of the buffer's size, which leaves room for the
    // sign.
    const std::size_t target = negative && width > 0 ? width - 1 : width;
    while (text.length() < target && text.length() < kNumberBuffer - 1) text.push('0');
  }
  if (negative) text.push('-');
  return text;
}

NumberText formatSigned(std::int64_t value, int base, bool zeroFill, std::size_t width) {
  const bool negative = value < 0;
  // Negated as unsigned, because the lowest 64-bit value has no positive signed counterpart; this
  // way it gives 2^63.
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  return formatUnsigned(magnitude, negative, base, zeroFill, width);
}

// Fixed-point text by repeated division, so the result is the same on every platform and in every locale.
NumberText formatDouble(double x, int precision, bool trim) {
  constexpr double kTiny = 1.175e-38, kHuge = 3.403e38;
  // NaN would pass through every comparison below and reach the conversion of a digit to int, so
  // it becomes 0 here, as do values too close to zero. Infinities are brought into range by the
  // next two lines.
  if (std::isnan(x) || (x >= -kTiny && x <= kTiny)) x = 0;
  if (x > kHuge) x = kHuge;
  if (x < -kHuge) x = -kHuge;
  const bool negative = x < 0;
  if (negative) x = -x;
  precision = std::min(precision, 30);
  // The value becomes a whole number of its last decimal place, with halves rounded away from zero
  // as the sign is already off: 3.14159 with precision 2 gives 314, whose digits are then taken
  // from the right.
  x = std::floor(x * std::pow(10.0, precision) + 0.5);

  NumberText text;
  // When trimming, zeros are skipped until the first other digit: 2.5 with precision 2 is 250,
  // whose 0 is dropped, leaving "2.5".
  bool started = !trim;
  for (int i = 0; i < precision && !text.full(); ++i) {
    // One step of division by ten: for 314, 0.1 * 314.5 floors to 31, and 314 - 310 leaves the
    // digit 4. Very large values are not exact in a double, hence the clamp on the digit.
    const double q = std::floor(0.1 * (x + 0.5));
    const int digit = static_cast<int>(std::floor(x - 10 * q + 0.5));
    if (started || digit != 0) {
      text.push(static_cast<char>('0' + std::clamp(digit, 0, 9)));
      started = true;
    }
    x = q;
  }
  // Trimmed text without fraction digits gets no point, so 3 is "3"; fixed text has one even with
  // precision 0, as "3.".
  if (text.length() > 0 || !trim) text.push('.');
  // Runs at least once, so a value below 1 keeps its leading zero, as in "0.5".
  do {
    const double q = std::floor(0.1 * (x + 0.5));
    const int digit = static_cast<int>(std::floor(x - 10 * q + 0.5));
    text.push(static_cast<char>('0' + std::clamp(digit, 0, 9)));
    x = q;
  } while (x != 0 && text.length() < kNumberBuffer - 1);
  if (negative) text.push('-');
  return text;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t readNumber(std::string_view format, std::size_t& pos) {
  std::size_t value = 0;
  while (pos < format.size() && isDigit(format[pos])) {
    // Capped at 1048576 in each step, so a long run of digits can neither overflow nor ask for
    // unbounded padding.
    value = std::min<std::size_t>(value * 10 + (format[pos] - '0'), 1u << 20);
    ++pos;
  }
  return value;
}

// Parses the specifier that starts after "{" at pos; false when it is malformed.
bool parseSpecifier(std::string_view format, std::size_t& pos, Specifier& specifier) {
  if (pos >= format.size() || !isDigit(format[pos])) return false;
  specifier.index = readNumber(format, pos);
  if (pos >= format.size() || format[pos] != ':') return false;
  ++pos;
  if (pos < format.size() && format[pos] == '-') {
    specifier.reverse = true;
    ++pos;
  }
  // The zero is only looked at, not consumed: readNumber takes it as part of the width, so "08" is
  // width 8 with zero fill.
  specifier.zeroFill = pos < format.size() && format[pos] == '0';
  specifier.width = readNumber(format, pos);
  if (pos < format.size() && format[pos] == '.') {
    ++pos;
    specifier.precision = static_cast<int>(readNumber(format, pos));
  }
  const std::string_view rest = format.substr(pos);
  for (const TypeName& type : kTypes) {
    if (rest.starts_with(type.name)) {
      specifier.type = &type;
      break;
    }
  }
  if (!specifier.type) return false;
  pos += specifier.type->name.size();
  // The brace must follow the type name directly: "{0:dx}" matches "d" and is then refused.
  if (pos >= format.size() || format[pos] != '}') return false;
  ++pos;
  return true;
}

bool isInteger(const FormatArg& arg) {
  return arg.kind == FormatArg::Kind::Signed || arg.kind == FormatArg::Kind::Unsigned;
}

// The integer's bits, as a C argument list would hand them over.
std::uint64_t integerBits(const FormatArg& arg) {
  return arg.kind == FormatArg::Kind::Signed ? static_cast<std::uint64_t>(arg.i) : arg.u;
}

void pad(std::string& out, std::size_t count) { out.append(count, ' '); }

// Pads to the width with spaces and never cuts a longer text. Each type brings its own default
// side, which a "-" in the specifier turns round: 42 through "{0:5d}" is "   42", through
// "{0:-5d}" it is "42   ".
void appendAligned(std::string& out, std::string_view text, const Specifier& specifier, bool leftAligned) {
  const std::size_t fill = text.size() < specifier.width ? specifier.width - text.size() : 0;
  if (specifier.reverse) leftAligned = !leftAligned;
  if (!leftAligned) pad(out, fill);
  out.append(text);
  if (leftAligned) pad(out, fill);
}

// Converts one argument; false when it does not fit the specifier's type.
bool convert(std::string& out, const Specifier& specifier, const FormatArg& arg) {
  const int base = specifier.type->base;
  switch (specifier.type->conversion) {
    case Conversion::Signed32:
    case Conversion::Unsigned32:
    case Conversion::Signed64:
    case Conversion::Unsigned64: {
      if (!isInteger(arg)) return false;
      const std::uint64_t bits = integerBits(arg);
      NumberText text;
      if (specifier.type->conversion == Conversion::Signed32) {
        text = formatSigned(static_cast<std::int32_t>(bits), base, specifier.zeroFill, specifier.width);
      } else if (specifier.type->conversion == Conversion::Unsigned32) {
        // A negative argument shows its two's complement here: -1 through "ux" is ffffffff.
        text = formatUnsigned(static_cast<std::uint32_t>(bits), false, base, specifier.zeroFill, specifier.width);
      } else if (specifier.type->conversion == Conversion::Signed64) {
        text = formatSigned(static_cast<std::int64_t>(bits), base, specifier.zeroFill, specifier.width);
      } else {
        text = formatUnsigned(bits, false, base, specifier.zeroFill, specifier.width);
      }
      appendAligned(out, text.view(), specifier, false);
      return true;
    }
    case Conversion::Fixed:
    case Conversion::Trimmed: {
      double value;
      if (arg.kind == FormatArg::Kind::Real) {
        value = arg.d;
      } else if (arg.kind == FormatArg::Kind::Signed) {
        value = static_cast<double>(arg.i);
      } else if (arg.kind == FormatArg::Kind::Unsigned) {
        value = static_cast<double>(arg.u);
      } else {
        return false;
      }
      const NumberText text =
          formatDouble(value, specifier.precision, specifier.type->conversion == Conversion::Trimmed);
      appendAligned(out, text.view(), specifier, false);
      return true;
    }
    case Conversion::Char: {
      if (!isInteger(arg)) return false;
      // Only the low byte is used, so a code above 255 wraps: 321 gives "A".
      const char c = static_cast<char>(integerBits(arg) & 0xff);
      appendAligned(out, std::string_view(&c, 1), specifier, true);
      return true;
    }
    case Conversion::Text:
      if (arg.kind != FormatArg::Kind::Text) return false;
      appendAligned(out, arg.s, specifier, true);
      return true;
    case Conversion::Spaces:
      if (!isInteger(arg)) return false;
      // A negative count adds nothing yet succeeds, so the rest of the format is still expanded;
      // cast to size_t it would be a huge length.
      if (arg.kind == FormatArg::Kind::Signed && arg.i < 0) return true;
      pad(out, static_cast<std::size_t>(integerBits(arg)));
      return true;
  }
  return false;
}

}  // namespace

void appendFormattedArgs(std::string& out, std::string_view format, std::span<const FormatArg> args) {
  std::size_t fetched = 0;  // arguments are taken in index order, on first use
  std::size_t pos = 0;
  while (pos < format.size()) {
    const std::size_t brace = format.find_first_of("{}", pos);
    if (brace == std::string_view::npos) {
      out.append(format.substr(pos));
      return;
    }
    out.append(format.substr(pos, brace - pos));
    pos = brace + 1;
    if (format[brace] == '}') {
      out.push_back('}');
      // A closing brace in literal text gives one brace whether it is written single or doubled;
      // an opening one must be doubled, or it starts a specifier.
      if (pos < format.size() && format[pos] == '}') ++pos;
      continue;
    }
    if (pos < format.size() && format[pos] == '{') {
      out.push_back('{');
      ++pos;
      continue;
    }
    Specifier specifier;
    if (!parseSpecifier(format, pos, specifier)) return;
    // An index may repeat an earlier one or be the next new one, but not skip ahead: "{0:d} {1:d}
    // {0:x}" expands in full, while a format that begins with "{1:d}" stops there.
    if (specifier.index > fetched || specifier.index >= args.size()) return;
    if (specifier.index == fetched) ++fetched;
    if (!convert(out, specifier, args[specifier.index])) return;
  }
}
