/*
 * Encodes small images in memory with libjpeg, decodes them through the stream and compares the
 * pixels within a tolerance, since JPEG is lossy. A JpegSpec describes each image; solid() or the
 * test itself makes the pixels, encodeJpeg() codes them and decode() reads them back. Other tests
 * cut or alter the coded bytes, or stop part way, to pin down error codes, reports and restarts.
 */
#include "engine/core/filter/dct/dct_stream.h"

#include <gtest/gtest.h>

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <cstdlib>

#include "engine/core/stream/stream_reading.h"
#include "support/error_recorder.h"

namespace {

// The defaults give a 16 x 16 RGB image stored as YCbCr without an Adobe marker; each test
// overrides just the fields it is about.
struct JpegSpec {
  int width = 16, height = 16, components = 3;
  J_COLOR_SPACE input = JCS_RGB;
  J_COLOR_SPACE stored = JCS_YCbCr;
  bool adobeMarker = false;
  bool progressive = false;
};

// A JPEG of the given pixels, interleaved, encoded at full quality.
std::string encodeJpeg(const JpegSpec& spec, const std::string& pixels) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err;
  // The standard handler exits the process on a fatal error, so a spec that libjpeg rejects ends
  // the whole test run instead of failing one test.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = spec.width;
  c.image_height = spec.height;
  c.input_components = spec.components;
  c.in_color_space = spec.input;
  // The order matters: the defaults depend on in_color_space and choose a stored colour space,
  // which the next call replaces. That call also sets the marker flags and the component count, so
  // the progression script and the two marker overrides have to come after it.
  jpeg_set_defaults(&c);
  jpeg_set_colorspace(&c, spec.stored);
  jpeg_set_quality(&c, 100, TRUE);
  if (spec.progressive) jpeg_simple_progression(&c);
  // A JFIF header would itself declare YCbCr, so it is left out to let the colour tests control
  // what the file says.
  c.write_JFIF_header = FALSE;
  c.write_Adobe_marker = spec.adobeMarker ? TRUE : FALSE;
  jpeg_start_compress(&c, TRUE);
  const int rowSize = spec.width * spec.components;
  for (int y = 0; y < spec.height; ++y) {
    // The cast only satisfies libjpeg's non-const row type; compression reads the samples and does
    // not write them.
    JSAMPROW row = reinterpret_cast<JSAMPROW>(const_cast<char*>(pixels.data() + y * rowSize));
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::string result(reinterpret_cast<char*>(out), size);
  // jpeg_mem_dest allocated this buffer with malloc because out was null, and destroying the
  // compressor does not release it.
  std::free(out);
  return result;
}

// The pixel needs exactly spec.components values, because encodeJpeg() steps through the string by
// width * components bytes a row.
std::string solid(const JpegSpec& spec, std::initializer_list<int> pixel) {
  std::string s;
  for (int i = 0; i < spec.width * spec.height; ++i)
    for (int v : pixel) s += static_cast<char>(v);
  return s;
}

// The first pixel decoded.
std::vector<int> firstPixel(const std::string& decoded, int components) {
  std::vector<int> p;
  // Stops at the end of short data, so an empty decode gives a short vector that near() rejects by
  // its size.
  for (int i = 0; i < components && i < static_cast<int>(decoded.size()); ++i) {
    p.push_back(static_cast<unsigned char>(decoded[i]));
  }
  return p;
}

bool near(const std::vector<int>& a, const std::vector<int>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::abs(a[i] - b[i]) > 3) return false;
  return true;
}

std::string decode(const std::string& jpeg, int colorTransform = -1) {
  DCTStream str(memStream(jpeg), colorTransform);
  return readByBlock(str, 1000);
}

TEST(DCTStream, DecodesGreyRowsTopToBottom) {
  JpegSpec spec{.width = 24, .height = 20, .components = 1, .input = JCS_GRAYSCALE, .stored = JCS_GRAYSCALE};
  std::string pixels;
  // The last row is 19 * 12 = 228, so the grey levels rise steadily without wrapping past 255.
  for (int y = 0; y < spec.height; ++y) pixels += std::string(spec.width, static_cast<char>(y * 12));
  const std::string jpeg = encodeJpeg(spec, pixels);
  DCTStream str(memStream(jpeg), -1);
  // All three reads run on the one stream before the loop body starts, each from the beginning.
  // Blocks of 7 do not divide the 24-byte rows, so some blocks span two rows.
  for (const std::string& decoded : {readByChar(str), readByBlock(str, 7), readByBlock(str, 100)}) {
    ASSERT_EQ(decoded.size(), pixels.size());
    for (int y = 0; y < spec.height; ++y) EXPECT_NEAR(static_cast<unsigned char>(decoded[y * 24 + 5]), y * 12, 8);
  }
  EXPECT_EQ(str.getErrorCode(), 0);
  EXPECT_EQ(str.getKind(), StreamKind::DCT);
}

TEST(DCTStream, ChoosesTheStoredColourSpace) {
  const std::vector<int> red = {200, 30, 60};
  JpegSpec ycc{};
  JpegSpec rgb{.stored = JCS_RGB};
  JpegSpec rgbMarked{.stored = JCS_RGB, .adobeMarker = true};
  const std::string yccJpeg = encodeJpeg(ycc, solid(ycc, {200, 30, 60}));
  const std::string rgbJpeg = encodeJpeg(rgb, solid(rgb, {200, 30, 60}));
  const std::string rgbMarkedJpeg = encodeJpeg(rgbMarked, solid(rgbMarked, {200, 30, 60}));

  EXPECT_TRUE(near(firstPixel(decode(yccJpeg), 3), red));           // converted from YCbCr by default
  EXPECT_TRUE(near(firstPixel(decode(rgbJpeg, 0), 3), red));        // ColorTransform 0: taken as RGB
  EXPECT_FALSE(near(firstPixel(decode(rgbJpeg), 3), red));          // the default would convert it
  EXPECT_TRUE(near(firstPixel(decode(rgbMarkedJpeg, 1), 3), red));  // the Adobe marker says RGB
}

TEST(DCTStream, ConvertsYcckToCmyk) {
  JpegSpec spec{.components = 4, .input = JCS_CMYK, .stored = JCS_YCCK, .adobeMarker = true};
  const std::vector<int> cmyk = {20, 180, 90, 40};
  const std::string decoded = decode(encodeJpeg(spec, solid(spec, {20, 180, 90, 40})));
  EXPECT_EQ(decoded.size(), 16u * 16 * 4);
  EXPECT_TRUE(near(firstPixel(decoded, 4), cmyk));
}

TEST(DCTStream, CutDataDecodesTheRowsThatArrived) {
  JpegSpec spec{.width = 64, .height = 64, .components = 1, .input = JCS_GRAYSCALE, .stored = JCS_GRAYSCALE};
  // Noise below a grey level, so that the scan data dwarfs the headers.
  std::string pixels;
  // The levels run from 100 to 112, so 106 within 8 accepts each of them despite coding loss.
  for (int i = 0; i < 64 * 64; ++i) pixels += static_cast<char>(100 + (i * 7919 % 13));
  const std::string jpeg = encodeJpeg(spec, pixels);
  ErrorRecorder errors;
  const std::string decoded = decode(jpeg.substr(0, jpeg.size() / 2));
  // Half the data still yields a full-sized image; only rows 0, 5 and 20 of 64, well before the
  // cut, are checked for content.
  ASSERT_EQ(decoded.size(), pixels.size());
  for (int i : {0, 64 * 5 + 3, 64 * 20}) EXPECT_NEAR(static_cast<unsigned char>(decoded[i]), 106, 8);
  EXPECT_TRUE(errors.empty());  // libjpeg recovers with a warning of its own
}

TEST(DCTStream, DataThatIsNoJpegReadsAsEmptyWithAnErrorCode) {
  ErrorRecorder errors;
  DCTStream str(memStream("this is not a JPEG at all"), -1);
  EXPECT_EQ(readByChar(str), "");
  EXPECT_EQ(str.getErrorCode(), DCTStream::kStartFailed);
  ASSERT_FALSE(errors.empty());
  EXPECT_TRUE(errors.messages()[0].starts_with("libjpeg error:")) << errors.messages()[0];
  EXPECT_EQ(errors.reports()[0].category, errSyntaxError);
  // A copy starts with a clean error code; the failure stays with the stream that met it.
  EXPECT_EQ(str.copy()->getErrorCode(), 0);
  str.close();
}

TEST(DCTStream, AProgressiveImageTooLargeToHoldFailsAlone) {
  JpegSpec spec{.progressive = true};
  std::string jpeg = encodeJpeg(spec, solid(spec, {1, 2, 3}));
  // The frame header claims 30000 x 30000 pixels: gigabytes of coefficients held while decoding.
  const std::size_t frame = jpeg.find("\xff\xc2");
  ASSERT_NE(frame, std::string::npos);
  // After the two marker bytes come a two-byte length and one precision byte, so the height is at
  // offset 5 and the width at 7. Both are big-endian: 30000 is 0x7530, stored as 0x75 0x30.
  for (const std::size_t at : {frame + 5, frame + 7}) {
    jpeg[at] = static_cast<char>(30000 >> 8);
    jpeg[at + 1] = static_cast<char>(30000 & 0xff);
  }
  ErrorRecorder errors;
  DCTStream str(memStream(jpeg), -1);
  EXPECT_EQ(readByChar(str), "");
  EXPECT_EQ(str.getErrorCode(), DCTStream::kStartFailed);
  ASSERT_FALSE(errors.empty());
  EXPECT_TRUE(errors.messages()[0].starts_with("libjpeg error:"));

  JpegSpec small{.width = 40, .height = 24, .progressive = true};
  EXPECT_EQ(decode(encodeJpeg(small, solid(small, {1, 2, 3}))).size(), 40u * 24 * 3);  // small ones decode
}

TEST(DCTStream, ClosingPartWayAndResettingStartsAgain) {
  JpegSpec spec{.width = 8, .height = 32, .components = 1, .input = JCS_GRAYSCALE, .stored = JCS_GRAYSCALE};
  const std::string jpeg = encodeJpeg(spec, solid(spec, {128}));
  DCTStream str(memStream(jpeg), -1);
  str.reset();
  // One character is enough to leave the decoder in the middle of the image, which is the state
  // that close() and reset() must cope with.
  str.getChar();
  str.close();
  EXPECT_EQ(readByChar(str).size(), 8u * 32);
  str.reset();
  str.getChar();
  EXPECT_EQ(readByBlock(str, 20).size(), 8u * 32);  // a reset without a close starts again too
  str.close();
}

}  // namespace
