#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

// The engine's format engine. Specifiers are "{index:[-][width][.precision]type}" with the types d x o b, their
// u, l, ul, ll and ull forms, f g c s t w; "{{" gives "{" and "}}" gives "}". Its text lands in saved files, so it
// never depends on the locale. "l" forms are 32 bits, like the plain ones; "ll" forms are 64 bits. A malformed
// specifier, an argument that does not fit its type, or an index that skips ahead ends the output there.
//
// Arguments are checked by type, not read blindly: integers, reals, characters, strings and string views, and
// anything that converts to std::string_view (GString does).

class GString;

struct FormatArg {
  enum class Kind { Signed, Unsigned, Real, Text };
  Kind kind = Kind::Signed;
  std::int64_t i = 0;
  std::uint64_t u = 0;
  double d = 0;
  std::string_view s;
};

template <typename T>
FormatArg makeFormatArg(const T& value) {
  using D = std::decay_t<T>;
  FormatArg arg;
  if constexpr (std::is_same_v<D, bool> || std::is_same_v<D, char>) {
    arg.kind = FormatArg::Kind::Signed;
    arg.i = static_cast<unsigned char>(value);
  } else if constexpr (std::is_enum_v<D>) {
    arg = makeFormatArg(static_cast<std::underlying_type_t<D>>(value));
  } else if constexpr (std::is_integral_v<D> && std::is_signed_v<D>) {
    arg.kind = FormatArg::Kind::Signed;
    arg.i = value;
  } else if constexpr (std::is_integral_v<D>) {
    arg.kind = FormatArg::Kind::Unsigned;
    arg.u = value;
  } else if constexpr (std::is_floating_point_v<D>) {
    arg.kind = FormatArg::Kind::Real;
    arg.d = static_cast<double>(value);
  } else if constexpr (std::is_array_v<T>) {
    arg.kind = FormatArg::Kind::Text;
    arg.s = std::string_view(value);
  } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
    arg.kind = FormatArg::Kind::Text;
    arg.s = value ? std::string_view(value) : std::string_view();
  } else {
    static_assert(std::is_convertible_v<const T&, std::string_view>, "format: unsupported argument type");
    arg.kind = FormatArg::Kind::Text;
    arg.s = std::string_view(value);
  }
  return arg;
}

// Appends the formatted text to out.
void appendFormattedArgs(std::string& out, std::string_view format, std::span<const FormatArg> args);

template <typename... Args>
void appendFormatted(std::string& out, std::string_view format, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    appendFormattedArgs(out, format, {});
  } else {
    const FormatArg list[] = {makeFormatArg(args)...};
    appendFormattedArgs(out, format, list);
  }
}

template <typename... Args>
std::string formatString(std::string_view format, const Args&... args) {
  std::string out;
  appendFormatted(out, format, args...);
  return out;
}
