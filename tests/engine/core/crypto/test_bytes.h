/*
 * Turns hexadecimal text into bytes and bytes into lowercase text for the crypto tests.
 */
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/crypto/hex.h"

// Test helpers: bytes from hexadecimal text and back.
inline std::vector<std::uint8_t> unhex(std::string_view text) {
  // The result code of hexDecode is dropped, so malformed text shows only as wrong bytes in the
  // caller.
  std::vector<std::uint8_t> bytes;
  (void)hexDecode(text, bytes);
  return bytes;
}

inline std::string lowerHex(std::span<const std::uint8_t> bytes) {
  std::string text = hexEncode(bytes);
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
  return text;
}

// The span owns nothing: the text must outlive it, and a temporary string lasts only to the end of
// the full expression.
inline std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}
