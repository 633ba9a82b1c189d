/*
 * Decodes base-85 text into a 512-byte window, group by group, until decodeGroup sets eof_, which
 * holds until reset.
 */
#include "engine/core/filter/ascii85/ascii85_stream.h"

namespace {

// White space as PDF defines it.
bool isPdfSpace(int c) { return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

}  // namespace

void ASCII85Stream::reset() {
  FilterStream::reset();
  eof_ = false;
}

int ASCII85Stream::nextNonSpace() {
  int c;
  do {
    c = source().getChar();
  } while (isPdfSpace(c));
  return c;
}

int ASCII85Stream::decodeGroup(std::uint8_t* out) {
  int c[5];
  c[0] = nextNonSpace();
  if (c[0] == '~' || c[0] == EOF) {
    eof_ = true;
    return 0;
  }
  if (c[0] == 'z') {
    out[0] = out[1] = out[2] = out[3] = 0;
    return 4;
  }
  int k = 1;
  for (; k < 5; ++k) {
    c[k] = nextNonSpace();
    if (c[k] == '~' || c[k] == EOF) break;
  }
  // A group of k characters encodes k - 1 bytes, so a lone last character gives none.
  const int n = k - 1;
  if (k < 5) {
    // A short last group is padded with the highest digit, which rounds it up to the bytes it encodes.
    for (; k < 5; ++k) c[k] = 'u';
    eof_ = true;
  }
  std::uint32_t t = 0;
  // "5l~" is padded to "5luuu", which makes 0x41028C2F; the one byte kept is 0x41. Padding with
  // zero digits would have given 0x40.
  for (int i = 0; i < 5; ++i) t = t * 85 + static_cast<std::uint32_t>(c[i] - 33);
  for (int i = 3; i >= 0; --i) {
    out[i] = static_cast<std::uint8_t>(t & 0xff);
    t >>= 8;
  }
  return n < 4 ? n : 4;
}

bool ASCII85Stream::fillBuffer() {
  if (!buffer_) buffer_ = std::make_unique<std::uint8_t[]>(kBufferSize);
  std::size_t n = 0;
  while (n + 4 <= kBufferSize && !eof_) n += static_cast<std::size_t>(decodeGroup(buffer_.get() + n));
  // An empty window at the end of the data makes the result false.
  setWindow(buffer_.get(), buffer_.get() + n);
  return n > 0;
}
