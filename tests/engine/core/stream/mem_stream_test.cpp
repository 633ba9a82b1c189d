/*
 * Checks MemStream over a region of a byte array, together with the line and skip reads reached
 * through Stream. Positions are counted in the whole array, not in the region, so a region that
 * starts at 2 reports 2 as its first position. Tests either borrow literal bytes through bytesOf
 * or let memStream make an owned copy. Reads by character, block and line share one position,
 * which is why many tests mix them on a single stream.
 */
#include "engine/core/stream/mem_stream.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/core/stream/stream_reading.h"
#include "support/error_recorder.h"

namespace {

// Reads on from the current position. Unlike readByChar it does not reset first, so it can check
// where setPos or an earlier read left the stream.
std::string readRest(Stream& str) {
  std::string out;
  for (int c; (c = str.getChar()) != EOF;) out.push_back(static_cast<char>(c));
  return out;
}

TEST(MemStream, ReadsItsRegionByCharAndBlock) {
  const std::string_view data = "0123456789";
  MemStream str(bytesOf(data), 2, 5, Object::null());
  EXPECT_EQ(readByChar(str), "23456");
  EXPECT_EQ(readByBlock(str, 2), "23456");
  EXPECT_EQ(str.getKind(), StreamKind::Weird);
  EXPECT_EQ(str.getLength(), 5);
  EXPECT_EQ(str.getStart(), 2);
  EXPECT_EQ(str.getDict(), nullptr);
}

TEST(MemStream, MixesCharAndBlockReadsAndKeepsPosition) {
  auto str = memStream("abcdefgh");
  str->reset();
  EXPECT_EQ(str->lookChar(), 'a');
  EXPECT_EQ(str->getChar(), 'a');
  std::array<std::uint8_t, 3> buf{};
  EXPECT_EQ(str->getBlock(buf), 3);
  EXPECT_EQ(std::string(buf.begin(), buf.end()), "bcd");
  EXPECT_EQ(str->getPos(), 4);
  EXPECT_EQ(readRest(*str), "efgh");
  EXPECT_EQ(str->getPos(), 8);
  EXPECT_EQ(str->getBlock(buf), 0);
  EXPECT_EQ(str->lookChar(), EOF);
}

TEST(MemStream, SetPosClampsIntoTheRegion) {
  const std::string_view data = "0123456789";
  MemStream str(bytesOf(data), 2, 6, Object::null());  // "234567"
  // A negative direction counts back from the region's end: the region stops at 8, so 3 back is 5
  // and "567" remains.
  str.setPos(3, -1);
  EXPECT_EQ(readRest(str), "567");
  // 100 back from the end would fall before the region, so the position stops at its start, 2. The
  // absolute positions below are held in the same way: 0 becomes 2, and 9 becomes the end.
  str.setPos(100, -1);
  EXPECT_EQ(str.getPos(), 2);
  str.setPos(0);
  EXPECT_EQ(str.getChar(), '2');
  str.setPos(9);
  EXPECT_EQ(str.getChar(), EOF);
  str.setPos(4);
  EXPECT_EQ(str.getChar(), '4');
}

TEST(MemStream, SubStreamsAreCutToTheParentRegion) {
  const std::string_view data = "0123456789";
  MemStream str(bytesOf(data), 2, 6, Object::null());  // "234567"
  struct Case {
    std::int64_t start;
    bool limited;
    std::int64_t length;
    std::string expected;
  } cases[] = {
      {0, true, 3, "234"},     // a start before the region begins at its start
      {4, true, 2, "45"},      //
      {5, true, 10, "567"},    // cut at the end
      {3, false, 1, "34567"},  // not limited: to the end
      {20, true, 2, ""},       // past the end
  };
  for (const auto& c : cases) {
    auto sub = str.makeSubStream(c.start, c.limited, c.length, Object::null());
    EXPECT_EQ(readByChar(*sub), c.expected) << c.start << " " << c.length;
  }
}

TEST(MemStream, MoveStartAndCopiesReadOnTheirOwn) {
  const std::string_view data = "abcdef";
  MemStream str(bytesOf(data), 0, 6, Object::null());
  str.moveStart(2);
  EXPECT_EQ(str.getStart(), 2);
  EXPECT_EQ(str.getLength(), 4);
  EXPECT_EQ(str.getChar(), 'c');
  // The copy has a position of its own. Its reset takes it to the moved start, 'c', while str,
  // which has already read 'c', goes on to 'd'.
  auto copy = str.copy();
  copy->reset();
  EXPECT_EQ(copy->getChar(), 'c');
  EXPECT_EQ(copy->getChar(), 'd');
  EXPECT_EQ(str.getChar(), 'd');
}

TEST(MemStream, SharedBytesOutliveTheirCreator) {
  std::unique_ptr<Stream> copy;
  {
    auto str = memStream("kept");
    // The copy is taken inside the block and read after str is gone, so it must share ownership of
    // the bytes and not merely point at them.
    copy = str->copy();
  }
  EXPECT_EQ(readByChar(*copy), "kept");
}

TEST(MemStream, KeepsItsDictionaryAndLength) {
  Object dict = Object::dict();
  dict.dictAdd("Length", Object::integer(42));
  auto str = memStream("xyz", dict);
  ASSERT_NE(str->getDict(), nullptr);
  EXPECT_EQ(str->getDict()->lookup("Length").getInt(), 42);
  EXPECT_EQ(str->copy()->getDict(), str->getDict());  // copies share the dictionary
}

TEST(Stream, GetLineStopsAtEveryLineEnd) {
  struct Case {
    std::string_view input;
    std::vector<std::string> lines;
  } cases[] = {
      {"ab\r\ncd", {"ab", "cd"}}, {"ab\r", {"ab"}}, {"ab\ncd\rx", {"ab", "cd", "x"}}, {"\n\n", {"", ""}}, {"", {}},
  };
  for (const auto& c : cases) {
    auto str = memStream(c.input);
    str->reset();
    std::vector<std::string> lines;
    std::array<char, 16> buf;
    while (const char* line = str->getLine(buf)) lines.emplace_back(line);
    EXPECT_EQ(lines, c.lines) << c.input;
  }
}

TEST(Stream, GetLineLeavesTheRestForTheNextReadAndFitsTheBuffer) {
  auto str = memStream("ab\r\ncdefgh");
  str->reset();
  // Four characters hold three of text and the terminator, so "defgh" is cut to "def". An empty
  // buffer has no room even for the terminator and gives null.
  std::array<char, 4> buf;
  ASSERT_NE(str->getLine(buf), nullptr);
  EXPECT_EQ(str->getChar(), 'c');
  ASSERT_NE(str->getLine(buf), nullptr);
  EXPECT_STREQ(buf.data(), "def");
  EXPECT_EQ(str->getLine(std::span<char>()), nullptr);
}

TEST(Stream, DiscardCharsSkipsAndCountsWhatWasThere) {
  std::string data(10000, 'x');
  data += "end";
  auto str = memStream(data);
  str->reset();
  EXPECT_EQ(str->discardChars(10000), 10000);
  EXPECT_EQ(str->getChar(), 'e');
  // Only "nd" is left after the 'e', so asking for 50 reports 2.
  EXPECT_EQ(str->discardChars(50), 2);
}

TEST(Stream, RawCharsOnlyComeFromPredictingDecoders) {
  ErrorRecorder errors;
  auto str = memStream("a");
  EXPECT_EQ(str->getRawChar(), EOF);
  EXPECT_EQ(errors.messages(), std::vector<std::string>{"Called getRawChar() on non-predictor stream"});
  EXPECT_EQ(errors.reports()[0].category, errInternal);
}

}  // namespace
