#include "engine/compose/subset/truetype_tables.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>

#include "engine/core/base/checked_size.h"

namespace {

constexpr std::uint32_t kCollectionTag = 0x74746366;  // "ttcf"
// The sfnt versions of TrueType outlines: 1.0, the old 2.0 of some collections, and "true" of Apple's fonts.
constexpr std::uint32_t kVersions[] = {0x00010000, 0x00020000, 0x74727565};

}  // namespace

std::uint32_t readBigEndian16(std::span<const std::uint8_t> bytes, std::size_t pos) {
  if (pos + 2 > bytes.size() || pos + 2 < pos) return 0;
  return (std::uint32_t{bytes[pos]} << 8) | bytes[pos + 1];
}

std::uint32_t readBigEndian32(std::span<const std::uint8_t> bytes, std::size_t pos) {
  if (pos + 4 > bytes.size() || pos + 4 < pos) return 0;
  return (std::uint32_t{bytes[pos]} << 24) | (std::uint32_t{bytes[pos + 1]} << 16) |
         (std::uint32_t{bytes[pos + 2]} << 8) | bytes[pos + 3];
}

TrueTypeTables::TrueTypeTables(const std::string& path, int faceIndex) {
  // Without O_NONBLOCK, opening a named pipe would wait for a writer.
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) return;
  struct stat info {};
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    return;
  }
  fileSize_ = info.st_size;
  readDirectory(faceIndex);
}

TrueTypeTables::~TrueTypeTables() {
  if (fd_ >= 0) ::close(fd_);
}

bool TrueTypeTables::readAt(std::int64_t pos, std::span<std::uint8_t> out) const {
  if (fd_ < 0 || !fitsInside(pos, static_cast<std::int64_t>(out.size()), fileSize_)) return false;
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t got = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(pos + done));
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

void TrueTypeTables::readDirectory(int faceIndex) {
  std::uint8_t head[12];
  if (!readAt(0, head)) return;
  std::int64_t faceOffset = 0;
  std::uint32_t version = readBigEndian32(head, 0);
  if (version == kCollectionTag) {
    const std::uint32_t faces = readBigEndian32(head, 8);
    const std::int64_t index = faceIndex >= 0 && static_cast<std::uint32_t>(faceIndex) < faces ? faceIndex : 0;
    std::uint8_t offset[4];
    if (!readAt(12 + 4 * index, offset)) return;
    faceOffset = readBigEndian32(offset, 0);
    if (!readAt(faceOffset, head)) return;
    version = readBigEndian32(head, 0);
  }
  if (std::find(std::begin(kVersions), std::end(kVersions), version) == std::end(kVersions)) return;
  const std::uint32_t count = readBigEndian16(head, 4);
  if (count == 0) return;
  std::vector<std::uint8_t> records(std::size_t{count} * 16);
  if (!readAt(faceOffset + 12, records)) return;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t at = std::size_t{i} * 16;
    const Table table{readBigEndian32(records, at + 4), readBigEndian32(records, at + 8),
                      readBigEndian32(records, at + 12)};
    // A table outside the file is left out, so that every later read of it is inside the file.
    if (!fitsInside(table.offset, table.length, fileSize_)) continue;
    tables_.emplace(std::string(reinterpret_cast<const char*>(records.data() + at), 4), table);
  }
}

const TrueTypeTables::Table* TrueTypeTables::findTable(std::string_view tag) const {
  const auto it = tables_.find(tag);
  return it == tables_.end() ? nullptr : &it->second;
}

bool TrueTypeTables::read(const Table& table, std::int64_t at, std::span<std::uint8_t> out) const {
  if (at < 0 || !fitsInside(at, static_cast<std::int64_t>(out.size()), table.length)) return false;
  return readAt(std::int64_t{table.offset} + at, out);
}

std::optional<std::vector<std::uint8_t>> TrueTypeTables::tableBytes(std::string_view tag) const {
  const Table* table = findTable(tag);
  if (!table) return std::nullopt;
  std::vector<std::uint8_t> bytes(table->length);
  if (!read(*table, 0, bytes)) return std::nullopt;
  return bytes;
}
