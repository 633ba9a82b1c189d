/*
 * Pulls the 'name' table out of a font, given by path or by bytes in memory, and looks strings up
 * in it. Both entry points wrap their source in a ReadAt and hand it to loadNameTable, which walks
 * the table directory in small reads and copies that one table. The object owns the copy, so
 * neither the descriptor nor the caller's span is needed afterwards. Offsets are checked against
 * the file's size while loading and against the table's own size in getNameString, which parses
 * the records anew on each call.
 */
#include "engine/compose/truetype/truetype_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "engine/core/base/checked_size.h"

namespace {

constexpr std::uint32_t kTtcf = 0x74746366;  // "ttcf"
constexpr std::uint32_t kName = 0x6E616D65;  // "name"

// Reads n bytes at pos of the file; false when they are not all there.
using ReadAt = std::function<bool(std::int64_t pos, std::size_t n, std::uint8_t* out)>;

bool readU32(const ReadAt& read, std::int64_t pos, std::uint32_t& v) {
  std::uint8_t b[4];
  if (!read(pos, 4, b)) return false;
  // The top byte is widened first: as a plain int, a value of 0x80 or more shifted by 24 would
  // reach the sign bit.
  v = (static_cast<std::uint32_t>(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
  return true;
}

bool readU16(const ReadAt& read, std::int64_t pos, std::uint32_t& v) {
  std::uint8_t b[2];
  if (!read(pos, 2, b)) return false;
  v = (b[0] << 8) | b[1];
  return true;
}

std::optional<std::vector<std::uint8_t>> loadNameTable(const ReadAt& read, std::int64_t fileSize, int faceIndex) {
  if (fileSize <= 0) return std::nullopt;
  std::uint32_t tag, faceOffset = 0;
  if (!readU32(read, 0, tag)) return std::nullopt;
  // A collection has its own header: the face count at byte 8, then a 32-bit directory offset for
  // each face from byte 12, so face 2 is looked up at byte 20. For a plain font faceOffset stays
  // 0.
  if (tag == kTtcf) {
    std::uint32_t faces;
    if (!readU32(read, 8, faces)) return std::nullopt;
    const std::int64_t index = faceIndex > 0 && static_cast<std::uint32_t>(faceIndex) < faces ? faceIndex : 0;
    if (!readU32(read, 12 + 4 * index, faceOffset)) return std::nullopt;
  }
  std::uint32_t tables;
  if (!readU16(read, std::int64_t{faceOffset} + 4, tables) || tables == 0) return std::nullopt;
  for (std::uint32_t i = 0; i < tables; ++i) {
    // A 12-byte header, then 16 bytes a record with the offset at 8 and the length at 12: in a
    // plain font, record 2 starts at 44. In 32 bits a large face offset could wrap round to the
    // file's start.
    const std::int64_t record = std::int64_t{faceOffset} + 12 + 16 * std::int64_t{i};
    std::uint32_t recordTag, offset, length;
    if (!readU32(read, record, recordTag)) return std::nullopt;
    if (recordTag != kName) continue;
    if (!readU32(read, record + 8, offset) || !readU32(read, record + 12, length)) return std::nullopt;
    // The table's size comes from the file: it must lie inside the file before anything is allocated.
    if (!fitsInside(offset, length, fileSize)) return std::nullopt;
    std::vector<std::uint8_t> table(length);
    // An empty table still loads; getNameString then finds it shorter than its header and answers
    // nothing.
    if (length > 0 && !read(offset, length, table.data())) return std::nullopt;
    return table;
  }
  return std::nullopt;
}

}  // namespace

std::unique_ptr<TrueTypeFile> TrueTypeFile::load(const std::string& path, int faceIndex) {
  // Without O_NONBLOCK, opening a named pipe waits for a writer before the file's kind can be checked.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat info {};
  std::optional<std::vector<std::uint8_t>> table;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    const ReadAt read = [fd](std::int64_t pos, std::size_t n, std::uint8_t* out) {
      std::size_t done = 0;
      while (done < n) {
        // pread may deliver less than was asked, so the loop goes on from there; end of file (0)
        // or an error fails the whole request.
        const ssize_t got =
            ::pread(fd, out + done, n - done, static_cast<off_t>(pos + static_cast<std::int64_t>(done)));
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
      }
      return true;
    };
    table = loadNameTable(read, info.st_size, faceIndex);
  }
  ::close(fd);
  return table ? std::unique_ptr<TrueTypeFile>(new TrueTypeFile(std::move(*table))) : nullptr;
}

std::unique_ptr<TrueTypeFile> TrueTypeFile::fromBytes(std::span<const std::uint8_t> file, int faceIndex) {
  const ReadAt read = [file](std::int64_t pos, std::size_t n, std::uint8_t* out) {
    if (!fitsInside(pos, static_cast<std::int64_t>(n), static_cast<std::int64_t>(file.size()))) return false;
    std::memcpy(out, file.data() + pos, n);
    return true;
  };
  auto table = loadNameTable(read, static_cast<std::int64_t>(file.size()), faceIndex);
  return table ? std::unique_ptr<TrueTypeFile>(new TrueTypeFile(std::move(*table))) : nullptr;
}

std::optional<GString> TrueTypeFile::getNameString(int platformId, int encodingId, int languageId, int nameId) const {
  const std::int64_t size = static_cast<std::int64_t>(table_.size());
  auto u16 = [this](std::int64_t pos) -> std::int64_t { return (table_[pos] << 8) | table_[pos + 1]; };
  if (size < 6) return std::nullopt;
  const std::int64_t count = u16(2);
  const std::int64_t stringOffset = u16(4);
  // The header takes 6 bytes and each record 12, so with 3 records strings can start at 42 at the
  // earliest. Once the table is known to reach that far, the unchecked u16 reads in the loop stay
  // inside it.
  const std::int64_t stringsStart = count * 12 + 6;
  if (size < stringsStart) return std::nullopt;
  for (std::int64_t i = 0; i < count; ++i) {
    const std::int64_t record = 6 + 12 * i;
    const std::int64_t length = u16(record + 8);
    if (length == 0) continue;
    // Summed in full width: a 16-bit sum would wrap around into the records.
    const std::int64_t start = stringOffset + u16(record + 10);
    // A string that starts among the records or runs past the table disqualifies its record alone;
    // a later one may still match.
    if (start < stringsStart || start + length > size) continue;
    if (u16(record) != platformId || u16(record + 2) != encodingId || u16(record + 4) != languageId ||
        u16(record + 6) != nameId) {
      continue;
    }
    GString name;
    if (platformId == 0 || (platformId == 3 && encodingId == 1)) name.append("\xFE\xFF");
    name.append(reinterpret_cast<const char*>(table_.data() + start), static_cast<std::size_t>(length));
    return name;
  }
  return std::nullopt;
}
