#pragma once

#include <array>
#include <cstdint>
#include <span>

// The RC4 stream cipher. Enciphering and deciphering are the same XOR with the key stream. A plain value owned by its
// caller.
class Rc4 {
 public:
  Rc4() = default;
  explicit Rc4(std::span<const std::uint8_t> key) { setKey(key); }

  // A fresh permutation from the key (used cyclically) with both indices at 0. An empty key leaves the identity.
  void setKey(std::span<const std::uint8_t> key);

  // The byte XOR the next key-stream byte.
  std::uint8_t nextByte(std::uint8_t in);

  // XORs the key stream over the buffer; output may be the input. Output must hold input.size() bytes.
  void process(std::span<const std::uint8_t> input, std::uint8_t* output);
  void processInPlace(std::span<std::uint8_t> data) { process(data, data.data()); }

 private:
  std::array<std::uint8_t, 256> state_{};
  std::uint8_t x_ = 0;
  std::uint8_t y_ = 0;
};
