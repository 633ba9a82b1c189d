#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The bytes of one font program, held by the parser or borrowed from its caller, with bounds-checked big-endian
// reads. A read outside the bytes answers 0 and clears ok, so a parser can read a whole record and test once.
class FontProgramBase {
 public:
  std::span<const std::uint8_t> bytes() const { return data_; }

 protected:
  explicit FontProgramBase(std::span<const std::uint8_t> borrowed) : data_(borrowed) {}
  explicit FontProgramBase(std::vector<std::uint8_t> owned) : owned_(std::move(owned)), data_(owned_) {}
  FontProgramBase(const FontProgramBase&) = delete;
  FontProgramBase& operator=(const FontProgramBase&) = delete;

  std::int64_t length() const { return static_cast<std::int64_t>(data_.size()); }
  int getU8(std::int64_t pos, bool& ok) const;
  int getS8(std::int64_t pos, bool& ok) const;
  int getS16BE(std::int64_t pos, bool& ok) const;
  std::uint32_t getU16BE(std::int64_t pos, bool& ok) const;
  std::uint32_t getU32BE(std::int64_t pos, bool& ok) const;
  std::uint32_t getUVarBE(std::int64_t pos, int size, bool& ok) const;
  // True when size bytes from pos lie inside the program.
  bool checkRegion(std::int64_t pos, std::int64_t size) const;

  // Replaces the bytes by an owned copy (after converting them, say).
  void adopt(std::vector<std::uint8_t> owned) {
    owned_ = std::move(owned);
    data_ = owned_;
  }

 private:
  std::vector<std::uint8_t> owned_;
  std::span<const std::uint8_t> data_;
};

// The whole of a file, or nothing when it cannot be read or exceeds the limit on one buffer.
std::optional<std::vector<std::uint8_t>> readWholeFile(const std::string& path);
