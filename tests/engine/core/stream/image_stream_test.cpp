/*
 * Checks how ImageStream unpacks samples into one byte each. A test wraps a memory source, builds
 * the image stream over a reference to it from width, components and bits, and calls reset before
 * pulling rows with getLine or pixels with getPixel.
 */
#include "engine/core/stream/image_stream.h"

#include <gtest/gtest.h>

#include "engine/core/stream/stream_reading.h"

namespace {

std::vector<int> row(ImageStream& image, int count) {
  const std::uint8_t* line = image.getLine();
  if (!line) return {};
  return std::vector<int>(line, line + count);
}

TEST(ImageStream, UnpacksSamplesOfEveryWidth) {
  struct Case {
    int width, comps, bits;
    std::string data;
    std::vector<int> values;
  } cases[] = {
      {3, 1, 4, "\x12\x30", {1, 2, 3}},
      {10, 1, 1, "\xa5\xc0", {1, 0, 1, 0, 0, 1, 0, 1, 1, 1}},
      {2, 2, 8, "abcd", {'a', 'b', 'c', 'd'}},
      {2, 1, 16, "\x12\x34\xab\xcd", {0x12, 0xab}},
      {4, 1, 2, "\xe4", {3, 2, 1, 0}},
      {2, 1, 12, "\xab\xcd\xef", {0xbc, 0xef}},  // wider than a byte: what the byte holds
  };
  for (const auto& c : cases) {
    auto source = memStream(c.data);
    ImageStream image(*source, c.width, c.comps, c.bits);
    image.reset();
    const auto values = row(image, static_cast<int>(c.values.size()));
    EXPECT_EQ(values, c.values) << c.bits;
  }
}

TEST(ImageStream, AShortRowIsNoRow) {
  // Three 4-bit samples fill 12 bits, so a row takes two bytes and the last nibble is padding. The
  // third byte starts a second row that cannot be completed.
  auto source = memStream("\x12\x30\x45");
  ImageStream image(*source, 3, 1, 4);
  image.reset();
  EXPECT_EQ(row(image, 3), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(image.getLine(), nullptr);
}

TEST(ImageStream, GetPixelWalksRowAfterRow) {
  auto source = memStream("abcdef");
  ImageStream image(*source, 1, 3, 8);
  image.reset();
  std::uint8_t pixel[3];
  std::string seen;
  while (image.getPixel(pixel)) seen.append(reinterpret_cast<char*>(pixel), 3);
  EXPECT_EQ(seen, "abcdef");
}

TEST(ImageStream, ARowTooLargeToHoldGivesNoRows) {
  auto source = memStream("data");
  // About 2^31 pixels of 16 components at 16 bits come to roughly 2^39 bits a row, beyond what a
  // 32-bit size can count.
  ImageStream image(*source, 2147483647, 16, 16);
  EXPECT_FALSE(image.isOk());
  image.reset();
  EXPECT_EQ(image.getLine(), nullptr);
  std::uint8_t pixel[16];
  EXPECT_FALSE(image.getPixel(pixel));
}

}  // namespace
