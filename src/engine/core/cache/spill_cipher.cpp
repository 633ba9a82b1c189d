#include "engine/core/cache/spill_cipher.h"

#include <cstring>
#include <vector>

#include "engine/core/crypto/aes_cipher.h"
#include "engine/core/crypto/random_source.h"
#include "engine/core/crypto/rc4.h"
#include "engine/core/crypto/sha2.h"

std::optional<SpillCipher> SpillCipher::make(int mode) {
  SpillCipher cipher;
  cipher.mode_ = mode >= 0 && mode <= 4 ? static_cast<SpillCipherMode>(mode) : SpillCipherMode::Rc4;
  if (cipher.mode_ == SpillCipherMode::None) return cipher;
  if (!makeRandomBytes(cipher.key_) || !makeRandomBytes(cipher.vector_)) return std::nullopt;
  if (cipher.mode_ == SpillCipherMode::Seed) cipher.seedKeys_ = seedKeySchedule(cipher.key_);
  return cipher;
}

std::size_t SpillCipher::slotSize(std::size_t blockSize) const {
  if (mode_ == SpillCipherMode::None || mode_ == SpillCipherMode::Rc4) return blockSize;
  return (blockSize + 15) / 16 * 16;
}

std::array<std::uint8_t, 16> SpillCipher::perWrite(std::span<const std::uint8_t> secret, std::uint64_t nonce) const {
  std::uint8_t input[48];
  std::memcpy(input, secret.data(), secret.size());
  for (int i = 0; i < 8; ++i) input[secret.size() + i] = static_cast<std::uint8_t>(nonce >> (8 * i));
  const auto digest = sha256Digest(std::span(input, secret.size() + 8));
  std::array<std::uint8_t, 16> result;
  std::memcpy(result.data(), digest.data(), 16);
  return result;
}

void SpillCipher::crypt(std::span<std::uint8_t> data, std::uint64_t nonce, bool encrypt) const {
  switch (mode_) {
    case SpillCipherMode::None:
      return;
    case SpillCipherMode::Rc4: {
      Rc4 rc4(perWrite(std::span(key_).first(16), nonce));
      rc4.processInPlace(data);
      return;
    }
    case SpillCipherMode::Aes128:
    case SpillCipherMode::Aes256: {
      const auto iv = perWrite(vector_, nonce);
      AesCipher aes;
      const int keySize = mode_ == SpillCipherMode::Aes128 ? AesCipher::kKey128 : AesCipher::kKey256;
      aes.init(AesCipher::kCbc, encrypt ? AesCipher::kEncrypt : AesCipher::kDecrypt, key_.data(), keySize, iv.data());
      if (encrypt)
        aes.blockEncrypt(data, data.data());
      else
        aes.blockDecrypt(data, data.data());
      return;
    }
    case SpillCipherMode::Seed: {
      SeedCbc seed(*seedKeys_, perWrite(vector_, nonce));
      if (encrypt)
        seed.encrypt(data, data.data());
      else
        seed.decrypt(data, data.data());
      return;
    }
  }
}

void SpillCipher::encrypt(std::span<std::uint8_t> data, std::uint64_t nonce) const { crypt(data, nonce, true); }
void SpillCipher::decrypt(std::span<std::uint8_t> data, std::uint64_t nonce) const { crypt(data, nonce, false); }
