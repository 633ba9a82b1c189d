/*
 * Recognises a number or percent format call in a field's script and turns typed values into
 * display text. CreateValueFormat finds the call and hands the text after its opening parenthesis
 * to a constructor, which reads the arguments and sets valid_ by their count; an invalid format is
 * dropped. Format then takes the value apart into digit strings, rounds them, groups the integer
 * and adds the point, currency, sign or percent mark in that order of need. The number format also
 * remembers the sign of its last value, so IsNegativeRed must be asked after Format and before the
 * next one.
 */
#include "book/forms/format/field_formats.h"

#include <optional>
#include <vector>

#include "engine/core/text/text_string.h"
#include "engine/core/text/unicode_string.h"

namespace {

// One argument of a format call as written: its text without the surrounding blanks and, for a string literal,
// the characters between its quotes, escapes still unread.
struct Argument {
  std::u16string text;
  bool quoted = false;
};

bool isArgumentBlank(char16_t ch) {
  return ch == u' ' || ch == u'\a' || ch == u'\b' || ch == u'\f' || ch == u'\n' || ch == u'\r' || ch == u'\t' ||
         ch == u'\v' || ch == u'"';
}

std::u16string TrimArgument(std::u16string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && isArgumentBlank(text[begin])) ++begin;
  while (end > begin && isArgumentBlank(text[end - 1])) --end;
  return std::u16string(text.substr(begin, end - begin));
}

// The arguments of a call, read from just after its opening parenthesis up to its closing one. Commas and
// parentheses inside string literals belong to the literal, whose text is kept whole, spaces included.
std::vector<Argument> readArguments(std::u16string_view text) {
  // From 2, 0, 0, 0, "$", true) come six arguments: 2, 0, 0, 0, the quoted $ and true. Without a
  // closing parenthesis the reading ends with the text, and the last argument still counts.
  std::vector<Argument> arguments;
  std::u16string raw;
  Argument current;
  // Tells an empty list from an empty argument: blanks alone leave it false, but a comma sets it,
  // so "2," gives two arguments, the second one empty.
  bool anything = false;
  char16_t quote = 0;
  const auto finish = [&] {
    if (!current.quoted) current.text = TrimArgument(raw);
    arguments.push_back(std::move(current));
    current = Argument{};
    raw.clear();
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t ch = text[i];
    if (quote) {
      if (ch == quote) {
        quote = 0;
      } else {
        current.text += ch;
        // The backslash and the character after it are taken as a pair, so an escaped quote does
        // not end the literal. Both are kept, since readCurrency reads the escapes later.
        if (ch == u'\\' && i + 1 < text.size()) current.text += text[++i];
      }
      continue;
    }
    if (ch == u')') break;
    if (ch == u',') {
      finish();
      anything = true;
      continue;
    }
    if (ch == u'"' || ch == u'\'') {
      quote = ch;
      current.quoted = true;
      // A second literal within the same argument replaces the first.
      current.text.clear();
    } else {
      raw += ch;
    }
    if (!isArgumentBlank(ch)) anything = true;
  }
  // An empty argument list holds no argument at all.
  if (anything) finish();
  return arguments;
}

int toInt(const Argument& argument) { return unicodeStrToInt(argument.text.c_str()); }

bool isHexDigit(char16_t ch) {
  return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F');
}

// Expects a character that isHexDigit accepts. Setting bit 0x20 makes a letter lower case: "C" is
// 0x43, becomes 0x63 and gives 12.
int hexValue(char16_t ch) {
  if (ch <= u'9') return ch - u'0';
  return (ch | 0x20) - u'a' + 10;
}

// The currency text with its escapes read: "\u" and four hexadecimal digits give that character, a backslash
// before any other character gives that character.
std::u16string readCurrency(std::u16string_view text) {
  std::u16string currency;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\\') {
      currency += text[i];
      continue;
    }
    // A lone backslash at the end is dropped.
    if (i + 1 >= text.size()) break;
    if (text[i + 1] == u'u' && i + 5 < text.size() && isHexDigit(text[i + 2]) && isHexDigit(text[i + 3]) &&
        isHexDigit(text[i + 4]) && isHexDigit(text[i + 5])) {
      int value = 0;
      for (std::size_t k = i + 2; k < i + 6; ++k) value = value * 16 + hexValue(text[k]);
      currency += static_cast<char16_t>(value);
      i += 5;
    } else {
      currency += text[++i];
    }
  }
  return currency;
}

std::u16string KeepDigits(std::u16string_view text) {
  std::u16string digits;
  for (char16_t ch : text) {
    if (ch >= u'0' && ch <= u'9') digits += ch;
  }
  return digits;
}

// Empty pieces are kept, so ".5" gives an empty piece and "5". Only an empty text gives no piece
// at all.
std::vector<std::u16string> SplitAt(std::u16string_view text, char16_t separator) {
  std::vector<std::u16string> pieces;
  if (text.empty()) return pieces;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = text.find(separator, begin);
    pieces.emplace_back(text.substr(begin, end == std::u16string_view::npos ? std::u16string_view::npos : end - begin));
    if (end == std::u16string_view::npos) return pieces;
    begin = end + 1;
  }
}

// Adds one to a string of decimal digits; true when the carry leaves its first digit.
bool IncrementDigits(std::u16string& digits) {
  // The length never changes: "199" becomes "200" and returns false, while "99" becomes "00" and
  // returns true, leaving the new leading 1 to the caller.
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] == u'9') {
      digits[i] = u'0';
    } else {
      ++digits[i];
      return false;
    }
  }
  return true;
}

void incrementInteger(std::u16string& integer) {
  if (IncrementDigits(integer)) integer.insert(integer.begin(), u'1');
}

void InsertThousandsSeparators(std::u16string& digits, std::u16string_view separator) {
  const std::size_t sign = !digits.empty() && digits[0] == u'-' ? 1 : 0;
  // Works from the right, so an insertion does not move the places still to come: "1234567"
  // becomes "1234,567", then "1,234,567". The strict comparison keeps "123456" from getting a
  // separator in front.
  for (std::size_t at = digits.size(); at - sign > 3;) {
    at -= 3;
    digits.insert(at, separator);
  }
}

// A value taken apart into its sign and the digits before and after its decimal point.
struct Decimal {
  bool negative = false;
  std::u16string integer;
  std::u16string fraction;
};

// Under the separator styles that write a decimal comma, a value typed that way is read that way too.
Decimal readDecimal(std::u16string_view value, bool commaIsPoint) {
  std::u16string text(value);
  if (commaIsPoint && text.find(u'.') == std::u16string::npos) {
    for (char16_t& ch : text) {
      if (ch == u',') ch = u'.';
    }
  }
  Decimal decimal;
  // The value must not be empty, which both Format methods check first; otherwise there would be
  // no first character and no first piece.
  decimal.negative = text[0] == u'-';
  const std::vector<std::u16string> pieces = SplitAt(text, u'.');
  decimal.integer = KeepDigits(pieces[0]);
  if (pieces.size() > 1) decimal.fraction = KeepDigits(pieces[1]);
  if (decimal.integer.empty()) decimal.integer = u"0";
  // roundTo reads the first fraction digit without a check, so the fraction may not stay empty.
  // "-.5" becomes negative, "0" and "5".
  if (decimal.fraction.empty()) decimal.fraction = u"0";
  return decimal;
}

// Rounds half up to decimals places; a negative count keeps the fraction as typed.
void roundTo(Decimal& decimal, int decimals) {
  // Rounding works on the digits without their sign, so -2.5 goes to -3 at 0 decimals. Only the
  // first dropped digit decides: 4.449 to one place is 4.4.
  if (decimals < 0) return;
  std::u16string& fraction = decimal.fraction;
  const auto roundsUp = [](char16_t digit) { return digit >= u'5' && digit <= u'9'; };
  if (decimals == 0) {
    // The fraction stays in place here; the Format methods leave it out when the count is 0.
    if (roundsUp(fraction[0])) incrementInteger(decimal.integer);
    return;
  }
  const auto places = static_cast<std::size_t>(decimals);
  if (fraction.size() > places) {
    const bool up = roundsUp(fraction[places]);
    fraction.resize(places);
    // A carry out of the fraction moves into the integer: 9.995 to two places is cut to "99",
    // which turns to "00", and 9 becomes 10.
    if (up && IncrementDigits(fraction)) incrementInteger(decimal.integer);
  } else {
    fraction.append(places - fraction.size(), u'0');
  }
}

bool writesDecimalComma(int separatorStyle) { return separatorStyle == 2 || separatorStyle == 3; }

}  // namespace

GString AnnotValueFormat::Format(std::u16string_view value) { return unicodeToTextString(value); }

AnnotValueFormatPercent::AnnotValueFormatPercent(std::u16string_view arguments) {
  const std::vector<Argument> read = readArguments(arguments);
  if (!read.empty()) decimals_ = toInt(read[0]);
  if (read.size() > 1) separatorStyle_ = toInt(read[1]);
  // Exactly two arguments are required, whereas the number format accepts more than its six.
  valid_ = read.size() == 2;
}

GString AnnotValueFormatPercent::Format(std::u16string_view value) {
  if (value.empty()) return GString("");
  Decimal decimal = readDecimal(value, writesDecimalComma(separatorStyle_));
  roundTo(decimal, decimals_);
  // With 2 decimals and style 0, "1234.5" gives "1,234.50%".
  if (separatorStyle_ == 0) InsertThousandsSeparators(decimal.integer, u",");
  std::u16string text = decimal.integer;
  if (decimals_ != 0) text += u"." + decimal.fraction;
  if (decimal.negative) text.insert(text.begin(), u'-');
  text += u'%';
  return unicodeToTextString(text);
}

AnnotValueFormatNumber::AnnotValueFormatNumber(std::u16string_view arguments) {
  const std::vector<Argument> read = readArguments(arguments);
  if (!read.empty()) decimals_ = toInt(read[0]);
  if (read.size() > 1) separatorStyle_ = toInt(read[1]);
  if (read.size() > 2) negativeStyle_ = toInt(read[2]);
  // The fourth argument, the currency style, is passed over. Only the currency text has its
  // escapes read.
  if (read.size() > 4) currency_ = readCurrency(read[4].text);
  if (read.size() > 5) prependCurrency_ = read[5].text.find(u"true") != std::u16string::npos;
  if (separatorStyle_ > 1) {
    thousandsSeparator_ = u".";
    decimalPoint_ = u",";
  }
  valid_ = read.size() > 5;
}

GString AnnotValueFormatNumber::Format(std::u16string_view value) {
  if (value.empty()) return GString("");
  Decimal decimal = readDecimal(value, writesDecimalComma(separatorStyle_));
  lastNegative_ = decimal.negative;
  roundTo(decimal, decimals_);
  // Styles 0 and 2 group the integer. This must come before the currency is added, because the
  // grouping counts places from the end of the string.
  if (separatorStyle_ == 0 || separatorStyle_ == 2) InsertThousandsSeparators(decimal.integer, thousandsSeparator_);
  std::u16string text = decimal.integer;
  if (decimals_ != 0) text += decimalPoint_ + decimal.fraction;
  if (!currency_.empty()) text = prependCurrency_ ? currency_ + text : text + currency_;
  if (decimal.negative) {
    // The currency is already in the text, so the sign or the parentheses enclose it. For -1234.5
    // with 2 decimals and "$" in front, style 0 gives "-$1,234.50", style 1 "$1,234.50" and styles
    // 2 and 3 "($1,234.50)".
    if (negativeStyle_ == 2 || negativeStyle_ == 3) {
      text = u"(" + text + u")";
    } else if (negativeStyle_ != 1) {
      text.insert(text.begin(), u'-');
    }
  }
  return unicodeToTextString(text);
}

std::unique_ptr<AnnotValueFormat> CreateValueFormat(const GString& script) {
  const std::u16string text = textStringToWide(script);
  std::unique_ptr<AnnotValueFormat> format;
  const auto argumentsAfter = [&](std::u16string_view call) -> std::optional<std::u16string_view> {
    const std::size_t at = text.find(call);
    if (at == std::u16string::npos) return std::nullopt;
    // The substring is taken from a view, so the result points into text, which outlives the
    // constructors. A substring of the string itself would be a temporary and leave the view
    // dangling.
    return std::u16string_view(text).substr(at + call.size());
  };
  if (const auto arguments = argumentsAfter(u"AFNumber_Format(")) {
    format = std::make_unique<AnnotValueFormatNumber>(*arguments);
  } else if (const auto percent = argumentsAfter(u"AFPercent_Format(")) {
    format = std::make_unique<AnnotValueFormatPercent>(*percent);
  }
  if (format && !format->IsValid()) format.reset();
  return format;
}
