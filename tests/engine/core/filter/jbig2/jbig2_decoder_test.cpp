#include "engine/core/filter/jbig2/jbig2_decoder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/filter/jbig2/huffman_table.h"
#include "engine/core/filter/jbig2/jbig2_test_writer.h"

namespace {

using namespace jbig2test;

struct Decoded {
  std::optional<Jbig2Bitmap> page;
  std::vector<std::string> reports;
};

Decoded decode(const Bytes& data, const Bytes& globals = {}) {
  Decoded result;
  Jbig2Decoder decoder([&](const std::string& message) { result.reports.push_back(message); });
  result.page = decoder.decode(globals, data);
  return result;
}

Bytes join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Whether the page holds the image at (x, y) and is white elsewhere.
::testing::AssertionResult holds(const Jbig2Bitmap& page, const TestBitmap& image, int x0, int y0) {
  for (int y = 0; y < page.height(); ++y) {
    for (int x = 0; x < page.width(); ++x) {
      const int ix = x - x0, iy = y - y0;
      const bool inside = ix >= 0 && iy >= 0 && ix < image.width && iy < image.height;
      const int expected = inside ? (image.bits[iy * image.rowBytes() + ix / 8] >> (7 - ix % 8)) & 1 : 0;
      if (page.pixel(x, y) != expected) return ::testing::AssertionFailure() << "pixel " << x << "," << y;
    }
  }
  return ::testing::AssertionSuccess();
}

// An immediate generic region segment coded with MMR by libtiff's Group 4 encoder.
Bytes mmrRegion(std::uint32_t number, const TestBitmap& image, std::uint32_t x, std::uint32_t y, int type = 38,
                int op = 0) {
  Bytes data = regionInfo(image.width, image.height, x, y, op);
  data.push_back(1);  // MMR
  const Bytes coded = encodeWithLibtiff(image, COMPRESSION_CCITTFAX4, 0);
  data.insert(data.end(), coded.begin(), coded.end());
  return segment(number, type, {}, data);
}

Bytes arithmeticRegion(std::uint32_t number, const TestBitmap& image, int templateId, bool typical) {
  Bytes data = regionInfo(image.width, image.height, 0, 0);
  data.push_back(static_cast<std::uint8_t>(templateId << 1 | (typical ? 8 : 0)));
  const Bytes adaptive = templateId == 0   ? Bytes{3, 0xFF, 0xFD, 0xFF, 2, 0xFE, 0xFE, 0xFE}
                         : templateId == 1 ? Bytes{3, 0xFF}
                                           : Bytes{2, 0xFF};
  data.insert(data.end(), adaptive.begin(), adaptive.end());
  const Bytes coded = encodeGenericRegion(image, templateId, typical);
  data.insert(data.end(), coded.begin(), coded.end());
  return segment(number, 38, {}, data);
}

TEST(Jbig2Decoder, MmrRegionIsPlacedOnThePage) {
  const TestBitmap image = sampleBitmap(150, 40, 7);
  const Decoded decoded = decode(join({segment(0, 48, {}, pageInfo(200, 60)), mmrRegion(1, image, 30, 10)}));
  ASSERT_TRUE(decoded.page);
  EXPECT_THAT(decoded.reports, testing::IsEmpty());
  EXPECT_TRUE(holds(*decoded.page, image, 30, 10));
}

TEST(Jbig2Decoder, ArithmeticRegionsOfEveryTemplate) {
  TestBitmap image = sampleBitmap(70, 30, 11);
  // Repeated rows, so that typical prediction has rows to skip.
  std::copy_n(image.bits.begin() + 5 * image.rowBytes(), image.rowBytes(), image.bits.begin() + 6 * image.rowBytes());
  for (int templateId = 0; templateId < 4; ++templateId) {
    for (bool typical : {false, true}) {
      const Decoded decoded =
          decode(join({segment(0, 48, {}, pageInfo(70, 30)), arithmeticRegion(1, image, templateId, typical)}));
      ASSERT_TRUE(decoded.page);
      EXPECT_THAT(decoded.reports, testing::IsEmpty()) << templateId;
      EXPECT_TRUE(holds(*decoded.page, image, 0, 0)) << "template " << templateId << " typical " << typical;
    }
  }
}

TEST(Jbig2Decoder, RegionBeforePageInformationGivesNothing) {
  const TestBitmap image = sampleBitmap(16, 4, 1);
  const Decoded decoded = decode(mmrRegion(0, image, 0, 0));
  EXPECT_FALSE(decoded.page);
  EXPECT_THAT(decoded.reports,
              testing::ElementsAre("First JBIG2 segment associated with a page must be a page information segment"));
}

TEST(Jbig2Decoder, SegmentLoopRules) {
  const TestBitmap image = sampleBitmap(16, 4, 1);
  const Bytes page = segment(0, 48, {}, pageInfo(16, 4));
  // An unknown segment is skipped, an end-of-file segment ends the data, and the long form of seven referred-to
  // segments is read with its one byte of retention bits.
  const Decoded skipped = decode(
      join({page, segment(1, 33, {}, {1, 2, 3}), segment(2, 50, {0, 0, 0, 0, 0, 0, 0}, {}), mmrRegion(3, image, 0, 0),
            segment(4, 51, {}, {}), mmrRegion(5, sampleBitmap(16, 4, 9), 0, 0, 38, 2)}));
  ASSERT_TRUE(skipped.page);
  EXPECT_THAT(skipped.reports, testing::ElementsAre("Unknown segment type in JBIG2 stream"));
  EXPECT_TRUE(holds(*skipped.page, image, 0, 0));

  // An arithmetic region whose data is cut short uses more than it has: decoding stops there.
  Bytes region = arithmeticRegion(1, sampleBitmap(64, 20, 3), 0, false);
  region.resize(region.size() - 20);
  const Bytes shorter = segment(1, 38, {}, Bytes(region.begin() + 11, region.end()));
  const Decoded cut = decode(join({page, shorter, mmrRegion(2, image, 0, 0)}));
  ASSERT_TRUE(cut.page);
  EXPECT_THAT(cut.reports, testing::Contains("Invalid segment length in JBIG2 stream"));
}

TEST(Jbig2Decoder, StripedPageGrowsWithItsRegions) {
  const TestBitmap image = sampleBitmap(20, 30, 5);
  const Decoded decoded =
      decode(join({segment(0, 48, {}, pageInfo(20, 0xFFFFFFFF, false, 0x8000 | 64)), mmrRegion(1, image, 0, 50)}));
  ASSERT_TRUE(decoded.page);
  EXPECT_EQ(decoded.page->height(), 80);
  EXPECT_TRUE(holds(*decoded.page, image, 0, 50));
}

TEST(Jbig2Decoder, UnknownLengthRegionEndsAtItsMarker) {
  const TestBitmap image = sampleBitmap(40, 12, 8);
  const Bytes known = arithmeticRegion(1, image, 0, false);
  // The same region with its length unknown: the data ends at 0xFF 0xAC and a row count follows.
  Bytes unknown(known.begin(), known.begin() + 7);
  putUnsigned(unknown, 0xFFFFFFFF, 4);
  unknown.insert(unknown.end(), known.begin() + 11, known.end());
  putUnsigned(unknown, 12, 4);
  const Decoded decoded =
      decode(join({segment(0, 48, {}, pageInfo(40, 24)), unknown, mmrRegion(2, image, 0, 12, 38, 0)}));
  ASSERT_TRUE(decoded.page);
  EXPECT_THAT(decoded.reports, testing::IsEmpty());
  TestBitmap twice{40, 24, image.bits};
  twice.bits.insert(twice.bits.end(), image.bits.begin(), image.bits.end());
  EXPECT_TRUE(holds(*decoded.page, twice, 0, 0));
}

TEST(Jbig2Decoder, PageSizeIsCheckedAgainstItsHeight) {
  // 50000 x 1000 fits, although the width is above 2^31 / width.
  const Decoded wide = decode(segment(0, 48, {}, pageInfo(50000, 1000)));
  ASSERT_TRUE(wide.page);
  EXPECT_EQ(wide.page->width(), 50000);

  for (const auto& [w, h] : {std::pair{0u, 10u}, {10u, 0u}, {70000u, 70000u}, {0x7FFFFFFFu, 2u}}) {
    const Decoded bad = decode(segment(0, 48, {}, pageInfo(w, h)));
    EXPECT_FALSE(bad.page) << w << " x " << h;
    EXPECT_THAT(bad.reports, testing::ElementsAre("Bad page size in JBIG2 stream"));
  }
}

TEST(Jbig2Decoder, RefinementWithTwoReferencesPlacesNothing) {
  const TestBitmap image = sampleBitmap(16, 8, 2);
  Bytes refinement = regionInfo(16, 8, 0, 0);
  refinement.push_back(1);  // template 1
  const Decoded decoded = decode(join({segment(0, 48, {}, pageInfo(16, 8)), mmrRegion(1, image, 0, 0, 36),
                                       mmrRegion(2, image, 0, 0, 36), segment(3, 42, {1, 2}, refinement)}));
  ASSERT_TRUE(decoded.page);
  EXPECT_THAT(decoded.reports, testing::ElementsAre("Bad reference in JBIG2 generic refinement segment"));
  EXPECT_TRUE(holds(*decoded.page, TestBitmap{16, 8, Bytes(16, 0)}, 0, 0));
}

// Codes written out as bits, for hand-made MMR data.
Bytes bitString(const std::string& bits) {
  Bytes out((bits.size() + 7) / 8);
  for (std::size_t i = 0; i < bits.size(); ++i) {
    if (bits[i] == '1') out[i / 8] |= static_cast<std::uint8_t>(0x80 >> (i % 8));
  }
  return out;
}

TEST(Jbig2Decoder, MissingEndOfBlockKeepsTheRows) {
  // Two rows of 4 white, 8 black and 4 white: horizontal mode, then vertical modes over the row above; no
  // end-of-block code follows, and the region's length is unknown, so the code is looked for.
  Bytes region = regionInfo(16, 2, 0, 0);
  region.push_back(1);
  const Bytes coded = bitString(
      "001"
      "1011"
      "000101"
      "1"
      "1"
      "1"
      "1");
  region.insert(region.end(), coded.begin(), coded.end());
  const Decoded decoded = decode(join({segment(0, 48, {}, pageInfo(16, 2)), segment(1, 38, {}, region, 0xFFFFFFFF)}));
  ASSERT_TRUE(decoded.page);
  EXPECT_THAT(decoded.reports, testing::ElementsAre("Missing EOFB in JBIG2 MMR bitmap data"));
  EXPECT_TRUE(holds(*decoded.page, TestBitmap{16, 2, Bytes{0x0F, 0xF0, 0x0F, 0xF0}}, 0, 0));
}

// Symbols coded arithmetically: a dictionary of three symbols in one height class, and a text region that places
// them, one instance with an ID that does not exist.
// The data of an arithmetic symbol dictionary of one height class, 7 rows high, that exports all its glyphs.
Bytes exportingDictionary(const std::vector<TestBitmap>& glyphs) {
  std::vector<std::uint8_t> dh(512), dw(512), ex(512), generic(1 << 16);
  MqEncoder dictionary;
  dictionary.encodeInt(dh, 7);
  int width = 0;
  for (const TestBitmap& glyph : glyphs) {
    dictionary.encodeInt(dw, glyph.width - width);
    width = glyph.width;
    encodeGenericInto(dictionary, generic, glyph, 0, false);
  }
  dictionary.encodeInt(dw, std::nullopt);
  dictionary.encodeInt(ex, 0);
  dictionary.encodeInt(ex, static_cast<std::int32_t>(glyphs.size()));
  Bytes data{0x00, 0x00, 3, 0xFF, 0xFD, 0xFF, 2, 0xFE, 0xFE, 0xFE};
  putUnsigned(data, glyphs.size(), 4);
  putUnsigned(data, glyphs.size(), 4);
  const Bytes code = dictionary.finish();
  data.insert(data.end(), code.begin(), code.end());
  return data;
}

TEST(Jbig2Decoder, SymbolDictionaryAndTextRegion) {
  const std::vector<TestBitmap> glyphs{sampleBitmap(5, 7, 21), sampleBitmap(9, 7, 22), sampleBitmap(4, 7, 23)};
  const Bytes dictionaryData = exportingDictionary(glyphs);

  std::vector<std::uint8_t> dt(512), fs(512), ds(512), id(512);
  MqEncoder text;
  text.encodeInt(dt, 0);
  text.encodeInt(dt, 2);  // the strip's T
  text.encodeInt(fs, 3);  // its first S
  text.encodeIaid(id, 2, 0);
  text.encodeInt(ds, 2);
  text.encodeIaid(id, 2, 1);
  text.encodeInt(ds, 1);
  text.encodeIaid(id, 2, 3);  // no such symbol
  text.encodeInt(ds, 0);
  text.encodeIaid(id, 2, 2);
  text.encodeInt(ds, std::nullopt);
  Bytes textData = regionInfo(40, 10, 0, 0);
  putUnsigned(textData, 0x0010, 2);  // top-left reference corner
  putUnsigned(textData, 4, 4);
  const Bytes textCode = text.finish();
  textData.insert(textData.end(), textCode.begin(), textCode.end());

  const Decoded decoded = decode(
      join({segment(1, 48, {}, pageInfo(40, 10)), segment(2, 0, {}, dictionaryData), segment(3, 6, {2}, textData)}));
  ASSERT_TRUE(decoded.page);
  EXPECT_THAT(decoded.reports, testing::ElementsAre("Invalid symbol number in JBIG2 text region"));
  TestBitmap expected{40, 10, Bytes(50, 0)};
  const auto draw = [&](const TestBitmap& glyph, int x0, int y0) {
    for (int y = 0; y < glyph.height; ++y) {
      for (int x = 0; x < glyph.width; ++x) {
        if ((glyph.bits[y * glyph.rowBytes() + x / 8] >> (7 - x % 8)) & 1) {
          expected.bits[(y0 + y) * expected.rowBytes() + (x0 + x) / 8] |=
              static_cast<std::uint8_t>(0x80 >> ((x0 + x) % 8));
        }
      }
    }
  };
  draw(glyphs[0], 3, 2);
  draw(glyphs[1], 9, 2);
  draw(glyphs[2], 18, 2);
  EXPECT_TRUE(holds(*decoded.page, expected, 0, 0));

  // A text region that refers to a segment that does not exist places nothing.
  const Decoded dangling = decode(
      join({segment(1, 48, {}, pageInfo(40, 10)), segment(2, 0, {}, dictionaryData), segment(3, 6, {9}, textData)}));
  ASSERT_TRUE(dangling.page);
  EXPECT_THAT(dangling.reports, testing::ElementsAre("Invalid segment reference in JBIG2 text region"));
  EXPECT_TRUE(holds(*dangling.page, TestBitmap{40, 10, Bytes(50, 0)}, 0, 0));
}

// An arithmetic symbol dictionary without new symbols that exports all its input symbols.
Bytes reExport(std::uint32_t number, const std::vector<std::uint32_t>& referred, std::uint32_t inputs) {
  std::vector<std::uint8_t> ex(512);
  MqEncoder encoder;
  encoder.encodeInt(ex, 0);
  encoder.encodeInt(ex, static_cast<std::int32_t>(inputs));
  Bytes data{0x00, 0x00, 3, 0xFF, 0xFD, 0xFF, 2, 0xFE, 0xFE, 0xFE};
  putUnsigned(data, inputs, 4);
  putUnsigned(data, 0, 4);
  const Bytes code = encoder.finish();
  data.insert(data.end(), code.begin(), code.end());
  return segment(number, 0, referred, data);
}

// What a damaged stream declares is checked before it is made: counts, region sizes and what dictionaries keep.
// Each fails its segment with a report; the page stays.
TEST(Jbig2Decoder, DeclaredSizesBeyondTheBudgetsFailTheirSegment) {
  const Bytes page = segment(0, 48, {}, pageInfo(64, 64));
  Bytes manySymbols{0x00, 0x00, 3, 0xFF, 0xFD, 0xFF, 2, 0xFE, 0xFE, 0xFE};
  putUnsigned(manySymbols, 1u << 30, 4);
  putUnsigned(manySymbols, 1u << 30, 4);
  const Decoded symbols = decode(join({page, segment(1, 0, {}, manySymbols)}));
  ASSERT_TRUE(symbols.page);
  EXPECT_THAT(symbols.reports, testing::ElementsAre("Too many symbols in JBIG2 symbol dictionary"));

  Bytes hugeRegion = regionInfo(100000, 100000, 0, 0);
  hugeRegion.insert(hugeRegion.end(), {0x00, 3, 0xFF, 0xFD, 0xFF, 2, 0xFE, 0xFE, 0xFE, 0x00, 0x00});
  const Decoded region = decode(join({page, segment(1, 38, {}, hugeRegion)}));
  ASSERT_TRUE(region.page);
  EXPECT_EQ(region.page->width(), 64);
  EXPECT_THAT(region.reports, testing::ElementsAre("JBIG2 region exceeds the size of its page"));

  // One symbol referred to 2^20 times, then dictionaries that each export all of the one before: the references
  // they keep reach the stream's budget after a few.
  const Bytes one = exportingDictionary({sampleBitmap(5, 7, 21)});
  constexpr std::uint32_t kInputs = 1u << 20;
  Bytes data = join({page, segment(1, 0, {}, one), reExport(2, std::vector<std::uint32_t>(kInputs, 1), kInputs)});
  for (std::uint32_t n = 3; n < 12; ++n) {
    const Bytes next = reExport(n, {n - 1}, kInputs);
    data.insert(data.end(), next.begin(), next.end());
  }
  const Decoded chain = decode(data);
  ASSERT_TRUE(chain.page);
  EXPECT_THAT(chain.reports, testing::ElementsAre("JBIG2 symbol dictionaries exceed the memory of one image"));
}

// A pattern dictionary of a white and a black 4 x 4 pattern, and a halftone of two cells 4 pixels apart that both
// take the black one, coded with MMR; the grid starts at x, in 1/256 pixels.
Decoded halftone(std::int32_t gridX) {
  Bytes dictionary{1, 4, 4};
  putUnsigned(dictionary, 1, 4);
  const Bytes patterns = encodeWithLibtiff(TestBitmap{8, 4, Bytes{0x0F, 0x0F, 0x0F, 0x0F}}, COMPRESSION_CCITTFAX4, 0);
  dictionary.insert(dictionary.end(), patterns.begin(), patterns.end());
  Bytes region = regionInfo(8, 4, 0, 0);
  region.push_back(0x09);  // MMR, skipping enabled
  putUnsigned(region, 2, 4);
  putUnsigned(region, 1, 4);
  putUnsigned(region, static_cast<std::uint32_t>(gridX), 4);
  putUnsigned(region, 0, 4);
  putUnsigned(region, 4 * 256, 2);
  putUnsigned(region, 0, 2);
  const Bytes plane = encodeWithLibtiff(TestBitmap{2, 1, Bytes{0xC0}}, COMPRESSION_CCITTFAX4, 0);
  region.insert(region.end(), plane.begin(), plane.end());
  return decode(
      join({segment(0, 48, {}, pageInfo(8, 4)), segment(1, 16, {}, dictionary), segment(2, 22, {1}, region)}));
}

TEST(Jbig2Decoder, HalftoneSkipsOnlyCellsOutsideTheRegion) {
  // The first cell starts 2 pixels left of the region: its right half shows.
  const Decoded partly = halftone(-2 * 256);
  ASSERT_TRUE(partly.page);
  EXPECT_THAT(partly.reports, testing::IsEmpty());
  EXPECT_TRUE(holds(*partly.page, TestBitmap{8, 4, Bytes{0xFC, 0xFC, 0xFC, 0xFC}}, 0, 0));

  // A grid entirely left of the region draws nothing.
  const Decoded outside = halftone(-10 * 256);
  ASSERT_TRUE(outside.page);
  EXPECT_TRUE(holds(*outside.page, TestBitmap{8, 4, Bytes(4, 0)}, 0, 0));
}

TEST(Jbig2Huffman, StandardTablesDecode) {
  // B.1: 0 + 4 bits, 10 + 8 bits, 110 + 16 bits; B.2's out-of-band line; B.3's lower range line with 32 bits.
  const Bytes bits = bitString(
      "0"
      "0101"
      "10"
      "00000001"
      "110"
      "0000000000000001"
      "111111"
      "11111111"
      "00000000000000000000000000000011");
  Jbig2Cursor cursor(bits);
  HuffmanReader reader(cursor);
  EXPECT_EQ(reader.decode(standardHuffmanTable(1)), 5);
  EXPECT_EQ(reader.decode(standardHuffmanTable(1)), 16 + 1);
  EXPECT_EQ(reader.decode(standardHuffmanTable(1)), 272 + 1);
  EXPECT_EQ(reader.decode(standardHuffmanTable(2)), std::nullopt);
  EXPECT_EQ(reader.decode(standardHuffmanTable(3)), -257 - 3);
}

// Every standard table is a complete prefix code: its prefixes use up the code space exactly, so no line has a wrong
// prefix length. B.7's codes 011 and 11111 (1024 + 10 bits, and the upper range) are checked by value.
TEST(Jbig2Huffman, StandardTablesAreCompletePrefixCodes) {
  for (int n = 1; n <= 15; ++n) {
    double space = 0;
    for (const HuffmanLine& line : standardHuffmanTable(n).lines()) space += std::ldexp(1.0, -line.prefixLength);
    EXPECT_DOUBLE_EQ(space, 1.0) << "table B." << n;
  }
  const Bytes bits = bitString(
      "011"
      "0000000101"
      "11111"
      "00000000000000000000000000000010");
  Jbig2Cursor cursor(bits);
  HuffmanReader reader(cursor);
  EXPECT_EQ(reader.decode(standardHuffmanTable(7)), 1024 + 5);
  EXPECT_EQ(reader.decode(standardHuffmanTable(7)), 2048 + 2);
}

TEST(Jbig2Huffman, CanonicalPrefixesSkipUnusedLines) {
  const HuffmanTable table({{0, 2, 1}, {2, 0, 1}, {4, 1, 0}, {5, 3, 2}, {0, 3, 0, HuffmanLine::outOfBand}});
  ASSERT_EQ(table.lines().size(), 4u);
  EXPECT_EQ(table.lines()[0].value, 4);
  EXPECT_EQ(table.lines()[0].prefix, 0b0u);
  EXPECT_EQ(table.lines()[1].prefix, 0b10u);
  EXPECT_EQ(table.lines()[2].prefix, 0b110u);
  EXPECT_EQ(table.lines()[3].prefix, 0b111u);
}

}  // namespace
