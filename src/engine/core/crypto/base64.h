#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Base64 text with the standard alphabet and "=" completion (RFC 4648, section 4).
std::string base64Encode(std::span<const std::uint8_t> data);

// Decodes text up to its end or its first zero byte. Every character outside the alphabet ("=", white space, line
// breaks, bytes of 0x80 and above) is skipped; a final group of two or three characters gives one or two bytes.
// Bytes beyond the output's size are dropped. Answers the bytes written.
std::size_t base64DecodeInto(std::string_view text, std::span<std::uint8_t> output);
std::vector<std::uint8_t> base64Decode(std::string_view text);
