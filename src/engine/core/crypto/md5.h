#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

using Md5Digest = std::array<std::uint8_t, 16>;

// The MD5 message digest (RFC 1321), fed in pieces. A plain value owned by its caller; not for sharing between
// threads.
class Md5 {
 public:
  Md5();

  void update(std::span<const std::uint8_t> data);
  void update(std::string_view text) {
    update(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  }
  // The digest of everything fed so far. The context is spent afterwards.
  Md5Digest finish();

 private:
  void hashBlock(const std::uint8_t* block);

  std::array<std::uint32_t, 4> state_;
  std::uint64_t byteCount_ = 0;
  std::array<std::uint8_t, 64> buffer_{};
  std::size_t fill_ = 0;
};

// The digest of one buffer.
Md5Digest md5(std::span<const std::uint8_t> data);
Md5Digest md5(std::string_view text);

// The digest of the data, then five more times the digest of that digest. Stored values and file names depend on the
// exact count.
Md5Digest md5Rehash(std::span<const std::uint8_t> data);
