/*
 * Feeds small font programs, most of them built in memory, to the TrueType, Type 1 and CFF
 * parsers, and checks the glyph ids, names and encodings that come out. Valid programs sit next to
 * damaged ones, because the parsers must tell a fault they can work around from one that makes the
 * program unusable. For an OpenType file the TrueType parser finds the CFF block and the CFF
 * parser then reads it. Tests on installed fonts need those files at their fixed paths.
 */
#include <gtest/gtest.h>

#include "engine/graphics/font/fontfile/cff_tables.h"
#include "engine/graphics/font/fontfile/font_program_truetype.h"
#include "engine/graphics/font/fontfile/font_program_type1.h"
#include "engine/graphics/font/fontfile/font_program_type1c.h"
#include "engine/graphics/font/fontfile/mac_glyph_names.h"
#include "font_builders.h"

namespace {

using namespace fontbuild;

// The default of 300 glyphs leaves room for the highest glyph id that the mapping test expects,
// 201.
Bytes withCmaps(const std::vector<Subtable>& subtables, int glyphs = 300) {
  Tables t = minimalTrueTypeTables(glyphs);
  t["cmap"] = cmapTable(subtables);
  return sfnt(t);
}

TEST(FontProgramTrueType, MapsCodesThroughEachReadFormat) {
  Bytes format0 = {0, 0, 0, 0x06 + 1, 0, 0};  // format 0, length 262
  // The length is 6 header bytes plus 256 entries, 262 or 0x0106.
  format0[2] = 0x01;
  format0[3] = 0x06;
  for (int c = 0; c < 256; ++c) format0.push_back(static_cast<std::uint8_t>(c == 0x41 ? 7 : 0));
  Bytes format6;
  u16(format6, 6);
  // Ten header bytes and two 2-byte glyph ids make 14.
  u16(format6, 14);
  u16(format6, 0);
  u16(format6, 0x30);  // first code
  u16(format6, 2);     // count
  u16(format6, 11);
  u16(format6, 12);
  // The checks below address the subtables by their position in this list. The last one is format
  // 2, which is counted but not supported.
  const Bytes font = withCmaps({{3, 1, format4({{0x41, 0x5A, 0xFFE0}})},
                                {3, 10, format12({{0x1F600, 0x1F601, 200}})},
                                {1, 0, format0},
                                {0, 3, format6},
                                {3, 0, Bytes{0, 2, 0, 8, 0, 0, 0, 0}}});
  const auto tt = FontProgramTrueType::make(font, 0);
  ASSERT_TRUE(tt);
  ASSERT_EQ(tt->getNumCmaps(), 5);
  EXPECT_EQ(tt->getCmapPlatform(1), 3);
  EXPECT_EQ(tt->getCmapEncoding(1), 10);
  EXPECT_EQ(tt->mapCodeToGID(0, 0x41), 0x21);  // (0x41 + 0xFFE0) & 0xFFFF
  EXPECT_EQ(tt->mapCodeToGID(0, 0x40), 0);
  // The second code of the group gives 200 + 1.
  EXPECT_EQ(tt->mapCodeToGID(1, 0x1F601), 201);
  EXPECT_EQ(tt->mapCodeToGID(1, 0x1F602), 0);
  EXPECT_EQ(tt->mapCodeToGID(2, 0x41), 7);
  // 0x31 is the second of the two codes from 0x30, hence the second glyph id.
  EXPECT_EQ(tt->mapCodeToGID(3, 0x31), 12);
  EXPECT_EQ(tt->mapCodeToGID(3, 0x32), 0);
  EXPECT_TRUE(tt->isCmapFormatSupported(1));
  EXPECT_FALSE(tt->isCmapFormatSupported(4));
  EXPECT_EQ(tt->mapCodeToGID(4, 0x41), 0);
  // An index past the five subtables maps to glyph 0 too.
  EXPECT_EQ(tt->mapCodeToGID(9, 0x41), 0);
}

TEST(FontProgramTrueType, RefusesProgramsMissingTablesOrWithDamagedLocations) {
  Tables noGlyf = minimalTrueTypeTables(2);
  noGlyf.erase("glyf");
  EXPECT_FALSE(FontProgramTrueType::make(sfnt(noGlyf), 0));
  Tables badLoca = minimalTrueTypeTables(2);
  // Short offsets are stored halved, so 0xFFFF means byte 131,070, far beyond the 4-byte glyf
  // table, and the next entry drops back to 0.
  badLoca["loca"] = {0, 0, 0xFF, 0xFF, 0, 0};
  EXPECT_FALSE(FontProgramTrueType::make(sfnt(badLoca), 0));
  // A short 'loca' lowers the glyph count instead.
  Tables shortLoca = minimalTrueTypeTables(10);
  // Eight bytes hold four offsets, and n glyphs need n + 1 of them, so three glyphs remain.
  shortLoca["loca"] = Bytes(8, 0);
  const auto tt = FontProgramTrueType::make(sfnt(shortLoca), 0);
  ASSERT_TRUE(tt);
  EXPECT_EQ(tt->getNumGlyphs(), 3);
  EXPECT_FALSE(FontProgramTrueType::make(bytesOf("garbage"), 0));
}

TEST(FontProgramTrueType, PicksTheFaceOfACollection) {
  Tables first = minimalTrueTypeTables(5), second = minimalTrueTypeTables(9);
  const Bytes ttc = collection({first, second});
  EXPECT_EQ(FontProgramTrueType::make(ttc, 1)->getNumGlyphs(), 9);
  // An index outside the collection, too high or negative, falls back to the first face.
  EXPECT_EQ(FontProgramTrueType::make(ttc, 5)->getNumGlyphs(), 5);
  EXPECT_EQ(FontProgramTrueType::make(ttc, -1)->getNumGlyphs(), 5);
}

// Writes the version, zeros up to the 32-byte header, the glyph count, one name index per glyph,
// and then the strings, each behind a length byte that limits it to 255 characters. Indexes and
// strings are not matched against each other, which lets a test refer to a missing string.
Bytes postVersion2(const std::vector<std::uint32_t>& indexes, const std::vector<std::string>& strings) {
  Bytes post;
  u32(post, 0x00020000);
  post.resize(32, 0);
  u16(post, static_cast<std::uint32_t>(indexes.size()));
  for (std::uint32_t i : indexes) u16(post, i);
  for (const std::string& s : strings) {
    u8(post, static_cast<std::uint32_t>(s.size()));
    text(post, s);
  }
  return post;
}

TEST(FontProgramTrueType, ReadsGlyphNamesFromThePostTable) {
  // 1,500 glyphs: glyph 0 to 2 standard names, the rest custom names c3 ... c1499.
  std::vector<std::uint32_t> indexes = {0, 3, 36};
  std::vector<std::string> strings;
  for (int g = 3; g < 1500; ++g) {
    // Indexes 0 to 257 mean the standard Mac names, so custom strings start at 258; glyph 700, for
    // instance, gets 258 + 697 = 955.
    indexes.push_back(258 + static_cast<std::uint32_t>(strings.size()));
    strings.push_back("c" + std::to_string(g));
  }
  Tables t = minimalTrueTypeTables(1500);
  t["post"] = postVersion2(indexes, strings);
  const Bytes font = sfnt(t);

  auto all = FontProgramTrueType::make(font, 0);
  all->readPostTable();
  EXPECT_EQ(all->mapNameToGID("A"), 2);
  EXPECT_EQ(all->mapNameToGID("c1499"), 1499);

  const char* encoding[256] = {};
  // Given an encoding, the parser keeps the custom names that the encoding uses. Standard names
  // such as space are still found, but c701 is dropped and maps to 0.
  encoding[65] = "c700";
  auto limited = FontProgramTrueType::make(font, 0);
  limited->readPostTable(encoding);
  EXPECT_EQ(limited->mapNameToGID("space"), 1);
  EXPECT_EQ(limited->mapNameToGID("c700"), 700);
  EXPECT_EQ(limited->mapNameToGID("c701"), 0);

  // A name string that runs past the table discards the table.
  Tables damaged = minimalTrueTypeTables(4);
  // Index 258 asks for the first custom string, and there is none.
  damaged["post"] = postVersion2({0, 258}, {});
  const Bytes damagedFont = sfnt(damaged);
  auto none = FontProgramTrueType::make(damagedFont, 0);
  none->readPostTable();
  EXPECT_FALSE(none->hasGlyphNameTable());
}

TEST(FontProgramTrueType, ReadsVersion25PostOffsetsAsSigned) {
  Bytes post;
  u32(post, 0x00025000);
  post.resize(32, 0);
  u16(post, 3);
  post.push_back(3);     // glyph 0 -> standard name 3 (space)
  post.push_back(35);    // glyph 1 -> 36 (A)
  // In this version a name index is the glyph number plus a signed byte: 2 - 1 = 1. Read as
  // unsigned, the byte would give 257, which is dcroat.
  post.push_back(0xFF);  // glyph 2 -> 1 (.null)
  Tables t = minimalTrueTypeTables(3);
  t["post"] = post;
  const Bytes font = sfnt(t);
  auto tt = FontProgramTrueType::make(font, 0);
  tt->readPostTable();
  EXPECT_EQ(tt->mapNameToGID("space"), 0);
  EXPECT_EQ(tt->mapNameToGID("A"), 1);
  EXPECT_EQ(tt->mapNameToGID(".null"), 2);
}

TEST(FontProgramTrueType, ReadsInstalledFonts) {
  auto tt = FontProgramTrueType::load("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", 0);
  ASSERT_TRUE(tt);
  int unicode = -1;
  for (int i = 0; i < tt->getNumCmaps(); ++i) {
    // Platform 3 with encoding 1 is the Windows Unicode subtable, so a character code can be
    // looked up directly.
    if (tt->getCmapPlatform(i) == 3 && tt->getCmapEncoding(i) == 1) unicode = i;
  }
  ASSERT_GE(unicode, 0);
  const int gid = tt->mapCodeToGID(unicode, 'A');
  EXPECT_GT(gid, 0);
  tt->readPostTable();
  // The cmap and post tables must lead to the same glyph for the letter.
  EXPECT_EQ(tt->mapNameToGID("A"), gid);

  auto otf = FontProgramTrueType::load("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf", 0);
  ASSERT_TRUE(otf);
  EXPECT_TRUE(otf->isOpenTypeCFF());
  ASSERT_TRUE(otf->getCFFBlock());
  const auto cff = FontProgramType1C::make(*otf->getCFFBlock());
  ASSERT_TRUE(cff);
  EXPECT_EQ(cff->getName(), "NimbusSans-Regular");
  EXPECT_EQ(cff->getEncoding()[65], "A");
}

TEST(FontProgramType1, ReadsNameEncodingAndMatrix) {
  // The text covers a base-8 number (8#101 is 65), two entries on one line, and code 300, which
  // lies outside the 256-entry array and must do no harm.
  const std::string pfa =
      "%!PS-AdobeFont-1.0: Test 001\r\n"
      "/FontMatrix [0.002 0 0 0.002 0 0] readonly def\n"
      "/FontName /Test-Font def\n"
      "/Encoding 256 array\n"
      "0 1 255 {1 index exch /.notdef put} for\n"
      "dup 8#101 /A put dup 66 /B put\n"
      "dup 300 /Big put\n"
      "readonly def\n"
      "currentdict end\n";
  const Bytes pfaBytes = bytesOf(pfa);
  auto t1 = FontProgramType1::make(pfaBytes);
  EXPECT_EQ(t1->getName(), "Test-Font");
  EXPECT_EQ(t1->getEncoding()[65], "A");
  EXPECT_EQ(t1->getEncoding()[66], "B");
  // Codes set just by the .notdef loop come out as empty names.
  EXPECT_EQ(t1->getEncoding()[67], "");
  EXPECT_FALSE(t1->usesStandardEncoding());
  EXPECT_DOUBLE_EQ(t1->getFontMatrix()[0], 0.002);

  const Bytes standardBytes = bytesOf("/FontName /S def\n/Encoding StandardEncoding def\n");
  auto standard = FontProgramType1::make(standardBytes);
  EXPECT_TRUE(standard->usesStandardEncoding());
  EXPECT_EQ(standard->getEncoding()[65], "A");
  // With no FontMatrix in the text, the usual scale of 1/1000 applies.
  EXPECT_DOUBLE_EQ(standard->getFontMatrix()[0], 0.001);
}

TEST(FontProgramType1, ConvertsPfbSegments) {
  Bytes pfb = {0x80, 1};
  const std::string head = "%!PS-AdobeFont-1.0\n/FontName /Pfb-Font def\n";
  // Only the lowest length byte is filled in, so head must stay shorter than 256 bytes.
  for (int i = 0; i < 4; ++i) pfb.push_back(static_cast<std::uint8_t>(i == 0 ? head.size() : 0));
  text(pfb, head);
  // Type 3 marks the end of the file and has no length.
  pfb.insert(pfb.end(), {0x80, 3});
  auto t1 = FontProgramType1::make(pfb);
  EXPECT_EQ(t1->getName(), "Pfb-Font");
  auto installed = readWholeFile("/usr/share/fonts/X11/Type1/NimbusRoman-Bold.pfb");
  ASSERT_TRUE(installed);
  EXPECT_EQ(FontProgramType1::make(*installed)->getName(), "NimbusRoman-Bold");
}

TEST(FontProgramType1C, NamesGlyphsThroughCharsetAndStrings) {
  CffLayout layout;
  layout.glyphs = 3;
  // The standard strings take SIDs 0 to 390, so 391 (0x0187) is the first item of the String
  // INDEX. Glyph 0 has no charset entry.
  layout.charset = {0, 0, 34, 1, 0x87};  // format 0: glyph 1 SID 34 (A), glyph 2 SID 391
  layout.encoding = {0, 2, 65, 66};      // format 0: codes 65 and 66
  layout.strings = {bytesOf("custom")};
  const auto cff = FontProgramType1C::make(fontbuild::cff(layout));
  ASSERT_TRUE(cff);
  EXPECT_EQ(cff->getName(), "TestFont");
  EXPECT_EQ(cff->getEncoding()[65], "A");
  EXPECT_EQ(cff->getEncoding()[66], "custom");

  // 456 - 391 = 65, while the String INDEX holds one item, so the name becomes .notdef.
  layout.charset = {0, 0, 34, 0x01, 0xC8};  // glyph 2 SID 456, beyond the String INDEX
  EXPECT_EQ(FontProgramType1C::make(fontbuild::cff(layout))->getEncoding()[66], ".notdef");
}

TEST(FontProgramType1C, PredefinedCharsetsEndAtTheirTables) {
  CffLayout layout;
  layout.glyphs = 300;
  // The single range starts at code 0 and covers 255 more codes.
  layout.encoding = {1, 1, 0, 255};  // format 1: code c is glyph c + 1
  const auto iso = FontProgramType1C::make(fontbuild::cff(layout));
  ASSERT_TRUE(iso);
  EXPECT_EQ(iso->getEncoding()[0], "space");
  // Code 227 is glyph 228, the last in the predefined ISOAdobe charset. Glyph 229 exists in the
  // program but has no name there.
  EXPECT_EQ(iso->getEncoding()[227], "zcaron");
  EXPECT_EQ(iso->getEncoding()[228], ".notdef");
  layout.charsetId = 2;
  const auto subset = FontProgramType1C::make(fontbuild::cff(layout));
  EXPECT_EQ(subset->getEncoding()[1], "dollaroldstyle");
  // The expert subset charset has 87 entries, so glyph 86, reached by code 85, is the last named
  // one.
  EXPECT_EQ(subset->getEncoding()[85], "commainferior");
  EXPECT_EQ(subset->getEncoding()[86], ".notdef");
  EXPECT_EQ(cffExpertCharset().size(), 166u);
  EXPECT_EQ(cffExpertSubsetCharset().size(), 87u);
  EXPECT_STREQ(kCffStandardStrings[390], "Semibold");
  EXPECT_STREQ(kMacGlyphNames[257], "dcroat");
}

TEST(FontProgramType1C, MapsCidsToGlyphs) {
  CffLayout layout;
  layout.cid = true;
  layout.glyphs = 3;
  // After the format byte come the first CID, 10, and a two-byte count of the CIDs that follow it,
  // 1.
  layout.charset = {2, 0, 10, 0, 1};  // format 2: glyphs 1 and 2 are CIDs 10 and 11
  const auto cff = FontProgramType1C::make(fontbuild::cff(layout));
  ASSERT_TRUE(cff);
  EXPECT_TRUE(cff->isCIDKeyed());
  const std::vector<int> map = cff->getCIDToGIDMap();
  // The map runs up to the highest CID, 11, which makes 12 entries; CIDs without a glyph hold 0.
  ASSERT_EQ(map.size(), 12u);
  EXPECT_EQ(map[10], 1);
  EXPECT_EQ(map[11], 2);
  EXPECT_EQ(map[5], 0);
}

TEST(FontProgramType1C, RefusesDamagedPrograms) {
  Bytes program = fontbuild::cff({});
  // The header takes 4 bytes and the Name INDEX 15, so 20 bytes end one byte into the Top DICT
  // INDEX.
  EXPECT_FALSE(FontProgramType1C::make(Bytes(program.begin(), program.begin() + 20)));
  CffLayout badCharset;
  // Charset formats are 0, 1 and 2, so a leading 7 cannot be read.
  badCharset.charset = {7};
  EXPECT_FALSE(FontProgramType1C::make(fontbuild::cff(badCharset)));
}

}  // namespace
