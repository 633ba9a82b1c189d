/*
 * Builds small TrueType fonts in memory and checks which name strings can be read back and which
 * damaged inputs give an empty result. Records pass through nameTable into the "name" entry of a
 * minimal set of tables, and sfnt or collection turn those tables into font bytes. The later tests
 * go through paths on disk, and one of them changes the process's locale variables while it runs.
 */
#include "engine/compose/truetype/truetype_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "../../graphics/font/fontfile/font_builders.h"
#include "engine/graphics/font/sysfont/system_font_list.h"

namespace {

using namespace fontbuild;

struct NameRecord {
  int platform, encoding, language, nameId;
  std::string bytes;
  int offsetShift = 0;  // moves the record's offset, to point it elsewhere
};

// Writes a 6-byte header, 12 bytes for each record, then the strings. Record offsets count from
// the start of the string area, so the strings gather in a buffer of their own and are joined on
// last.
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
    // Taken before the string is appended, so an unshifted offset equals the length of the strings
    // before it. The sum is made in int because a negative shift may take it below zero.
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
  // Index 5 is out of range for three faces and falls back to the first one instead of failing.
  EXPECT_EQ(TrueTypeFile::fromBytes(ttc, 5)->getNameString(1, 0, 0, 4), GString("Zero"));
  EXPECT_FALSE(two->getNameString(3, 1, 0x412, 4));
}

TEST(TrueTypeFile, SkipsRecordsOutsideTheStringArea) {
  Tables t = minimalTrueTypeTables(1);
  // The second offset, summed in 16 bits, would wrap round into the record array; the third runs past the table.
  t["name"] = nameTable({{1, 0, 0, 1, "Fam"}, {1, 0, 0, 6, "PostScript", -15}, {1, 0, 0, 2, "Far", 30000}});
  // With three records the string area begins at 6 + 3 * 12 = 42. The second offset is 3 - 15 =
  // -12, stored as 65524, and 42 + 65524 comes to 30 in 16 bits, where the third record begins.
  // The third string would start at 42 + 13 + 30000 = 30055 in a table of 58 bytes.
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
  // Directory entries follow the 12-byte header and take 16 bytes: tag, checksum, offset and
  // length. Byte 12 of an entry is the top byte of the big-endian length, so 0x7F claims about 2
  // GB.
  for (std::size_t entry = 12; entry + 16 <= font.size(); entry += 16) {
    if (font[entry] == 'n' && font[entry + 1] == 'a') font[entry + 12] = 0x7F;
  }
  EXPECT_FALSE(TrueTypeFile::fromBytes(font, 0));
  EXPECT_FALSE(TrueTypeFile::load("/nonexistent.ttf", 0));
  // A named pipe is refused at once instead of waiting for a writer.
  char folder[] = "/tmp/velto-name-test-XXXXXX";
  ASSERT_TRUE(::mkdtemp(folder));
  const std::string pipe = std::string(folder) + "/pipe.ttf";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_FALSE(TrueTypeFile::load(pipe, 0));
  ::unlink(pipe.c_str());
  ::rmdir(folder);
}

TEST(TrueTypeFile, NamesFacesInEnglishWhenTheSystemLanguageHasNoRecord) {
  char folder[] = "/tmp/velto-name-test-XXXXXX";
  ASSERT_TRUE(::mkdtemp(folder));
  auto fontFile = [&](const std::string& file, const std::vector<NameRecord>& records) {
    Tables t = minimalTrueTypeTables(1);
    t["name"] = nameTable(records);
    const Bytes bytes = sfnt(t);
    const std::string path = std::string(folder) + "/" + file;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before anyone reads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  };
  const std::string english =
      fontFile("english.ttf", {{3, 1, 0x409, 1, utf16("Gothic")}, {3, 1, 0x409, 6, utf16("Gothic-PS")}});
  const std::string both = fontFile("both.ttf", {{3, 1, 0x409, 1, utf16("Gothic")}, {3, 1, 0x412, 1, utf16("Godik")}});
  std::map<std::string, std::optional<std::string>> saved;
  // LC_ALL and LC_MESSAGES override LANG, so they have to be cleared for the Korean setting to
  // count.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // Copied because the pointer from getenv may go stale once the environment changes; nullopt
    // keeps an unset variable apart from an empty one.
    saved[variable] = value ? std::optional<std::string>(value) : std::nullopt;
    ::unsetenv(variable);
  }
  ::setenv("LANG", "ko_KR.UTF-8", 1);
  const FaceNames englishNames = readFaceNames(english, 0);
  const FaceNames bothNames = readFaceNames(both, 0);
  for (const auto& [variable, value] : saved) {
    value ? ::setenv(variable.c_str(), value->c_str(), 1) : ::unsetenv(variable.c_str());
  }
  EXPECT_EQ(englishNames.family, GString("Gothic"));
  EXPECT_EQ(englishNames.postScript, GString("Gothic-PS"));
  EXPECT_EQ(bothNames.family, GString("Godik"));  // the system's own language comes first
  EXPECT_FALSE(bothNames.postScript);
  std::filesystem::remove_all(folder);
}

TEST(TrueTypeFile, ReadsAnInstalledFont) {
  // Needs the Liberation fonts installed at this path, otherwise the next assertion fails.
  auto file = TrueTypeFile::load("/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf", 0);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->getNameString(1, 0, 0, 6), GString("LiberationSerif-Bold"));
}

}  // namespace
