#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Fills the buffer from the system's cryptographic random source. False when the source fails: keys, salts and
// identifiers are never made from anything weaker. Safe from any thread.
[[nodiscard]] bool makeRandomBytes(std::span<std::uint8_t> output);

// 16 random bytes as 32 upper-case hexadecimal characters; none when the random source fails.
std::optional<std::string> makeRandomId();
