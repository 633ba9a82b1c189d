/*
 * Serves a region of a memory buffer by making all of it the read window, so the inline reads of
 * Stream do the work and nothing is ever refilled. Positions count from the start of the whole
 * buffer, not of the region, and seekTo keeps them inside it. Copies and sub-streams are built
 * over the same buffer and pass on its owner, if there is one.
 */
#include "engine/core/stream/mem_stream.h"

#include <algorithm>

MemStream::MemStream(std::span<const std::uint8_t> bytes, std::int64_t start, std::int64_t length, Object dict)
    : MemStream(bytes, nullptr, start, length, std::move(dict)) {}

MemStream::MemStream(const std::shared_ptr<const std::vector<std::uint8_t>>& bytes, std::int64_t start,
                     std::int64_t length, Object dict)
    : MemStream(bytes ? std::span<const std::uint8_t>(*bytes) : std::span<const std::uint8_t>(), bytes, start, length,
                std::move(dict)) {}

MemStream::MemStream(std::span<const std::uint8_t> bytes, std::shared_ptr<const std::vector<std::uint8_t>> owner,
                     std::int64_t start, std::int64_t length, Object dict)
    : BaseStream(std::move(dict)), bytes_(bytes), owner_(std::move(owner)) {
  const auto size = static_cast<std::int64_t>(bytes_.size());
  // The start is cut first because the room left for the length depends on it: in 100 bytes, start
  // 90 and length 50 give 90 and 10.
  start_ = std::clamp<std::int64_t>(start, 0, size);
  length_ = std::clamp<std::int64_t>(length, 0, size - start_);
  seekTo(start_);
}

std::unique_ptr<Stream> MemStream::copy() const {
  return std::unique_ptr<Stream>(new MemStream(bytes_, owner_, start_, length_, dict_));
}

void MemStream::seekTo(std::int64_t pos) {
  pos = std::clamp(pos, start_, end());
  setWindow(bytes_.data() + pos, bytes_.data() + end());
}

void MemStream::reset() { seekTo(start_); }

// A read past the end clears the window, and the null pointer then stands for the end position.
std::int64_t MemStream::getPos() const { return windowNext() ? windowNext() - bytes_.data() : end(); }

void MemStream::setPos(std::int64_t pos, int dir) { seekTo(dir >= 0 ? pos : end() - pos); }

// Called once the window is used up, which here means the region has ended.
std::size_t MemStream::readBlock(std::span<std::uint8_t>) { return 0; }

std::unique_ptr<BaseStream> MemStream::makeSubStream(std::int64_t start, bool limited, std::int64_t length,
                                                     Object dict) {
  const std::int64_t subStart = std::clamp(start, start_, end());
  const std::int64_t rest = end() - subStart;
  const std::int64_t subLength = !limited || length < 0 || length > rest ? rest : length;
  return std::unique_ptr<BaseStream>(new MemStream(bytes_, owner_, subStart, subLength, std::move(dict)));
}

void MemStream::moveStart(std::int64_t delta) {
  // A negative delta can go back to the buffer's first byte. The end stays put: start 10 and
  // length 90 moved by 20 become 30 and 70.
  delta = std::clamp<std::int64_t>(delta, -start_, length_);
  start_ += delta;
  length_ -= delta;
  seekTo(start_);
}
