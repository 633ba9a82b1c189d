#pragma once

#include <array>
#include <cstdint>
#include <span>

// AES (FIPS 197) with 128-, 192- or 256-bit keys, in ECB or CBC mode (NIST SP 800-38A), on whole blocks or with the
// block padding of RFC 5652, 6.3. Table-driven, 32-bit words at a time. Misuse is answered by negative result
// codes, never by ending the process. A plain value owned by its caller.
class AesCipher {
 public:
  enum Mode { kEcb = 0, kCbc = 1 };
  enum Direction { kEncrypt = 0, kDecrypt = 1 };
  enum KeySize { kKey128 = 0, kKey192 = 1, kKey256 = 2 };
  static constexpr int kBlockSize = 16;

  // Result codes.
  static constexpr int kBadMode = -1;
  static constexpr int kBadDirection = -2;
  static constexpr int kBadKeySize = -3;
  static constexpr int kNoKey = -4;
  static constexpr int kNotInitialised = -5;
  static constexpr int kWrongDirection = -6;
  static constexpr int kBadPadding = -7;

  // 0, or one of the codes above; a failed set-up leaves the cipher not initialised. The key holds 16, 24 or 32
  // bytes by keySize; a missing vector is 16 zero bytes.
  int init(int mode, int direction, const std::uint8_t* key, int keySize, const std::uint8_t* iv = nullptr);

  // Whole blocks (the length rounded down); the CBC chaining value carries over to the next call. Output must hold
  // the whole blocks. Bytes written, 0 for no input, or a negative code.
  int blockEncrypt(std::span<const std::uint8_t> input, std::uint8_t* output);
  int blockDecrypt(std::span<const std::uint8_t> input, std::uint8_t* output);

  // The input and its padding; output must hold (length / 16 + 1) * 16 bytes. Ends the stream: the chaining value is
  // not kept. Bytes written or a negative code.
  int padEncrypt(std::span<const std::uint8_t> input, std::uint8_t* output);
  // Every block, with the padding checked and removed; output must hold the input's length. Bytes kept or a
  // negative code.
  int padDecrypt(std::span<const std::uint8_t> input, std::uint8_t* output);

  // One block, with no chaining.
  void encryptBlock(const std::uint8_t* in, std::uint8_t* out) const;
  void decryptBlock(const std::uint8_t* in, std::uint8_t* out) const;

  int rounds() const { return rounds_; }

 private:
  void keySchedule(const std::uint8_t* key);
  void keyEncToDec();
  // Runs whole blocks from input to output starting from the chaining value cv; answers the final chaining value.
  void run(std::span<const std::uint8_t> input, std::uint8_t* output, std::uint8_t* cv) const;

  bool valid_ = false;
  int mode_ = kEcb;
  int direction_ = kEncrypt;
  std::array<std::uint8_t, 16> chain_{};
  int rounds_ = 0;
  std::array<std::uint32_t, 60> key_{};
};
