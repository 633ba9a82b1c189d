/*
 * Derives the file key and the password and permission values of the Encrypt dictionary, then
 * enciphers strings and streams under keys made from that file key. setup() settles algorithm,
 * revision and key length first, since every later step reads them. Below revision 5 it runs
 * computeOwnerKey(), computeFileKey() and computeUserKey() in that order, each using what the
 * earlier ones left in o_ and fileKey_; the file identifier is hashed too, so it must be set
 * beforehand. At revision 5 the file key is random and computeRevision5() wraps it under both
 * passwords. Both enciphering paths then take their key from objectKey().
 */
#include "engine/core/security/write/xencrypt.h"

#include <algorithm>
#include <vector>

#include "engine/core/base/error.h"
#include "engine/core/cache/cached_block_stream.h"
#include "engine/core/crypto/aes_cipher.h"
#include "engine/core/crypto/hex.h"
#include "engine/core/crypto/md5.h"
#include "engine/core/crypto/random_source.h"
#include "engine/core/crypto/rc4.h"
#include "engine/core/crypto/sha2.h"
#include "engine/core/edit/xbuffer.h"
#include "engine/core/file/directory_settings.h"
#include "engine/core/file/temp_file.h"
#include "engine/core/security/write/aes_encrypter.h"
#include "engine/core/stream/stream.h"

namespace {

// The padding of passwords (ISO 32000-1, 7.6.3.3, algorithm 2, step a).
constexpr std::array<std::uint8_t, 32> kPad = {0x28, 0xbf, 0x4e, 0x5e, 0x4e, 0x75, 0x8a, 0x41, 0x64, 0x00, 0x4e,
                                               0x56, 0xff, 0xfa, 0x01, 0x08, 0x2e, 0x2e, 0x00, 0xb6, 0xd0, 0x68,
                                               0x3e, 0x80, 0x2f, 0x0c, 0xa9, 0xfe, 0x64, 0x53, 0x69, 0x7a};
// Appended to the object key's input for AES (ISO 32000-1, 7.6.2, algorithm 1, step b).
constexpr std::array<std::uint8_t, 4> kAesSalt = {0x73, 0x41, 0x6c, 0x54};
constexpr std::size_t kReadBlock = 40960;
// Applies at every revision; below revision 5 padPassword() goes on to use only the first 32
// bytes, while sha256Of() hashes all that is left.
constexpr std::size_t kMaxPassword = 127;

// The end of the enciphering chain: appends to the target stream.
class TargetWriter : public CEncoder {
 public:
  explicit TargetWriter(CachedBlockStream& target) : target_(target) {}
  std::int64_t put(std::span<const std::uint8_t> data) override { return target_.writeBytes(data); }

 private:
  // Not owned: the target must outlive the encrypter that holds this writer.
  CachedBlockStream& target_;
};

// The result is 32 bytes whatever the password's length: a 5-byte password is followed by the
// first 27 bytes of kPad, an empty one gives kPad itself, and bytes past the 32nd have no effect.
std::array<std::uint8_t, 32> padPassword(std::string_view password) {
  std::array<std::uint8_t, 32> padded = kPad;
  const std::size_t n = std::min<std::size_t>(password.size(), 32);
  std::copy_n(reinterpret_cast<const std::uint8_t*>(password.data()), n, padded.begin());
  std::copy_n(kPad.begin(), 32 - n, padded.begin() + static_cast<std::ptrdiff_t>(n));
  return padded;
}

// Nineteen more RC4 passes under the key XORed with the pass number (algorithms 3 and 5, revisions 3 and 4).
void rc4Passes(std::span<std::uint8_t> data, std::span<const std::uint8_t> key) {
  // 16 bytes are enough because both callers run below revision 5, where setup() keeps keyLength_
  // at 16 or less.
  std::array<std::uint8_t, 16> passKey{};
  for (int i = 1; i <= 19; ++i) {
    for (std::size_t k = 0; k < key.size(); ++k) passKey[k] = static_cast<std::uint8_t>(key[k] ^ i);
    // RC4 carries its state along, so each pass needs a cipher set up afresh with its own key.
    Rc4(std::span(passKey.data(), key.size())).processInPlace(data);
  }
}

// Hashes password, salt and extra as one message in that order. The user's values pass no extra;
// the owner's pass the whole of u_, which ties them to the user's.
std::array<std::uint8_t, 32> sha256Of(std::string_view password, std::span<const std::uint8_t> salt,
                                      std::span<const std::uint8_t> extra) {
  std::vector<std::uint8_t> message(password.begin(), password.end());
  message.insert(message.end(), salt.begin(), salt.end());
  message.insert(message.end(), extra.begin(), extra.end());
  return sha256Digest(message);
}

// AES-256 in CBC mode with a zero vector over whole blocks.
void aes256Cbc(std::span<const std::uint8_t, 32> key, std::span<const std::uint8_t> in, std::uint8_t* out) {
  AesCipher cipher;
  cipher.init(AesCipher::kCbc, AesCipher::kEncrypt, key.data(), AesCipher::kKey256);
  // The 32-byte file key is exactly two blocks, so no padding is needed and the result fills ue_
  // or oe_.
  cipher.blockEncrypt(in, out);
}

}  // namespace

XEncrypt::XEncrypt() {
  if (!setup(std::nullopt, std::nullopt, 128, -3904, CryptAlgorithm::RC4, true)) {
    error(errInternal, -1, "No random source for the encryption keys");
  }
}

bool XEncrypt::setup(std::optional<std::string_view> ownerPassword, std::optional<std::string_view> userPassword,
                     int keyBits, int permissions, CryptAlgorithm algorithm, bool freshFileId) {
  // One password alone counts as none: both are then replaced by random ones.
  if (ownerPassword && userPassword) {
    ownerPassword_ = std::string(ownerPassword->substr(0, kMaxPassword));
    userPassword_ = std::string(userPassword->substr(0, kMaxPassword));
  } else {
    const auto owner = makeRandomId();
    const auto user = makeRandomId();
    if (!owner || !user) return false;
    ownerPassword_ = *owner;
    userPassword_ = *user;
  }
  algorithm_ = algorithm;
  // 40 bits give 5 bytes and 128 give 16. A request for 256 is cut to 16 here; AES-256 gets its 32
  // bytes further down.
  keyLength_ = std::clamp(keyBits / 8, 5, 16);
  permissions_ = permissions;
  // The comparison is signed, so negative permissions such as -3904 pass it as well and give
  // revision 2 with a 5-byte key.
  if (keyLength_ == 5 && permissions_ < 256) {
    version_ = 1;
    revision_ = 2;
  } else {
    version_ = 2;
    revision_ = 3;
  }
  // The AES algorithms override the version and revision that the key length chose above.
  if (algorithm == CryptAlgorithm::AES256) version_ = revision_ = 5;
  if (algorithm == CryptAlgorithm::AES128) {
    version_ = revision_ = 4;
    keyLength_ = 16;
  }
  // Sets the top 20 bits: 192 (0xC0) becomes 0xFFFFF0C0, which is -3904. It must come before the
  // keys are computed, because the permissions enter the file key's hash or the perms_ block.
  if (revision_ >= 3) permissions_ = static_cast<int>(static_cast<std::uint32_t>(permissions_) | 0xFFFFF000u);
  encryptMetadata_ = true;
  if (freshFileId) makeFileId();
  if (revision_ < 5) {
    // Only the first 32 bytes are written below, so this clears what an earlier setup() at
    // revision 5 may have left in the rest.
    o_.fill(0);
    u_.fill(0);
    computeOwnerKey();
    computeFileKey();
    computeUserKey();
    return true;
  }
  if (!makeRandomBytes(fileKey_)) return false;
  keyLength_ = 32;
  computeRevision5();
  return true;
}

void XEncrypt::makeFileId() {
  if (!makeRandomBytes(fileId_)) error(errInternal, -1, "No random source for the file identifier");
  fileIdHex_ = hexEncode(fileId_);
}

void XEncrypt::setFileId(std::span<const std::uint8_t> id) {
  fileId_.fill(0);
  std::copy_n(id.begin(), std::min<std::size_t>(id.size(), 16), fileId_.begin());
  fileIdHex_ = hexEncode(fileId_);
}

bool XEncrypt::setFileKeyHex(std::string_view hex) {
  std::vector<std::uint8_t> key;
  const int n = hexDecode(hex, key);
  // Bad text returns before anything changes, so the previous key stays in force.
  if (n < 1 || n > 32) return false;
  // Clears the bytes behind a shorter key: under AES-256 objectKey() hands out all 32 whatever
  // keyLength_ says.
  fileKey_.fill(0);
  std::copy(key.begin(), key.end(), fileKey_.begin());
  keyLength_ = n;
  return true;
}

// Enciphers the padded user password under a key made from the owner password alone, so whoever
// knows the owner password can get the user password back from o_. Revision 2 uses one MD5 and one
// RC4 pass; from revision 3 on there are 51 and 20.
void XEncrypt::computeOwnerKey() {
  const std::string_view owner = ownerPassword_.empty() ? userPassword_ : ownerPassword_;
  const auto padded = padPassword(owner);
  Md5Digest digest = md5(padded);
  if (revision_ >= 3) {
    // Each round hashes all 16 bytes, unlike the rounds in computeFileKey(), which take only
    // keyLength_ of them.
    for (int i = 0; i < 50; ++i) digest = md5(digest);
  }
  const auto key = std::span<const std::uint8_t>(digest.data(), static_cast<std::size_t>(keyLength_));
  auto user = padPassword(userPassword_);
  Rc4(key).processInPlace(user);
  if (revision_ >= 3) rc4Passes(user, key);
  std::copy(user.begin(), user.end(), o_.begin());
}

// A reader repeats this hash from the password it is given, so the input and its order are fixed:
// padded user password, o_, permissions, identifier. Changing any of them later without computing
// the key again makes the file unreadable.
void XEncrypt::computeFileKey() {
  Md5 hash;
  hash.update(padPassword(userPassword_));
  hash.update(std::span(o_.data(), 32));
  const auto p = static_cast<std::uint32_t>(permissions_);
  // Lowest byte first on every platform: -3904 gives C0 F0 FF FF.
  const std::uint8_t pBytes[4] = {static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 8),
                                  static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 24)};
  hash.update(pBytes);
  hash.update(fileId_);
  Md5Digest digest = hash.finish();
  if (revision_ >= 3) {
    for (int i = 0; i < 50; ++i) digest = md5(std::span(digest.data(), static_cast<std::size_t>(keyLength_)));
  }
  fileKey_.fill(0);
  std::copy_n(digest.begin(), keyLength_, fileKey_.begin());
}

// Makes the value against which a reader checks the user password. Revision 2 enciphers kPad
// itself; later revisions encipher the MD5 of kPad and the identifier, which yields 16 bytes that
// count.
void XEncrypt::computeUserKey() {
  const auto key = fileKey();
  if (revision_ == 2) {
    auto data = kPad;
    Rc4(key).processInPlace(data);
    std::copy(data.begin(), data.end(), u_.begin());
    return;
  }
  Md5 hash;
  hash.update(kPad);
  hash.update(fileId_);
  Md5Digest digest = hash.finish();
  Rc4(key).processInPlace(digest);
  rc4Passes(digest, key);
  std::copy(digest.begin(), digest.end(), u_.begin());
  // The standard leaves the last 16 bytes open.
  std::copy_n(o_.begin() + 16, 16, u_.begin() + 16);
}

// Stores the file key twice, in ue_ for the user password and in oe_ for the owner's. The user
// half must come first, because both owner hashes take in all 48 bytes of u_: 32 of hash, then the
// two 8-byte salts.
void XEncrypt::computeRevision5() {
  // An empty owner password would let the empty password open the file as owner: the user password stands in, as
  // at the lower revisions.
  const std::string_view owner = ownerPassword_.empty() ? userPassword_ : ownerPassword_;
  const auto key = std::span<const std::uint8_t, 32>(fileKey_);
  std::array<std::uint8_t, 16> salts{};
  if (!makeRandomBytes(salts)) error(errInternal, -1, "No random source for the encryption salts");
  // The first salt serves the hash that checks the password, the second the hash that wraps the
  // file key; a reader finds both behind the hash in u_.
  const auto userHash = sha256Of(userPassword_, std::span(salts.data(), 8), {});
  std::copy(userHash.begin(), userHash.end(), u_.begin());
  std::copy(salts.begin(), salts.end(), u_.begin() + 32);
  aes256Cbc(sha256Of(userPassword_, std::span(salts.data() + 8, 8), {}), key, ue_.data());

  if (!makeRandomBytes(salts)) error(errInternal, -1, "No random source for the encryption salts");
  const auto ownerHash = sha256Of(owner, std::span(salts.data(), 8), u_);
  std::copy(ownerHash.begin(), ownerHash.end(), o_.begin());
  std::copy(salts.begin(), salts.end(), o_.begin() + 32);
  aes256Cbc(sha256Of(owner, std::span(salts.data() + 8, 8), u_), key, oe_.data());

  const auto p = static_cast<std::uint32_t>(permissions_);
  // Lets a reader holding the file key verify the permissions: they stand in the first four bytes,
  // the metadata flag in the ninth, then a fixed mark, and four random bytes complete the block.
  std::array<std::uint8_t, 16> block = {static_cast<std::uint8_t>(p),
                                        static_cast<std::uint8_t>(p >> 8),
                                        static_cast<std::uint8_t>(p >> 16),
                                        static_cast<std::uint8_t>(p >> 24),
                                        0xFF,
                                        0xFF,
                                        0xFF,
                                        0xFF,
                                        static_cast<std::uint8_t>(encryptMetadata_ ? 'T' : 'F'),
                                        'a',
                                        'd',
                                        'b'};
  if (!makeRandomBytes(std::span(block.data() + 12, 4))) error(errInternal, -1, "No random source");
  AesCipher cipher;
  cipher.init(AesCipher::kEcb, AesCipher::kEncrypt, key.data(), AesCipher::kKey256);
  cipher.blockEncrypt(block, perms_.data());
}

// The returned span points into out, so the caller's array must live as long as the key is used.
// AES-256 uses the file key unchanged for every object; the others mix in the object's numbers.
std::span<const std::uint8_t> XEncrypt::objectKey(int num, int gen, std::array<std::uint8_t, 32>& out) const {
  if (algorithm_ == CryptAlgorithm::AES256) {
    std::copy(fileKey_.begin(), fileKey_.end(), out.begin());
    return {out.data(), 32};
  }
  Md5 hash;
  hash.update(fileKey());
  // Three low bytes of num and two of gen, lowest first: object 300, generation 0 gives 2C 01 00
  // 00 00.
  const std::uint8_t extra[5] = {static_cast<std::uint8_t>(num), static_cast<std::uint8_t>(num >> 8),
                                 static_cast<std::uint8_t>(num >> 16), static_cast<std::uint8_t>(gen),
                                 static_cast<std::uint8_t>(gen >> 8)};
  hash.update(extra);
  if (algorithm_ == CryptAlgorithm::AES128) hash.update(kAesSalt);
  const Md5Digest digest = hash.finish();
  std::copy(digest.begin(), digest.end(), out.begin());
  // For RC4 a 5-byte file key gives a 10-byte object key, and a 16-byte one stays at 16 instead of
  // 21.
  const std::size_t n =
      algorithm_ == CryptAlgorithm::AES128 ? 16 : std::min<std::size_t>(static_cast<std::size_t>(keyLength_) + 5, 16);
  return {out.data(), n};
}

// Replaces the contents of plain with the cipher text and answers its new size. The failing AES
// paths answer 0 before plain is touched. RC4 keeps the size; AES adds the vector and padding.
std::int64_t XEncrypt::encryptData(XBuffer& plain, int num, int gen) {
  std::array<std::uint8_t, 32> keyStore{};
  const auto key = objectKey(num, gen, keyStore);
  if (algorithm_ == CryptAlgorithm::RC4) {
    Rc4(key).processInPlace(plain.mutableBytes());
    return plain.size();
  }
  std::array<std::uint8_t, 16> iv{};
  if (!makeRandomBytes(iv)) return 0;
  AesCipher cipher;
  cipher.init(AesCipher::kCbc, AesCipher::kEncrypt, key.data(),
              key.size() == 32 ? AesCipher::kKey256 : AesCipher::kKey128, iv.data());
  // Room for the vector and for padding, which adds a whole block when the data already ends on
  // one: 20 bytes need 48, and 32 need 64.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(plain.size() / 16 + 1) * 16 + 16);
  std::copy(iv.begin(), iv.end(), out.begin());
  const int n = cipher.padEncrypt(plain.bytes(), out.data() + 16);
  if (n < 0) return 0;
  out.resize(static_cast<std::size_t>(n) + 16);
  plain.reset();
  plain.putData(out);
  return plain.size();
}

std::int64_t XEncrypt::encryptStream(Stream& source, int num, int gen, CachedBlockStream& target) {
  std::array<std::uint8_t, 32> keyStore{};
  const auto key = objectKey(num, gen, keyStore);
  std::vector<std::uint8_t> block(kReadBlock);
  source.reset();
  if (algorithm_ == CryptAlgorithm::RC4) {
    // One cipher for the whole stream: its key stream must run on from block to block.
    Rc4 cipher(key);
    for (int n; (n = source.getBlock(block)) > 0;) {
      const auto part = std::span(block.data(), static_cast<std::size_t>(n));
      cipher.processInPlace(part);
      target.writeBytes(part);
    }
  } else {
    std::array<std::uint8_t, 16> iv{};
    if (!makeRandomBytes(iv)) {
      source.close();
      return 0;
    }
    // The vector goes out unenciphered as the first 16 bytes, where a reader expects it.
    target.writeBytes(iv);
    CAESEncrypter encrypter(static_cast<int>(key.size()), std::make_unique<TargetWriter>(target), 1, key, iv.data());
    encrypter.begin();
    for (int n; (n = source.getBlock(block)) > 0;) encrypter.put(std::span(block.data(), static_cast<std::size_t>(n)));
    encrypter.finish();
  }
  source.close();
  return target.getLength();
}

std::unique_ptr<Stream> XEncrypt::encryptStream(Stream& source, int num, int gen) {
  const GString dir = tempDir_.empty() ? getTempDir() : tempDir_;
  auto target = std::make_unique<CachedBlockStream>(
      Object::null(), 0, makeTempFileName(dir, "_tmpenc_", reinterpret_cast<std::uintptr_t>(this)), 0, 102,
      CachedBlockStream::kDefaultBlockSize);
  if (!target->isOk()) return nullptr;
  encryptStream(source, num, gen, *target);
  // The results of the single writes are not looked at while copying, so a failed write shows up
  // here.
  if (target->getErrorCode() != 0) return nullptr;
  target->setPos(0);
  return target;
}
