/*
 * Feeds ToUnicode CMap text and plain mapping files to CharCodeToUnicode and reads the resulting
 * maps back one code at a time. A code may map to several characters, so results are compared as
 * vectors, and an empty vector means that the code is unmapped. Tests that follow usecmap or read
 * files set up the settings or a temporary directory first and keep them alive while parsing.
 */
#include "engine/graphics/font/cmap/char_code_to_unicode.h"

#include <gtest/gtest.h>

#include "../engine_settings.h"
#include "support/error_recorder.h"

namespace {

std::span<const std::uint8_t> textOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::vector<char32_t> lookup(const CharCodeToUnicode& map, std::uint32_t code) {
  // The buffer has room for the largest result, and just the n values that mapToUnicode reports
  // are copied out of it.
  char32_t out[CharCodeToUnicode::kMaxValues];
  const int n = map.mapToUnicode(code, out);
  return {out, out + n};
}

using U = std::vector<char32_t>;

TEST(CharCodeToUnicode, ReadsCharsRangesAndStrings) {
  ErrorRecorder errors;
  // The first range counts upwards, so code 0x12 gives 0x41 + 2 = 0x43. The second takes its
  // targets from an array that is one short, which leaves 0x22 unmapped without an error.
  const std::string text =
      "2 beginbfchar <01> <00410042> <02> <0391> endbfchar\n"
      "1 beginbfrange <0010> <0012> <0041> endbfrange\n"
      "1 beginbfrange <0020> <0022> [<0061> <0062>] endbfrange\n"
      "1 beginbfchar <0300> <0043> endbfchar\n";
  const auto map = CharCodeToUnicode::parseCMap(textOf(text), 8);
  EXPECT_EQ(lookup(*map, 1), (U{0x41, 0x42}));
  EXPECT_EQ(lookup(*map, 2), (U{0x391}));
  EXPECT_EQ(lookup(*map, 0x10), (U{0x41}));
  EXPECT_EQ(lookup(*map, 0x12), (U{0x43}));
  EXPECT_EQ(lookup(*map, 0x21), (U{0x62}));
  EXPECT_EQ(lookup(*map, 0x22), U{});
  EXPECT_EQ(lookup(*map, 0x300), (U{0x43}));  // beyond 8 bits: reported, still added
  EXPECT_EQ(errors.messages(), std::vector<std::string>{"Invalid entry in bfchar block in ToUnicode CMap"});
}

TEST(CharCodeToUnicode, JoinsSurrogatePairsAndKeepsFourByteCodes) {
  ErrorRecorder errors;
  // A pair joins as 0x10000 + (high - 0xD800) * 0x400 + (low - 0xDC00): D835 DC00 gives 0x10000 +
  // 0xD400 = 0x1D400. In the range the offset is added to the joined character, so 0x11 gives
  // 0x1D41A + 1.
  const std::string text =
      "2 beginbfchar <0001> <D835DC00> <0002> <0041D83DDE00> endbfchar\n"
      "1 beginbfrange <0010> <0011> <D835DC1A> endbfrange\n"
      "1 beginbfchar <0003> <D8350041> endbfchar\n"
      "1 beginbfchar <f0a8a780> <d862ddc0> endbfchar\n"
      "1 beginbfrange <f0a8a880> <f0a8a881> <4e00> endbfrange\n";
  const auto map = CharCodeToUnicode::parseCMap(textOf(text), 32);
  EXPECT_EQ(lookup(*map, 1), (U{0x1D400}));
  EXPECT_EQ(lookup(*map, 2), (U{0x41, 0x1F600}));
  EXPECT_EQ(lookup(*map, 0x11), (U{0x1D41B}));
  EXPECT_EQ(lookup(*map, 3), (U{0xD835, 0x41}));  // a lone surrogate stays as written
  // Four-byte codes, past the array, still map.
  EXPECT_EQ(lookup(*map, 0xF0A8A780), (U{0x289C0}));
  EXPECT_EQ(lookup(*map, 0xF0A8A881), (U{0x4E01}));
  EXPECT_EQ(lookup(*map, 0xF0A8A882), U{});
  EXPECT_TRUE(errors.messages().empty());
}

TEST(CharCodeToUnicode, StopsAtANulByte) {
  // The length has to be passed: built from the literal alone, the string would end at the NUL and
  // the second block would never reach the parser.
  const std::string text("1 beginbfchar <01> <0041> endbfchar\0 1 beginbfchar <02> <0042> endbfchar", 72);
  const auto map = CharCodeToUnicode::parseCMap(textOf(text), 16);
  EXPECT_EQ(lookup(*map, 1), (U{0x41}));
  EXPECT_EQ(lookup(*map, 2), U{});
}

TEST(CharCodeToUnicode, MergesTheCollectionMapNamedByUsecmap) {
  auto settings = fonttest::startupSettings();
  const auto map = CharCodeToUnicode::parseCMap(textOf("/Adobe-Japan1-UCS2 usecmap"), 16);
  EXPECT_EQ(lookup(*map, 843), (U{0x3042}));  // hiragana a
}

TEST(CharCodeToUnicode, EndsToUnicodeFilesThatUseThemselves) {
  fonttest::TempDir dir;
  // The file names itself in usecmap. Reading must stop at the repeated use and report it, yet
  // still keep the file's own mapping of code 1.
  dir.write("Self", "/Self usecmap 1 beginbfchar <01> <0041> endbfchar");
  ErrorRecorder errors;
  fonttest::ScopedSettings settings("toUnicodeDir " + dir.path() + "\n");
  const auto map = CharCodeToUnicode::parseCMap(textOf("/Self usecmap"), 16);
  EXPECT_EQ(lookup(*map, 1), (U{0x41}));
  EXPECT_FALSE(errors.empty());
}

TEST(CharCodeToUnicode, ReadsCollectionAndUnicodeFiles) {
  fonttest::TempDir dir;
  ErrorRecorder errors;
  // The line number is the CID, counted from 0. The unreadable second line is reported and leaves
  // CID 1 unmapped but still takes its place, so 0043 belongs to CID 2.
  const auto cids = CharCodeToUnicode::parseCIDToUnicode(dir.write("cids", "0041\nnothing\n0043\n"), "Adobe-T");
  ASSERT_TRUE(cids);
  EXPECT_EQ(cids->getLength(), 3u);
  EXPECT_EQ(lookup(*cids, 1), U{});
  EXPECT_EQ(lookup(*cids, 2), (U{0x43}));
  EXPECT_EQ(errors.messages().size(), 1u);
  // Here the first number of a line is the code and the rest are its characters. The bad line is
  // skipped and reading goes on with the next.
  const auto unicode = CharCodeToUnicode::parseUnicodeToUnicode(dir.write("uni", "0041 0061 0062\nzz 1\n0042 0063\n"));
  EXPECT_EQ(lookup(*unicode, 0x41), (U{0x61, 0x62}));
  EXPECT_EQ(lookup(*unicode, 0x42), (U{0x63}));
  EXPECT_FALSE(CharCodeToUnicode::parseCIDToUnicode(dir.path() + "/missing", "X"));
}

TEST(CharCodeToUnicode, JudgesWhetherTextMayBeKorean) {
  // Entries left at 0 count as unmapped. Kana without any Hangul rules Korean out; one Hangul
  // syllable such as 0xAC00, or no kana at all, leaves it possible.
  char32_t kana[256] = {}, hangul[256] = {}, latin[256] = {};
  kana[0x41] = 0x3042;
  hangul[0x41] = 0x3042;
  hangul[0x42] = 0xAC00;
  latin[0x41] = 0x41;
  EXPECT_FALSE(CharCodeToUnicode::make8BitToUnicode(kana)->mayBeKorean());
  EXPECT_TRUE(CharCodeToUnicode::make8BitToUnicode(hangul)->mayBeKorean());
  EXPECT_TRUE(CharCodeToUnicode::make8BitToUnicode(latin)->mayBeKorean());
  EXPECT_TRUE(CharCodeToUnicode::makeIdentityMapping()->mayBeKorean());
  EXPECT_EQ(lookup(*CharCodeToUnicode::makeIdentityMapping(), 0x1234), (U{0x1234}));
}

}  // namespace
