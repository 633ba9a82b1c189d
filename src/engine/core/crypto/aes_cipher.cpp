#include "engine/core/crypto/aes_cipher.h"

#include <bit>
#include <cstring>

#include "engine/core/crypto/big_endian.h"

namespace {

// Tables of FIPS 197 worked out at compile time from their definitions: the S-box is the multiplicative inverse in
// GF(2^8) followed by the affine map (5.1.1), and the round tables fold SubBytes and MixColumns together.
constexpr std::uint8_t xtime(std::uint8_t b) { return static_cast<std::uint8_t>((b << 1) ^ ((b & 0x80) ? 0x1b : 0)); }

constexpr std::uint8_t gmul(std::uint8_t a, std::uint8_t b) {
  std::uint8_t r = 0;
  while (b) {
    if (b & 1) r ^= a;
    a = xtime(a);
    b >>= 1;
  }
  return r;
}

// The multiplicative inverse as x^254, since x^255 = 1 for every non-zero x; 0 stays 0. Squaring keeps the tables'
// compile-time work small enough for every compiler's step limit.
constexpr std::uint8_t ginverse(std::uint8_t x) {
  std::uint8_t result = 1, power = x;
  for (int e = 254; e > 0; e >>= 1) {
    if (e & 1) result = gmul(result, power);
    power = gmul(power, power);
  }
  return result;
}

struct Tables {
  std::uint8_t s[256];
  std::uint8_t si[256];
  std::uint32_t te[4][256];
  std::uint32_t td[4][256];
};

constexpr std::uint8_t rotl8(std::uint8_t b, int n) { return static_cast<std::uint8_t>((b << n) | (b >> (8 - n))); }

constexpr Tables makeTables() {
  Tables t{};
  for (int x = 0; x < 256; ++x) {
    const std::uint8_t inverse = ginverse(static_cast<std::uint8_t>(x));
    const std::uint8_t s =
        inverse ^ rotl8(inverse, 1) ^ rotl8(inverse, 2) ^ rotl8(inverse, 3) ^ rotl8(inverse, 4) ^ 0x63;
    t.s[x] = s;
    t.si[s] = static_cast<std::uint8_t>(x);
  }
  for (int x = 0; x < 256; ++x) {
    const std::uint8_t s = t.s[x], si = t.si[x];
    const std::uint32_t e =
        std::uint32_t(gmul(s, 2)) << 24 | std::uint32_t(s) << 16 | std::uint32_t(s) << 8 | gmul(s, 3);
    const std::uint32_t d = std::uint32_t(gmul(si, 14)) << 24 | std::uint32_t(gmul(si, 9)) << 16 |
                            std::uint32_t(gmul(si, 13)) << 8 | gmul(si, 11);
    for (int r = 0; r < 4; ++r) {
      t.te[r][x] = std::rotr(e, 8 * r);
      t.td[r][x] = std::rotr(d, 8 * r);
    }
  }
  return t;
}

constexpr Tables kTables = makeTables();
constexpr auto& S = kTables.s;
constexpr auto& Si = kTables.si;
constexpr auto& Te = kTables.te;
constexpr auto& Td = kTables.td;

std::uint32_t subWord(std::uint32_t w) {
  return std::uint32_t(S[w >> 24]) << 24 | std::uint32_t(S[(w >> 16) & 0xff]) << 16 |
         std::uint32_t(S[(w >> 8) & 0xff]) << 8 | S[w & 0xff];
}

void xorBlock(std::uint8_t* a, const std::uint8_t* b) {
  for (int i = 0; i < 16; ++i) a[i] ^= b[i];
}

}  // namespace

int AesCipher::init(int mode, int direction, const std::uint8_t* key, int keySize, const std::uint8_t* iv) {
  valid_ = false;
  if (mode != kEcb && mode != kCbc) return kBadMode;
  if (direction != kEncrypt && direction != kDecrypt) return kBadDirection;
  if (keySize < kKey128 || keySize > kKey256) return kBadKeySize;
  if (!key) return kNoKey;
  mode_ = mode;
  direction_ = direction;
  if (iv)
    std::memcpy(chain_.data(), iv, 16);
  else
    chain_.fill(0);
  rounds_ = 10 + 2 * keySize;
  keySchedule(key);
  if (direction == kDecrypt) keyEncToDec();
  valid_ = true;
  return 0;
}

void AesCipher::keySchedule(const std::uint8_t* key) {
  const int nk = rounds_ - 6;
  const int words = 4 * (rounds_ + 1);
  for (int i = 0; i < nk; ++i) key_[i] = loadBig32(key + 4 * i);
  std::uint32_t rcon = 0x01000000;
  for (int i = nk; i < words; ++i) {
    std::uint32_t temp = key_[i - 1];
    if (i % nk == 0) {
      temp = subWord(std::rotl(temp, 8)) ^ rcon;
      rcon = std::uint32_t(xtime(static_cast<std::uint8_t>(rcon >> 24))) << 24;
    } else if (nk > 6 && i % nk == 4) {
      temp = subWord(temp);
    }
    key_[i] = key_[i - nk] ^ temp;
  }
}

// The equivalent inverse cipher (FIPS 197, 5.3.5): round keys in reverse order, the inner ones through
// InvMixColumns.
void AesCipher::keyEncToDec() {
  for (int i = 0, j = 4 * rounds_; i < j; i += 4, j -= 4)
    for (int k = 0; k < 4; ++k) std::swap(key_[i + k], key_[j + k]);
  for (int i = 4; i < 4 * rounds_; ++i) {
    const std::uint32_t w = key_[i];
    key_[i] = Td[0][S[w >> 24]] ^ Td[1][S[(w >> 16) & 0xff]] ^ Td[2][S[(w >> 8) & 0xff]] ^ Td[3][S[w & 0xff]];
  }
}

void AesCipher::encryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
  const std::uint32_t* rk = key_.data();
  std::uint32_t s0 = loadBig32(in) ^ rk[0], s1 = loadBig32(in + 4) ^ rk[1], s2 = loadBig32(in + 8) ^ rk[2],
                s3 = loadBig32(in + 12) ^ rk[3];
  for (int r = 1; r < rounds_; ++r) {
    rk += 4;
    const std::uint32_t t0 =
        Te[0][s0 >> 24] ^ Te[1][(s1 >> 16) & 0xff] ^ Te[2][(s2 >> 8) & 0xff] ^ Te[3][s3 & 0xff] ^ rk[0];
    const std::uint32_t t1 =
        Te[0][s1 >> 24] ^ Te[1][(s2 >> 16) & 0xff] ^ Te[2][(s3 >> 8) & 0xff] ^ Te[3][s0 & 0xff] ^ rk[1];
    const std::uint32_t t2 =
        Te[0][s2 >> 24] ^ Te[1][(s3 >> 16) & 0xff] ^ Te[2][(s0 >> 8) & 0xff] ^ Te[3][s1 & 0xff] ^ rk[2];
    const std::uint32_t t3 =
        Te[0][s3 >> 24] ^ Te[1][(s0 >> 16) & 0xff] ^ Te[2][(s1 >> 8) & 0xff] ^ Te[3][s2 & 0xff] ^ rk[3];
    s0 = t0, s1 = t1, s2 = t2, s3 = t3;
  }
  rk += 4;
  auto last = [](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    return std::uint32_t(S[a >> 24]) << 24 | std::uint32_t(S[(b >> 16) & 0xff]) << 16 |
           std::uint32_t(S[(c >> 8) & 0xff]) << 8 | S[d & 0xff];
  };
  storeBig32(out, last(s0, s1, s2, s3) ^ rk[0]);
  storeBig32(out + 4, last(s1, s2, s3, s0) ^ rk[1]);
  storeBig32(out + 8, last(s2, s3, s0, s1) ^ rk[2]);
  storeBig32(out + 12, last(s3, s0, s1, s2) ^ rk[3]);
}

void AesCipher::decryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
  const std::uint32_t* rk = key_.data();
  std::uint32_t s0 = loadBig32(in) ^ rk[0], s1 = loadBig32(in + 4) ^ rk[1], s2 = loadBig32(in + 8) ^ rk[2],
                s3 = loadBig32(in + 12) ^ rk[3];
  for (int r = 1; r < rounds_; ++r) {
    rk += 4;
    const std::uint32_t t0 =
        Td[0][s0 >> 24] ^ Td[1][(s3 >> 16) & 0xff] ^ Td[2][(s2 >> 8) & 0xff] ^ Td[3][s1 & 0xff] ^ rk[0];
    const std::uint32_t t1 =
        Td[0][s1 >> 24] ^ Td[1][(s0 >> 16) & 0xff] ^ Td[2][(s3 >> 8) & 0xff] ^ Td[3][s2 & 0xff] ^ rk[1];
    const std::uint32_t t2 =
        Td[0][s2 >> 24] ^ Td[1][(s1 >> 16) & 0xff] ^ Td[2][(s0 >> 8) & 0xff] ^ Td[3][s3 & 0xff] ^ rk[2];
    const std::uint32_t t3 =
        Td[0][s3 >> 24] ^ Td[1][(s2 >> 16) & 0xff] ^ Td[2][(s1 >> 8) & 0xff] ^ Td[3][s0 & 0xff] ^ rk[3];
    s0 = t0, s1 = t1, s2 = t2, s3 = t3;
  }
  rk += 4;
  auto last = [](std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    return std::uint32_t(Si[a >> 24]) << 24 | std::uint32_t(Si[(b >> 16) & 0xff]) << 16 |
           std::uint32_t(Si[(c >> 8) & 0xff]) << 8 | Si[d & 0xff];
  };
  storeBig32(out, last(s0, s3, s2, s1) ^ rk[0]);
  storeBig32(out + 4, last(s1, s0, s3, s2) ^ rk[1]);
  storeBig32(out + 8, last(s2, s1, s0, s3) ^ rk[2]);
  storeBig32(out + 12, last(s3, s2, s1, s0) ^ rk[3]);
}

void AesCipher::run(std::span<const std::uint8_t> input, std::uint8_t* output, std::uint8_t* cv) const {
  std::uint8_t block[16];
  for (std::size_t offset = 0; offset + 16 <= input.size(); offset += 16) {
    const std::uint8_t* in = input.data() + offset;
    std::uint8_t* out = output + offset;
    if (direction_ == kEncrypt) {
      std::memcpy(block, in, 16);
      if (mode_ == kCbc) xorBlock(block, cv);
      encryptBlock(block, out);
      if (mode_ == kCbc) std::memcpy(cv, out, 16);
    } else {
      // The input may be the output: keep the ciphertext for the chain before writing.
      std::uint8_t cipherText[16];
      std::memcpy(cipherText, in, 16);
      decryptBlock(cipherText, block);
      if (mode_ == kCbc) {
        xorBlock(block, cv);
        std::memcpy(cv, cipherText, 16);
      }
      std::memcpy(out, block, 16);
    }
  }
}

int AesCipher::blockEncrypt(std::span<const std::uint8_t> input, std::uint8_t* output) {
  if (!valid_) return kNotInitialised;
  if (direction_ != kEncrypt) return kWrongDirection;
  if (input.empty() || !output) return 0;
  run(input, output, chain_.data());
  return static_cast<int>(input.size() / 16 * 16);
}

int AesCipher::blockDecrypt(std::span<const std::uint8_t> input, std::uint8_t* output) {
  if (!valid_) return kNotInitialised;
  if (direction_ != kDecrypt) return kWrongDirection;
  if (input.empty() || !output) return 0;
  run(input, output, chain_.data());
  return static_cast<int>(input.size() / 16 * 16);
}

int AesCipher::padEncrypt(std::span<const std::uint8_t> input, std::uint8_t* output) {
  if (!valid_ || direction_ != kEncrypt) return kNotInitialised;
  if (!output) return 0;
  std::array<std::uint8_t, 16> cv = chain_;
  const std::size_t whole = input.size() / 16 * 16;
  run(input.first(whole), output, cv.data());
  const std::size_t rest = input.size() - whole;
  std::uint8_t last[16];
  if (rest) std::memcpy(last, input.data() + whole, rest);
  std::memset(last + rest, static_cast<int>(16 - rest), 16 - rest);
  run(std::span(last, 16), output + whole, cv.data());
  return static_cast<int>(whole + 16);
}

int AesCipher::padDecrypt(std::span<const std::uint8_t> input, std::uint8_t* output) {
  if (!valid_) return kNotInitialised;
  if (direction_ != kDecrypt) return kWrongDirection;
  if (input.empty() || !output) return 0;
  if (input.size() % 16 != 0) return kBadPadding;
  std::array<std::uint8_t, 16> cv = chain_;
  const std::size_t head = input.size() - 16;
  std::uint8_t last[16];
  // The last block first goes to a scratch block, so that only its kept bytes reach the output.
  const std::uint8_t* lastIn = input.data() + head;
  std::uint8_t lastCipher[16];
  std::memcpy(lastCipher, lastIn, 16);
  run(input.first(head), output, cv.data());
  run(std::span(lastCipher, 16), last, cv.data());
  const int n = last[15];
  if (n > 16 || (n == 0 && mode_ == kCbc)) return kBadPadding;
  for (int i = 16 - n; i < 16; ++i)
    if (last[i] != n) return kBadPadding;
  std::memcpy(output + head, last, 16 - n);
  return static_cast<int>(head + 16 - n);
}
