#pragma once

#include <cstdint>
#include <span>

class XBuffer;

// Numbers and strings as the content rewriter writes them into content streams.

// Fixed notation with at most five decimals and no trailing zeros; values too small for single precision are 0 and
// values beyond it are clamped to +-3.403e38, so that every reader takes them back; not a number is 0. Answers
// the value a reader takes back.
double writeContentNumber(XBuffer& out, double value);

// A number that scales what follows (a text matrix entry, a font size): as writeContentNumber, but below 0.1 it
// keeps six significant digits, which five decimals would cut to a few or to none.
void writeContentScale(XBuffer& out, double value);

// Bytes of a string operand: hex digits (upper case) or a literal string with the bytes that need it escaped.
// open and close say whether the delimiters are written, so that one string can be written in pieces.
void writeContentString(XBuffer& out, bool open, std::span<const std::uint8_t> bytes, bool hex, bool close);
