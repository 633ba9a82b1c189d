#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/compose/subset/truetype_tables.h"

// Builds a smaller TrueType font from one face that keeps only the glyphs asked for, glyph 0 and every component of
// composite glyphs, under the same glyph indexes: new glyf and loca tables, a name table carrying the subset name,
// the other tables copied (ISO 32000-1, 9.9 allows embedded TrueType subsets). Use: addGlyph for each glyph, then
// loadLoca, addComponents, rebuildGlyfLoca, buildNameTable and buildFont. One thread at a time.
class TrueTypeFontSubSet {
 public:
  // Receives the font's bytes in order; false stops the writing.
  using Sink = std::function<bool(std::span<const std::uint8_t>)>;

  explicit TrueTypeFontSubSet(const TrueTypeTables& tables, bool includeCmap = false)
      : tables_(tables), includeCmap_(includeCmap) {}

  void addGlyph(std::uint32_t glyph, std::uint32_t unicode);
  void loadLoca();
  void addComponents();
  void rebuildGlyfLoca();
  void buildNameTable(std::string_view subsetName);
  // The length of the font that buildFont writes.
  std::int64_t fontLength() const;
  // False when the face has no tables or the sink or a read failed.
  bool buildFont(const Sink& sink) const;

  static std::uint32_t tableChecksum(std::span<const std::uint8_t> bytes);

  // The glyphs of the subset, ascending once rebuildGlyfLoca ran.
  const std::vector<std::uint32_t>& glyphs() const { return glyphList_; }

 private:
  struct OutTable {
    std::string tag;
    std::uint32_t checksum;
    std::uint32_t length;
    const std::vector<std::uint8_t>* built;  // null: copied from the source
  };

  // The byte range of a glyph in the source glyf table; empty when loca does not give a sound one.
  std::pair<std::uint32_t, std::uint32_t> glyphRange(std::uint32_t glyph) const;
  void addGlyphComponents(std::uint32_t glyph);
  std::vector<OutTable> outputTables() const;

  const TrueTypeTables& tables_;
  bool includeCmap_;
  bool locaLoaded_ = false;
  bool shortLoca_ = true;
  std::vector<std::uint32_t> loca_;
  std::vector<std::uint8_t> newLoca_, newGlyf_, newName_;
  bool glyfBuilt_ = false;
  std::map<std::uint32_t, std::uint32_t> glyphSet_;
  std::vector<std::uint32_t> glyphList_;
};
