#include "engine/core/crypto/md5.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace {

// The sine-derived constants of RFC 1321, section 3.4: floor(|sin(i + 1)| * 2^32).
const std::array<std::uint32_t, 64>& sineTable() {
  static const std::array<std::uint32_t, 64> table = [] {
    std::array<std::uint32_t, 64> t{};
    for (int i = 0; i < 64; ++i)
      t[i] = static_cast<std::uint32_t>(std::floor(std::fabs(std::sin(i + 1.0)) * 4294967296.0));
    return t;
  }();
  return table;
}

constexpr int kShifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

std::uint32_t loadLittle32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

}  // namespace

Md5::Md5() : state_{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476} {}

void Md5::hashBlock(const std::uint8_t* block) {
  const auto& k = sineTable();
  std::uint32_t x[16];
  for (int i = 0; i < 16; ++i) x[i] = loadLittle32(block + 4 * i);
  std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  for (int i = 0; i < 64; ++i) {
    const int round = i / 16;
    std::uint32_t f;
    int g;
    switch (round) {
      case 0:
        f = (b & c) | (~b & d);
        g = i;
        break;
      case 1:
        f = (d & b) | (~d & c);
        g = (5 * i + 1) % 16;
        break;
      case 2:
        f = b ^ c ^ d;
        g = (3 * i + 5) % 16;
        break;
      default:
        f = c ^ (b | ~d);
        g = (7 * i) % 16;
        break;
    }
    const std::uint32_t next = b + std::rotl(a + f + k[i] + x[g], kShifts[round][i % 4]);
    a = d;
    d = c;
    c = b;
    b = next;
  }
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
}

void Md5::update(std::span<const std::uint8_t> data) {
  if (data.empty()) return;
  byteCount_ += data.size();
  std::size_t i = 0;
  if (fill_ > 0) {
    const std::size_t n = std::min(data.size(), buffer_.size() - fill_);
    std::memcpy(buffer_.data() + fill_, data.data(), n);
    fill_ += n;
    i = n;
    if (fill_ < buffer_.size()) return;
    hashBlock(buffer_.data());
    fill_ = 0;
  }
  for (; i + 64 <= data.size(); i += 64) hashBlock(data.data() + i);
  if (i < data.size()) {
    std::memcpy(buffer_.data(), data.data() + i, data.size() - i);
    fill_ = data.size() - i;
  }
}

Md5Digest Md5::finish() {
  const std::uint64_t bits = byteCount_ * 8;
  std::uint8_t tail[72] = {0x80};
  const std::size_t padLength = (fill_ < 56 ? 56 : 120) - fill_;
  for (int i = 0; i < 8; ++i) tail[padLength + i] = static_cast<std::uint8_t>(bits >> (8 * i));
  update(std::span(tail, padLength + 8));
  Md5Digest digest;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<std::uint8_t>(state_[i] >> (8 * j));
  return digest;
}

Md5Digest md5(std::span<const std::uint8_t> data) {
  Md5 context;
  context.update(data);
  return context.finish();
}

Md5Digest md5(std::string_view text) {
  return md5(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

Md5Digest md5Rehash(std::span<const std::uint8_t> data) {
  Md5Digest digest = md5(data);
  for (int i = 0; i < 5; ++i) digest = md5(digest);
  return digest;
}
