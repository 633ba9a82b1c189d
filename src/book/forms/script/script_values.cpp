/*
 * Carries field texts into engine values and engine values back into UTF-8 text. A field text is
 * tried as a whole number, then as a decimal with a point, and otherwise stays a string; both
 * number readers start from the same scan of sign and digits. The property readers fetch a value
 * and convert it with ValueToText, and a failed fetch or conversion goes to DropFailure, so their
 * callers get an empty answer instead of an error.
 */
#include "book/forms/script/script_values.h"

#include <js/CharacterEncoding.h>
#include <js/Conversions.h>
#include <js/Interrupt.h>
#include <js/PropertyAndElement.h>
#include <js/String.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr double kFloatMin = 1.175e-38;
constexpr double kFloatMax = 3.403e38;

std::string EncodeUtf8(JSContext* cx, JS::HandleString string) {
  JS::UniqueChars chars = JS_EncodeStringToUTF8(cx, string);
  if (!chars) {
    JS_ClearPendingException(cx);
    return {};
  }
  return chars.get();
}

// strtol's view of the text: white space, an optional sign, then digits, read without the locale.
struct IntegerPrefix {
  bool negative = false;
  std::size_t digitsBegin = 0, end = 0;
};

// For " -12.5" digitsBegin is 2 and end is 4, at the point. Without digits the two are equal.
IntegerPrefix ScanInteger(std::string_view text) {
  IntegerPrefix scan;
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) scan.negative = text[i++] == '-';
  scan.digitsBegin = i;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  scan.end = i;
  return scan;
}

std::optional<double> WholeDecimal(std::string_view text) {
  const IntegerPrefix scan = ScanInteger(text);
  // The digits must reach the end of the text: " 12" is a number, "12 " is not.
  if (scan.end == scan.digitsBegin || scan.end != text.size()) return std::nullopt;
  const std::string_view digits = text.substr(scan.digitsBegin);
  std::uint64_t magnitude = 0;
  const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  // 2^53: beyond it a double no longer holds every whole number.
  if (ec != std::errc() || ptr != digits.data() + digits.size() || magnitude > (1ull << 53)) return std::nullopt;
  const double value = static_cast<double>(magnitude);
  return scan.negative ? -value : value;
}

std::optional<double> DecimalWithPoint(std::string_view text) {
  const IntegerPrefix scan = ScanInteger(text);
  if (scan.end >= text.size() || text[scan.end] != '.') return std::nullopt;
  // The sign is already taken, and what follows begins with a digit or the point, so "+-1.5" never
  // gets this far while "-.5" reads as -0.5.
  std::string_view number = text.substr(scan.digitsBegin);
  double value = 0;
  const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  // An exponent after the point is accepted, so "1.5e3" gives 1500; "1.2.3" stops at its second
  // point and remains text.
  if (ec != std::errc() || ptr != number.data() + number.size()) return std::nullopt;
  return scan.negative ? -value : value;
}

}  // namespace

void DropFailure(JSContext* cx) {
  if (JS_IsExceptionPending(cx))
    JS_ClearPendingException(cx);
  else
    JS_RequestInterruptCallback(cx);
}

std::string ValueToText(JSContext* cx, JS::HandleValue value) {
  JS::RootedString string(cx, JS::ToString(cx, value));
  if (!string) {
    DropFailure(cx);
    return {};
  }
  std::string text = EncodeUtf8(cx, string);
  // Only a double can be written with an exponent; "true" or a string containing an "e" is
  // returned unchanged.
  if (!value.isDouble() || text.find('e') == std::string::npos) return text;
  double x = value.toDouble();
  if (x >= -kFloatMin && x <= kFloatMin) x = 0;
  x = std::clamp(x, -kFloatMax, kFloatMax);
  char buffer[64];
  // No decimals are printed: 1e21 gives "1000000000000000000000" and 1.5e-7 gives "0". After the
  // clamp at most 39 digits and a sign remain, which fit the buffer.
  std::snprintf(buffer, sizeof buffer, "%.f", x);
  return buffer;
}

JSString* NewScriptString(JSContext* cx, std::string_view utf8) {
  return JS_NewStringCopyUTF8N(cx, JS::UTF8Chars(utf8.data(), utf8.size()));
}

bool SetStringValue(JSContext* cx, std::string_view utf8, JS::MutableHandleValue out) {
  JSString* string = NewScriptString(cx, utf8);
  if (!string) return false;
  out.setString(string);
  return true;
}

bool FieldTextToValue(JSContext* cx, const std::string& text, JS::MutableHandleValue out) {
  if (text.empty()) {
    out.setString(JS_GetEmptyString(cx));
    return true;
  }
  if (const std::optional<double> whole = WholeDecimal(text)) {
    out.setNumber(*whole);
    return true;
  }
  if (const std::optional<double> number = DecimalWithPoint(text)) {
    out.setNumber(*number);
    return true;
  }
  return SetStringValue(cx, text, out);
}

std::optional<int> WholeInt32(const JS::Value& value) {
  if (value.isInt32()) return value.toInt32();
  if (!value.isDouble()) return std::nullopt;
  const double d = value.toDouble();
  // The negated range test also turns away NaN, and it comes before the cast, which is undefined
  // for a double outside int.
  if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()) || d != std::trunc(d))
    return std::nullopt;
  return static_cast<int>(d);
}

std::optional<std::string> PropertyText(JSContext* cx, JS::HandleObject object, const char* name) {
  JS::RootedValue value(cx);
  if (!object) return std::nullopt;
  // Reading a property may run a getter, and so script code that throws or is stopped.
  if (!JS_GetProperty(cx, object, name, &value)) {
    DropFailure(cx);
    return std::nullopt;
  }
  if (value.isUndefined()) return std::nullopt;
  // Only undefined counts as absent; a property holding null gives the text "null".
  return ValueToText(cx, value);
}

std::optional<std::string> StringProperty(JSContext* cx, JS::HandleObject object, const char* name) {
  JS::RootedValue value(cx);
  if (!object) return std::nullopt;
  if (!JS_GetProperty(cx, object, name, &value)) {
    DropFailure(cx);
    return std::nullopt;
  }
  // Nothing is converted here: a property holding the number 5 gives no answer, where PropertyText
  // gives "5".
  if (!value.isString()) return std::nullopt;
  return ValueToText(cx, value);
}
