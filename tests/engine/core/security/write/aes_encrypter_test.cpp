/*
 * Pushes bytes through the AES encrypter and decrypter and gathers what comes out in a Collector
 * at the end of each chain. The tests check how much output has appeared at each block boundary,
 * then feed the cipher text back and expect the first bytes again. Begin comes before the first
 * put, and finish comes last because the pad is written or checked there.
 */
#include "engine/core/security/write/aes_encrypter.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// The encoder owns its Collector, so results are read through the referenced vector, which must
// outlive the encoder.
class Collector : public CEncoder {
 public:
  explicit Collector(std::vector<std::uint8_t>& out) : out_(out) {}
  std::int64_t put(std::span<const std::uint8_t> data) override {
    out_.insert(out_.end(), data.begin(), data.end());
    return static_cast<std::int64_t>(data.size());
  }

 private:
  std::vector<std::uint8_t>& out_;
};

constexpr std::array<std::uint8_t, 16> kKey = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

TEST(AesEncrypterTest, WholeRunsPassOnAtOnceAndThePadAtTheEnd) {
  std::vector<std::uint8_t> data(8192);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
  std::vector<std::uint8_t> out;
  CAESEncrypter encrypter(16, std::make_unique<Collector>(out), 0, kKey);
  EXPECT_EQ(encrypter.put(data), 0);  // not begun
  encrypter.begin();
  EXPECT_EQ(encrypter.put(data), 8192);
  EXPECT_EQ(out.size(), 8192u);
  EXPECT_NE(encrypter.finish(), 0);
  // 8192 is already a multiple of 16, yet a whole pad block is still added, which gives 8208
  // bytes.
  EXPECT_EQ(out.size(), 8192u + 16);

  // The decrypter keeps the last block back for the pad check.
  std::vector<std::uint8_t> plain;
  CAESDecrypter decrypter(std::make_unique<Collector>(plain), kKey);
  decrypter.begin();
  // 4112 bytes are 257 blocks, of which 256, or 4096 bytes, come out at once.
  EXPECT_EQ(decrypter.put(std::span(out).first(4112)), 4112);
  EXPECT_EQ(plain.size(), 4096u);
  EXPECT_EQ(decrypter.put(std::span(out).subspan(4112)), static_cast<std::int64_t>(out.size() - 4112));
  EXPECT_NE(decrypter.finish(), 0);
  EXPECT_EQ(plain, data);
}

TEST(AesEncrypterTest, PiecesRoundTripAndABadPadFails) {
  std::vector<std::uint8_t> data(10007);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i ^ (i >> 5));
  std::vector<std::uint8_t> out;
  CAESEncrypter encrypter(16, std::make_unique<Collector>(out), 0, kKey);
  encrypter.begin();
  // 333 is no multiple of 16, so blocks straddle the calls; the 31st and last piece holds 17
  // bytes.
  for (std::size_t at = 0; at < data.size(); at += 333) {
    encrypter.put(std::span(data).subspan(at, std::min<std::size_t>(333, data.size() - at)));
  }
  encrypter.finish();
  // 10007 / 16 is 625 with 7 left over, so 626 blocks come out and the last carries 9 pad bytes.
  EXPECT_EQ(out.size(), (data.size() / 16 + 1) * 16);

  std::vector<std::uint8_t> plain;
  CAESDecrypter decrypter(std::make_unique<Collector>(plain), kKey);
  decrypter.begin();
  for (std::size_t at = 0; at < out.size(); at += 1000) {
    decrypter.put(std::span(out).subspan(at, std::min<std::size_t>(1000, out.size() - at)));
  }
  EXPECT_NE(decrypter.finish(), 0);
  EXPECT_EQ(plain, data);

  // One changed byte in the last cipher block garbles the whole block it deciphers to, pad
  // included.
  out.back() ^= 0x55;
  std::vector<std::uint8_t> damaged;
  CAESDecrypter bad(std::make_unique<Collector>(damaged), kKey);
  bad.begin();
  bad.put(out);
  EXPECT_EQ(bad.finish(), 0);
}

}  // namespace
