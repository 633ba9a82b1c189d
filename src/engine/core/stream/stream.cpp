/*
 * Builds block, line and skip reads on the window that a stream lends, and gives the defaults for
 * streams with nothing special to report. getBlock empties the window first and then calls
 * readBlock, which by default alternates refilling and copying. This order matters, because a
 * refill drops whatever the window still holds.
 */
#include "engine/core/stream/stream.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

#include "engine/core/base/error.h"

int Stream::getRawChar() {
  error(errInternal, -1, "Called getRawChar() on non-predictor stream");
  return EOF;
}

std::size_t Stream::takeFromWindow(std::span<std::uint8_t> out) {
  const std::size_t n = std::min(out.size(), windowSize());
  if (n > 0) {
    std::memcpy(out.data(), next_, n);
    next_ += n;
  }
  return n;
}

int Stream::getBlock(std::span<std::uint8_t> out) {
  // The count is an int, so one call reads at most INT_MAX bytes.
  if (out.size() > static_cast<std::size_t>(INT_MAX)) out = out.first(INT_MAX);
  std::size_t done = takeFromWindow(out);
  if (done < out.size()) done += readBlock(out.subspan(done));
  return static_cast<int>(done);
}

std::size_t Stream::readBlock(std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size() && refill()) done += takeFromWindow(out.subspan(done));
  return done;
}

char* Stream::getLine(std::span<char> out) {
  // Looking ahead tells the end of the data (null) from an empty line (an empty string).
  if (out.empty() || lookChar() == EOF) return nullptr;
  std::size_t i = 0;
  while (i + 1 < out.size()) {
    const int c = getChar();
    if (c == EOF || c == '\n') break;
    if (c == '\r') {
      // The LF of a CR LF pair is taken too, or the next call would return an extra empty line.
      if (lookChar() == '\n') getChar();
      break;
    }
    out[i++] = static_cast<char>(c);
  }
  out[i] = '\0';
  return out.data();
}

// Skips by reading, which also works on decoders that cannot be positioned. A short block means
// the data has ended, so the result can be less than n; a negative n skips nothing.
std::int64_t Stream::discardChars(std::int64_t n) {
  std::array<std::uint8_t, 4096> scratch;
  std::int64_t done = 0;
  while (done < n) {
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(n - done, scratch.size()));
    const int got = getBlock(std::span(scratch).first(want));
    done += got;
    if (static_cast<std::size_t>(got) < want) break;
  }
  return done;
}

// The empty string means that nothing is added to the expression, unlike the nullopt of
// FilterStream, which means that there is none.
std::optional<std::string> Stream::getPSFilter(int, std::string_view) const { return std::string(); }

void Stream::getImageParams(int&, StreamColorSpaceMode&) {}

std::int64_t Stream::getLength() {
  const Dict* dict = getDict();
  if (!dict) return 0;
  const Object length = dict->lookup("Length");
  return length.isInt() ? length.getInt() : 0;
}

void Stream::setError(int, std::string_view) {}

void FilterStream::setPos(std::int64_t, int) { error(errInternal, -1, "Called setPos() on FilterStream"); }

// Passes true whatever the caller gave, so a source with the default isBinary makes the filter's
// output count as binary.
bool FilterStream::isBinary(bool) const { return source_->isBinary(true); }
