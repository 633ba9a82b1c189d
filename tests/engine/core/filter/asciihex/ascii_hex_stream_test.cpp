/*
 * Decodes hex text and compares the bytes with expected values, reading one stream by character
 * and then, from its start again, by block. The cases cover white space, odd digit counts, a
 * missing end mark and an illegal character.
 */
#include "engine/core/filter/asciihex/ascii_hex_stream.h"

#include <gtest/gtest.h>

#include "engine/core/stream/stream_reading.h"
#include "support/error_recorder.h"

namespace {

TEST(ASCIIHexStream, DecodesDigitPairs) {
  struct Case {
    std::string_view input;
    std::string expected;
  } cases[] = {
      {"4 1>", "A"},
      {"4\n1\t4>", std::string("A\x40", 2)},
      {"41", std::string("A\0", 2)},   // no '>': a final 0
      {"414", std::string("A\0", 2)},  // a pending digit at the end becomes 0
      {"48656c6C6f>ignored", "Hello"},
      {">", ""},
      {"", std::string(1, '\0')},
  };
  for (const auto& c : cases) {
    ASCIIHexStream str(memStream(c.input));
    EXPECT_EQ(readByChar(str), c.expected) << c.input;
    EXPECT_EQ(readByBlock(str, 2), c.expected) << c.input;
  }
}

TEST(ASCIIHexStream, CountsAnIllegalCharacterAsZero) {
  ErrorRecorder errors;
  ASCIIHexStream str(memStream("4G>"));
  // The 4 fills the high half of the byte and G counts as 0 in the low half, giving 0x40; the 47
  // in the message is G's code in hex.
  EXPECT_EQ(readByChar(str), "\x40");
  EXPECT_EQ(errors.messages(), std::vector<std::string>{"Illegal character <47> in ASCIIHex stream"});
  EXPECT_EQ(errors.reports()[0].category, errSyntaxError);
}

TEST(ASCIIHexStream, DecodesLongDataAcrossWindows) {
  std::string hex, expected;
  // Values wrap every 256 bytes: i = 427 is 0x1ab and adds the digits "ab" and the byte 0xab.
  for (int i = 0; i < 3000; ++i) {
    static const char digits[] = "0123456789abcdef";
    hex += digits[(i >> 4) & 15];
    hex += digits[i & 15];
    expected += static_cast<char>(i & 0xff);
  }
  ASCIIHexStream str(memStream(hex + ">"));
  EXPECT_EQ(readByBlock(str, 1000), expected);
  EXPECT_EQ(str.getKind(), StreamKind::ASCIIHex);
}

}  // namespace
