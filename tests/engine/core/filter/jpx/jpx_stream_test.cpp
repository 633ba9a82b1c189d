/*
 * Encodes a tiny image in memory, decodes it through JPXStream and compares the bytes, the
 * reported image parameters and the result over a source read in place.
 */
#include "engine/core/filter/jpx/jpx_stream.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/stream/embed_stream.h"
#include "engine/core/stream/stream_reading.h"
#include "support/jpx_test_images.h"

namespace {

std::string text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The sample value tells its place: component 1 at x = 1, y = 1 is 10 + 2 + 1 = 13, so a swapped
// component, row or column shows up in the bytes.
const JpxTestImage kRgb{2, 2, 3, 8, OPJ_CLRSPC_SRGB, false, 1, [](int c, int x, int y) { return 10 * c + 2 * y + x; }};

TEST(JPXStream, ServesAsManyComponentsAsTheColourSpaceHas) {
  Object dict = Object::dict();
  // A one-component colour space keeps only the first of the three encoded components, so four
  // pixels give four bytes, 0 to 3.
  dict.getDict()->add("ColorSpace", Object::name("DeviceGray"));
  const std::unique_ptr<Stream> str =
      Stream::makeFilter("JPXDecode", memStream(text(encodeJpx(kRgb, OPJ_CODEC_JP2)), dict), Object::null());
  ASSERT_EQ(str->getKind(), StreamKind::JPX);
  EXPECT_EQ(readByChar(*str), std::string("\x00\x01\x02\x03", 4));

  // Without a colour space all three components come interleaved, 0, 10, 20 for the first pixel;
  // blocks of 5 end inside the 3-byte pixels.
  JPXStream rgb(memStream(text(encodeJpx(kRgb, OPJ_CODEC_J2K))));
  EXPECT_EQ(readByBlock(rgb, 5), std::string("\x00\x0A\x14\x01\x0B\x15\x02\x0C\x16\x03\x0D\x17", 12));
  rgb.close();
  EXPECT_EQ(readByChar(rgb).size(), 12u);  // decoded again after close
}

TEST(JPXStream, ImageParamsAreEightBitsInTheHeadersModel) {
  JPXStream str(memStream(text(encodeJpx(kRgb, OPJ_CODEC_JP2))));
  int bits = 0;
  StreamColorSpaceMode mode = StreamColorSpaceMode::None;
  str.getImageParams(bits, mode);
  EXPECT_EQ(bits, 8);
  EXPECT_EQ(mode, StreamColorSpaceMode::DeviceRGB);
}

TEST(JPXStream, DataReadInPlaceReadsAsEmpty) {
  const std::unique_ptr<MemStream> parent = memStream(text(encodeJpx(kRgb, OPJ_CODEC_JP2)));
  parent->reset();
  JPXStream str(std::make_unique<EmbedStream>(*parent, Object::null(), false, 0));
  EXPECT_EQ(readByChar(str), "");
}

}  // namespace
