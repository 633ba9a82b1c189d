#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/graphics/font/fontfile/font_program_base.h"

// A TrueType or OpenType program (one face of a collection), read as far as mapping character codes and glyph
// names to glyphs. Not shared between threads: each user makes its own.
class FontProgramTrueType : public FontProgramBase {
 public:
  // Parses bytes that the caller keeps alive. A face index outside the collection takes face 0. Null when the
  // program lacks a required table or its glyph locations are damaged.
  static std::unique_ptr<FontProgramTrueType> make(std::span<const std::uint8_t> bytes, int faceIndex);
  static std::unique_ptr<FontProgramTrueType> load(const std::string& path, int faceIndex);

  int getNumCmaps() const { return static_cast<int>(cmaps_.size()); }
  int getCmapPlatform(int i) const;
  int getCmapEncoding(int i) const;
  int getCmapFormat(int i) const;
  // Whether mapCodeToGID reads subtable i's format (0, 4, 6 and 12).
  bool isCmapFormatSupported(int i) const;
  // The glyph of code in subtable i; 0 when none.
  int mapCodeToGID(int i, std::uint32_t code) const;

  // Builds the glyph-name table from the 'post' table, once. With encodingNames given and more than 1,000 names in
  // a version 2 table, only the names that the encoding uses (and the standard ones) are kept. Does nothing when a
  // table exists; leaves none when the 'post' table is missing or damaged.
  void readPostTable(std::span<const char* const> encodingNames = {});
  bool hasGlyphNameTable() const { return glyphNames_.has_value(); }
  // Installs an empty table, so that a program without usable names is not read again.
  void setEmptyGlyphNameTable() { glyphNames_.emplace(); }
  // The glyph of that name; 0 when the name or the table is absent.
  int mapNameToGID(std::string_view name) const;

  bool isOpenTypeCFF() const { return openTypeCff_; }
  // The 'CFF ' table of an OpenType-CFF program.
  std::optional<std::span<const std::uint8_t>> getCFFBlock() const;
  // For a CID-keyed OpenType-CFF program: the glyph of each CID.
  std::vector<int> getCIDToGIDMap() const;

  int getNumGlyphs() const { return numGlyphs_; }
  const std::array<int, 4>& getBBox() const { return bbox_; }

 private:
  struct Table {
    std::uint32_t tag;
    std::int64_t offset;
    std::int64_t length;
  };
  struct Cmap {
    int platform;
    int encoding;
    std::int64_t offset;
    std::int64_t length;
    int format;
  };

  using FontProgramBase::FontProgramBase;
  bool parse(int faceIndex);
  void readCmaps();
  bool checkGlyphLocations(const Table& loca);
  const Table* findTable(std::string_view tag) const;
  int mapFormat4(const Cmap& cmap, std::uint32_t code) const;
  int mapFormat12(const Cmap& cmap, std::uint32_t code) const;
  bool readPostNames(const Table& post, std::span<const char* const> encodingNames);

  std::vector<Table> tables_;
  std::vector<Cmap> cmaps_;
  int numGlyphs_ = 0;
  int locaFormat_ = 0;
  std::array<int, 4> bbox_{};
  std::optional<std::unordered_map<std::string, int>> glyphNames_;
  bool openTypeCff_ = false;
};
