/*
 * Enciphers strings and streams on the writing side and opens them again with the engine's own
 * reading side, so the checks rest on both sides agreeing. A context is set up first, which fixes
 * its revision and keys, and is then handed to a buffer that enciphers what an edit object writes.
 * One helper works out the file key again from the dictionary values and a password, the other
 * deciphers written bytes. The object and generation numbers used for writing must be given again
 * for reading.
 */
#include "engine/core/security/write/xencrypt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/core/edit/edit_obj.h"
#include "engine/core/edit/edit_test_support.h"
#include "engine/core/object/dict.h"
#include "engine/core/security/decrypt.h"
#include "engine/core/security/decrypt_stream.h"
#include "engine/core/stream/mem_stream.h"

namespace {

// The explicit size keeps zero bytes, which keys and hashes may contain, from cutting the text
// short.
GString bytesText(std::span<const std::uint8_t> bytes) {
  return GString(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// What the reading side's handler derives from the context's dictionary values with the passwords.
std::optional<std::vector<std::uint8_t>> readerKey(const XEncrypt& e, std::optional<std::string_view> owner,
                                                   std::optional<std::string_view> user, bool& ownerOk) {
  std::uint8_t key[Decrypt::kFileKeyBytes] = {};
  ownerOk = false;
  // The handler reads revision 4 (crypt filters) with the key derivation of revision 3.
  const int revision = e.revision() == 4 ? 3 : e.revision();
  // Failure means that neither password opened the file; on success ownerOk tells whether the
  // owner password was the one that matched.
  if (!Decrypt::makeFileKey(revision, e.keyLength(), bytesText(e.ownerKey()), bytesText(e.userKey()),
                            bytesText(e.ownerEncryption()), bytesText(e.userEncryption()), e.permissions(),
                            bytesText(e.fileId()), owner, user, key, e.encryptsMetadata(), ownerOk)) {
    return std::nullopt;
  }
  // The buffer has room for the longest key, but only the length in use is returned, 5 bytes for
  // 40-bit RC4, so that the result can be compared with the context's key directly.
  return std::vector<std::uint8_t>(key, key + e.keyLength());
}

// The plain bytes of data enciphered for object (num, gen), as the reader deciphers them.
std::string decipher(const XEncrypt& e, std::string_view data, int num, int gen) {
  auto bytes = std::make_shared<const std::vector<std::uint8_t>>(data.begin(), data.end());
  DecryptStream stream(std::make_unique<MemStream>(bytes, 0, static_cast<std::int64_t>(data.size()), Object::null()),
                       e.fileKey(), e.algorithm(), num, gen);
  stream.reset();
  std::string out;
  // The result is held in an int so that the byte 0xFF stays distinct from EOF.
  for (int c; (c = stream.getChar()) != EOF;) out.push_back(static_cast<char>(c));
  return out;
}

TEST(XEncryptTest, SetupChoosesRevisionVersionAndPermissions) {
  // The first two rows differ only in p and still get different versions and revisions. For RC4
  // the key length is bits / 8, so 56 gives 7, while each AES row gets the length of its algorithm
  // whatever bits says. The high bits of p end up set: 0x0F3C becomes 0xFFFFFF3C, while -4 has
  // them already and stays as it is.
  const struct {
    int bits;
    int p;
    CryptAlgorithm algorithm;
    int v, r, n;
    std::uint32_t finalP;
  } cases[] = {
      {40, -4, CryptAlgorithm::RC4, 1, 2, 5, 0xFFFFFFFCu},
      {40, 0x0F3C, CryptAlgorithm::RC4, 2, 3, 5, 0xFFFFFF3Cu},
      {56, -4, CryptAlgorithm::RC4, 2, 3, 7, 0xFFFFFFFCu},
      {256, -4, CryptAlgorithm::RC4, 2, 3, 16, 0xFFFFFFFCu},  // RC4 takes at most 16 key bytes
      {256, -4, CryptAlgorithm::AES128, 4, 4, 16, 0xFFFFFFFCu},
      {128, -4, CryptAlgorithm::AES256, 5, 5, 32, 0xFFFFFFFCu},
  };
  for (const auto& c : cases) {
    XEncrypt e;
    ASSERT_TRUE(e.setup("owner", "user", c.bits, c.p, c.algorithm, true));
    EXPECT_EQ(e.version(), c.v) << c.bits;
    EXPECT_EQ(e.revision(), c.r) << c.bits;
    EXPECT_EQ(e.keyLength(), c.n) << c.bits;
    EXPECT_EQ(static_cast<std::uint32_t>(e.permissions()), c.finalP) << c.bits;
  }
}

TEST(XEncryptTest, TheReaderOpensEachRevisionWithEitherPasswordButNotTheEmptyOne) {
  const struct {
    CryptAlgorithm algorithm;
    int bits;
  } cases[] = {{CryptAlgorithm::RC4, 40},
               {CryptAlgorithm::RC4, 128},
               {CryptAlgorithm::AES128, 128},
               {CryptAlgorithm::AES256, 256}};
  for (const auto& c : cases) {
    XEncrypt e;
    ASSERT_TRUE(e.setup("owner pw", "user pw", c.bits, -44, c.algorithm, true));
    const std::vector<std::uint8_t> key(e.fileKey().begin(), e.fileKey().end());
    bool ownerOk = false;
    // The same password goes into both slots, as when a user types one without saying which it is;
    // ownerOk then shows which role it matched.
    EXPECT_EQ(readerKey(e, "owner pw", "owner pw", ownerOk), key) << e.revision();
    EXPECT_TRUE(ownerOk);
    EXPECT_EQ(readerKey(e, "user pw", "user pw", ownerOk), key) << e.revision();
    EXPECT_FALSE(ownerOk);
    EXPECT_FALSE(readerKey(e, "", "", ownerOk)) << e.revision();

    // A string and a stream of object 12 read back through the reader's decryption.
    XEditObj object;
    // Below revision 5 the PDF standard mixes the object and generation numbers into the key, so
    // the bytes read back only if decipher is given the same 12 and 0.
    object.outNum = 12;
    Object dict = Object::dict();
    dict.dictAdd("Title", Object::string(GString("a secret (title)")));
    XBuffer buffer;
    buffer.init(0);
    // The cipher stays attached across buffer.reset(), so the stream written further down is
    // enciphered as well.
    buffer.setCipher(&e);
    object.writeValue(buffer, dict, false);
    const Object back = parseValue(buffer.text());
    ASSERT_TRUE(back.isDict());
    EXPECT_EQ(decipher(e, back.dictLookup("Title").getString().view(), 12, 0), "a secret (title)");

    buffer.reset();
    object.writeValue(buffer, memoryStream("stream data", Object::dict()), false);
    const std::string text(buffer.text());
    // The marker "stream\r\n" is 8 characters long, so the data starts 8 past its first match. The
    // end is searched from the back because cipher bytes could happen to contain the end marker.
    const auto start = text.find("stream\r\n") + 8;
    const auto end = text.rfind("\r\nendstream");
    EXPECT_EQ(decipher(e, std::string_view(text).substr(start, end - start), 12, 0), "stream data");
  }
}

TEST(XEncryptTest, AnEmptyOwnerPasswordAtRevision5DoesNotOpenAsOwner) {
  XEncrypt e;
  ASSERT_TRUE(e.setup("", "user", 256, -4, CryptAlgorithm::AES256, true));
  bool ownerOk = true;
  EXPECT_FALSE(readerKey(e, "", "", ownerOk));
  // The user slot is left out, so only the owner slot can have opened the file.
  EXPECT_TRUE(readerKey(e, "user", std::nullopt, ownerOk));
  EXPECT_TRUE(ownerOk);  // the user password stands in for the owner's, as at the lower revisions
}

TEST(XEncryptTest, IdentityCryptAndUnencipheredMetadataStayPlain) {
  XEncrypt e;
  ASSERT_TRUE(e.setup("o", "u", 128, -4, CryptAlgorithm::AES128, true));
  XEditObj object;
  object.outNum = 3;
  // Each call writes into a new buffer but refers to the one context e, so a setting changed
  // between calls shows in the next result.
  auto writtenData = [&](Object dict) {
    XBuffer buffer;
    buffer.init(0);
    buffer.setCipher(&e);
    object.writeValue(buffer, memoryStream("plain bytes", std::move(dict)), false);
    const std::string text(buffer.text());
    const auto start = text.find("stream\r\n") + 8;
    return text.substr(start, text.rfind("\r\nendstream") - start);
  };
  Object identity = Object::dict();
  // Filter and parameter arrays are matched by position, so Identity here belongs to Crypt and
  // switches the cipher off for this stream alone.
  identity.dictAdd("Filter", parseValue("[/Crypt]"));
  identity.dictAdd("DecodeParms", parseValue("[<</Type/CryptFilterDecodeParms/Name/Identity>>]"));
  EXPECT_EQ(writtenData(identity), "plain bytes");
  Object metadata = Object::dict();
  metadata.dictAdd("Type", Object::name("Metadata"));
  EXPECT_NE(writtenData(metadata), "plain bytes");
  // The dictionary stays the same as in the call before, so the changed outcome comes from this
  // flag alone.
  e.setEncryptMetadata(false);
  EXPECT_EQ(writtenData(metadata), "plain bytes");
}

TEST(XEncryptTest, LargeStreamsAreEncipheredThroughATemporaryStream) {
  for (CryptAlgorithm algorithm : {CryptAlgorithm::RC4, CryptAlgorithm::AES128}) {
    XEncrypt e;
    ASSERT_TRUE(e.setup("o", "u", 128, -4, algorithm, true));
    e.setTempDir(std::filesystem::temp_directory_path().string());
    std::string data(1200000, '\0');
    // The fixed seed makes each run use the same bytes, and random content shows up lost or
    // swapped pieces that a repeating pattern could hide.
    std::mt19937 random(5);
    for (char& c : data) c = static_cast<char>(random());
    XEditObj object;
    object.outNum = 8;
    XBuffer buffer;
    buffer.init(0);
    buffer.setCipher(&e);
    Object dict = Object::dict();
    // This is the length of the plain data. AES adds a 16-byte vector and, as 1200000 is a
    // multiple of 16, a full pad block, so the entry written must be 1200032; with RC4 it stays
    // 1200000.
    dict.dictAdd("Length", Object::integer(static_cast<int>(data.size())));
    object.writeValue(buffer, memoryStream(data, dict), false);
    EXPECT_EQ(buffer.error(), 0);
    const std::string text(buffer.text());
    const auto start = text.find("stream\r\n") + 8;
    const auto end = text.rfind("\r\nendstream");
    const Object back = parseValue(text);
    EXPECT_EQ(back.streamGetDict()->lookup("Length").getInt(), static_cast<int>(end - start));
    EXPECT_EQ(decipher(e, std::string_view(text).substr(start, end - start), 8, 0), data);
  }
}

TEST(XEncryptTest, EncipheredDataHasTheCipherShape) {
  XEncrypt e;
  ASSERT_TRUE(e.setup("o", "u", 128, -4, CryptAlgorithm::AES128, true));
  XBuffer empty;
  empty.init(0);
  EXPECT_EQ(e.encryptData(empty, 1, 0), 32);  // vector and one pad block
  // A second setup on the same context replaces the first, so the checks below run under RC4,
  // which adds no vector or pad and keeps 5 bytes at 5.
  ASSERT_TRUE(e.setup("o", "u", 128, -4, CryptAlgorithm::RC4, false));
  XBuffer five;
  five.init(0);
  five.putString("12345");
  EXPECT_EQ(e.encryptData(five, 1, 0), 5);
  // Two hex digits for each byte make 32 digits out of a 16-byte id; the key text below goes the
  // other way, from 32 digits to 16 bytes.
  EXPECT_EQ(e.fileIdHex().size(), 32u);
  EXPECT_TRUE(e.setFileKeyHex("00112233445566778899AABBCCDDEEFF"));
  EXPECT_EQ(e.keyLength(), 16);
  EXPECT_FALSE(e.setFileKeyHex("zz"));
}

}  // namespace
