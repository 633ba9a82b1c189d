/*
 * Parses the table directory of one TrueType or OpenType face, then maps character codes and glyph
 * names to glyphs. make and load run parse, which fills the tables, cmap records, glyph count and
 * bounding box, and they hand out an object only if it succeeds. Code lookups read the font bytes
 * on each call, while name lookups answer 0 until readPostTable has built the name table. For CFF
 * outlines, the CID map is left to FontProgramType1C, run on the 'CFF ' table.
 */
#include "engine/graphics/font/fontfile/font_program_truetype.h"

#include <algorithm>
#include <unordered_set>

#include "engine/graphics/font/fontfile/font_program_type1c.h"
#include "engine/graphics/font/fontfile/mac_glyph_names.h"

namespace {

// Packs the tag big-endian so that it compares directly with getU32BE: "head" is 0x68656164. The
// tag must have at least four characters.
constexpr std::uint32_t tagOf(std::string_view tag) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(tag[0])) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(tag[1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(tag[2])) << 8) | static_cast<unsigned char>(tag[3]);
}

// Above this many names, a version 2 'post' table keeps only the names an encoding asks for.
constexpr std::uint32_t kManyPostNames = 1000;

}  // namespace

std::unique_ptr<FontProgramTrueType> FontProgramTrueType::make(std::span<const std::uint8_t> bytes, int faceIndex) {
  // The inherited constructors are not public, so make_unique cannot be used here.
  std::unique_ptr<FontProgramTrueType> font(new FontProgramTrueType(bytes));
  return font->parse(faceIndex) ? std::move(font) : nullptr;
}

std::unique_ptr<FontProgramTrueType> FontProgramTrueType::load(const std::string& path, int faceIndex) {
  auto bytes = readWholeFile(path);
  if (!bytes) return nullptr;
  std::unique_ptr<FontProgramTrueType> font(new FontProgramTrueType(std::move(*bytes)));
  return font->parse(faceIndex) ? std::move(font) : nullptr;
}

bool FontProgramTrueType::parse(int faceIndex) {
  bool ok = true;
  std::int64_t faceOffset = 0;
  if (getU32BE(0, ok) == tagOf("ttcf")) {
    const std::uint32_t faces = getU32BE(8, ok);
    if (faceIndex < 0 || static_cast<std::uint32_t>(faceIndex) >= faces) faceIndex = 0;
    // Face offsets are 32-bit values from byte 12 on, so face 2 has its offset at byte 20. Table
    // offsets, unlike this one, count from the start of the file.
    faceOffset = getU32BE(12 + 4 * static_cast<std::int64_t>(faceIndex), ok);
  }
  if (!ok) return false;
  openTypeCff_ = getU32BE(faceOffset, ok) == tagOf("OTTO");
  const std::uint32_t count = getU16BE(faceOffset + 4, ok);
  if (!ok) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::int64_t entry = faceOffset + 12 + 16 * static_cast<std::int64_t>(i);
    Table table{getU32BE(entry, ok), getU32BE(entry + 8, ok), getU32BE(entry + 12, ok)};
    if (!ok) return false;
    // A table that reaches outside the file is dropped, not fatal; the parse fails below only if
    // it was a required one. Later code can therefore rely on each kept table lying within the
    // bytes.
    if (checkRegion(table.offset, table.length)) tables_.push_back(table);
  }
  for (std::string_view tag : {"head", "hhea", "maxp", "hmtx"}) {
    if (!findTable(tag)) return false;
  }
  if (!findTable(openTypeCff_ ? "CFF " : "loca") || (!openTypeCff_ && !findTable("glyf"))) return false;

  readCmaps();
  // The glyph count and locaFormat_ must be read before checkGlyphLocations, which uses both and
  // may lower the count.
  numGlyphs_ = static_cast<int>(getU16BE(findTable("maxp")->offset + 4, ok));
  const std::int64_t head = findTable("head")->offset;
  for (int i = 0; i < 4; ++i) bbox_[i] = getS16BE(head + 36 + 2 * i, ok);
  locaFormat_ = getS16BE(head + 50, ok);
  if (!ok) return false;
  return openTypeCff_ || checkGlyphLocations(*findTable("loca"));
}

bool FontProgramTrueType::checkGlyphLocations(const Table& loca) {
  const std::int64_t entrySize = locaFormat_ ? 4 : 2;
  const std::int64_t entries = loca.length / entrySize;
  if (entries < 1) return false;
  // 'loca' has one entry more than there are glyphs, the last marking the end. With 10 glyphs
  // declared but 8 entries, numGlyphs_ drops to 7.
  if (entries < static_cast<std::int64_t>(numGlyphs_) + 1) numGlyphs_ = static_cast<int>(entries - 1);
  bool ok = true;
  for (std::int64_t i = 0; i <= numGlyphs_; ++i) {
    const std::uint32_t location = getUVarBE(loca.offset + i * entrySize, static_cast<int>(entrySize), ok);
    if (!ok || location > static_cast<std::uint64_t>(length())) return false;
  }
  return true;
}

void FontProgramTrueType::readCmaps() {
  const Table* cmap = findTable("cmap");
  if (!cmap) return;
  bool ok = true;
  const std::uint32_t count = getU16BE(cmap->offset + 2, ok);
  // A failed read ends the loop but keeps the subtables already found; a missing or damaged 'cmap'
  // does not fail the parse.
  for (std::uint32_t i = 0; i < count && ok; ++i) {
    const std::int64_t record = cmap->offset + 4 + 8 * static_cast<std::int64_t>(i);
    Cmap sub;
    sub.platform = static_cast<int>(getU16BE(record, ok));
    sub.encoding = static_cast<int>(getU16BE(record + 2, ok));
    // Subtable offsets count from the start of the 'cmap' table.
    sub.offset = cmap->offset + getU32BE(record + 4, ok);
    sub.format = static_cast<int>(getU16BE(sub.offset, ok));
    // Formats 8 and up store a 32-bit length after a reserved field.
    sub.length = sub.format >= 8 ? getU32BE(sub.offset + 4, ok) : getU16BE(sub.offset + 2, ok);
    if (ok) cmaps_.push_back(sub);
  }
}

const FontProgramTrueType::Table* FontProgramTrueType::findTable(std::string_view tag) const {
  const std::uint32_t t = tagOf(tag);
  for (const Table& table : tables_) {
    if (table.tag == t) return &table;
  }
  return nullptr;
}

int FontProgramTrueType::getCmapPlatform(int i) const {
  return i >= 0 && i < getNumCmaps() ? cmaps_[static_cast<std::size_t>(i)].platform : 0;
}

int FontProgramTrueType::getCmapEncoding(int i) const {
  return i >= 0 && i < getNumCmaps() ? cmaps_[static_cast<std::size_t>(i)].encoding : 0;
}

int FontProgramTrueType::getCmapFormat(int i) const {
  // No subtable answers -1, because 0 is a real format.
  return i >= 0 && i < getNumCmaps() ? cmaps_[static_cast<std::size_t>(i)].format : -1;
}

bool FontProgramTrueType::isCmapFormatSupported(int i) const {
  const int format = getCmapFormat(i);
  return format == 0 || format == 4 || format == 6 || format == 12;
}

int FontProgramTrueType::mapCodeToGID(int i, std::uint32_t code) const {
  if (i < 0 || i >= getNumCmaps()) return 0;
  const Cmap& cmap = cmaps_[static_cast<std::size_t>(i)];
  bool ok = true;
  int gid = 0;
  switch (cmap.format) {
    case 0:
      // The glyph bytes follow a 6-byte header, so code c needs a length of at least c + 7; code
      // 255 needs 262.
      if (static_cast<std::int64_t>(code) + 7 > cmap.length) return 0;
      gid = getU8(cmap.offset + 6 + code, ok);
      break;
    case 4:
      gid = mapFormat4(cmap, code);
      break;
    case 6: {
      const std::uint32_t first = getU16BE(cmap.offset + 6, ok);
      const std::uint32_t count = getU16BE(cmap.offset + 8, ok);
      // The first test must come before the subtraction, which is unsigned and would wrap for
      // smaller codes.
      if (code < first || code - first >= count) return 0;
      gid = static_cast<int>(getU16BE(cmap.offset + 10 + 2 * static_cast<std::int64_t>(code - first), ok));
      break;
    }
    case 12:
      gid = mapFormat12(cmap, code);
      break;
    default:
      return 0;
  }
  return ok ? gid : 0;
}

int FontProgramTrueType::mapFormat4(const Cmap& cmap, std::uint32_t code) const {
  bool ok = true;
  // The table stores twice the number of segments.
  const std::int64_t segments = getU16BE(cmap.offset + 6, ok) / 2;
  if (!ok || segments == 0) return 0;
  const std::int64_t ends = cmap.offset + 14;
  // Four parallel arrays of 16-bit values follow each other; the extra 2 skips a padding word
  // after the end codes.
  const std::int64_t starts = ends + 2 * segments + 2;
  const std::int64_t deltas = starts + 2 * segments;
  const std::int64_t rangeOffsets = deltas + 2 * segments;
  // Codes past the last end code have no glyph. This also guarantees that the search below has an
  // answer.
  if (code > getU16BE(ends + 2 * (segments - 1), ok)) return 0;
  // Segment a always ends before code (-1 stands for none) and segment b ends at or after it. With
  // ends 10, 20, 0xFFFF and code 15, m = 0 moves a to 0, then m = 1 moves b to 1, the segment to
  // use.
  std::int64_t a = -1, b = segments - 1;
  while (b - a > 1 && ok) {
    const std::int64_t m = (a + b) / 2;
    if (getU16BE(ends + 2 * m, ok) < code) {
      a = m;
    } else {
      b = m;
    }
  }
  const std::uint32_t start = getU16BE(starts + 2 * b, ok);
  if (!ok || code < start) return 0;
  const std::uint32_t delta = getU16BE(deltas + 2 * b, ok);
  const std::uint32_t rangeOffset = getU16BE(rangeOffsets + 2 * b, ok);
  if (!ok) return 0;
  // The sum is taken modulo 65536, so a delta can act as negative: code 0x41 with delta 0xFFE0
  // gives glyph 0x21.
  if (rangeOffset == 0) return static_cast<int>((code + delta) & 0xFFFF);
  // The range offset counts bytes from its own position in the array. With an offset of 4 and a
  // code 2 past start, the entry lies 8 bytes after that position.
  const std::uint32_t entry = getU16BE(rangeOffsets + 2 * b + rangeOffset + 2 * (code - start), ok);
  // An entry of 0 means no glyph, so delta must not be added to it.
  if (!ok || entry == 0) return 0;
  return static_cast<int>((entry + delta) & 0xFFFF);
}

int FontProgramTrueType::mapFormat12(const Cmap& cmap, std::uint32_t code) const {
  bool ok = true;
  const std::int64_t groups = getU32BE(cmap.offset + 12, ok);
  // Checking all the 12-byte groups at once keeps every read of the search in bounds.
  if (!ok || !checkRegion(cmap.offset + 16, groups * 12)) return 0;
  std::int64_t a = 0, b = groups;
  // Finds the first group whose last code is not below code; a ends at groups when there is none.
  while (a < b) {
    const std::int64_t m = (a + b) / 2;
    const std::int64_t group = cmap.offset + 16 + 12 * m;
    if (getU32BE(group + 4, ok) < code) {
      a = m + 1;
    } else {
      b = m;
    }
  }
  if (a >= groups) return 0;
  const std::int64_t group = cmap.offset + 16 + 12 * a;
  const std::uint32_t first = getU32BE(group, ok);
  if (code < first) return 0;
  // The 64-bit sum cannot wrap, so an oversized glyph number is caught by the limit below.
  const std::uint64_t gid = std::uint64_t{getU32BE(group + 8, ok)} + (code - first);
  return ok && gid <= 0xFFFF ? static_cast<int>(gid) : 0;
}

void FontProgramTrueType::readPostTable(std::span<const char* const> encodingNames) {
  // The table's presence counts, not its contents: an empty one from setEmptyGlyphNameTable also
  // stops the reading.
  if (glyphNames_) return;
  const Table* post = findTable("post");
  if (!post) return;
  glyphNames_.emplace();
  // readPostNames fills the table in place, so a failure part way throws away the names read so
  // far.
  if (!readPostNames(*post, encodingNames)) glyphNames_.reset();
}

bool FontProgramTrueType::readPostNames(const Table& post, std::span<const char* const> encodingNames) {
  bool ok = true;
  auto& names = *glyphNames_;
  const std::uint32_t version = getU32BE(post.offset, ok);
  if (!ok) return false;
  if (version == 0x00010000) {
    for (int i = 0; i < 258; ++i) names[kMacGlyphNames[static_cast<std::size_t>(i)]] = i;
    return true;
  }
  if (version == 0x00025000) {
    // Each glyph's standard name is its own number plus a signed byte offset.
    const std::uint32_t count = std::min<std::uint32_t>(getU16BE(post.offset + 32, ok), numGlyphs_);
    for (std::uint32_t i = 0; i < count && ok; ++i) {
      // Glyph 5 with offset -2 takes standard name 3.
      const std::int64_t index = static_cast<std::int64_t>(i) + getS8(post.offset + 34 + i, ok);
      if (ok && index >= 0 && index < 258) names[kMacGlyphNames[static_cast<std::size_t>(index)]] = static_cast<int>(i);
    }
    return ok;
  }
  // Other versions yield no names but still count as success, which leaves an empty table in
  // place.
  if (version != 0x00020000) return true;
  const std::uint32_t count = std::min<std::uint32_t>(getU16BE(post.offset + 32, ok), numGlyphs_);
  std::unordered_set<std::string_view> wanted;
  // The filter applies to custom names only; standard names are stored in any case.
  const bool filter = count > kManyPostNames && !encodingNames.empty();
  if (filter) {
    for (const char* name : encodingNames) {
      if (name) wanted.insert(name);
    }
  }
  // The custom names follow the index array as Pascal strings; keep their positions so each is found once.
  std::vector<std::string_view> custom;
  // The strings start after a 32-byte header, the 2-byte count and the index array: for 3 glyphs,
  // at 34 + 6 = 40.
  std::int64_t stringPos = post.offset + 34 + 2 * static_cast<std::int64_t>(count);
  const std::int64_t postEnd = post.offset + post.length;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t index = getU16BE(post.offset + 34 + 2 * static_cast<std::int64_t>(i), ok);
    if (!ok) return false;
    if (index < 258) {
      names[kMacGlyphNames[index]] = static_cast<int>(i);
      continue;
    }
    // Strings have no position table, so they are walked in order up to the one needed. Index 260
    // is custom[2] and needs three strings read; a later, lower index is then found without
    // another walk.
    while (custom.size() <= index - 258) {
      const int n = getU8(stringPos, ok);
      if (!ok || stringPos + 1 + n > postEnd || !checkRegion(stringPos + 1, n)) return false;
      // The views point into the font bytes, and names stores its own copies.
      custom.emplace_back(reinterpret_cast<const char*>(bytes().data() + stringPos + 1), static_cast<std::size_t>(n));
      stringPos += 1 + n;
    }
    const std::string_view name = custom[index - 258];
    // When two glyphs share a name, the later one wins.
    if (!filter || wanted.contains(name)) names[std::string(name)] = static_cast<int>(i);
  }
  return true;
}

int FontProgramTrueType::mapNameToGID(std::string_view name) const {
  if (!glyphNames_) return 0;
  auto it = glyphNames_->find(std::string(name));
  return it == glyphNames_->end() ? 0 : it->second;
}

std::optional<std::span<const std::uint8_t>> FontProgramTrueType::getCFFBlock() const {
  const Table* cff = openTypeCff_ ? findTable("CFF ") : nullptr;
  if (!cff) return std::nullopt;
  // parse kept only tables that lie inside the bytes, so this range is valid.
  return bytes().subspan(static_cast<std::size_t>(cff->offset), static_cast<std::size_t>(cff->length));
}

std::vector<int> FontProgramTrueType::getCIDToGIDMap() const {
  const auto block = getCFFBlock();
  if (!block) return {};
  const auto cff = FontProgramType1C::make(*block);
  return cff ? cff->getCIDToGIDMap() : std::vector<int>{};
}
