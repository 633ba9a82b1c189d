#pragma once

#include <memory>
#include <vector>

#include "engine/core/crypto/aes_cipher.h"
#include "engine/core/encode/encoder.h"

// Enciphers stream data with AES on its way down a chain, in runs of 4096 bytes, padded at the end (RFC 5652, 6.3).
class CAESEncrypter : public CEncoder {
 public:
  static constexpr std::size_t kRun = 4096;
  // Error codes: the next link took fewer bytes of a buffered run, of a direct run, or of the last run.
  static constexpr int kErrBufferedRun = 1;
  static constexpr int kErrDirectRun = 2;
  static constexpr int kErrLastRun = 3;

  // Up to 16 key bytes select AES-128, up to 24 AES-192, up to 32 AES-256, more AES-128 with the first 16. cbc 1
  // selects CBC, anything else ECB; no vector means 16 zero bytes.
  CAESEncrypter(int keyLength, std::unique_ptr<CEncoder> next, int cbc, std::span<const std::uint8_t> key,
                const std::uint8_t* iv = nullptr);

  int begin() override;
  std::int64_t put(std::span<const std::uint8_t> data) override;
  int finish() override;

 private:
  bool sendRun(std::span<const std::uint8_t> plain, int failure);

  AesCipher cipher_;
  std::vector<std::uint8_t> input_;
  std::size_t fill_ = 0;
  std::vector<std::uint8_t> output_;
};

// Deciphers AES-128 in ECB mode, the inverse of the custom data streams' encoder. Keeps the last 16 bytes back so
// that the padding is checked at the end.
class CAESDecrypter : public CEncoder {
 public:
  static constexpr std::size_t kRun = 4096;
  static constexpr std::size_t kHeld = kRun + 16;

  CAESDecrypter(std::unique_ptr<CEncoder> next, std::span<const std::uint8_t, 16> key);

  int begin() override;
  std::int64_t put(std::span<const std::uint8_t> data) override;
  int finish() override;

 private:
  AesCipher cipher_;
  std::vector<std::uint8_t> input_;
  std::size_t fill_ = 0;
  std::vector<std::uint8_t> output_;
};
