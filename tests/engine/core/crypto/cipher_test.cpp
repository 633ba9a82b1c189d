/*
 * Runs the RC4, AES and SEED ciphers over known plaintext and ciphertext pairs, then checks what
 * such pairs leave open: chaining across calls, padding and result codes. Inputs written as text
 * or hexadecimal become bytes through the helpers of test_bytes.h, pass through a cipher, and are
 * compared as lowercase hexadecimal or as bytes. RC4, AES and SEED CBC use one object to encrypt
 * and another to decrypt, because such an object carries its key stream or chain on from call to
 * call. The last test covers the random identifiers.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "engine/core/crypto/aes_cipher.h"
#include "engine/core/crypto/random_source.h"
#include "engine/core/crypto/rc4.h"
#include "engine/core/crypto/seed.h"
#include "test_bytes.h"

namespace {

// Each case goes both ways, once through process into a separate buffer and once through
// processInPlace over its own input.
TEST(Rc4, MatchesPublishedVectors) {
  const struct {
    const char *key, *plain, *cipher;
  } cases[] = {{"Key", "Plaintext", "bbf316e8d940af0ad3"},
               {"Wiki", "pedia", "1021bf0420"},
               {"Secret", "Attack at dawn", "4543cb48deea40ac797757fb1333"}};
  for (const auto& c : cases) {
    Rc4 rc4(bytesOf(c.key));
    std::string text = c.plain;
    std::vector<std::uint8_t> out(text.size());
    rc4.process(bytesOf(text), out.data());
    EXPECT_EQ(lowerHex(out), c.cipher);
    // The same operation undoes RC4, but only from the start of the key stream. The first object
    // has already moved on by the length of the text, so a new one with the same key is needed.
    Rc4 back(bytesOf(c.key));
    back.processInPlace(out);
    EXPECT_EQ(std::string(out.begin(), out.end()), text);
  }
}

// FIPS 197, appendix C: one block under each key size.
TEST(Aes, MatchesFipsVectorsForEveryKeySize) {
  const auto plain = unhex("00112233445566778899aabbccddeeff");
  const auto key = unhex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
  const char* expected[] = {"69c4e0d86a7b0430d8cdb78070b4c55a", "dda97ca4864cdfe06eaf70a0ec0d7191",
                            "8ea2b7ca516745bfeafc49904b496089"};
  // The loop variable is both the key size code and the index into expected. Codes 0, 1 and 2 use
  // the first 16, 24 and 32 bytes of the one key and give 10, 12 and 14 rounds.
  for (int size = 0; size < 3; ++size) {
    AesCipher enc, dec;
    ASSERT_EQ(enc.init(AesCipher::kEcb, AesCipher::kEncrypt, key.data(), size), 0);
    ASSERT_EQ(dec.init(AesCipher::kEcb, AesCipher::kDecrypt, key.data(), size), 0);
    EXPECT_EQ(enc.rounds(), 10 + 2 * size);
    std::uint8_t out[16], back[16];
    EXPECT_EQ(enc.blockEncrypt(plain, out), 16);
    EXPECT_EQ(lowerHex(out), expected[size]);
    EXPECT_EQ(dec.blockDecrypt(std::span(out, 16), back), 16);
    EXPECT_EQ(lowerHex(back), lowerHex(plain));
  }
}

// NIST SP 800-38A, F.2.1: CBC with AES-128, and decryption in two calls continuing one chain.
TEST(Aes, CbcMatchesSp80038aAndContinuesAcrossCalls) {
  const auto key = unhex("2b7e151628aed2a6abf7158809cf4f3c");
  const auto iv = unhex("000102030405060708090a0b0c0d0e0f");
  const auto plain = unhex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
  AesCipher enc;
  ASSERT_EQ(enc.init(AesCipher::kCbc, AesCipher::kEncrypt, key.data(), AesCipher::kKey128, iv.data()), 0);
  std::vector<std::uint8_t> cipher(32);
  EXPECT_EQ(enc.blockEncrypt(plain, cipher.data()), 32);
  EXPECT_EQ(lowerHex(cipher), "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2");

  AesCipher dec;
  ASSERT_EQ(dec.init(AesCipher::kCbc, AesCipher::kDecrypt, key.data(), AesCipher::kKey128, iv.data()), 0);
  std::vector<std::uint8_t> back(32);
  EXPECT_EQ(dec.blockDecrypt(std::span(cipher).first(16), back.data()), 16);
  // No vector is passed here. The second block comes out right only if dec kept the first block of
  // ciphertext as the next chain value.
  EXPECT_EQ(dec.blockDecrypt(std::span(cipher).subspan(16), back.data() + 16), 16);
  EXPECT_EQ(back, plain);
}

TEST(Aes, PaddingRoundTripsAndRejectsBadPads) {
  const auto key = unhex("2b7e151628aed2a6abf7158809cf4f3c");
  // The lengths lie at and around the block edge. A pad is added even when the text already fills
  // its last block, so 0 and 15 bytes become 16, 16 become 32, and 33 become 48.
  for (std::size_t length : {0u, 1u, 15u, 16u, 33u}) {
    const std::vector<std::uint8_t> plain(length, 0x5a);
    AesCipher enc, dec;
    // Neither side passes a vector, so both have to start the chain from the same default.
    ASSERT_EQ(enc.init(AesCipher::kCbc, AesCipher::kEncrypt, key.data(), AesCipher::kKey128), 0);
    ASSERT_EQ(dec.init(AesCipher::kCbc, AesCipher::kDecrypt, key.data(), AesCipher::kKey128), 0);
    // The pad adds 1 to 16 bytes, so length + 16 is room enough for each result. Before the
    // comparison back is cut to the length that padDecrypt reported.
    std::vector<std::uint8_t> cipher(length + 16), back(length + 16);
    const int n = enc.padEncrypt(plain, cipher.data());
    EXPECT_EQ(n, static_cast<int>(length / 16 * 16 + 16));
    EXPECT_EQ(dec.padDecrypt(std::span(cipher).first(n), back.data()), static_cast<int>(length));
    back.resize(length);
    EXPECT_EQ(back, plain);
  }

  // A final byte of 0: a bad pad in CBC, the whole block in ECB. 15 bytes are no whole block.
  std::uint8_t zeroPad[16] = {}, raw[16], out[16];
  for (int mode : {AesCipher::kCbc, AesCipher::kEcb}) {
    AesCipher enc, dec;
    ASSERT_EQ(enc.init(mode, AesCipher::kEncrypt, key.data(), AesCipher::kKey128), 0);
    ASSERT_EQ(dec.init(mode, AesCipher::kDecrypt, key.data(), AesCipher::kKey128), 0);
    // blockEncrypt adds no pad, so raw decrypts to the 16 zero bytes themselves, and padDecrypt
    // finds 0 where the pad length would stand.
    ASSERT_EQ(enc.blockEncrypt(std::span(zeroPad, 16), raw), 16);
    EXPECT_EQ(dec.padDecrypt(std::span(raw, 16), out), mode == AesCipher::kCbc ? AesCipher::kBadPadding : 16);
    EXPECT_EQ(dec.padDecrypt(std::span(raw, 15), out), AesCipher::kBadPadding);
  }
}

// The order of the steps matters. Each init before the padDecrypt check has to fail, so that c is
// still not initialised there; only then is c made an encryptor and asked to decrypt.
TEST(Aes, MisuseAnswersResultCodes) {
  const std::uint8_t key[32] = {};
  std::uint8_t out[32];
  const std::uint8_t in[16] = {};
  AesCipher c;
  EXPECT_EQ(c.blockEncrypt(in, out), AesCipher::kNotInitialised);
  // Each of these calls spoils one argument and keeps the others valid, so the code returned can
  // only stand for that argument.
  EXPECT_EQ(c.init(2, AesCipher::kEncrypt, key, 0), AesCipher::kBadMode);
  EXPECT_EQ(c.init(AesCipher::kCbc, 2, key, 0), AesCipher::kBadDirection);
  EXPECT_EQ(c.init(AesCipher::kCbc, AesCipher::kEncrypt, key, 3), AesCipher::kBadKeySize);
  EXPECT_EQ(c.init(AesCipher::kCbc, AesCipher::kEncrypt, nullptr, 0), AesCipher::kNoKey);
  EXPECT_EQ(c.padDecrypt(in, out), AesCipher::kNotInitialised);
  ASSERT_EQ(c.init(AesCipher::kCbc, AesCipher::kEncrypt, key, 0), 0);
  EXPECT_EQ(c.blockDecrypt(in, out), AesCipher::kWrongDirection);
  EXPECT_EQ(c.padDecrypt(in, out), AesCipher::kWrongDirection);
  // Empty input is not an error: no block is processed and the count is 0.
  EXPECT_EQ(c.blockEncrypt({}, out), 0);
}

// RFC 4269, appendix B: the four 128-bit examples.
TEST(Seed, MatchesRfcVectors) {
  const struct {
    const char *key, *plain, *cipher;
  } cases[] = {
      {"00000000000000000000000000000000", "000102030405060708090a0b0c0d0e0f", "5ebac6e0054e166819aff1cc6d346cdb"},
      {"000102030405060708090a0b0c0d0e0f", "00000000000000000000000000000000", "c11f22f20140505084483597e4370f43"},
      {"4706480851e61be85d74bfb3fd956185", "83a2f8a288641fb9a4e9a5cc2f131c7d", "ee54d13ebcae706d226bc3142cd40d4a"},
      {"28dbc3bc49ffd87dcfa509b11d422be7", "b41e6be2eba84a148e2eed84593c5ec7", "9b9b7bfcd1813cb95d0b3618f40f5122"},
  };
  for (const auto& c : cases) {
    const auto key = unhex(c.key), plain = unhex(c.plain);
    // A span of fixed extent must be given exactly 16 bytes, which holds because each key above
    // has 32 hexadecimal digits.
    const SeedRoundKeys keys = seed128KeySchedule(std::span<const std::uint8_t, 16>(key.data(), 16));
    std::uint8_t out[16], back[16];
    seedEncryptBlock(keys, plain.data(), out);
    EXPECT_EQ(lowerHex(out), c.cipher);
    seedDecryptBlock(keys, out, back);
    EXPECT_EQ(lowerHex(back), c.plain);
  }
}

TEST(Seed, CbcWithLongKeyRoundTripsWholeBlocksOnly) {
  std::array<std::uint8_t, 32> key;
  std::array<std::uint8_t, 16> iv;
  // The values run from 1 to 218 without wrapping, so all 32 key bytes differ.
  for (int i = 0; i < 32; ++i) key[i] = static_cast<std::uint8_t>(i * 7 + 1);
  iv.fill(0x33);
  const SeedRoundKeys keys = seedKeySchedule(key);
  EXPECT_EQ(keys.rounds(), 24);

  std::vector<std::uint8_t> plain(40);
  for (int i = 0; i < 40; ++i) plain[i] = static_cast<std::uint8_t>(i);
  std::vector<std::uint8_t> data = plain;
  SeedCbc enc(keys, iv);
  // Source and target are the same buffer. Of the 40 bytes the two whole blocks are encrypted and
  // counted as 32, and the last 8 stay as they were.
  EXPECT_EQ(enc.encrypt(data, data.data()), 32);
  EXPECT_NE(std::vector(data.begin(), data.begin() + 32), std::vector(plain.begin(), plain.begin() + 32));
  EXPECT_EQ(std::vector(data.begin() + 32, data.end()), std::vector(plain.begin() + 32, plain.end()));

  // Decrypting in two calls continues the chain.
  SeedCbc dec(keys, iv);
  EXPECT_EQ(dec.decrypt(std::span(data).first(16), data.data()), 16);
  // These 24 bytes are the second block and the 8 left over. Only 16 are decrypted, and since the
  // rest was never encrypted, data equals plain over its full length.
  EXPECT_EQ(dec.decrypt(std::span(data).subspan(16, 24), data.data() + 16), 16);
  EXPECT_EQ(data, plain);
}

TEST(Random, IdsAreHexAndDiffer) {
  std::set<std::string> ids;
  for (int i = 0; i < 8; ++i) {
    const auto id = makeRandomId();
    // There may be no id in the result, so the test has to stop here before the lines below
    // dereference it.
    ASSERT_TRUE(id);
    EXPECT_EQ(id->size(), 32u);
    EXPECT_EQ(id->find_first_not_of("0123456789ABCDEF"), std::string::npos);
    ids.insert(*id);
  }
  // The set drops duplicates, so it holds 8 entries only if no two ids were equal.
  EXPECT_EQ(ids.size(), 8u);
}

}  // namespace
