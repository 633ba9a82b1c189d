/*
 * Checks the Base64 and hexadecimal codecs in both directions, first on exact pairs and then on
 * the irregular input that the decoders accept, skip or refuse.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/crypto/base64.h"
#include "engine/core/crypto/hex.h"
#include "test_bytes.h"

namespace {

// RFC 4648, section 10.
TEST(Base64, MatchesRfcVectorsBothWays) {
  const std::pair<std::string, std::string> cases[] = {{"", ""},
                                                       {"f", "Zg=="},
                                                       {"fo", "Zm8="},
                                                       {"foo", "Zm9v"},
                                                       {"foob", "Zm9vYg=="},
                                                       {"fooba", "Zm9vYmE="},
                                                       {"foobar", "Zm9vYmFy"}};
  for (const auto& [plain, text] : cases) {
    EXPECT_EQ(base64Encode(bytesOf(plain)), text);
    const auto bytes = base64Decode(text);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), plain);
  }
}

TEST(Base64, DecodingSkipsLineBreaksAndForeignBytesAndStopsAtZero) {
  std::vector<std::uint8_t> data(300);
  // The cast wraps modulo 256, and because 13 is odd the first 256 bytes take every value once.
  for (int i = 0; i < 300; ++i) data[i] = static_cast<std::uint8_t>(i * 13);
  const std::string text = base64Encode(data);
  std::string wrapped;
  // 300 bytes give 400 characters, so this makes five lines of 76 and one of 20.
  for (std::size_t i = 0; i < text.size(); i += 76) wrapped += text.substr(i, 76) + "\r\n";
  EXPECT_EQ(base64Decode(wrapped), data);
  EXPECT_EQ(base64Decode("Zm9v\xc3\xa9YmFy"), (std::vector<std::uint8_t>{'f', 'o', 'o', 'b', 'a', 'r'}));
  // The length is given because a view made from the literal alone would end at the zero byte.
  EXPECT_EQ(base64Decode(std::string_view("Zm9v\0YmFy", 9)), (std::vector<std::uint8_t>{'f', 'o', 'o'}));

  std::uint8_t small[4];
  // The buffer sets the limit: the text holds 6 bytes, and only the first 4 are written and
  // counted.
  EXPECT_EQ(base64DecodeInto("Zm9vYmFy", small), 4u);
  EXPECT_EQ(std::string(small, small + 4), "foob");
}

// Leading spaces and a 0x prefix are passed over, but a space inside the text counts as a digit of
// value 0: "A BC" is read as the pairs "A " and "BC", giving a0 and bc.
TEST(Hex, EncodesUpperCaseAndDecodesWithItsOddRules) {
  EXPECT_EQ(hexEncode(std::vector<std::uint8_t>{0x0a, 0x1b, 0xff}), "0A1BFF");
  const struct {
    const char* text;
    int result;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"0x0a1B", 2, {0x0a, 0x1b}},  {"  0X00ff", 2, {0x00, 0xff}}, {"ABC", kHexOddDigits, {}},
      {"AZ", kHexBadCharacter, {}}, {"A BC", 2, {0xa0, 0xbc}},     {"", 0, {}},
  };
  for (const auto& c : cases) {
    // The old content shows that out is replaced, and that it is left empty after an error or an
    // empty text.
    std::vector<std::uint8_t> out{1, 2, 3};
    EXPECT_EQ(hexDecode(c.text, out), c.result) << c.text;
    EXPECT_EQ(out, c.bytes) << c.text;
  }
}

}  // namespace
