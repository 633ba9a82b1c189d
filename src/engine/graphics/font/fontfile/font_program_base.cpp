/*
 * Serves bounds-checked reads of bytes and big-endian integers from one font program, and loads
 * whole files. The integer readers all come down to getU8 or getUVarBE, which ask checkRegion
 * before touching the data. A failed read clears ok and a good one leaves it alone, so callers set
 * it to true before a run of reads.
 */
#include "engine/graphics/font/fontfile/font_program_base.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A font program larger than this is not one.
constexpr std::int64_t kMaxFontFileBytes = std::int64_t{1} << 30;

}  // namespace

bool FontProgramBase::checkRegion(std::int64_t pos, std::int64_t size) const {
  // Size is compared with the bytes left, since adding it to pos could overflow. At pos ==
  // length() only size 0 passes.
  if (pos < 0 || size < 0 || pos > length()) return false;
  return size <= length() - pos;
}

int FontProgramBase::getU8(std::int64_t pos, bool& ok) const {
  if (!checkRegion(pos, 1)) {
    ok = false;
    return 0;
  }
  return data_[static_cast<std::size_t>(pos)];
}

int FontProgramBase::getS8(std::int64_t pos, bool& ok) const {
  const int b = getU8(pos, ok);
  // Two's complement: 0xFE is 254, which becomes -2.
  return b >= 0x80 ? b - 0x100 : b;
}

std::uint32_t FontProgramBase::getUVarBE(std::int64_t pos, int size, bool& ok) const {
  if (size < 1 || size > 4 || !checkRegion(pos, size)) {
    ok = false;
    return 0;
  }
  std::uint32_t value = 0;
  for (int i = 0; i < size; ++i) value = (value << 8) | data_[static_cast<std::size_t>(pos + i)];
  return value;
}

std::uint32_t FontProgramBase::getU16BE(std::int64_t pos, bool& ok) const { return getUVarBE(pos, 2, ok); }

std::uint32_t FontProgramBase::getU32BE(std::int64_t pos, bool& ok) const { return getUVarBE(pos, 4, ok); }

int FontProgramBase::getS16BE(std::int64_t pos, bool& ok) const {
  const auto v = static_cast<int>(getU16BE(pos, ok));
  return v >= 0x8000 ? v - 0x10000 : v;
}

std::optional<std::vector<std::uint8_t>> readWholeFile(const std::string& path) {
  // Without O_NONBLOCK, opening a named pipe waits for a writer before the file's kind can be checked.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::optional<std::vector<std::uint8_t>> result;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxFontFileBytes) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t got = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
      // An error or a file that shrank leaves done short, so the result stays empty; an empty file
      // gives an empty vector instead.
      if (got <= 0) break;
      done += static_cast<std::size_t>(got);
    }
    if (done == bytes.size()) result = std::move(bytes);
  }
  ::close(fd);
  return result;
}
