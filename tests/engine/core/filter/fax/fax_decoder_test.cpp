#include "engine/core/filter/fax/fax_decoder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/filter/fax/fax_test_images.h"

namespace {

struct Decoded {
  Bytes bytes;
  std::vector<std::string> reports;
};

Decoded decode(const Bytes& data, const FaxParams& params, std::size_t chunk = 4096) {
  SpanSource source(data);
  Decoded result;
  FaxDecoder decoder(params, source, chunk, [&](const std::string& message) { result.reports.push_back(message); });
  decoder.restart();
  std::uint8_t block[1000];
  while (std::size_t n = decoder.read(block)) result.bytes.insert(result.bytes.end(), block, block + n);
  return result;
}

// Writes codes bit by bit, as the tests below spell them out.
class Bits {
 public:
  Bits& operator<<(const std::string& code) {
    for (char c : code) {
      if (c != '0' && c != '1') continue;
      if (used_ % 8 == 0) bytes_.push_back(0);
      if (c == '1') bytes_.back() |= static_cast<std::uint8_t>(0x80 >> (used_ % 8));
      ++used_;
    }
    return *this;
  }
  Bits& align() {
    used_ = (used_ + 7) / 8 * 8;
    return *this;
  }
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
  std::size_t used_ = 0;
};

// The image's pixels as the decoder gives them, inverted when white is 1; the padding bits of each row are not
// compared.
::testing::AssertionResult samePixels(const TestBitmap& image, const Bytes& decoded, bool inverted) {
  if (decoded.size() != image.bits.size()) {
    return ::testing::AssertionFailure() << decoded.size() << " bytes for " << image.bits.size();
  }
  const std::uint8_t padMask = static_cast<std::uint8_t>(0xFF << ((8 - image.width % 8) % 8));
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    const std::uint8_t used = (i + 1) % image.rowBytes() == 0 ? padMask : 0xFF;
    const std::uint8_t expected = inverted ? static_cast<std::uint8_t>(~image.bits[i]) : image.bits[i];
    if ((decoded[i] & used) != (expected & used)) {
      return ::testing::AssertionFailure() << "byte " << i << " of a row of " << image.rowBytes();
    }
  }
  return ::testing::AssertionSuccess();
}

struct LibtiffCase {
  const char* name;
  int compression;
  std::uint32_t group3Options;
  FaxParams params;
};

class FaxDecoderLibtiff : public testing::TestWithParam<LibtiffCase> {};

TEST_P(FaxDecoderLibtiff, DecodesBitForBit) {
  const LibtiffCase& c = GetParam();
  for (const auto& [width, height, seed] : {std::tuple{1728, 40, 1u}, {5000, 25, 2u}, {13, 30, 3u}, {1, 4, 4u}}) {
    const TestBitmap image = sampleBitmap(width, height, seed);
    FaxParams params = c.params;
    params.columns = width;
    params.rows = height;
    params.blackIs1 = true;
    const Bytes coded = encodeWithLibtiff(image, c.compression, c.group3Options);
    for (std::size_t chunk : {std::size_t{4096}, std::size_t{1}}) {
      const Decoded decoded = decode(coded, params, chunk);
      EXPECT_THAT(decoded.reports, testing::IsEmpty()) << width;
      EXPECT_TRUE(samePixels(image, decoded.bytes, false)) << width;
    }
    // Without BlackIs1 every pixel comes out inverted.
    params.blackIs1 = false;
    EXPECT_TRUE(samePixels(image, decode(coded, params).bytes, true)) << width;
  }
}

INSTANTIATE_TEST_SUITE_P(Codings, FaxDecoderLibtiff,
                         testing::Values(LibtiffCase{"Group4", COMPRESSION_CCITTFAX4, 0, FaxParams{.k = -1}},
                                         LibtiffCase{"Group3OneDim", COMPRESSION_CCITTFAX3, 0,
                                                     FaxParams{.k = 0, .endOfLine = true}},
                                         LibtiffCase{"Group3TwoDim", COMPRESSION_CCITTFAX3, GROUP3OPT_2DENCODING,
                                                     FaxParams{.k = 4, .endOfLine = true}},
                                         LibtiffCase{"Group3NoEndOfLineGiven", COMPRESSION_CCITTFAX3,
                                                     GROUP3OPT_2DENCODING, FaxParams{.k = 4}},
                                         LibtiffCase{"ByteAlignedRuns", COMPRESSION_CCITTRLE, 0,
                                                     FaxParams{.k = 0, .byteAlign = true, .endOfBlock = false}}),
                         [](const testing::TestParamInfo<LibtiffCase>& info) { return info.param.name; });

TEST(FaxDecoder, AllWhiteRowAndBlackIs1) {
  // White 1728 (make-up) + white 0, as one row.
  Bits bits;
  bits << "010011011"
       << "00110101";
  EXPECT_EQ(decode(bits.bytes(), {.k = 0}).bytes, Bytes(216, 0xFF));
  EXPECT_EQ(decode(bits.bytes(), {.k = 0, .blackIs1 = true}).bytes, Bytes(216, 0x00));
}

TEST(FaxDecoder, ColumnsAreClampedAndBounded) {
  Bits bits;
  bits << "000111"
       << "010";  // white 1 then black 1 (of which only the first pixel fits a 1-pixel row)
  const Decoded narrow = decode(bits.bytes(), {.k = 0, .columns = 0, .rows = 1, .endOfBlock = false});
  EXPECT_EQ(narrow.bytes, Bytes{0x80});

  const Decoded wide = decode(bits.bytes(), {.k = 0, .columns = 2147483647});
  EXPECT_TRUE(wide.bytes.empty());
  EXPECT_THAT(wide.reports, testing::ElementsAre(testing::HasSubstr("too wide")));
}

TEST(FaxDecoder, RowsEndTheDataWithoutEndOfBlock) {
  Bits bits;
  for (int row = 0; row < 4; ++row) bits << "10011";  // white 8
  EXPECT_EQ(decode(bits.bytes(), {.k = 0, .columns = 8, .rows = 2, .endOfBlock = false}).bytes, Bytes(2, 0xFF));
  EXPECT_EQ(decode(bits.bytes(), {.k = 0, .columns = 8}).bytes, Bytes(4, 0xFF));
}

TEST(FaxDecoder, OverlongRowIsReportedAndCut) {
  Bits bits;
  bits << "0111"
       << "000100"
       << "1000";  // white 2, black 9 in a row of 8
  const Decoded decoded = decode(bits.bytes(), {.k = 0, .columns = 8, .rows = 1, .endOfBlock = false});
  EXPECT_EQ(decoded.bytes, Bytes{0xC0});
  EXPECT_THAT(decoded.reports, testing::ElementsAre("CCITTFax row is wrong length (11)"));
}

TEST(FaxDecoder, HugeMakeUpSumsEndTheRow) {
  // Thousands of 2560-pixel make-up codes would overflow a 32-bit sum.
  Bits bits;
  for (int i = 0; i < 900000; ++i) bits << "000000011111";
  bits << "00110101";
  const Decoded decoded = decode(bits.bytes(), {.k = 0, .columns = 16, .rows = 1, .endOfBlock = false});
  EXPECT_EQ(decoded.bytes, Bytes(2, 0xFF));
  ASSERT_EQ(decoded.reports.size(), 1u);
  EXPECT_THAT(decoded.reports[0], testing::StartsWith("CCITTFax row is wrong length"));
}

TEST(FaxDecoder, ByteAlignedRowsStartOnBytes) {
  Bits bits;
  bits << "0111"
       << "11"
       << "1011";  // white 2, black 2, white 4
  bits.align() << "1011"
               << "11"
               << "0111";  // white 4, black 2, white 2
  const Decoded decoded = decode(bits.bytes(), {.k = 0, .byteAlign = true, .columns = 8, .rows = 2});
  EXPECT_EQ(decoded.bytes, (Bytes{0xCF, 0xF3}));
}

TEST(FaxDecoder, LeadingEndOfLineMeansEndOfLinesThroughout) {
  Bits bits;
  const std::string eol = "000000000001";
  // A row of 8 white pixels in a row of 7, then white 2, black 3, white 2: the row after the damaged one is kept.
  bits << eol << "10011" << eol << "0111"
       << "10"
       << "0111" << eol;
  const Decoded decoded = decode(bits.bytes(), {.k = 0, .columns = 7, .rows = 2, .endOfBlock = false});
  EXPECT_EQ(decoded.bytes, (Bytes{0xFE, 0xC6}));
  EXPECT_THAT(decoded.reports, testing::ElementsAre("CCITTFax row is wrong length (8)"));
}

TEST(FaxDecoder, ReturnToControlEndsTheData) {
  const std::string eol = "000000000001";
  Bits good;
  good << eol << "10011";
  for (int i = 0; i < 6; ++i) good << eol;
  good << "10011";  // a row after the end is not read
  const Decoded decoded = decode(good.bytes(), {.k = 0, .columns = 8});
  EXPECT_EQ(decoded.bytes, Bytes{0xFF});
  EXPECT_THAT(decoded.reports, testing::IsEmpty());

  Bits damaged;
  damaged << eol << "10011" << eol << eol << "000000000011" << eol << "000000000111" << eol;
  const Decoded rtc = decode(damaged.bytes(), {.k = 0, .columns = 8});
  EXPECT_EQ(rtc.bytes, Bytes{0xFF});
  EXPECT_THAT(rtc.reports, testing::ElementsAre("Bad RTC code in CCITTFax stream", "Bad RTC code in CCITTFax stream"));
}

TEST(FaxDecoder, CutRowsAreCompleted) {
  // Two-dimensional: V0 over the white row, then the data ends; the row is completed in white and the data ends.
  Bits twoDim;
  twoDim << "001"
         << "0111"
         << "11"
         << "1";  // horizontal: white 2 black 2, then V0 over a white reference
  const Decoded cut2 = decode(twoDim.bytes(), {.k = -1, .columns = 16});
  ASSERT_EQ(cut2.bytes.size(), 2u);
  EXPECT_EQ(cut2.bytes[0], 0xCF);
  EXPECT_EQ(cut2.bytes[1], 0xFF);

  // One-dimensional: after the data ends every run is one pixel, alternating colours.
  Bits oneDim;
  oneDim << "0111";  // white 2, then nothing
  const Decoded cut1 = decode(oneDim.bytes(), {.k = 0, .columns = 8});
  EXPECT_EQ(cut1.bytes, Bytes{0xD5});
}

TEST(FaxDecoder, ResynchronisesOnEndOfLineAfterDamage) {
  const std::string eol = "000000000001";
  Bits bits;
  // A white 2 then a bad black code: the row ends in one-pixel runs and decoding continues after the next
  // end-of-line code.
  bits << eol << "10011" << eol << "0111"
       << "0000000000001111"
       << "0101011001111" << eol << "0111"
       << "11"
       << "1011";
  const Decoded decoded = decode(bits.bytes(), {.k = 0, .columns = 8, .rows = 3});
  ASSERT_EQ(decoded.bytes.size(), 3u);
  EXPECT_EQ(decoded.bytes[0], 0xFF);
  EXPECT_EQ(decoded.bytes[2], 0xCF);
  EXPECT_THAT(decoded.reports, testing::Contains(testing::StartsWith("Bad black code")));
}

}  // namespace
