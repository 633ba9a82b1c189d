#include "engine/core/crypto/seed.h"

#include <bit>
#include <cstring>
#include <utility>

#include "engine/core/crypto/big_endian.h"

namespace {

// The S-boxes of the standard: S1(x) = A1 * x^247 + 0xA9 and S2(x) = A2 * x^251 + 0x38 in GF(2^8) modulo
// x^8 + x^6 + x^5 + x + 1, with A1 and A2 the standard's affine matrices (given here by the images of the unit
// vectors 1, 2, 4, ..., 0x80).
constexpr std::uint8_t kA1[8] = {0x2c, 0xd0, 0x69, 0xc2, 0x41, 0x44, 0x58, 0xe2};
constexpr std::uint8_t kA2[8] = {0xd0, 0x2a, 0xe1, 0x2c, 0x21, 0x30, 0xa2, 0x6c};

constexpr std::uint8_t fieldMultiply(std::uint8_t a, std::uint8_t b) {
  unsigned r = 0, x = a;
  while (b) {
    if (b & 1) r ^= x;
    x <<= 1;
    if (x & 0x100) x ^= 0x163;
    b >>= 1;
  }
  return static_cast<std::uint8_t>(r);
}

constexpr std::uint8_t fieldPower(std::uint8_t a, int e) {
  std::uint8_t r = 1;
  for (; e; e >>= 1) {
    if (e & 1) r = fieldMultiply(r, a);
    a = fieldMultiply(a, a);
  }
  return r;
}

constexpr std::uint8_t applyMatrix(const std::uint8_t (&columns)[8], std::uint8_t v) {
  std::uint8_t r = 0;
  for (int i = 0; i < 8; ++i)
    if (v >> i & 1) r ^= columns[i];
  return r;
}

constexpr std::uint8_t kM0 = 0xfc, kM1 = 0xf3, kM2 = 0xcf, kM3 = 0x3f;

constexpr std::uint32_t spread(std::uint8_t y, std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
  return std::uint32_t(y & a) << 24 | std::uint32_t(y & b) << 16 | std::uint32_t(y & c) << 8 | (y & d);
}

// The G function's four tables: S1 or S2 followed by the masked byte mixing, one table per input byte.
struct GTables {
  std::uint32_t ss[4][256];
};

constexpr GTables makeTables() {
  GTables t{};
  for (int x = 0; x < 256; ++x) {
    const std::uint8_t s1 = applyMatrix(kA1, fieldPower(static_cast<std::uint8_t>(x), 247)) ^ 0xa9;
    const std::uint8_t s2 = applyMatrix(kA2, fieldPower(static_cast<std::uint8_t>(x), 251)) ^ 0x38;
    t.ss[0][x] = spread(s1, kM3, kM2, kM1, kM0);
    t.ss[1][x] = spread(s2, kM0, kM3, kM2, kM1);
    t.ss[2][x] = spread(s1, kM1, kM0, kM3, kM2);
    t.ss[3][x] = spread(s2, kM2, kM1, kM0, kM3);
  }
  return t;
}

constexpr GTables kTables = makeTables();

std::uint32_t g(std::uint32_t x) {
  return kTables.ss[0][x & 0xff] ^ kTables.ss[1][(x >> 8) & 0xff] ^ kTables.ss[2][(x >> 16) & 0xff] ^
         kTables.ss[3][x >> 24];
}

// The round constants: the golden ratio's 32 bits, rotated left by one more bit each round.
std::uint32_t roundConstant(int i) { return std::rotl(std::uint32_t(0x9e3779b9), i); }

// Rotates the 64-bit value hi:lo right (positive n) or left (negative n) by 8 bits.
void rotate64(std::uint32_t& hi, std::uint32_t& lo, bool right) {
  const std::uint64_t v = std::uint64_t(hi) << 32 | lo;
  const std::uint64_t r = right ? std::rotr(v, 8) : std::rotl(v, 8);
  hi = static_cast<std::uint32_t>(r >> 32);
  lo = static_cast<std::uint32_t>(r);
}

void crypt(const SeedRoundKeys& keys, const std::uint8_t* in, std::uint8_t* out, bool decrypt) {
  std::uint32_t l0 = loadBig32(in), l1 = loadBig32(in + 4), r0 = loadBig32(in + 8), r1 = loadBig32(in + 12);
  const int rounds = keys.rounds();
  for (int i = 0; i < rounds; ++i) {
    const int k = decrypt ? rounds - 1 - i : i;
    std::uint32_t t0 = r0 ^ keys.words[2 * k], t1 = r1 ^ keys.words[2 * k + 1];
    t1 ^= t0;
    t1 = g(t1);
    t0 += t1;
    t0 = g(t0);
    t1 += t0;
    t1 = g(t1);
    t0 += t1;
    l0 ^= t0;
    l1 ^= t1;
    if (i + 1 < rounds) {
      std::swap(l0, r0);
      std::swap(l1, r1);
    }
  }
  storeBig32(out, l0);
  storeBig32(out + 4, l1);
  storeBig32(out + 8, r0);
  storeBig32(out + 12, r1);
}

}  // namespace

SeedRoundKeys seed128KeySchedule(std::span<const std::uint8_t, 16> key) {
  std::uint32_t a = loadBig32(&key[0]), b = loadBig32(&key[4]), c = loadBig32(&key[8]), d = loadBig32(&key[12]);
  SeedRoundKeys keys;
  for (int i = 0; i < 16; ++i) {
    keys.words.push_back(g(a + c - roundConstant(i)));
    keys.words.push_back(g(b - d + roundConstant(i)));
    if (i % 2 == 0)
      rotate64(a, b, true);
    else
      rotate64(c, d, false);
  }
  return keys;
}

SeedRoundKeys seedKeySchedule(std::span<const std::uint8_t, 32> key) {
  std::uint32_t w[8];
  for (int i = 0; i < 8; ++i) w[i] = loadBig32(&key[4 * i]);
  SeedRoundKeys keys;
  for (int i = 0; i < 24; ++i) {
    keys.words.push_back(g((((w[0] + w[2]) ^ w[4]) - w[5]) ^ roundConstant(i)));
    keys.words.push_back(g((((w[1] - w[3]) ^ w[6]) + w[7]) ^ roundConstant(i)));
    // Turn the first and the second half of the key by a byte in alternating directions, as the short key does.
    if (i % 2 == 0) {
      rotate64(w[0], w[1], true);
      rotate64(w[2], w[3], true);
    } else {
      rotate64(w[4], w[5], false);
      rotate64(w[6], w[7], false);
    }
  }
  return keys;
}

void seedEncryptBlock(const SeedRoundKeys& keys, const std::uint8_t* in, std::uint8_t* out) {
  crypt(keys, in, out, false);
}

void seedDecryptBlock(const SeedRoundKeys& keys, const std::uint8_t* in, std::uint8_t* out) {
  crypt(keys, in, out, true);
}

SeedCbc::SeedCbc(SeedRoundKeys keys, std::span<const std::uint8_t, 16> iv) : keys_(std::move(keys)) {
  std::memcpy(chain_.data(), iv.data(), 16);
}

int SeedCbc::encrypt(std::span<const std::uint8_t> input, std::uint8_t* output) {
  if (!output) return 0;
  const std::size_t whole = input.size() / 16 * 16;
  for (std::size_t offset = 0; offset < whole; offset += 16) {
    std::uint8_t block[16];
    for (int i = 0; i < 16; ++i) block[i] = input[offset + i] ^ chain_[i];
    seedEncryptBlock(keys_, block, output + offset);
    std::memcpy(chain_.data(), output + offset, 16);
  }
  return static_cast<int>(whole);
}

int SeedCbc::decrypt(std::span<const std::uint8_t> input, std::uint8_t* output) {
  if (!output) return 0;
  const std::size_t whole = input.size() / 16 * 16;
  for (std::size_t offset = 0; offset < whole; offset += 16) {
    std::uint8_t cipherText[16], block[16];
    std::memcpy(cipherText, input.data() + offset, 16);
    seedDecryptBlock(keys_, cipherText, block);
    for (int i = 0; i < 16; ++i) output[offset + i] = block[i] ^ chain_[i];
    std::memcpy(chain_.data(), cipherText, 16);
  }
  return static_cast<int>(whole);
}
