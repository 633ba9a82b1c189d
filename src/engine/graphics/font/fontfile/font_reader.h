#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A byte source addressed by position, for telling what kind of font program a file or stream holds. Every read
// answers false when the bytes are not there.
class FontReader {
 public:
  virtual ~FontReader() = default;

  // Copies n bytes (at most kMaxRead) from pos into out.
  [[nodiscard]] virtual bool read(std::int64_t pos, std::size_t n, std::uint8_t* out) = 0;

  static constexpr std::size_t kMaxRead = 1024;

  int getByte(std::int64_t pos);  // -1 when absent
  [[nodiscard]] bool getU16BE(std::int64_t pos, std::uint32_t& value);
  [[nodiscard]] bool getU32BE(std::int64_t pos, std::uint32_t& value);
  [[nodiscard]] bool getU32LE(std::int64_t pos, std::uint32_t& value);
  [[nodiscard]] bool getUVarBE(std::int64_t pos, int size, std::uint32_t& value);
  // True when the bytes at pos equal text.
  [[nodiscard]] bool cmp(std::int64_t pos, std::string_view text);
};

// Reads from bytes held in memory.
class SpanFontReader final : public FontReader {
 public:
  explicit SpanFontReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool read(std::int64_t pos, std::size_t n, std::uint8_t* out) override;

 private:
  std::span<const std::uint8_t> bytes_;
};

// Reads from a file through one 1,024-byte window.
class FileFontReader final : public FontReader {
 public:
  // Null when the file does not open.
  static std::unique_ptr<FileFontReader> open(const std::string& path);
  ~FileFontReader() override;
  bool read(std::int64_t pos, std::size_t n, std::uint8_t* out) override;

 private:
  explicit FileFontReader(int fd) : fd_(fd) {}

  int fd_;
  std::uint8_t buffer_[kMaxRead];
  std::int64_t bufferPos_ = 0;
  std::size_t bufferLength_ = 0;
};

// Reads forward from a source of bytes that cannot go back (a stream): a request before the window fails.
class ForwardFontReader final : public FontReader {
 public:
  // Next byte of the source, or -1 at its end.
  using GetChar = std::function<int()>;
  explicit ForwardFontReader(GetChar getChar) : getChar_(std::move(getChar)) {}
  bool read(std::int64_t pos, std::size_t n, std::uint8_t* out) override;

 private:
  GetChar getChar_;
  std::vector<std::uint8_t> window_;
  std::int64_t windowPos_ = 0;  // source position of window_[0]
  std::int64_t sourcePos_ = 0;  // bytes taken from the source so far
  bool ended_ = false;
};
