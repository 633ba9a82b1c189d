#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/stream/stream.h"

// A stream over bytes in memory: length bytes from start of a buffer. The buffer is either borrowed (its creator
// keeps it alive as long as the stream, its copies and its sub-streams) or shared by all of them. The whole region
// is the read window, so reading costs no copy.
class MemStream : public BaseStream {
 public:
  // Borrows bytes; start and length are cut to fit them.
  MemStream(std::span<const std::uint8_t> bytes, std::int64_t start, std::int64_t length, Object dict);
  // Shares bytes with every copy and sub-stream.
  MemStream(const std::shared_ptr<const std::vector<std::uint8_t>>& bytes, std::int64_t start, std::int64_t length,
            Object dict);

  std::unique_ptr<Stream> copy() const override;
  StreamKind getKind() const override { return StreamKind::Weird; }
  void reset() override;
  std::int64_t getPos() const override;
  void setPos(std::int64_t pos, int dir = 0) override;
  std::int64_t getLength() override { return length_; }

  std::unique_ptr<BaseStream> makeSubStream(std::int64_t start, bool limited, std::int64_t length,
                                            Object dict) override;
  std::int64_t getStart() const override { return start_; }
  void moveStart(std::int64_t delta) override;

 protected:
  std::size_t readBlock(std::span<std::uint8_t> out) override;

 private:
  MemStream(std::span<const std::uint8_t> bytes, std::shared_ptr<const std::vector<std::uint8_t>> owner,
            std::int64_t start, std::int64_t length, Object dict);

  std::int64_t end() const { return start_ + length_; }
  void seekTo(std::int64_t pos);

  std::span<const std::uint8_t> bytes_;
  std::shared_ptr<const std::vector<std::uint8_t>> owner_;  // null when the bytes are borrowed
  std::int64_t start_;
  std::int64_t length_;
};
