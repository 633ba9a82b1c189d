/*
 * Reads and writes a directory of named data blocks kept near the end of a PDF file. Reading loads
 * the file's tail, locates the last startxref, and accepts a directory only if its end marker
 * stands at a fixed distance before it; the listed lines are then parsed and their blocks loaded
 * into a map by name. Writing produces the same layout from that map, so markers, line format and
 * distance must change on both sides together. Once the file is open, a missing or unreadable
 * directory is not reported as failure.
 */
#include "engine/core/custom/custom_data_dict.h"

#include <sys/types.h>

#include <charconv>
#include <optional>

#include "engine/core/file/file_open.h"

namespace {

// A directory line is taken in pieces of at most this many bytes; a longer line never forms an entry whole.
constexpr std::size_t kPiece = 100;

// A decimal integer after optional blanks and a sign, as "%ld" reads it; the rest of text follows it.
std::optional<std::int64_t> readLong(std::string_view& text) {
  // text is shortened only on success. A number too large for 64 bits fails like a missing one.
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  // std::from_chars accepts a minus sign but no plus sign, so the plus is skipped by hand.
  if (at < text.size() && text[at] == '+') ++at;
  std::int64_t value = 0;
  const char* begin = text.data() + at;
  const auto [end, failure] = std::from_chars(begin, text.data() + text.size(), value);
  if (failure != std::errc()) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return value;
}

// Numbers as they stand in the file; parseDirectory checks their range.
struct Entry {
  std::string name;
  std::int64_t offset;
  std::int64_t length;
};

// "%%name:offset,length"; none for any other line.
std::optional<Entry> parseEntry(std::string_view line) {
  // "%%Talk:1200,345" gives the name Talk, offset 1200 and length 345. The first colon ends the
  // name, and text after the length is ignored. The marker lines also start with "%%" but hold no
  // colon, so they yield no entry.
  if (!line.starts_with("%%")) return std::nullopt;
  line.remove_prefix(2);
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  Entry entry{std::string(line.substr(0, colon)), 0, 0};
  std::string_view rest = line.substr(colon + 1);
  const auto offset = readLong(rest);
  if (!offset || rest.empty() || rest.front() != ',') return std::nullopt;
  rest.remove_prefix(1);
  const auto length = readLong(rest);
  if (!length) return std::nullopt;
  entry.offset = *offset;
  entry.length = *length;
  return entry;
}

// Leaves the position at the end of the file, so callers seek before they read. Returns -1 on
// failure.
std::int64_t fileLengthOf(std::FILE* file) {
  if (::fseeko(file, 0, SEEK_END) != 0) return -1;
  return ::ftello(file);
}

}  // namespace

bool CCustomData::ReadData(std::FILE* file, std::int64_t offset, std::int64_t length) {
  data_.clear();
  offset_ = offset;
  if (!file || offset < 0 || length < 0 || ::fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
  // The buffer is allocated before anything is read, so the caller bounds length by the file size
  // first. A length of 0 succeeds with an empty block.
  data_.resize(static_cast<std::size_t>(length));
  const std::size_t got = std::fread(data_.data(), 1, data_.size(), file);
  if (got != data_.size()) {
    data_.clear();
    return false;
  }
  return true;
}

void CCustomDataDict::SetAt(const std::string& name, std::unique_ptr<CCustomData> entry) {
  if (!entry) return;
  // The old entry has to go first, since emplace leaves an existing key untouched. Pointers that
  // Lookup gave out for it become invalid.
  if (auto old = entries_.find(name); old != entries_.end()) {
    totalLength_ -= old->second->length();
    entries_.erase(old);
  }
  // The length is taken before the move below empties entry.
  totalLength_ += entry->length();
  entries_.emplace(name, std::move(entry));
}

std::string CCustomDataDict::AppendedAfter(std::int64_t length, std::int64_t xrefOffset) const {
  if (entries_.empty()) return {};
  std::string blocks;
  std::string directory = std::string(kBeginMarker) + "\n";
  for (const auto& [name, entry] : entries_) {
    // Offsets count from the start of the file, so the result must be written exactly at length.
    // With length 1000, blocks A of 20 bytes and B of 5 are listed as 1000,20 and 1020,5.
    const std::int64_t offset = length + static_cast<std::int64_t>(blocks.size());
    directory += "%%" + name + ":" + std::to_string(offset) + "," + std::to_string(entry->length()) + "\n";
    blocks.append(reinterpret_cast<const char*>(entry->data().data()), entry->data().size());
  }
  // The end marker stands one line end before the final startxref, where the reader looks for it.
  directory += std::string(kEndMarker) + "\nstartxref\n" + std::to_string(xrefOffset) + "\n%%EOF\n";
  return blocks + "\n" + directory;
}

const CCustomData* CCustomDataDict::Lookup(std::string_view name) const {
  const auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : it->second.get();
}

bool CCustomDataDict::ReadFromFile(const GString& path) {
  UniqueFile file = openFile(path.view(), "rb");
  if (!file) return false;
  const std::int64_t fileLength = fileLengthOf(file.get());
  if (fileLength < 0) return true;
  const std::int64_t start = fileLength >= kTail ? fileLength - kTail : 0;
  std::string tail(static_cast<std::size_t>(fileLength - start), '\0');
  if (::fseeko(file.get(), static_cast<off_t>(start), SEEK_SET) != 0) return true;
  tail.resize(std::fread(tail.data(), 1, tail.size(), file.get()));

  // The last startxref counts, as each incremental update of a PDF adds another.
  const std::size_t startxref = tail.rfind("startxref");
  if (startxref == std::string::npos) return true;
  const std::size_t digits = tail.find_first_of("0123456789", startxref);
  if (digits != std::string::npos) {
    std::string_view number = std::string_view(tail).substr(digits);
    // Stored before the directory is looked for, so it is set for files without one too.
    xrefOffset_ = readLong(number).value_or(0);
  }
  const std::size_t end = tail.rfind(kEndMarker);
  // The end marker has 37 characters and a one-byte line end makes 38; any other spacing means no
  // directory.
  if (end == std::string::npos || end + kEndMarkerDistance != startxref) return true;
  const std::size_t begin = tail.rfind(kBeginMarker, end);
  if (begin == std::string::npos) return true;
  parseDirectory(file.get(), std::string_view(tail).substr(begin), fileLength);
  return true;
}

void CCustomDataDict::parseDirectory(std::FILE* file, std::string_view lines, std::int64_t fileLength) {
  bool first = true;
  while (!lines.empty()) {
    const std::size_t lineEnd = std::min(lines.find_first_of("\r\n"), lines.size());
    std::string_view line = lines.substr(0, lineEnd);
    lines.remove_prefix(lineEnd);
    while (!lines.empty() && (lines.front() == '\r' || lines.front() == '\n')) lines.remove_prefix(1);
    // A line of 250 bytes is tried as pieces of 100, 100 and 50.
    for (; !line.empty(); line.remove_prefix(std::min(line.size(), kPiece))) {
      const std::string_view piece = line.substr(0, kPiece);
      if (piece == kEndMarker) return;
      // The range check below subtracts rather than adds, because offset + length could overflow.
      // In a file of 1000 bytes, offset 900 allows a length of up to 100.
      const auto entry = parseEntry(piece);
      // A block outside the file is no block: the directory of a file cut short, or a hostile one.
      if (!entry || entry->offset < 0 || entry->length < 0 || entry->offset > fileLength ||
          entry->length > fileLength - entry->offset) {
        continue;
      }
      auto data = std::make_unique<CCustomData>();
      if (!data->ReadData(file, entry->offset, entry->length)) continue;
      // This is the first block read successfully in directory order, not necessarily the lowest
      // offset.
      if (first) firstEntryOffset_ = entry->offset;
      first = false;
      // When a name is listed twice, the later line replaces the earlier.
      SetAt(entry->name, std::move(data));
    }
  }
}
