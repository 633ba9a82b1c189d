#pragma once

#include <array>
#include <cstdint>
#include <span>

// One-shot SHA-256, SHA-384 and SHA-512 digests (FIPS 180-4) of one buffer.
std::array<std::uint8_t, 32> sha256Digest(std::span<const std::uint8_t> message);
std::array<std::uint8_t, 48> sha384Digest(std::span<const std::uint8_t> message);
std::array<std::uint8_t, 64> sha512Digest(std::span<const std::uint8_t> message);
