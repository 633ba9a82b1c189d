#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/base/gstring.h"

// The 'name' table of one face of a TrueType or OpenType file (or collection), for listing installed fonts by their
// family and PostScript names. Owned by its caller; not shared.
class TrueTypeFile {
 public:
  // Null when the file is empty or unreadable, has no tables or no 'name' table, or the table lies outside the file.
  // A face index outside a collection takes its first face.
  static std::unique_ptr<TrueTypeFile> load(const std::string& path, int faceIndex);
  static std::unique_ptr<TrueTypeFile> fromBytes(std::span<const std::uint8_t> file, int faceIndex);

  // The string of the first record with all four identifiers; a Unicode record (platform 0, or 3 with encoding 1)
  // comes back as a PDF text string (FE FF, then UTF-16BE), any other as its bytes. Nothing when there is none.
  std::optional<GString> getNameString(int platformId, int encodingId, int languageId, int nameId) const;

  std::span<const std::uint8_t> bytes() const { return table_; }

 private:
  explicit TrueTypeFile(std::vector<std::uint8_t> table) : table_(std::move(table)) {}

  std::vector<std::uint8_t> table_;
};
