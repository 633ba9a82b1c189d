#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/core/crypto/seed.h"

// What a block cache enciphers its spill file with. The keys are random and live only in this process.
enum class SpillCipherMode : int { None = 0, Rc4 = 1, Aes128 = 2, Aes256 = 3, Seed = 4 };

// Enciphers and deciphers spill-file blocks. Every write of a block uses a number that is never used again (its
// nonce, kept by the cache per slot): the RC4 key or the CBC vector is derived from the cache's secret and that
// number, so equal blocks, or two versions of one block, never share a key stream or a vector. Owned by one cache,
// used under its lock.
class SpillCipher {
 public:
  // None when the random source fails. Any mode outside the known ones is RC4.
  static std::optional<SpillCipher> make(int mode);

  SpillCipherMode mode() const { return mode_; }
  // The bytes a block of blockSize occupies in the file: whole cipher blocks for AES and SEED.
  std::size_t slotSize(std::size_t blockSize) const;

  // data holds slotSize bytes; enciphered or deciphered in place.
  void encrypt(std::span<std::uint8_t> data, std::uint64_t nonce) const;
  void decrypt(std::span<std::uint8_t> data, std::uint64_t nonce) const;

 private:
  SpillCipher() = default;
  // The per-write RC4 key or vector: 16 bytes of SHA-256 over the secret and the nonce.
  std::array<std::uint8_t, 16> perWrite(std::span<const std::uint8_t> secret, std::uint64_t nonce) const;
  void crypt(std::span<std::uint8_t> data, std::uint64_t nonce, bool encrypt) const;

  SpillCipherMode mode_ = SpillCipherMode::None;
  std::array<std::uint8_t, 32> key_{};
  std::array<std::uint8_t, 16> vector_{};
  std::optional<SeedRoundKeys> seedKeys_;
};
