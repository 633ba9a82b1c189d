#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/core/parser/object_decrypter.h"
#include "engine/core/security/crypt_algorithm.h"

// Deciphers the strings and streams of an encrypted document with its file key. Immutable once made, so every
// reader of the document may use it at once.
class FileDecrypter final : public ObjectDecrypter {
 public:
  FileDecrypter(std::span<const std::uint8_t> fileKey, CryptAlgorithm algorithm, bool encryptMetadata);

  GString decryptString(const GString& text, Ref ref) const override;
  std::unique_ptr<Stream> decryptStream(std::unique_ptr<Stream> data, const Dict* dict, Ref ref) const override;

 private:
  std::array<std::uint8_t, 32> key_{};
  std::size_t keyLength_;
  CryptAlgorithm algorithm_;
  bool encryptMetadata_;
};
