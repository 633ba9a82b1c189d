/*
 * Deflates generated data with zlib, inflates it through the stream and compares the two, then
 * damages the header, the length or the checksum to see how much data survives and which report is
 * made. An ErrorRecorder declared before the read collects those reports. The last tests check
 * that a source shared with a parent stream is not read too far and that copies keep their own
 * position.
 */
#include "engine/core/filter/flate/flate_stream.h"

#include <gtest/gtest.h>

#include "engine/core/filter/flate/deflate_for_tests.h"
#include "engine/core/stream/embed_stream.h"
#include "engine/core/stream/stream_reading.h"
#include "support/error_recorder.h"

namespace {

std::string sampleData(std::size_t n) {
  std::string s;
  std::uint32_t x = 7;
  for (std::size_t i = 0; i < n; ++i) {
    // Unsigned arithmetic wraps, so the sequence is the same on each run. Two bytes in three come
    // from its high bits and the third is a letter, so the data compresses only partly.
    x = x * 1664525 + 1013904223;
    s += static_cast<char>(i % 3 ? (x >> 24) : 'a' + i % 26);
  }
  return s;
}

std::unique_ptr<FlateStream> flate(std::string_view encoded) {
  return std::make_unique<FlateStream>(memStream(encoded), 1, 1, 1, 8);
}

TEST(FlateStream, InflatesWhatWasDeflated) {
  for (const std::size_t size : {0, 1, 1000, 200000}) {
    const std::string data = sampleData(size);
    auto str = flate(deflateForTests(data));
    EXPECT_TRUE(readByChar(*str) == data) << size;
    EXPECT_TRUE(readByBlock(*str, 1000) == data) << size;
    EXPECT_TRUE(readByBlock(*str, 70000) == data) << size;  // straight into the caller's buffer
    EXPECT_EQ(str->getKind(), StreamKind::Flate);
  }
}

TEST(FlateStream, AWrongHeaderReadsAsEmpty) {
  ErrorRecorder errors;
  std::string encoded = deflateForTests("some text");
  // The first two bytes, read as one big-endian number, must be a multiple of 31; raising the
  // first by one adds 256, which is not.
  encoded[0] = 0x79;
  EXPECT_EQ(readByChar(*flate(encoded)), "");
  ASSERT_EQ(errors.reports().size(), 1u);
  EXPECT_EQ(errors.reports()[0].message, "Flate stream error: incorrect header check");
  EXPECT_EQ(errors.reports()[0].category, errSyntaxError);
}

TEST(FlateStream, ACutStreamYieldsItsPrefixThenEnds) {
  ErrorRecorder errors;
  const std::string data = sampleData(100000);
  const std::string encoded = deflateForTests(data);
  const std::string decoded = readByChar(*flate(encoded.substr(0, encoded.size() / 2)));
  EXPECT_GT(decoded.size(), data.size() / 4);
  EXPECT_TRUE(data.starts_with(decoded));
  const auto messages = errors.messages();
  ASSERT_FALSE(messages.empty());
  // The expected list is as long as the actual one, so the report may repeat but no other message
  // may appear.
  EXPECT_EQ(messages, std::vector<std::string>(messages.size(), "Unexpected end of data in flate stream"));
  EXPECT_EQ(errors.reports()[0].category, errSyntaxWarning);
}

TEST(FlateStream, AWrongChecksumAtTheEndStillDeliversTheData) {
  ErrorRecorder errors;
  const std::string data = sampleData(5000);
  std::string encoded = deflateForTests(data);
  // The stream ends with the checksum, so this flips one bit of it and leaves the compressed data
  // intact.
  encoded.back() ^= 1;
  EXPECT_TRUE(readByChar(*flate(encoded)) == data);
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.reports()[0].message, "Flate stream error: incorrect data check");
  EXPECT_EQ(errors.reports()[0].category, errSyntaxWarning);
}

TEST(FlateStream, AnEmbeddedSourceGivesUpOnlyItsOwnBytes) {
  const std::string data = sampleData(3000);
  auto parent = memStream(deflateForTests(data) + "\nEI Q");
  parent->reset();
  FlateStream str(std::make_unique<EmbedStream>(*parent, Object::null(), false, 0), 1, 1, 1, 8);
  str.reset();
  std::string decoded;
  for (int c; (c = str.getChar()) != EOF;) decoded.push_back(static_cast<char>(c));
  EXPECT_TRUE(decoded == data);
  // The parent must stand right after the compressed data, so inflating may not keep bytes it read
  // ahead.
  EXPECT_EQ(parent->getChar(), '\n');
  EXPECT_EQ(parent->getChar(), 'E');
}

TEST(FlateStream, CopiesDecodeOnTheirOwn) {
  const std::string data = sampleData(10000);
  auto str = flate(deflateForTests(data));
  auto copy = str->copy();
  str->reset();
  str->getChar();
  EXPECT_TRUE(readByChar(*copy) == data);
  // Reading the whole copy must not move the original, which still stands at its second byte.
  EXPECT_EQ(str->getChar(), static_cast<unsigned char>(data[1]));
}

}  // namespace
