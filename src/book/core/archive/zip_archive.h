#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

// One entry of a ZIP archive's central directory (APPNOTE 4.3.12).
struct ZipCentralRecord {
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint16_t dosTime = 0;
  std::uint16_t dosDate = 0;
  std::uint32_t crc32 = 0;
  std::uint32_t compressedSize = 0;
  std::uint32_t uncompressedSize = 0;
  std::uint32_t localHeaderOffset = 0;
  std::string name;  // UTF-8, as stored
};

// A ZIP archive held in memory: the program's resource archive and the media packages of documents. The reader
// checks every offset and size against the bytes it was given, which it views: they must outlive the archive.
class ZipArchive {
 public:
  // Null when no end record is found near the end or the central directory lies outside the bytes. Damaged
  // central records are reported and left out.
  static std::optional<ZipArchive> parse(std::span<const std::uint8_t> bytes);

  const std::vector<ZipCentralRecord>& entries() const { return entries_; }

  // The entry's data, inflated; null when it cannot be decoded to exactly its declared size.
  std::optional<std::vector<std::uint8_t>> readEntry(const ZipCentralRecord& entry) const;

  // Progress of an extraction: (kind, value) with kind 0 the entry count, then per entry 1 its index, 2 its name
  // and 3 its size. The name travels in the text argument.
  using Progress = std::function<void(int kind, std::int64_t value, const std::string& name)>;

  // Writes every entry below the folder, skipping files whose time and size already match. Each file is written
  // beside its place and renamed, under a lock on the folder, so another instance never sees half a file. An
  // entry whose name is absolute or climbs out of the folder, or whose data is damaged, fails: nothing of it is
  // left, and the other entries are still written. 1 when every entry was written or skipped, else minus the
  // number of failed entries.
  int extractAll(const QString& folder, const Progress& progress = {}) const;

 private:
  std::span<const std::uint8_t> bytes_;
  std::vector<ZipCentralRecord> entries_;
};

// What extractZipArchive answers.
namespace zip_result {
inline constexpr int kDone = 0;
inline constexpr int kEntriesFailed = -1;
inline constexpr int kCannotOpen = -12;
}  // namespace zip_result

// Unpacks the archive file, or the archive bytes, into the folder (see ZipArchive::extractAll).
int extractZipArchive(const QString& archivePath, const QString& folder);
int extractZipBytes(std::span<const std::uint8_t> bytes, const QString& folder);

// True when an entry name stays inside the folder it is unpacked into.
bool IsSafeEntryName(std::string_view name);

// The digest text that names skin files: MD5 applied six times, as 32 upper-case hexadecimal digits.
std::string DigestText(std::span<const std::uint8_t> bytes);
// 0 with the digest of the file, -1 when it cannot be read, -2 when it is empty.
int DigestFile(const QString& path, std::string& out);
// True when the file's name without its extension is exactly the digest text of its content.
bool IsNamedByOwnDigest(const QString& path);
