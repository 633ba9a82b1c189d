/*
 * Decodes short hand-made run-length inputs, read both by character and by block, and then one
 * long enough to need many block reads.
 */
#include "engine/core/filter/runlength/run_length_stream.h"

#include <gtest/gtest.h>

#include "engine/core/stream/stream_reading.h"

namespace {

// A length byte up to 127 copies that many bytes plus one; above 128 it repeats the next byte 257
// minus the length times, so 0xfe gives 3. 0x80 ends the data, and bytes missing from a run read
// as 0xff.
TEST(RunLengthStream, CopiesAndRepeatsRuns) {
  struct Case {
    std::string input;
    std::string expected;
  } cases[] = {
      {"\x02"
       "abc"
       "\xfe"
       "x"
       "\x80"
       "after",
       "abcxxx"},
      {std::string("\x00z", 2), "z"},
      {"\x81q", std::string(128, 'q')},
      {"\x04"
       "ab",
       "ab\xff\xff\xff"},            // the source ends inside a copy run
      {"\xfd", "\xff\xff\xff\xff"},  // or before the byte to repeat
      {"", ""},
  };
  for (const auto& c : cases) {
    RunLengthStream str(memStream(c.input));
    EXPECT_EQ(readByChar(str), c.expected);
    EXPECT_EQ(readByBlock(str, 5), c.expected);
  }
}

TEST(RunLengthStream, DecodesMoreThanOneWindow) {
  std::string input, expected;
  for (int i = 0; i < 200; ++i) {
    input += "\x81";
    input += static_cast<char>(i);
    expected += std::string(128, static_cast<char>(i));
    input += '\x01';
    input += "xy";
    expected += "xy";
  }
  RunLengthStream str(memStream(input + "\x80"));
  EXPECT_EQ(readByBlock(str, 4000), expected);
}

}  // namespace
