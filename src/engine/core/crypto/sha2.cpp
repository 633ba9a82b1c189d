/*
 * Computes SHA-2 digests of a message that lies whole in memory. A digest function copies the
 * message into padded blocks, has a block function fold them one after another into eight state
 * words, and writes those words out big-endian. Round constants and starting states are derived
 * from primes on first use and shared by later calls. SHA-256 has no constants of its own: it
 * takes the upper halves of the 64-bit ones.
 */
#include "engine/core/crypto/sha2.h"

#include <bit>
#include <cstring>
#include <vector>

#include "engine/core/crypto/big_endian.h"

namespace {

// The constants of FIPS 180-4 are the first 64 bits of the fractional parts of square and cube roots of the first
// primes. They are worked out here from that definition with exact integer arithmetic, so no table can be mistyped.
using Wide = std::array<std::uint32_t, 8>;  // 256 bits, least significant limb first

// Schoolbook multiplication modulo 2^256: limbs beyond the eighth are dropped. Nothing is lost
// here, because x stays below 2^72 and even its cube below 2^216.
Wide multiply(const Wide& a, const Wide& b) {
  Wide r{};
  for (int i = 0; i < 8; ++i) {
    std::uint64_t carry = 0;
    for (int j = 0; i + j < 8; ++j) {
      // The sum cannot overflow 64 bits: (2^32 - 1)^2 plus two values of at most 2^32 - 1 is at
      // most 2^64 - 1.
      const std::uint64_t t = std::uint64_t(a[i]) * b[j] + r[i + j] + carry;
      r[i + j] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
  }
  return r;
}

// The most significant differing limb decides; equal values count as not above.
bool notAbove(const Wide& a, const Wide& b) {
  for (int i = 7; i >= 0; --i)
    if (a[i] != b[i]) return a[i] < b[i];
  return true;
}

// The 64 bits after the binary point of the degree-th root of p (degree 2 or 3).
std::uint64_t rootFraction(std::uint32_t p, int degree) {
  Wide target{};
  // A limb holds 32 bits, so limb 2 * degree starts at bit 64 * degree: limb 4 for a square root,
  // limb 6 for a cube root.
  target[2 * degree] = p;  // p * 2^(64 * degree)
  // x = floor(2^64 * root(p)); its integer part sits above bit 64, below 2^72 for the primes used here.
  std::uint64_t high = 0;
  std::uint64_t low = 0;  // x = high * 2^64 + low, found bit by bit from the top
  for (int bit = 71; bit >= 0; --bit) {
    std::uint64_t tryHigh = high, tryLow = low;
    if (bit >= 64)
      tryHigh |= std::uint64_t(1) << (bit - 64);
    else
      tryLow |= std::uint64_t(1) << bit;
    const Wide x = {static_cast<std::uint32_t>(tryLow),
                    static_cast<std::uint32_t>(tryLow >> 32),
                    static_cast<std::uint32_t>(tryHigh),
                    0,
                    0,
                    0,
                    0,
                    0};
    Wide power = multiply(x, x);
    if (degree == 3) power = multiply(power, x);
    // A bit stays only while the power fits under the target, which leaves x as the floor of the
    // scaled root.
    if (notAbove(power, target)) {
      high = tryHigh;
      low = tryLow;
    }
  }
  // Dropping high removes the integer part. For p = 2 and degree 2, high is 1 and low is
  // 0x6a09e667f3bcc908, the first starting word of SHA-512.
  return low;
}

std::vector<std::uint32_t> firstPrimes(int count) {
  std::vector<std::uint32_t> primes;
  for (std::uint32_t n = 2; static_cast<int>(primes.size()) < count; ++n) {
    bool prime = true;
    // Trial division by the primes found so far is enough, as a composite n has a smaller prime
    // factor.
    for (std::uint32_t p : primes)
      if (n % p == 0) {
        prime = false;
        break;
      }
    if (prime) primes.push_back(n);
  }
  return primes;
}

struct Constants {
  std::array<std::uint64_t, 80> k512;
  std::array<std::uint64_t, 8> h512;
  std::array<std::uint64_t, 8> h384;
};

const Constants& constants() {
  // A function-local static is initialised once, even when several threads make the first call
  // together.
  static const Constants c = [] {
    Constants t{};
    const auto primes = firstPrimes(80);
    for (int i = 0; i < 80; ++i) t.k512[i] = rootFraction(primes[i], 3);
    for (int i = 0; i < 8; ++i) {
      t.h512[i] = rootFraction(primes[i], 2);
      // SHA-384 starts from the ninth to sixteenth primes, 23 to 53.
      t.h384[i] = rootFraction(primes[i + 8], 2);
    }
    return t;
  }();
  return c;
}

std::uint64_t loadBig64(const std::uint8_t* p) { return std::uint64_t(loadBig32(p)) << 32 | loadBig32(p + 4); }

// The message padded to whole blocks with its bit length at the end (FIPS 180-4, 5.1).
std::vector<std::uint8_t> pad(std::span<const std::uint8_t> message, std::size_t blockSize) {
  const std::size_t lengthBytes = blockSize / 8;  // 8 for 64-byte blocks, 16 for 128-byte blocks
  // The 0x80 byte and the length field must fit as well. With 64-byte blocks, 55 message bytes
  // make exactly 64, one block; 56 make 65, which rounds up to 128.
  std::size_t total = message.size() + 1 + lengthBytes;
  total = (total + blockSize - 1) / blockSize * blockSize;
  std::vector<std::uint8_t> padded(total, 0);
  if (!message.empty()) std::memcpy(padded.data(), message.data(), message.size());
  padded[message.size()] = 0x80;
  const std::uint64_t bits = std::uint64_t(message.size()) * 8;
  // Writes the bit count big-endian into the last 8 bytes. In the 16-byte field of 128-byte blocks
  // the upper half keeps the zeros of the vector's initialisation.
  for (int i = 0; i < 8; ++i) padded[total - 1 - i] = static_cast<std::uint8_t>(bits >> (8 * i));
  return padded;
}

// Updates h in place. The size of padded must be a multiple of 64, as pad returns it, or the last
// block would be read past its end.
void sha256Blocks(std::array<std::uint32_t, 8>& h, std::span<const std::uint8_t> padded) {
  const auto& c = constants();
  for (std::size_t offset = 0; offset < padded.size(); offset += 64) {
    std::uint32_t w[64];
    for (int t = 0; t < 16; ++t) w[t] = loadBig32(padded.data() + offset + 4 * t);
    for (int t = 16; t < 64; ++t) {
      const std::uint32_t s0 = std::rotr(w[t - 15], 7) ^ std::rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
      const std::uint32_t s1 = std::rotr(w[t - 2], 17) ^ std::rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
      w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    std::uint32_t v[8];
    std::memcpy(v, h.data(), sizeof v);
    for (int t = 0; t < 64; ++t) {
      const std::uint32_t e = v[4], a = v[0];
      const std::uint32_t t1 = v[7] + (std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25)) +
                               ((e & v[5]) ^ (~e & v[6])) + static_cast<std::uint32_t>(c.k512[t] >> 32) + w[t];
      const std::uint32_t t2 =
          (std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22)) + ((a & v[1]) ^ (a & v[2]) ^ (v[1] & v[2]));
      // Moves each working word one place on, so v[4] now holds the former v[3] and needs only t1
      // added. The former v[7] is overwritten, which is why t1 and t2 are worked out first.
      std::memmove(v + 1, v, 7 * sizeof v[0]);
      v[4] += t1;
      v[0] = t1 + t2;
    }
    for (int i = 0; i < 8; ++i) h[i] += v[i];
  }
}

// The same scheme as sha256Blocks with 64-bit words, 128-byte blocks, 80 rounds and other rotation
// counts.
void sha512Blocks(std::array<std::uint64_t, 8>& h, std::span<const std::uint8_t> padded) {
  const auto& c = constants();
  for (std::size_t offset = 0; offset < padded.size(); offset += 128) {
    std::uint64_t w[80];
    for (int t = 0; t < 16; ++t) w[t] = loadBig64(padded.data() + offset + 8 * t);
    for (int t = 16; t < 80; ++t) {
      const std::uint64_t s0 = std::rotr(w[t - 15], 1) ^ std::rotr(w[t - 15], 8) ^ (w[t - 15] >> 7);
      const std::uint64_t s1 = std::rotr(w[t - 2], 19) ^ std::rotr(w[t - 2], 61) ^ (w[t - 2] >> 6);
      w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    std::uint64_t v[8];
    std::memcpy(v, h.data(), sizeof v);
    for (int t = 0; t < 80; ++t) {
      const std::uint64_t e = v[4], a = v[0];
      const std::uint64_t t1 = v[7] + (std::rotr(e, 14) ^ std::rotr(e, 18) ^ std::rotr(e, 41)) +
                               ((e & v[5]) ^ (~e & v[6])) + c.k512[t] + w[t];
      const std::uint64_t t2 =
          (std::rotr(a, 28) ^ std::rotr(a, 34) ^ std::rotr(a, 39)) + ((a & v[1]) ^ (a & v[2]) ^ (v[1] & v[2]));
      std::memmove(v + 1, v, 7 * sizeof v[0]);
      v[4] += t1;
      v[0] = t1 + t2;
    }
    for (int i = 0; i < 8; ++i) h[i] += v[i];
  }
}

// N is the digest length in bytes and at most 64, the size of the state; 48 uses just the first
// six words.
template <std::size_t N>
std::array<std::uint8_t, N> sha512Family(std::span<const std::uint8_t> message,
                                         const std::array<std::uint64_t, 8>& initial) {
  std::array<std::uint64_t, 8> h = initial;
  // The temporary vector from pad lives until this call returns, so the span over it stays valid.
  sha512Blocks(h, pad(message, 128));
  std::array<std::uint8_t, N> digest;
  for (std::size_t i = 0; i < N; ++i) digest[i] = static_cast<std::uint8_t>(h[i / 8] >> (56 - 8 * (i % 8)));
  return digest;
}

}  // namespace

std::array<std::uint8_t, 32> sha256Digest(std::span<const std::uint8_t> message) {
  std::array<std::uint32_t, 8> h;
  // The upper half of 0x6a09e667f3bcc908 gives 0x6a09e667, the first SHA-256 word.
  for (int i = 0; i < 8; ++i) h[i] = static_cast<std::uint32_t>(constants().h512[i] >> 32);
  sha256Blocks(h, pad(message, 64));
  std::array<std::uint8_t, 32> digest;
  for (int i = 0; i < 32; ++i) digest[i] = static_cast<std::uint8_t>(h[i / 4] >> (24 - 8 * (i % 4)));
  return digest;
}

std::array<std::uint8_t, 48> sha384Digest(std::span<const std::uint8_t> message) {
  return sha512Family<48>(message, constants().h384);
}

std::array<std::uint8_t, 64> sha512Digest(std::span<const std::uint8_t> message) {
  return sha512Family<64>(message, constants().h512);
}
