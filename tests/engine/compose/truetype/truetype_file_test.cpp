#include "engine/compose/truetype/truetype_file.h"

#include <gtest/gtest.h>

#include "../../graphics/font/fontfile/font_builders.h"

namespace {

using namespace fontbuild;

struct NameRecord {
  int platform, encoding, language, nameId;
  std::string bytes;
  int offsetShift = 0;  // moves the record's offset, to point it elsewhere
};

Bytes nameTable(const std::vector<NameRecord>& records) {
  Bytes out, strings;
  u16(out, 0);
  u16(out, static_cast<std::uint32_t>(records.size()));
  u16(out, 6 + 12 * static_cast<std::uint32_t>(records.size()));
  for (const NameRecord& r : records) {
    u16(out, static_cast<std::uint32_t>(r.platform));
    u16(out, static_cast<std::uint32_t>(r.encoding));
    u16(out, static_cast<std::uint32_t>(r.language));
    u16(out, static_cast<std::uint32_t>(r.nameId));
    u16(out, static_cast<std::uint32_t>(r.bytes.size()));
    u16(out, static_cast<std::uint32_t>(static_cast<int>(strings.size()) + r.offsetShift));
    text(strings, r.bytes);
  }
  out.insert(out.end(), strings.begin(), strings.end());
  return out;
}

std::string utf16(std::string_view ascii) {
  std::string out;
  for (char c : ascii) {
    out += '\0';
    out += c;
  }
  return out;
}

Tables faceNamed(const std::string& family) {
  Tables t = minimalTrueTypeTables(1);
  t["name"] = nameTable({{1, 0, 0, 4, family}, {3, 1, 0x409, 4, utf16(family)}});
  return t;
}

TEST(TrueTypeFile, ReadsTheNamesOfTheChosenFace) {
  const Bytes ttc = collection({faceNamed("Zero"), faceNamed("One"), faceNamed("Two")});
  auto two = TrueTypeFile::fromBytes(ttc, 2);
  ASSERT_TRUE(two);
  EXPECT_EQ(two->getNameString(1, 0, 0, 4), GString("Two"));
  EXPECT_EQ(two->getNameString(3, 1, 0x409, 4), GString("\xFE\xFF" + utf16("Two")));
  EXPECT_EQ(TrueTypeFile::fromBytes(ttc, 5)->getNameString(1, 0, 0, 4), GString("Zero"));
  EXPECT_FALSE(two->getNameString(3, 1, 0x412, 4));
}

TEST(TrueTypeFile, SkipsRecordsOutsideTheStringArea) {
  Tables t = minimalTrueTypeTables(1);
  // The second offset, summed in 16 bits, would wrap round into the record array; the third runs past the table.
  t["name"] = nameTable({{1, 0, 0, 1, "Fam"}, {1, 0, 0, 6, "PostScript", -15}, {1, 0, 0, 2, "Far", 30000}});
  auto file = TrueTypeFile::fromBytes(sfnt(t), 0);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->getNameString(1, 0, 0, 1), GString("Fam"));
  EXPECT_FALSE(file->getNameString(1, 0, 0, 6));
  EXPECT_FALSE(file->getNameString(1, 0, 0, 2));
}

TEST(TrueTypeFile, RefusesFilesWithoutAUsableNameTable) {
  EXPECT_FALSE(TrueTypeFile::fromBytes({}, 0));
  EXPECT_FALSE(TrueTypeFile::fromBytes(sfnt(minimalTrueTypeTables(1)), 0));
  // A name table that claims more bytes than the file holds.
  Bytes font = sfnt(faceNamed("Big"));
  for (std::size_t entry = 12; entry + 16 <= font.size(); entry += 16) {
    if (font[entry] == 'n' && font[entry + 1] == 'a') font[entry + 12] = 0x7F;
  }
  EXPECT_FALSE(TrueTypeFile::fromBytes(font, 0));
  EXPECT_FALSE(TrueTypeFile::load("/nonexistent.ttf", 0));
}

TEST(TrueTypeFile, ReadsAnInstalledFont) {
  auto file = TrueTypeFile::load("/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf", 0);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->getNameString(1, 0, 0, 6), GString("LiberationSerif-Bold"));
}

}  // namespace
