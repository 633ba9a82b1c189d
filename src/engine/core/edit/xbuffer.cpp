/*
 * Stores bytes at a moving position in a memory block, a file or a sink; the init call made last
 * chooses which. The text writers build their output as a string and end in putData, which has
 * reserve make room, stores the bytes and then advances pos_. Each init closes the earlier storage
 * first, so a buffer can be reused. A write failure stays in error_ until an init or setError
 * replaces it.
 */
#include "engine/core/edit/xbuffer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/base/error.h"

namespace {

// The bytes a name carries unescaped: printable ASCII but the delimiters, "#" and "%" (ISO 32000-1, 7.3.5).
constexpr std::array<bool, 256> kRegularNameBytes = [] {
  std::array<bool, 256> regular{};
  for (int c = 0x21; c <= 0x7E; ++c) regular[c] = true;
  for (const char c : std::string_view("#%()/<>[]{}")) regular[static_cast<std::uint8_t>(c)] = false;
  return regular;
}();

bool isRegularNameByte(std::uint8_t c) { return kRegularNameBytes[c]; }

// The value in fixed notation with the given decimals, trailing zeros trimmed to one after the point.
std::string fixedText(double value, int decimals) {
  char text[128];
  const auto result = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, decimals);
  std::string out(text, result.ptr);
  // Only digits after a point may be trimmed: 0.50000 becomes 0.5, while 3.00000 shrinks to "3."
  // and gets one zero back.
  if (out.find('.') != std::string::npos) {
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.push_back('0');
  }
  return out;
}

}  // namespace

XBuffer::~XBuffer() { close(); }

void XBuffer::init(std::int64_t capacity, std::int64_t step) {
  if (capacity < 0) {
    ::error(errInternal, -1, "Invalid memory allocation size");
    std::abort();
  }
  close();
  mode_ = Mode::Memory;
  memory_.assign(static_cast<std::size_t>(capacity), 0);
  memoryReady_ = true;
  initialCapacity_ = capacity;
  step_ = step > 0 ? step : kDefaultStep;
  size_ = pos_ = 0;
  error_ = 0;
}

void XBuffer::initFile(std::string_view path) {
  close();
  mode_ = Mode::File;
  file_ = openFile(path, "w+b");
  size_ = pos_ = 0;
  error_ = 0;
}

void XBuffer::initSink(std::unique_ptr<XBufferSink> sink) {
  close();
  mode_ = Mode::Sink;
  sink_ = std::move(sink);
  size_ = pos_ = 0;
  error_ = 0;
}

void XBuffer::reserve(std::int64_t end) {
  size_ = std::max(size_, end);
  if (mode_ != Mode::Memory || end <= capacity()) return;
  // Grows in whole steps: from 4096 with step 4096, an end of 9000 gives 12288. init keeps step_
  // above 0, without which the loop would not end.
  std::int64_t grown = capacity();
  while (grown < end) grown += step_;
  memory_.resize(static_cast<std::size_t>(grown), 0);
  memoryReady_ = true;
}

void XBuffer::markFailed() {
  error_ = kErrWrite;
  ::error(errIO, -1, "XBuffer PutData Failed");
}

std::int64_t XBuffer::putData(std::span<const std::uint8_t> data) {
  const auto n = static_cast<std::int64_t>(data.size());
  if (n == 0) return 0;
  const std::int64_t sizeBefore = size_;
  // Checked before growing, which may move the storage.
  const bool ownStorage = mode_ == Mode::Memory && !memory_.empty() && data.data() >= memory_.data() &&
                          data.data() < memory_.data() + memory_.size();
  reserve(pos_ + n);
  std::int64_t stored = 0;
  // Bytes from the buffer's own block are refused as a short write, since reserve may just have
  // moved the block and left data pointing at freed memory.
  if (ownStorage) {
    stored = 0;
  } else if (mode_ == Mode::Memory) {
    std::memcpy(memory_.data() + pos_, data.data(), data.size());
    stored = n;
  } else if (mode_ == Mode::File) {
    stored = file_ ? static_cast<std::int64_t>(std::fwrite(data.data(), 1, data.size(), file_.get())) : 0;
  } else {
    // The sink's answer is held to 0..n, so pos_ can neither move back nor pass the data given.
    stored = sink_ ? std::clamp<std::int64_t>(sink_->write(data), 0, n) : 0;
  }
  // reserve has already raised size_ for the full write: with 10 bytes stored and 3 of 8 more
  // accepted, size_ goes from 18 back to 13.
  if (stored < n) {
    // The logical length covers only what is really there.
    size_ = std::max(sizeBefore, pos_ + stored);
    markFailed();
  }
  pos_ += stored;
  return stored;
}

void XBuffer::putInt(long long value) {
  char text[24];
  const auto result = std::to_chars(text, text + sizeof(text), value);
  putData(std::string_view(text, result.ptr));
}

void XBuffer::putName(std::string_view name) {
  std::string out = "/";
  out.reserve(name.size() + 1);
  for (const char ch : name) {
    // Unsigned, so that a byte above 0x7F is a valid table index and splits into two hex digits; a
    // space comes out as #20.
    const auto c = static_cast<std::uint8_t>(ch);
    if (isRegularNameByte(c)) {
      out.push_back(ch);
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out.push_back('#');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  putData(out);
}

void XBuffer::putReal(double value) {
  if (std::isnan(value) || (value >= -1.175e-38 && value <= 1.175e-38)) {
    putData("0.0");
    return;
  }
  value = std::clamp(value, -3.403e38, 3.403e38);
  // Five decimals are the compact form; small values such as font matrices need more to keep their worth.
  std::string text = fixedText(value, 5);
  // 0.001234567 comes back from five decimals as 0.00123, off by more than one part in ten
  // thousand, so it is written with nine.
  const double back = std::strtod(text.c_str(), nullptr);
  if (std::fabs(back - value) > std::fabs(value) * 1e-4) text = fixedText(value, 9);
  putData(text);
}

std::int64_t XBuffer::seek(std::int64_t position) {
  if (mode_ == Mode::Sink || position < 0) return -1;
  if (mode_ == Mode::File) {
    if (!file_ || std::fseek(file_.get(), static_cast<long>(position), SEEK_SET) != 0) return -1;
  } else {
    reserve(position);
  }
  pos_ = position;
  size_ = std::max(size_, pos_);
  return pos_;
}

std::int64_t XBuffer::truncate(std::int64_t length) {
  if (mode_ != Mode::Memory || length < 0) return -1;
  // The position lands on the new end even from before it: size 100, position 20 and length 50
  // give position 50. A length past the end changes nothing.
  if (size_ >= length) pos_ = size_ = length;
  return pos_;
}

void XBuffer::reset() {
  pos_ = size_ = 0;
  if (mode_ == Mode::Memory) {
    memory_.assign(memory_.size(), 0);
  } else if (mode_ == Mode::File) {
    if (file_) std::rewind(file_.get());
  } else if (sink_) {
    sink_->reset();
  }
}

bool XBuffer::flush() {
  if (mode_ == Mode::File && file_ && std::fflush(file_.get()) != 0) {
    markFailed();
    return false;
  }
  return error_ == 0;
}

bool XBuffer::close() {
  bool ok = true;
  if (file_) {
    // Released from its owner first, so that the file is not closed a second time later.
    ok = std::fclose(file_.release()) == 0;
    if (!ok) markFailed();
  }
  sink_.reset();
  memory_.clear();
  memory_.shrink_to_fit();
  memoryReady_ = false;
  return ok;
}
