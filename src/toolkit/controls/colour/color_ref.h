#pragma once

#include <QColor>
#include <cstdint>

namespace velto::toolkit {

// A colour as the toolkit's notifications carry it: red in the low byte, then green and blue.
using ColorRef = std::uint32_t;

inline ColorRef toColorRef(const QColor& c) {
  return static_cast<ColorRef>(c.red()) | static_cast<ColorRef>(c.green()) << 8 | static_cast<ColorRef>(c.blue()) << 16;
}
inline QColor fromColorRef(ColorRef c) { return QColor(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)); }

}  // namespace velto::toolkit
