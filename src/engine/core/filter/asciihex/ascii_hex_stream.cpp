/*
 * Decodes pairs of hexadecimal digits into a 512-byte window. fillBuffer takes two characters for
 * each byte, and eof_ keeps later calls from reading past the end mark until reset clears it.
 */
#include "engine/core/filter/asciihex/ascii_hex_stream.h"

#include <cctype>

#include "engine/core/base/error.h"

void ASCIIHexStream::reset() {
  FilterStream::reset();
  eof_ = false;
}

int ASCIIHexStream::nextNonSpace() {
  int c;
  do {
    c = source().getChar();
  } while (c != EOF && std::isspace(c));
  return c;
}

int ASCIIHexStream::digitValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  error(errSyntaxError, getPos(), "Illegal character <{0:02x}> in ASCIIHex stream", c);
  return 0;
}

bool ASCIIHexStream::fillBuffer() {
  if (!buffer_) buffer_ = std::make_unique<std::uint8_t[]>(kBufferSize);
  std::size_t n = 0;
  while (n < kBufferSize && !eof_) {
    const int c1 = nextNonSpace();
    if (c1 == '>') {
      eof_ = true;
      break;
    }
    int c2 = nextNonSpace();
    // An odd last digit is the high half of a byte whose low half is 0: "4>" gives 0x40.
    if (c2 == '>') {
      eof_ = true;
      c2 = '0';
    }
    int high = 0;
    if (c1 == EOF) {
      eof_ = true;
    } else {
      high = digitValue(c1);
    }
    // Data that ends without '>' still ends in one byte: a last single digit, or 0.
    if (c2 == EOF) {
      eof_ = true;
      buffer_[n++] = 0;
      break;
    }
    // Each turn stores at most one byte, so the check at the top of the loop is enough to stay
    // inside the buffer.
    buffer_[n++] = static_cast<std::uint8_t>((high << 4) | digitValue(c2));
  }
  setWindow(buffer_.get(), buffer_.get() + n);
  return n > 0;
}
