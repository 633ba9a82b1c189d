#include "engine/core/crypto/base64.h"

#include <array>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> makeValues() {
  std::array<std::int8_t, 256> values{};
  values.fill(-1);
  for (int i = 0; i < 64; ++i) values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  return values;
}

constexpr auto kValues = makeValues();

}  // namespace

std::string base64Encode(std::span<const std::uint8_t> data) {
  std::string text;
  text.reserve((data.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= data.size(); i += 3) {
    const std::uint32_t v = std::uint32_t(data[i]) << 16 | std::uint32_t(data[i + 1]) << 8 | data[i + 2];
    for (int shift = 18; shift >= 0; shift -= 6) text.push_back(kAlphabet[(v >> shift) & 63]);
  }
  const std::size_t rest = data.size() - i;
  if (rest > 0) {
    std::uint32_t v = std::uint32_t(data[i]) << 16;
    if (rest == 2) v |= std::uint32_t(data[i + 1]) << 8;
    text.push_back(kAlphabet[(v >> 18) & 63]);
    text.push_back(kAlphabet[(v >> 12) & 63]);
    text.push_back(rest == 2 ? kAlphabet[(v >> 6) & 63] : '=');
    text.push_back('=');
  }
  return text;
}

std::size_t base64DecodeInto(std::string_view text, std::span<std::uint8_t> output) {
  std::size_t written = 0;
  auto put = [&](std::uint8_t b) {
    if (written < output.size()) output[written] = b;
    ++written;
  };
  std::uint32_t group = 0;
  int count = 0;
  for (char c : text) {
    if (c == '\0') break;
    const int v = kValues[static_cast<unsigned char>(c)];
    if (v < 0) continue;
    group = group << 6 | static_cast<std::uint32_t>(v);
    if (++count == 4) {
      put(static_cast<std::uint8_t>(group >> 16));
      put(static_cast<std::uint8_t>(group >> 8));
      put(static_cast<std::uint8_t>(group));
      group = 0;
      count = 0;
    }
  }
  if (count >= 2) {
    group <<= 6 * (4 - count);
    put(static_cast<std::uint8_t>(group >> 16));
    if (count == 3) put(static_cast<std::uint8_t>(group >> 8));
  }
  return std::min(written, output.size());
}

std::vector<std::uint8_t> base64Decode(std::string_view text) {
  std::vector<std::uint8_t> bytes(text.size() / 4 * 3 + 3);
  bytes.resize(base64DecodeInto(text, bytes));
  return bytes;
}
