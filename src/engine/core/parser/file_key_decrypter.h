#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/parser/object_decrypter.h"
#include "engine/core/security/crypt_algorithm.h"

// Deciphers strings and streams with the document's file key, each object with its own key (ISO 32000-1, 7.6.2).
// Immutable, so the parsers of several threads may share one.
class FileKeyDecrypter : public ObjectDecrypter {
 public:
  // encryptMetadata false leaves the metadata streams as stored, as the document's Encrypt dictionary says.
  FileKeyDecrypter(std::span<const std::uint8_t> fileKey, CryptAlgorithm algorithm, bool encryptMetadata = true);

  GString decryptString(const GString& text, Ref ref) const override;
  std::unique_ptr<Stream> decryptStream(std::unique_ptr<Stream> data, const Dict* dict, Ref ref) const override;

 private:
  std::vector<std::uint8_t> fileKey_;
  CryptAlgorithm algorithm_;
  bool encryptMetadata_;
};
