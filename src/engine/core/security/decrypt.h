#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/core/base/gstring.h"

// The key derivation of the standard password security handler (ISO 32000-1, 7.6.3, algorithms 2 to 7, and
// ISO 32000-2, 7.6.4.3, for revisions 5 and 6). Passwords are the bytes given; an absent password is the empty one.
class Decrypt {
 public:
  static constexpr int kFileKeyBytes = 32;

  // Derives the file key from the owner password, else from the user password. Revisions 5 and 6 give 32 bytes;
  // the others keyLength bytes. ownerPasswordOk tells which one opened the document.
  static bool makeFileKey(int revision, int keyLength, const GString& ownerKey, const GString& userKey,
                          const GString& ownerEncryption, const GString& userEncryption, int permissions,
                          const GString& fileId, std::optional<std::string_view> ownerPassword,
                          std::optional<std::string_view> userPassword, std::uint8_t* fileKey, bool encryptMetadata,
                          bool& ownerPasswordOk);

  // Revisions 2 and 3: whether the password is the user password; the file key it gives is left in fileKey.
  static bool checkUserPassword(std::optional<std::string_view> userPassword, int revision, int keyLength,
                                const GString& ownerKey, const GString& userKey, int permissions, const GString& fileId,
                                std::uint8_t* fileKey, bool encryptMetadata);

  // The hardened hash of revision 6 (ISO 32000-2, algorithm 2.B) over a first SHA-256 hash. userKey is the 48
  // bytes of /U when an owner password is checked, else empty.
  static std::array<std::uint8_t, 32> revision6Hash(std::span<const std::uint8_t, 32> hash, std::string_view password,
                                                    std::span<const std::uint8_t> userKey);
};
