#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

// The texts that settings and skins carry: colour strings, ";"-separated lists and hex-coded text.

// "#RRGGBB" as a colour with red in the low byte; any text not 7 characters long gives 0, and a character that is
// no hexadecimal digit adds nothing to its byte.
std::uint32_t parseColorString(const QString& text);
// The non-empty parts of a text split at ";", appended; how many were added.
int splitToStringArray(QStringList& parts, const QString& text);
// Pairs of hexadecimal digits, each one character of that code (length / 2 characters).
QString HexToText(const QString& hex);
