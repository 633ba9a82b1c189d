/*
 * Compares MD5 and the SHA-2 digests with known values, then checks the functions built on MD5.
 * Digests fed in pieces, repeated digests and password keys are each set against plain md5 calls
 * or against each other, so the later tests lean on the md5 that the first one verifies.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/crypto/md5.h"
#include "engine/core/crypto/password_key.h"
#include "engine/core/crypto/sha2.h"
#include "test_bytes.h"

namespace {

// A null sha256 means that the case checks MD5 only.
struct DigestCase {
  std::string message;
  const char* md5;
  const char* sha256;
};

// RFC 1321, appendix A.5, and FIPS 180-4's examples.
TEST(Digest, MatchesPublishedVectors) {
  const DigestCase cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "8215ef0796a20bcaaae116d3876c664a",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a", nullptr},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0", nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lowerHex(md5(c.message)), c.md5) << c.message;
    if (c.sha256) {
      EXPECT_EQ(lowerHex(sha256Digest(bytesOf(c.message))), c.sha256) << c.message;
    }
  }
  EXPECT_EQ(lowerHex(sha384Digest(bytesOf("abc"))),
            "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7");
  EXPECT_EQ(lowerHex(sha512Digest(bytesOf("abc"))),
            "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
            "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f");
  EXPECT_EQ(lowerHex(sha512Digest({})),
            "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce"
            "47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e");
}

// The million-"a" vectors cross many block boundaries and the length encoding past 2^16 bytes.
TEST(Digest, LongMessages) {
  const std::string million(1000000, 'a');
  EXPECT_EQ(lowerHex(md5(million)), "7707d6ae4e027c70eea2a935c2296f21");
  EXPECT_EQ(lowerHex(sha256Digest(bytesOf(million))),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Digest, IncrementalMd5EqualsOneShotAtEverySplit) {
  const std::string text(200, 'x');
  // MD5 works on blocks of 64 bytes. Splits at 63, 64 and 65 leave the first call one byte short
  // of a block, exactly at its end, and one byte past it; at 0 the first call adds nothing.
  for (std::size_t split : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 128u, 199u}) {
    Md5 context;
    context.update(std::string_view(text).substr(0, split));
    context.update(std::string_view(text).substr(split));
    EXPECT_EQ(context.finish(), md5(text)) << split;
  }
}

TEST(Digest, RehashAndPasswordKeyChainDigests) {
  Md5Digest expected = md5("data");
  // One digest of the data and five more of the digest before it: md5Rehash has to equal six
  // rounds in all.
  for (int i = 0; i < 5; ++i) expected = md5(expected);
  EXPECT_EQ(md5Rehash(bytesOf("data")), expected);

  // Passwords agree on their first 32 bytes only; short ones are completed, so a prefix gives another key.
  std::string long1(32, 'p'), long2(32, 'p');
  // The tails begin at byte 32, so these two passwords of 40 bytes differ only beyond the part
  // that counts.
  long1.append("tail one");
  long2.append("tail two");
  EXPECT_EQ(deriveKeyFromPassword(long1), deriveKeyFromPassword(long2));
  EXPECT_NE(deriveKeyFromPassword("secret"), deriveKeyFromPassword("secre"));
  // The key is not simply the digest of the password as typed.
  EXPECT_NE(deriveKeyFromPassword("secret"), md5("secret"));
}

}  // namespace
