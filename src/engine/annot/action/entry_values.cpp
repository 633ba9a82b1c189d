/*
 * Reduces document objects to plain values: a reference, a stream's text or an int.
 */
#include "engine/annot/action/entry_values.h"

#include <array>
#include <cmath>
#include <limits>

#include "engine/core/stream/stream.h"

std::optional<Ref> referenceOf(const Object& raw) {
  if (raw.isRef()) return raw.getRef();
  if (raw.isEditObj() && raw.getEditObj()) return raw.getEditObj()->getRef();
  return std::nullopt;
}

GString readStreamText(const Object& stream) {
  GString text;
  Stream* str = stream.isStream() ? stream.getStream() : nullptr;
  if (!str) return text;
  // The stream is rewound first, so the text starts at its beginning wherever an earlier reader
  // stopped.
  str->reset();
  std::array<std::uint8_t, 1000> piece{};
  for (;;) {
    const int n = str->getBlock(piece);
    if (n < 1) break;
    text.append(reinterpret_cast<const char*>(piece.data()), static_cast<std::size_t>(n));
  }
  str->close();
  return text;
}

std::optional<int> truncatedInt(const Object& number) {
  if (number.isInt()) return number.getInt();
  if (!number.isReal() || std::isnan(number.getReal())) return std::nullopt;
  const double value = std::trunc(number.getReal());
  // Limits are applied before the cast, which is undefined for values outside int: 3e9 gives
  // 2147483647, while -2.7 was already cut to -2.
  if (value <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  if (value >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(value);
}
