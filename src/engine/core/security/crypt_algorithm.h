#pragma once

// The cipher of a document's strings and streams.
enum class CryptAlgorithm : int {
  RC4 = 0,
  AES128 = 1,  // AES-128 in CBC mode
  AES256 = 2,  // AES-256 in CBC mode
};

inline constexpr CryptAlgorithm cryptRC4 = CryptAlgorithm::RC4;
inline constexpr CryptAlgorithm cryptAES128 = CryptAlgorithm::AES128;
inline constexpr CryptAlgorithm cryptAES256 = CryptAlgorithm::AES256;
