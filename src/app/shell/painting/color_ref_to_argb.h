#pragma once

#include <QRgb>
#include <cstdint>

// A colour as the toolkit keeps it (red in the low byte, then green and blue) as an opaque ARGB value.
constexpr QRgb colorRefToArgb(std::uint32_t colorRef) {
  return 0xFF000000u | (colorRef & 0xFFu) << 16 | (colorRef & 0xFF00u) | (colorRef >> 16 & 0xFFu);
}
