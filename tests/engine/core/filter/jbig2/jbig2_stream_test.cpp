/*
 * Builds small JBIG2 segments in memory and checks the bytes the stream serves, with the page
 * information in the globals or in the data itself, and the error text it reports.
 */
#include "engine/core/filter/jbig2/jbig2_stream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/core/filter/jbig2/jbig2_test_writer.h"
#include "engine/core/stream/stream_reading.h"
#include "support/error_recorder.h"

namespace {

using namespace jbig2test;

std::string text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(JBIG2Stream, ServesThePageInvertedAfterItsGlobals) {
  // The page information comes from the globals; the data holds a region of two black rows.
  Bytes region = regionInfo(8, 2, 0, 1);
  region.push_back(1);  // MMR: horizontal white 0, black 8; then vertical 0
  // Row two repeats row one, so it takes just two vertical 0 codes; the end-of-block code and
  // padding bits follow.
  region.insert(region.end(), {0x26, 0xA2, 0xE0, 0x02, 0x00, 0x20});
  const std::string globals = text(segment(0, 48, {}, pageInfo(8, 4)));
  Object params = Object::dict();
  params.getDict()->add("JBIG2Globals", Object::stream(memStream(globals)));
  const std::unique_ptr<Stream> str =
      Stream::makeFilter("JBIG2Decode", memStream(text(segment(1, 38, {}, region))), params);
  ASSERT_EQ(str->getKind(), StreamKind::JBIG2);
  // The length 4 is explicit because the expected bytes hold zeros, which would end a C string.
  EXPECT_EQ(readByChar(*str), std::string("\xFF\x00\x00\xFF", 4));
  // The copy is made after the original was read, yet must give the page from its first byte.
  EXPECT_EQ(readByBlock(*str->copy(), 3), std::string("\xFF\x00\x00\xFF", 4));
}

TEST(JBIG2Stream, GlobalsThatAreNoStreamAreIgnored) {
  JBIG2Stream str(memStream(text(segment(0, 48, {}, pageInfo(8, 3)))), Object::integer(5));
  EXPECT_EQ(readByChar(str), std::string(3, '\xFF'));
}

TEST(JBIG2Stream, ReportsGoThroughTheEngine) {
  ErrorRecorder errors;
  JBIG2Stream str(memStream(text(segment(0, 60, {}, {}))), Object::null());
  // Without a page information segment there is no page, so no bytes come out.
  EXPECT_EQ(readByChar(str), "");
  EXPECT_THAT(errors.messages(), testing::ElementsAre("Unknown segment type in JBIG2 stream"));
}

}  // namespace
