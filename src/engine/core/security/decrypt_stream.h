#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "engine/core/crypto/aes_cipher.h"
#include "engine/core/crypto/rc4.h"
#include "engine/core/security/crypt_algorithm.h"
#include "engine/core/stream/stream.h"

// Deciphers the data of one string or stream of an encrypted document with the key of its object (ISO 32000-1,
// 7.6.2, algorithm 1). Works on 4096-byte reads. Has no lock: every reader of a stream value holds its own copy.
class DecryptStream : public FilterStream {
 public:
  DecryptStream(std::unique_ptr<Stream> source, std::span<const std::uint8_t> fileKey, CryptAlgorithm algorithm,
                int objNum, int objGen);

  // Whether a stream of the document is enciphered at all: metadata streams stay plain when the document says so,
  // and a Crypt filter with the Identity filter (or none named) leaves its stream as stored.
  static bool appliesTo(const Dict* streamDict, bool encryptMetadata);

  std::unique_ptr<Stream> copy() const override;
  StreamKind getKind() const override { return StreamKind::Weird; }
  void reset() override;
  Stream* getUndecodedStream() override { return this; }

 protected:
  bool fillBuffer() override;

 private:
  static constexpr std::size_t kBufferSize = 4096;

  std::array<std::uint8_t, 32> fileKey_{};
  int fileKeyLength_;
  CryptAlgorithm algorithm_;
  int objNum_, objGen_;
  std::array<std::uint8_t, 32> objectKey_{};
  int objectKeyLength_ = 0;
  Rc4 rc4_;
  std::optional<AesCipher> aes_;
  std::array<std::uint8_t, kBufferSize> buffer_{};
};
