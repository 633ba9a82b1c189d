#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// The SEED block cipher (RFC 4269): 128-bit blocks, a Feistel network with two 32-bit round keys per round. The
// spill files of the block caches use it with a 256-bit key and 24 rounds; the 128-bit, 16-round form is the one
// with published vectors.
struct SeedRoundKeys {
  std::vector<std::uint32_t> words;  // two per round
  int rounds() const { return static_cast<int>(words.size() / 2); }
};

// 16 rounds from a 128-bit key, as the standard defines them.
SeedRoundKeys seed128KeySchedule(std::span<const std::uint8_t, 16> key);
// 24 rounds from a 256-bit key: the 128-bit schedule widened to eight key words.
SeedRoundKeys seedKeySchedule(std::span<const std::uint8_t, 32> key);

void seedEncryptBlock(const SeedRoundKeys& keys, const std::uint8_t* in, std::uint8_t* out);
void seedDecryptBlock(const SeedRoundKeys& keys, const std::uint8_t* in, std::uint8_t* out);

// SEED in CBC mode. The chaining value carries over between calls, so consecutive calls continue one stream. Only
// whole blocks are processed; no padding is added or removed. A plain value owned by its caller.
class SeedCbc {
 public:
  SeedCbc(SeedRoundKeys keys, std::span<const std::uint8_t, 16> iv);

  // Bytes processed (the length rounded down to whole blocks); output may be the input and must hold them.
  int encrypt(std::span<const std::uint8_t> input, std::uint8_t* output);
  int decrypt(std::span<const std::uint8_t> input, std::uint8_t* output);

 private:
  SeedRoundKeys keys_;
  std::array<std::uint8_t, 16> chain_;
};
