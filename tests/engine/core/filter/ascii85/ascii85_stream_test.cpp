#include "engine/core/filter/ascii85/ascii85_stream.h"

#include <gtest/gtest.h>

#include "engine/core/stream/stream_reading.h"

namespace {

// The reference encoding, with short final groups cut to n + 1 characters.
std::string encode85(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    const std::size_t n = std::min<std::size_t>(4, bytes.size() - i);
    std::uint32_t t = 0;
    for (std::size_t j = 0; j < 4; ++j) t = t << 8 | (j < n ? static_cast<std::uint8_t>(bytes[i + j]) : 0);
    char group[5];
    for (int j = 4; j >= 0; --j) {
      group[j] = static_cast<char>('!' + t % 85);
      t /= 85;
    }
    out.append(group, n + 1);
    if (i % 40 == 0) out += "\r\n";  // white space anywhere is skipped
  }
  return out;
}

TEST(ASCII85Stream, DecodesGroups) {
  struct Case {
    std::string_view input;
    std::string expected;
  } cases[] = {
      {"z~>", std::string(4, '\0')},
      {"!!!!!~>", std::string(4, '\0')},
      {"", ""},
      {"~", ""},
      {"9jqo^BlbD-~>", "Man is d"},
      {"9jqo^ Bl\nbD-~>", "Man is d"},
      {"9jqo^z~>", std::string("Man \0\0\0\0", 8)},
  };
  for (const auto& c : cases) {
    ASCII85Stream str(memStream(c.input));
    EXPECT_EQ(readByChar(str), c.expected) << c.input;
  }
}

TEST(ASCII85Stream, RoundTripsEveryFinalGroupLength) {
  std::string data;
  for (int i = 0; i < 1000; ++i) data += static_cast<char>((i * 7919) >> 3);
  for (std::size_t length : {997, 998, 999, 1000}) {
    const std::string bytes = data.substr(0, length);
    ASCII85Stream ended(memStream(encode85(bytes) + "~>"));
    EXPECT_EQ(readByBlock(ended, 333), bytes) << length;
    // Without the end marker the last group still gives its bytes.
    ASCII85Stream cut(memStream(encode85(bytes)));
    EXPECT_EQ(readByChar(cut), bytes) << length;
  }
}

TEST(ASCII85Stream, ShortGroupsAtTheEndOfTheDataDecodeExactly) {
  // Bytes whose encoding leaves a small remainder, which padding with anything below 'u' would round down.
  for (const std::string& bytes :
       {std::string("\x01", 1), std::string("\xff\x00", 2), std::string("\x80\x00\x01", 3)}) {
    ASCII85Stream str(memStream(encode85(bytes)));
    EXPECT_EQ(readByChar(str), bytes);
  }
}

}  // namespace
