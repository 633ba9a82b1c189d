/*
 * Builds fax streams by filter name and parameter dictionary, and checks that the parameters reach
 * the decoder and that repeated reads and copies give the same rows.
 */
#include "engine/core/filter/fax/ccitt_fax_stream.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <string>

#include "engine/core/filter/fax/fax_test_images.h"
#include "engine/core/stream/stream_reading.h"

namespace {

std::string text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(CCITTFaxStream, ServesRowsThroughTheFilterChain) {
  const TestBitmap image = sampleBitmap(296, 20, 31);
  const std::string coded = text(encodeWithLibtiff(image, COMPRESSION_CCITTFAX4, 0));
  Object params = Object::dict();
  // K = -1 selects the Group 4 coding that the encoder used.
  params.getDict()->add("K", Object::integer(-1));
  params.getDict()->add("Columns", Object::integer(296));
  params.getDict()->add("BlackIs1", Object::boolean(true));
  const std::unique_ptr<Stream> str = Stream::makeFilter("CCF", memStream(coded), params);
  ASSERT_EQ(str->getKind(), StreamKind::CCITTFax);
  // 296 pixels fill exactly 37 bytes, so rows have no padding bits and can be compared whole.
  EXPECT_EQ(readByChar(*str), text(image.bits));
  EXPECT_EQ(readByBlock(*str, 1000), text(image.bits));
  const std::unique_ptr<Stream> copy = str->copy();
  EXPECT_EQ(readByBlock(*copy, 3), text(image.bits));
}

TEST(CCITTFaxStream, DefaultsDecodeOneDimensionalRows) {
  // White 1728 (make-up) and white 0: one row of the default width, white as 1.
  const std::string row("\x4D\xA6\xA0", 3);
  const std::unique_ptr<Stream> str = Stream::makeFilter("CCITTFaxDecode", memStream(row), Object::null());
  // 1728 pixels make 216 bytes, all ones because BlackIs1 is not given.
  EXPECT_EQ(readByChar(*str), std::string(216, '\xFF'));
}

}  // namespace
