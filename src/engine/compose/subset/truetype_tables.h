#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The table directory of one face of a TrueType file or collection, and reads of the tables' bytes. The file stays
// open for the object's life and is read with positioned reads, so a table is never loaded whole unless asked for.
// Every table in the directory lies inside the file. One thread at a time.
class TrueTypeTables {
 public:
  struct Table {
    std::uint32_t checksum = 0;
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
  };

  // A face index outside a collection takes its first face. An unreadable file, an unknown version or a face
  // without tables gives an empty directory.
  TrueTypeTables(const std::string& path, int faceIndex);
  ~TrueTypeTables();
  TrueTypeTables(const TrueTypeTables&) = delete;
  TrueTypeTables& operator=(const TrueTypeTables&) = delete;

  bool empty() const { return tables_.empty(); }
  // The table of that four-character tag, or null.
  const Table* findTable(std::string_view tag) const;
  // out.size() bytes from position at of the table; false when they are not all inside it.
  bool read(const Table& table, std::int64_t at, std::span<std::uint8_t> out) const;
  // The whole table, or nothing when the font has none or it cannot be read.
  std::optional<std::vector<std::uint8_t>> tableBytes(std::string_view tag) const;

  const std::map<std::string, Table, std::less<>>& tables() const { return tables_; }

 private:
  bool readAt(std::int64_t pos, std::span<std::uint8_t> out) const;
  void readDirectory(int faceIndex);

  int fd_ = -1;
  std::int64_t fileSize_ = 0;
  std::map<std::string, Table, std::less<>> tables_;
};

// Big-endian reads from a byte span; 0 past its end.
std::uint32_t readBigEndian16(std::span<const std::uint8_t> bytes, std::size_t pos);
std::uint32_t readBigEndian32(std::span<const std::uint8_t> bytes, std::size_t pos);
