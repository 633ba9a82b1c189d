/*
 * Checks the mapping of Unicode values to output bytes, the PDFDocEncoding conversions both ways,
 * and the glyph name tables. UnicodeMap is tried through its ready-made maps and through a small
 * range table built in place. NameToCharCode is filled from the Adobe glyph list, which ties the
 * two together.
 */
#include "engine/core/unicode/unicode_map.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/core/unicode/glyph_lists.h"
#include "engine/core/unicode/name_to_char_code.h"
#include "engine/core/unicode/pdf_doc_encoding.h"

namespace {

// Keeps just the bytes that mapUnicode reports as written. A count of 0 means the value has no
// code, so an empty vector stands for that in the tests.
std::vector<std::uint8_t> encode(const UnicodeMap& map, char32_t value) {
  std::array<std::uint8_t, UnicodeMap::kMaxBytes> out{};
  const int n = map.mapUnicode(value, out);
  return {out.begin(), out.begin() + n};
}

using Bytes = std::vector<std::uint8_t>;

TEST(UnicodeMap, EncodesTheUnicodeForms) {
  const auto utf8 = UnicodeMap::utf8();
  EXPECT_EQ(encode(*utf8, U'A'), Bytes({0x41}));
  EXPECT_EQ(encode(*utf8, 0xE9), Bytes({0xC3, 0xA9}));
  EXPECT_EQ(encode(*utf8, 0x20AC), Bytes({0xE2, 0x82, 0xAC}));
  EXPECT_EQ(encode(*utf8, 0x1F600), Bytes({0xF0, 0x9F, 0x98, 0x80}));
  EXPECT_EQ(encode(*utf8, 0x110000), Bytes());
  EXPECT_TRUE(utf8->isUnicode());

  EXPECT_EQ(encode(*UnicodeMap::ucs2(), 0x20AC), Bytes({0x20, 0xAC}));
  EXPECT_EQ(encode(*UnicodeMap::ucs2LittleEndian(), 0x20AC), Bytes({0xAC, 0x20}));
  EXPECT_EQ(encode(*UnicodeMap::ucs2LittleEndian(), 0x1F600), Bytes());
}

TEST(UnicodeMap, EncodesPdfDocEncoding) {
  const auto pdfDoc = UnicodeMap::pdfDoc();
  EXPECT_FALSE(pdfDoc->isUnicode());
  EXPECT_EQ(encode(*pdfDoc, 0x2022), Bytes({0x80}));
  EXPECT_EQ(encode(*pdfDoc, 0xE9), Bytes({0xE9}));
  EXPECT_EQ(encode(*pdfDoc, U'A'), Bytes({0x41}));
  EXPECT_EQ(encode(*pdfDoc, 0xAC00), Bytes());
  EXPECT_EQ(encode(*pdfDoc, 0x0007), Bytes());        // control codes are not searched
  EXPECT_EQ(encode(*pdfDoc, 0x0000), Bytes({0x7F}));  // the first undefined code from 24 up
  // The low 16 bits of 0x10041 are 'A'; a lookup that cut the value short would wrongly return
  // 0x41.
  EXPECT_EQ(encode(*pdfDoc, 0x10041), Bytes());
}

TEST(UnicodeMap, RangeTablesEncodeByDistanceFromTheRangeStart) {
  const UnicodeMap map("Test", {{0x41, 0x5A, 0x141, 2}, {0x100, 0x100, 0x7, 1}});
  // 0x42 lies one past the range start 0x41, so its code is 0x141 + 1 = 0x142, written high byte
  // first in the range's two bytes.
  EXPECT_EQ(encode(map, 0x42), Bytes({0x01, 0x42}));
  EXPECT_EQ(encode(map, 0x100), Bytes({0x07}));
  EXPECT_EQ(encode(map, 0x5B), Bytes());
  EXPECT_EQ(encode(map, 0x40), Bytes());
  EXPECT_EQ(encode(*UnicodeMap::latin1(), 0xE9), Bytes({0xE9}));
  EXPECT_EQ(encode(*UnicodeMap::ascii7(), 0xE9), Bytes());
}

TEST(PdfDocEncoding, ConvertsBothWays) {
  EXPECT_EQ(pdfDocEncodingToUnicode(0x18), 0x02D8u);
  EXPECT_EQ(pdfDocEncodingToUnicode(0xA0), 0x20ACu);
  EXPECT_EQ(pdfDocEncodingToUnicode(0x9F), 0u);
  EXPECT_EQ(pdfDocEncodingToUnicode(0x0A), 0x0Au);
  // Starts at 24 because the reverse search does too. Codes that decode to 0 are undefined and
  // skipped, since 0 maps back to the first of them, 0x7F, and not to the code it came from.
  for (int code = 24; code < 256; ++code) {
    const char32_t u = pdfDocEncodingToUnicode(static_cast<std::uint8_t>(code));
    if (u != 0) {
      EXPECT_EQ(unicodeToPDFDocEncoding(u) & 0xFF, static_cast<char32_t>(code)) << code;
    }
  }
}

TEST(NameToCharCode, KeepsTheLastCodeOfANameAndGrows) {
  NameToCharCode table;
  // 0 is the answer for an unknown name, so a name stored with code 0 could not be told from a
  // missing one.
  EXPECT_EQ(table.lookup("A"), 0u);
  table.add("A", 1);
  table.add("A", 2);
  EXPECT_EQ(table.lookup("A"), 2u);
  // Room made for the whole list keeps what is there.
  table.reserve(adobeGlyphList().size());
  EXPECT_EQ(table.lookup("A"), 2u);
  // "A" is already in the table with 2; adding the list replaces that with 0x41.
  for (const GlyphNameUnicode& entry : adobeGlyphList()) table.add(entry.name, entry.unicode);
  EXPECT_EQ(table.lookup("A"), 0x41u);
  EXPECT_EQ(table.lookup("Euro"), 0x20ACu);
  EXPECT_EQ(table.lookup("no-such-glyph"), 0u);
}

TEST(GlyphLists, HoldTheAdobeAndDingbatNames) {
  EXPECT_GT(adobeGlyphList().size(), 4000u);
  EXPECT_EQ(zapfDingbatsGlyphList().size(), 201u);
  EXPECT_STREQ(zapfDingbatsGlyphList().front().name, "a100");
}

}  // namespace
