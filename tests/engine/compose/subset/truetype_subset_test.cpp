/*
 * Builds tiny TrueType fonts byte by byte, cuts them down to a few glyphs and reads the result
 * back, to check which glyphs survive and how the new file is laid out. makeFont assembles the
 * tables, subsetOf runs the subsetter's steps in their required order, and glyphLengths turns the
 * loca table of the result into sizes that can be compared with the input. One test uses an
 * installed font and lets FreeType judge the subset.
 */
#include "engine/compose/subset/truetype_subset.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "../../graphics/font/engine_settings.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& b, std::uint32_t v) {
  // TrueType numbers are stored high byte first. The casts drop whatever lies above the low 16
  // bits.
  b.push_back(static_cast<std::uint8_t>(v >> 8));
  b.push_back(static_cast<std::uint8_t>(v));
}
void put32(Bytes& b, std::uint32_t v) {
  put16(b, v >> 16);
  put16(b, v & 0xFFFF);
}

// A simple glyph of one contour, padded to an even length.
Bytes simpleGlyph() {
  Bytes g;
  for (std::uint32_t v : {1u, 0u, 0u, 100u, 100u}) put16(g, v);  // one contour and its box
  put16(g, 0);                                                   // end point of the contour
  put16(g, 0);                                                   // no instructions
  g.push_back(1);                                                // on-curve, both coordinates as words
  put16(g, 0);
  put16(g, 0);
  // The bytes so far come to 19: ten for the header, two each for end point and instruction
  // length, one flag and four for the coordinates. This one makes it 20.
  g.push_back(0);
  return g;
}

// A composite glyph made of the given components.
Bytes compositeGlyph(const std::vector<std::uint32_t>& components) {
  Bytes g;
  // A contour count of -1 marks a glyph as composite.
  put16(g, 0xFFFF);
  for (int i = 0; i < 4; ++i) put16(g, 0);
  for (std::size_t i = 0; i < components.size(); ++i) {
    // The flag 0x0020 tells a reader that another component follows, so the last one must not have
    // it: {4, 99} gets 0x0021 and then 0x0001.
    put16(g, 0x0001 | (i + 1 < components.size() ? 0x0020 : 0));  // word arguments, more components
    put16(g, components[i]);
    put32(g, 0);
  }
  return g;
}

// A font of the given glyphs with long loca offsets; override replaces loca entries.
Bytes makeFont(std::uint32_t version, const std::vector<Bytes>& glyphs,
               const std::map<int, std::uint32_t>& locaOverride = {}) {
  std::map<std::string, Bytes> tables;
  Bytes glyf, loca;
  // The loop runs one step past the last glyph, because loca needs a closing entry: the length of
  // glyph i is entry i + 1 minus entry i. An offset is written before its glyph is appended, so it
  // marks the start.
  for (std::size_t i = 0; i <= glyphs.size(); ++i) {
    const auto it = locaOverride.find(static_cast<int>(i));
    put32(loca, it != locaOverride.end() ? it->second : static_cast<std::uint32_t>(glyf.size()));
    if (i < glyphs.size()) glyf.insert(glyf.end(), glyphs[i].begin(), glyphs[i].end());
  }
  Bytes head(54, 0);
  head[51] = 1;     // long loca offsets
  head[18] = 0x04;  // 1024 units per em
  Bytes maxp;
  put32(maxp, 0x00005000);
  put16(maxp, static_cast<std::uint32_t>(glyphs.size()));
  Bytes name;
  put16(name, 0);
  put16(name, 1);
  // The strings begin at 18, after a header of 6 bytes and one record of 12.
  put16(name, 18);
  for (std::uint32_t v : {3u, 1u, 0x412u, 1u, 4u, 0u}) put16(name, v);  // a Korean family name, dropped
  for (int c : {0, 0x4B, 0, 0x6F}) name.push_back(static_cast<std::uint8_t>(c));
  tables = {{"glyf", glyf}, {"head", head}, {"loca", loca}, {"maxp", maxp}, {"name", name}};
  Bytes font;
  put32(font, version);
  put16(font, static_cast<std::uint32_t>(tables.size()));
  for (int i = 0; i < 3; ++i) put16(font, 0);
  // Table data starts after the 12 byte header and 16 bytes for each directory record, with five
  // tables at 92. The map keeps the tags sorted, so the directory and the data below run in the
  // same order.
  std::uint32_t offset = 12 + 16 * static_cast<std::uint32_t>(tables.size());
  for (const auto& [tag, bytes] : tables) {
    font.insert(font.end(), tag.begin(), tag.end());
    put32(font, 0);
    put32(font, offset);
    put32(font, static_cast<std::uint32_t>(bytes.size()));
    // Must round up just as the padding below does, or later tables would not lie where the
    // directory says: the 54 bytes of head take up 56 in both places.
    offset += (static_cast<std::uint32_t>(bytes.size()) + 3) & ~3u;
  }
  for (const auto& [tag, bytes] : tables) {
    font.insert(font.end(), bytes.begin(), bytes.end());
    font.resize((font.size() + 3) & ~std::size_t{3}, 0);
  }
  return font;
}

std::string writeFont(const fonttest::TempDir& dir, const std::string& name, const Bytes& font) {
  return dir.write(name, std::string(font.begin(), font.end()));
}

Bytes subsetOf(const TrueTypeTables& tables, const std::vector<std::uint32_t>& glyphs, std::string_view name) {
  TrueTypeFontSubSet subset(tables);
  for (std::uint32_t g : glyphs) subset.addGlyph(g, 0);
  // The order matters: components are found by reading glyph data through loca, and glyf and loca
  // can be rebuilt only when the set of glyphs is complete.
  subset.loadLoca();
  subset.addComponents();
  subset.rebuildGlyfLoca();
  subset.buildNameTable(name);
  Bytes out;
  const bool ok = subset.buildFont([&out](std::span<const std::uint8_t> bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
    return true;
  });
  EXPECT_TRUE(ok);
  // The announced length must match the bytes handed to the callback, and a failed build must have
  // handed over none.
  EXPECT_EQ(static_cast<std::int64_t>(out.size()), ok ? subset.fontLength() : 0);
  return out;
}

// Glyph lengths of a subset, from its loca table.
std::vector<std::uint32_t> glyphLengths(const fonttest::TempDir& dir, const Bytes& font) {
  const TrueTypeTables tables(writeFont(dir, "subset.ttf", font), 0);
  const auto loca = tables.tableBytes("loca").value_or(Bytes());
  std::vector<std::uint32_t> lengths;
  // Starting at the second entry gives one length fewer than there are entries. Without a loca
  // table the list stays empty, which the size checks of the callers notice.
  for (std::size_t i = 4; i + 4 <= loca.size(); i += 4) {
    lengths.push_back(readBigEndian32(loca, i) - readBigEndian32(loca, i - 4));
  }
  return lengths;
}

}  // namespace

TEST(TrueTypeSubset, KeepsUsedGlyphsAndNestedComponentsUnderTheirIndexes) {
  fonttest::TempDir dir;
  // Glyph 5 is made of 4, which is made of 2; 1 and 3 are never used; 6 names a glyph past the font.
  const std::vector<Bytes> glyphs = {simpleGlyph(),       simpleGlyph(),           simpleGlyph(), simpleGlyph(),
                                     compositeGlyph({2}), compositeGlyph({4, 99}), simpleGlyph()};
  const TrueTypeTables tables(writeFont(dir, "font.ttf", makeFont(0x00010000, glyphs)), 0);
  ASSERT_FALSE(tables.empty());
  // Only glyph 5 is asked for. Its component 4 leads on to 2, and component 99 lies beyond the
  // seven glyphs and must not upset the walk. Glyph 0 is kept without being requested.
  const Bytes subset = subsetOf(tables, {5}, "ABCDEF+Test");
  const std::vector<std::uint32_t> lengths = glyphLengths(dir, subset);
  ASSERT_EQ(lengths.size(), glyphs.size());
  for (std::size_t g = 0; g < glyphs.size(); ++g) {
    const bool kept = g == 0 || g == 2 || g == 4 || g == 5;
    // A dropped glyph keeps its place in loca with length 0, so the others keep their indexes.
    // Those kept must have their full size, here 20, 18 and 26 bytes for glyphs 2, 4 and 5.
    EXPECT_EQ(lengths[g], kept ? glyphs[g].size() : 0) << "glyph " << g;
  }
}

TEST(TrueTypeSubset, WritesItsDirectoryInTagOrderWithTheSearchFields) {
  fonttest::TempDir dir;
  const TrueTypeTables tables(writeFont(dir, "font.ttf", makeFont(0x00010000, {simpleGlyph()})), 0);
  const Bytes subset = subsetOf(tables, {0}, "ABCDEF+Test");
  const std::uint32_t n = readBigEndian16(subset, 4);
  ASSERT_EQ(n, 5u);
  // The largest power of two within 5 tables is 4, so the search range is 4 * 16 = 64, the
  // selector is 2 as 4 is 2 squared, and the shift is 5 * 16 - 64 = 16.
  EXPECT_EQ(readBigEndian16(subset, 6), 64u);
  EXPECT_EQ(readBigEndian16(subset, 8), 2u);
  EXPECT_EQ(readBigEndian16(subset, 10), 16u);
  std::vector<std::string> tags;
  for (std::uint32_t i = 0; i < n; ++i) tags.emplace_back(subset.begin() + 12 + 16 * i, subset.begin() + 16 + 16 * i);
  EXPECT_TRUE(std::is_sorted(tags.begin(), tags.end()));
}

TEST(TrueTypeSubset, ReadsBrokenLocaAndAppleVersionSafely) {
  fonttest::TempDir dir;
  // The end of glyph 2 lies far past the glyf table.
  const std::vector<Bytes> glyphs = {simpleGlyph(), simpleGlyph(), compositeGlyph({1})};
  // The three glyphs take up only 58 bytes of glyf, so an end at 100000 must leave glyph 2 empty
  // while 0 and 1 come through whole.
  const Bytes font = makeFont(0x74727565, glyphs, {{3, 100000}});
  const TrueTypeTables tables(writeFont(dir, "apple.ttf", font), 0);
  ASSERT_FALSE(tables.empty());
  const std::vector<std::uint32_t> lengths = glyphLengths(dir, subsetOf(tables, {1, 2}, "ABCDEF+Test"));
  ASSERT_EQ(lengths.size(), 3u);
  EXPECT_EQ(lengths[0], glyphs[0].size());
  EXPECT_EQ(lengths[1], glyphs[1].size());
  EXPECT_EQ(lengths[2], 0u);
}

TEST(TrueTypeSubset, AnUnreadableFontGivesNoSubset) {
  fonttest::TempDir dir;
  const TrueTypeTables tables(dir.write("junk.ttf", "OTTO not a font at all"), 0);
  EXPECT_TRUE(tables.empty());
  TrueTypeFontSubSet subset(tables);
  subset.addGlyph(3, 0);
  subset.loadLoca();
  subset.addComponents();
  subset.rebuildGlyfLoca();
  // The callback accepts everything, so the failure has to come from the missing tables. The steps
  // before it must also get through without any.
  EXPECT_FALSE(subset.buildFont([](std::span<const std::uint8_t>) { return true; }));
}

TEST(TrueTypeSubset, ARealFaceOpensInFreeTypeWithTheSubsetName) {
  const std::string path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no DejaVu Sans on this machine";
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0);
  // U+01FA (A with ring and acute) is a composite glyph.
  const std::vector<std::uint32_t> glyphs = {FT_Get_Char_Index(face, 'A'), FT_Get_Char_Index(face, 0x01FA)};
  const long glyphCount = face->num_glyphs;
  FT_Done_Face(face);
  const TrueTypeTables tables(path, 0);
  const Bytes subset = subsetOf(tables, glyphs, "ABCDEF+DejaVuSans");
  FT_Face opened;
  // FreeType reads from this buffer without copying it, so subset has to outlive the opened face.
  ASSERT_EQ(FT_New_Memory_Face(library, subset.data(), static_cast<FT_Long>(subset.size()), 0, &opened), 0);
  EXPECT_EQ(opened->num_glyphs, glyphCount);
  EXPECT_STREQ(FT_Get_Postscript_Name(opened), "ABCDEF+DejaVuSans");
  // Loading without scaling needs no size to be set. It would fail, or give no points, if the
  // parts of the composite had not come along.
  EXPECT_EQ(FT_Load_Glyph(opened, glyphs[1], FT_LOAD_NO_SCALE), 0);
  EXPECT_GT(opened->glyph->outline.n_points, 0);
  FT_Done_Face(opened);
  FT_Done_FreeType(library);
}
