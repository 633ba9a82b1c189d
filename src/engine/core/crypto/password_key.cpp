#include "engine/core/crypto/password_key.h"

#include <algorithm>
#include <array>

namespace {

// Completes short passwords before hashing. Any fixed 32 bytes serve; these must never change.
constexpr std::array<std::uint8_t, 32> kPasswordPad = {0x56, 0x65, 0x6c, 0x74, 0x6f, 0x2d, 0x6b, 0x65, 0x79, 0x2d, 0x70,
                                                       0x61, 0x64, 0x3a, 0x1f, 0x8b, 0x3c, 0xe2, 0x47, 0x90, 0x0d, 0x6a,
                                                       0xb5, 0x29, 0x71, 0xc4, 0x5e, 0x13, 0xa8, 0xf6, 0x02, 0x9d};

}  // namespace

Md5Digest deriveKeyFromPassword(std::string_view password) {
  std::array<std::uint8_t, 32> buffer = kPasswordPad;
  const std::size_t n = std::min(password.size(), buffer.size());
  std::copy_n(reinterpret_cast<const std::uint8_t*>(password.data()), n, buffer.begin());
  Md5Digest key = md5(buffer);
  for (int i = 0; i < 50; ++i) key = md5(key);
  return key;
}
