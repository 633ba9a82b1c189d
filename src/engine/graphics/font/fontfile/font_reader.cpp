/*
 * Gives position-based reads over memory, a file or a forward-only stream, so that callers need
 * not know where the bytes come from. The number and text helpers go through the virtual read,
 * which either delivers all the bytes asked for or answers false. The file and stream readers keep
 * a window of recent bytes, so their reads change state even though they look like plain queries.
 */
#include "engine/graphics/font/fontfile/font_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>

int FontReader::getByte(std::int64_t pos) {
  std::uint8_t b;
  return read(pos, 1, &b) ? b : -1;
}

bool FontReader::getU16BE(std::int64_t pos, std::uint32_t& value) { return getUVarBE(pos, 2, value); }

bool FontReader::getU32BE(std::int64_t pos, std::uint32_t& value) { return getUVarBE(pos, 4, value); }

bool FontReader::getU32LE(std::int64_t pos, std::uint32_t& value) {
  std::uint8_t b[4];
  if (!read(pos, 4, b)) return false;
  // The top byte is widened to unsigned first, because 0x80 or more shifted by 24 does not fit a
  // signed int.
  value = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  return true;
}

bool FontReader::getUVarBE(std::int64_t pos, int size, std::uint32_t& value) {
  std::uint8_t b[4];
  // The size test comes before the read, since b holds four bytes. On failure value is left as it
  // was.
  if (size < 1 || size > 4 || !read(pos, static_cast<std::size_t>(size), b)) return false;
  value = 0;
  for (int i = 0; i < size; ++i) value = (value << 8) | b[i];
  return true;
}

bool FontReader::cmp(std::int64_t pos, std::string_view text) {
  std::uint8_t b[kMaxRead];
  if (text.size() > kMaxRead || !read(pos, text.size(), b)) return false;
  return std::memcmp(b, text.data(), text.size()) == 0;
}

bool SpanFontReader::read(std::int64_t pos, std::size_t n, std::uint8_t* out) {
  // pos is compared with the size before the subtraction, which would otherwise wrap around to a
  // huge unsigned number.
  if (pos < 0 || n > kMaxRead || pos > static_cast<std::int64_t>(bytes_.size()) ||
      n > bytes_.size() - static_cast<std::size_t>(pos)) {
    return false;
  }
  std::memcpy(out, bytes_.data() + pos, n);
  return true;
}

std::unique_ptr<FileFontReader> FileFontReader::open(const std::string& path) {
  // Only a regular file is a font file; O_NONBLOCK keeps a named pipe from stalling the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<FileFontReader>(new FileFontReader(fd));
}

FileFontReader::~FileFontReader() { ::close(fd_); }

bool FileFontReader::read(std::int64_t pos, std::size_t n, std::uint8_t* out) {
  if (pos < 0 || n > kMaxRead) return false;
  const bool inside =
      pos >= bufferPos_ && pos - bufferPos_ + static_cast<std::int64_t>(n) <= static_cast<std::int64_t>(bufferLength_);
  if (!inside) {
    // A miss reloads the window starting at pos, so forward reads profit most. Near the end of the
    // file fewer bytes arrive, and a request larger than that fails.
    const ssize_t got = ::pread(fd_, buffer_, kMaxRead, pos);
    bufferPos_ = pos;
    bufferLength_ = got > 0 ? static_cast<std::size_t>(got) : 0;
    if (bufferLength_ < n) return false;
  }
  std::memcpy(out, buffer_ + (pos - bufferPos_), n);
  return true;
}

bool ForwardFontReader::read(std::int64_t pos, std::size_t n, std::uint8_t* out) {
  if (pos < windowPos_ || n > kMaxRead) return false;
  const auto need = static_cast<std::int64_t>(n);
  // The window keeps up to kMaxRead bytes; a request past its reach moves it forward, keeping the tail still needed
  // and skipping source bytes when the request starts beyond it.
  if (pos + need > windowPos_ + static_cast<std::int64_t>(kMaxRead)) {
    // windowPos_ plus the window's size equals sourcePos_ throughout. With bytes 0 to 1023 held, a
    // request for 100 at 1000 drops 1000 bytes, keeps 24 and fetches 76 more below.
    const std::int64_t drop = std::min<std::int64_t>(pos - windowPos_, static_cast<std::int64_t>(window_.size()));
    window_.erase(window_.begin(), window_.begin() + drop);
    windowPos_ += drop;
    while (sourcePos_ < pos) {
      if (ended_ || getChar_() < 0) {
        ended_ = true;
        return false;
      }
      windowPos_ = ++sourcePos_;
    }
  }
  while (sourcePos_ < pos + need) {
    const int c = ended_ ? -1 : getChar_();
    if (c < 0) {
      // The end is remembered so that the source is not asked again; bytes still in the window
      // stay readable.
      ended_ = true;
      return false;
    }
    window_.push_back(static_cast<std::uint8_t>(c));
    ++sourcePos_;
  }
  std::memcpy(out, window_.data() + (pos - windowPos_), n);
  return true;
}
