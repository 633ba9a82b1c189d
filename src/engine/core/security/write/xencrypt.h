#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/base/gstring.h"
#include "engine/core/edit/output_cipher.h"
#include "engine/core/security/crypt_algorithm.h"

class CachedBlockStream;

// The encryption context of a document being saved with standard password security (ISO 32000-1, 7.6.3; ISO
// 32000-2, 7.6.4 for AES-256): the passwords, permissions, revision and file key, the values of the Encrypt
// dictionary computed from them, and the enciphering of every string and stream under its object's key. One
// writer owns it and uses it under the document lock.
class XEncrypt : public OutputCipher {
 public:
  XEncrypt();

  // Computes every dictionary value anew. Without both passwords, both become random. Key lengths are cut to what
  // the cipher takes: RC4 5 to 16 bytes, AES-128 16, AES-256 32.
  // False when the random source fails; the context must not be used then.
  [[nodiscard]] bool setup(std::optional<std::string_view> ownerPassword, std::optional<std::string_view> userPassword,
                           int keyBits, int permissions, CryptAlgorithm algorithm, bool freshFileId);
  void makeFileId();
  // The first 16 bytes of the document's first identifier (shorter ones are completed with zero bytes).
  void setFileId(std::span<const std::uint8_t> id);
  // The key of a document that is already encrypted, as hexadecimal text of 1 to 32 bytes; false for bad text.
  bool setFileKeyHex(std::string_view hex);
  // The source's /EncryptMetadata, when the writer carries its Encrypt dictionary over.
  void setEncryptMetadata(bool encrypt) { encryptMetadata_ = encrypt; }
  void setAlgorithm(CryptAlgorithm algorithm) { algorithm_ = algorithm; }
  // Where the large-stream hook keeps its spill files; empty for the engine's temporary folder.
  void setTempDir(std::string_view dir) { tempDir_ = GString(dir); }

  std::int64_t encryptData(XBuffer& plain, int num, int gen) override;
  std::unique_ptr<Stream> encryptStream(Stream& source, int num, int gen) override;
  bool encryptsMetadata() const override { return encryptMetadata_; }
  // Writes the enciphered data of source into target; the target's length.
  std::int64_t encryptStream(Stream& source, int num, int gen, CachedBlockStream& target);

  CryptAlgorithm algorithm() const { return algorithm_; }
  int revision() const { return revision_; }
  int version() const { return version_; }
  int permissions() const { return permissions_; }
  int keyLength() const { return keyLength_; }
  std::span<const std::uint8_t> fileKey() const { return {fileKey_.data(), static_cast<std::size_t>(keyLength_)}; }
  std::span<const std::uint8_t, 16> fileId() const { return fileId_; }
  const std::string& fileIdHex() const { return fileIdHex_; }
  // /O and /U: 48 bytes at revision 5, else 32.
  std::span<const std::uint8_t> ownerKey() const { return {o_.data(), revision_ >= 5 ? 48u : 32u}; }
  std::span<const std::uint8_t> userKey() const { return {u_.data(), revision_ >= 5 ? 48u : 32u}; }
  std::span<const std::uint8_t, 32> ownerEncryption() const { return oe_; }
  std::span<const std::uint8_t, 32> userEncryption() const { return ue_; }
  std::span<const std::uint8_t, 16> perms() const { return perms_; }

 private:
  void computeOwnerKey();
  void computeFileKey();
  void computeUserKey();
  void computeRevision5();
  // The key of one object's strings and streams.
  std::span<const std::uint8_t> objectKey(int num, int gen, std::array<std::uint8_t, 32>& out) const;

  CryptAlgorithm algorithm_ = CryptAlgorithm::RC4;
  int revision_ = 3;
  int version_ = 2;
  int permissions_ = -3904;
  bool encryptMetadata_ = true;
  int keyLength_ = 16;
  std::array<std::uint8_t, 32> fileKey_{};
  std::array<std::uint8_t, 16> fileId_{};
  std::string fileIdHex_;
  std::array<std::uint8_t, 48> o_{};
  std::array<std::uint8_t, 48> u_{};
  std::array<std::uint8_t, 32> oe_{};
  std::array<std::uint8_t, 32> ue_{};
  std::array<std::uint8_t, 16> perms_{};
  std::string ownerPassword_;
  std::string userPassword_;
  GString tempDir_;
};
