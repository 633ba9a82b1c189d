/*
 * Derives a document's file key from a password and tells whether the password fits. makeFileKey
 * splits by revision: 5 and 6 hash the password with salts held in the key strings and unwrap the
 * stored key with AES, while 2 and 3 build the key with MD5 and prove it against the user key with
 * RC4. Both ways try the owner password first and fall back to the user password. No state is kept
 * between calls; results leave through fileKey and ownerPasswordOk, and the size checks at the
 * entry points must precede the fixed-length slices taken further down.
 */
#include "engine/core/security/decrypt.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/crypto/aes_cipher.h"
#include "engine/core/crypto/md5.h"
#include "engine/core/crypto/rc4.h"
#include "engine/core/crypto/sha2.h"

namespace {

// The password padding string of ISO 32000-1, 7.6.3.3, algorithm 2, step a.
constexpr std::uint8_t kPasswordPad[32] = {0x28, 0xbf, 0x4e, 0x5e, 0x4e, 0x75, 0x8a, 0x41, 0x64, 0x00, 0x4e,
                                           0x56, 0xff, 0xfa, 0x01, 0x08, 0x2e, 0x2e, 0x00, 0xb6, 0xd0, 0x68,
                                           0x3e, 0x80, 0x2f, 0x0c, 0xa9, 0xfe, 0x64, 0x53, 0x69, 0x7a};

constexpr std::size_t kMaxUnicodePassword = 127;

// Only a view: the text must outlive the span.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::span<const std::uint8_t> bytesOf(const GString& text) { return text.bytes(); }

// The password cut or completed to 32 bytes with the padding string.
std::array<std::uint8_t, 32> padPassword(std::optional<std::string_view> password) {
  // "abc" gives its 3 bytes and the first 29 of the padding; no password gives the padding alone,
  // and bytes past the 32nd are ignored.
  std::array<std::uint8_t, 32> padded;
  const std::string_view p = password.value_or(std::string_view());
  const std::size_t n = std::min<std::size_t>(p.size(), 32);
  std::copy_n(p.begin(), n, padded.begin());
  std::copy_n(kPasswordPad, 32 - n, padded.begin() + n);
  return padded;
}

std::vector<std::uint8_t> rc4(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> out(data.begin(), data.end());
  Rc4 cipher(key);
  cipher.processInPlace(out);
  return out;
}

// RC4 twenty times with the key's bytes XORed with 19 down to 0 (revision 3).
std::vector<std::uint8_t> rc4Twenty(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> out(data.begin(), data.end());
  std::vector<std::uint8_t> k(key.size());
  // Counting down undoes an encipherment that counted up from 0. Each round needs a new cipher,
  // because RC4's state advances with the data; the last round uses the key unchanged.
  for (int i = 19; i >= 0; --i) {
    for (std::size_t j = 0; j < key.size(); ++j) k[j] = key[j] ^ static_cast<std::uint8_t>(i);
    Rc4 cipher(k);
    cipher.processInPlace(out);
  }
  return out;
}

std::array<std::uint8_t, 32> sha256Of(std::initializer_list<std::span<const std::uint8_t>> parts) {
  std::vector<std::uint8_t> input;
  for (auto part : parts) input.insert(input.end(), part.begin(), part.end());
  return sha256Digest(input);
}

// The 32-byte file key of revisions 5 and 6: the two blocks of /OE or /UE deciphered with AES-256 in CBC mode under
// the intermediate key, with a zero vector and no padding.
void unwrapFileKey(const std::array<std::uint8_t, 32>& key, const GString& encryption, std::uint8_t* fileKey) {
  // Writes 32 bytes to fileKey; the caller has checked that the encrypted string holds at least
  // 32.
  AesCipher aes;
  aes.init(AesCipher::kCbc, AesCipher::kDecrypt, key.data(), AesCipher::kKey256);
  aes.blockDecrypt(bytesOf(encryption).first(32), fileKey);
}

bool makeUnicodeFileKey(int revision, const GString& ownerKey, const GString& userKey, const GString& ownerEncryption,
                        const GString& userEncryption, std::optional<std::string_view> ownerPassword,
                        std::optional<std::string_view> userPassword, std::uint8_t* fileKey, bool& ownerPasswordOk) {
  // Both key strings hold a 32-byte hash, an 8-byte salt for checking the password at 32 and an
  // 8-byte salt for the intermediate key at 40. The owner's hashes also take in the first 48 bytes
  // of the user key; the user's take in nothing more.
  const auto o = bytesOf(ownerKey), u = bytesOf(userKey);
  const auto u48 = u.first(48);
  const auto hash = [&](std::string_view password, std::span<const std::uint8_t> salt,
                        std::span<const std::uint8_t> userPart) {
    auto h = sha256Of({bytesOf(password), salt, userPart});
    if (revision == 6) h = Decrypt::revision6Hash(h, password, userPart);
    return h;
  };
  if (ownerPassword) {
    const std::string_view p = ownerPassword->substr(0, kMaxUnicodePassword);
    if (std::equal(o.begin(), o.begin() + 32, hash(p, o.subspan(32, 8), u48).begin())) {
      // The second salt gives a hash different from the stored one, so the intermediate key cannot
      // be read from the document.
      unwrapFileKey(hash(p, o.subspan(40, 8), u48), ownerEncryption, fileKey);
      ownerPasswordOk = true;
      return true;
    }
  }
  // A missing user password counts as the empty one, which opens documents that ask for none.
  const std::string_view p = userPassword.value_or(std::string_view()).substr(0, kMaxUnicodePassword);
  if (!std::equal(u.begin(), u.begin() + 32, hash(p, u.subspan(32, 8), {}).begin())) return false;
  unwrapFileKey(hash(p, u.subspan(40, 8), {}), userEncryption, fileKey);
  return true;
}

}  // namespace

// Stretches the first SHA-256 hash by repeated AES and SHA-2 rounds. k has 32, 48 or 64 bytes
// depending on the digest last chosen; its first 16 are the next AES key, the following 16 the
// vector, and the first 32 of the final k are the result.
std::array<std::uint8_t, 32> Decrypt::revision6Hash(std::span<const std::uint8_t, 32> hash, std::string_view password,
                                                    std::span<const std::uint8_t> userKey) {
  std::vector<std::uint8_t> k(hash.begin(), hash.end());
  std::vector<std::uint8_t> k1, e;
  for (int passes = 0;;) {
    k1.clear();
    // Sixty-four copies make the length a multiple of the 16-byte block, so no padding is needed:
    // a 5-byte password with a 32-byte k and no user key gives 37 * 64 = 2368 bytes, or 148
    // blocks.
    for (int i = 0; i < 64; ++i) {
      k1.insert(k1.end(), password.begin(), password.end());
      k1.insert(k1.end(), k.begin(), k.end());
      k1.insert(k1.end(), userKey.begin(), userKey.end());
    }
    e.resize(k1.size());
    AesCipher aes;
    aes.init(AesCipher::kCbc, AesCipher::kEncrypt, k.data(), AesCipher::kKey128, k.data() + 16);
    aes.blockEncrypt(k1, e.data());
    // The first 16 bytes stand for a big-endian number modulo 3; since 256 leaves remainder 1,
    // summing the bytes gives the same remainder.
    int sum = 0;
    for (int i = 0; i < 16; ++i) sum += e[i];
    switch (sum % 3) {
      case 0: {
        const auto d = sha256Digest(e);
        k.assign(d.begin(), d.end());
        break;
      }
      case 1: {
        const auto d = sha384Digest(e);
        k.assign(d.begin(), d.end());
        break;
      }
      default: {
        const auto d = sha512Digest(e);
        k.assign(d.begin(), d.end());
        break;
      }
    }
    ++passes;
    // At least 64 passes run. A last byte of 40 after pass 64 is above 32 and goes on, while after
    // pass 72 it would stop; pass 287 ends the loop at the latest, as 287 - 32 = 255.
    if (passes >= 64 && e.back() <= passes - 32) break;
  }
  std::array<std::uint8_t, 32> result;
  std::memcpy(result.data(), k.data(), 32);
  return result;
}

bool Decrypt::makeFileKey(int revision, int keyLength, const GString& ownerKey, const GString& userKey,
                          const GString& ownerEncryption, const GString& userEncryption, int permissions,
                          const GString& fileId, std::optional<std::string_view> ownerPassword,
                          std::optional<std::string_view> userPassword, std::uint8_t* fileKey, bool encryptMetadata,
                          bool& ownerPasswordOk) {
  // Cleared first, so that every failing path and a match by user password leave it false.
  ownerPasswordOk = false;
  if (revision == 5 || revision == 6) {
    if (ownerKey.size() < 48 || userKey.size() < 48 || ownerEncryption.size() < 32 || userEncryption.size() < 32)
      return false;
    return makeUnicodeFileKey(revision, ownerKey, userKey, ownerEncryption, userEncryption, ownerPassword, userPassword,
                              fileKey, ownerPasswordOk);
  }
  // keyLength counts bytes and cannot exceed the 16 of an MD5 digest, from which the key is cut.
  if (ownerKey.size() < 32 || userKey.size() < 32 || keyLength <= 0 || keyLength > 16) return false;
  if (ownerPassword) {
    Md5Digest d = md5(padPassword(ownerPassword));
    if (revision == 3)
      for (int i = 0; i < 50; ++i) d = md5(d);
    const auto key = std::span<const std::uint8_t>(d).first(keyLength);
    const auto owner = bytesOf(ownerKey).first(32);
    // Deciphering the owner key gives the padded user password. It is already 32 bytes long, so
    // padPassword leaves it unchanged; a wrong owner password gives bytes that fail the check
    // below.
    const std::vector<std::uint8_t> candidate = revision == 2 ? rc4(key, owner) : rc4Twenty(key, owner);
    const std::string_view userPasswordFound(reinterpret_cast<const char*>(candidate.data()), candidate.size());
    if (checkUserPassword(userPasswordFound, revision, keyLength, ownerKey, userKey, permissions, fileId, fileKey,
                          encryptMetadata)) {
      ownerPasswordOk = true;
      return true;
    }
  }
  return checkUserPassword(userPassword, revision, keyLength, ownerKey, userKey, permissions, fileId, fileKey,
                           encryptMetadata);
}

bool Decrypt::checkUserPassword(std::optional<std::string_view> userPassword, int revision, int keyLength,
                                const GString& ownerKey, const GString& userKey, int permissions, const GString& fileId,
                                std::uint8_t* fileKey, bool encryptMetadata) {
  if ((revision != 2 && revision != 3) || ownerKey.size() < 32 || userKey.size() < 32 || keyLength <= 0 ||
      keyLength > 16)
    return false;
  Md5 context;
  // The order of the updates is part of the algorithm: password, owner key, permissions, file
  // identifier. Another order gives another key.
  context.update(padPassword(userPassword));
  context.update(bytesOf(ownerKey).first(32));
  // Low byte first whatever the host's byte order: -4 becomes fc ff ff ff.
  const std::uint8_t p[4] = {static_cast<std::uint8_t>(permissions), static_cast<std::uint8_t>(permissions >> 8),
                             static_cast<std::uint8_t>(permissions >> 16),
                             static_cast<std::uint8_t>(permissions >> 24)};
  context.update(p);
  context.update(bytesOf(fileId));
  if (!encryptMetadata) {
    const std::uint8_t all[4] = {0xff, 0xff, 0xff, 0xff};
    context.update(all);
  }
  Md5Digest key = context.finish();
  if (revision == 3)
    for (int i = 0; i < 50; ++i) key = md5(std::span<const std::uint8_t>(key).first(keyLength));
  // Written before the password is proved, so fileKey means something only when the answer is
  // true.
  std::memcpy(fileKey, key.data(), keyLength);
  const auto fileKeySpan = std::span<const std::uint8_t>(key).first(keyLength);
  const auto user = bytesOf(userKey).first(32);
  if (revision == 2) {
    // In revision 2 the user key is the padding string enciphered with the file key, so all 32
    // bytes must match.
    const auto plain = rc4(fileKeySpan, user);
    return std::equal(plain.begin(), plain.end(), kPasswordPad);
  }
  Md5 expected;
  expected.update(kPasswordPad);
  expected.update(bytesOf(fileId));
  const Md5Digest check = expected.finish();
  const auto plain = rc4Twenty(fileKeySpan, user);
  // Revision 3 compares just the 16 bytes of the digest; the rest of the user key is not examined.
  return std::equal(check.begin(), check.end(), plain.begin());
}
