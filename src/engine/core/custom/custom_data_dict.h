#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/base/gstring.h"

// One named data block stored after the end of a PDF file by an authoring tool, read whole into memory.
class CCustomData {
 public:
  CCustomData() = default;
  virtual ~CCustomData() = default;

  // Reads length bytes at offset of file into a new buffer (replacing an old one); false when the file gives fewer.
  bool ReadData(std::FILE* file, std::int64_t offset, std::int64_t length);

  const std::vector<std::uint8_t>& data() const { return data_; }
  std::int64_t length() const { return static_cast<std::int64_t>(data_.size()); }
  std::int64_t offset() const { return offset_; }

 private:
  std::vector<std::uint8_t> data_;
  std::int64_t offset_ = 0;
};

// The directory of data blocks that an authoring tool appends to a PDF file, just before its final "startxref":
// "ColoredBookmark" holds the book's coloured bookmarks, "Talk" its stored shared notes. Read only; a file without
// a valid directory gives an empty one.
class CCustomDataDict {
 public:
  static constexpr std::string_view kBeginMarker = "%%--BeginOfVeltoReaderDataDirectory--%%";
  static constexpr std::string_view kEndMarker = "%%--EndOfVeltoReaderDataDirectory--%%";
  // The directory lies within this many bytes before the end of the file.
  static constexpr std::int64_t kTail = 4096;
  // The end marker starts exactly this many bytes before "startxref": one line end separates them.
  static constexpr std::int64_t kEndMarkerDistance = 38;

  CCustomDataDict() = default;
  virtual ~CCustomDataDict() = default;

  // Reads the directory of the file at the UTF-8 path and every block it lists that lies inside the file; false
  // only when the file cannot be opened.
  bool ReadFromFile(const GString& path);
  // Replaces an entry of the same name and keeps the total length.
  void SetAt(const std::string& name, std::unique_ptr<CCustomData> entry);

  // The entry of that name, or null.
  const CCustomData* Lookup(std::string_view name) const;
  int GetCount() const { return static_cast<int>(entries_.size()); }
  std::int64_t totalLength() const { return totalLength_; }
  // The file offset of the directory's first block, 0 when there is none.
  std::int64_t firstEntryOffset() const { return firstEntryOffset_; }
  // The number after the final "startxref".
  std::int64_t xrefOffset() const { return xrefOffset_; }

  // The blocks and their directory as they follow a file of length bytes whose cross-reference section starts at
  // xrefOffset, ending in a startxref of their own that names it again; empty without blocks.
  std::string AppendedAfter(std::int64_t length, std::int64_t xrefOffset) const;

 private:
  void parseDirectory(std::FILE* file, std::string_view lines, std::int64_t fileLength);

  std::map<std::string, std::unique_ptr<CCustomData>, std::less<>> entries_;
  std::int64_t totalLength_ = 0;
  std::int64_t firstEntryOffset_ = 0;
  std::int64_t xrefOffset_ = 0;
};
