#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/stream/stream.h"

// Reads a fixed number of characters ahead of what it serves, so that a decoder can look at the start of its data
// before it decides how to read it.
class BufStream : public FilterStream {
 public:
  BufStream(std::unique_ptr<Stream> source, int bufSize);

  std::unique_ptr<Stream> copy() const override;
  StreamKind getKind() const override { return StreamKind::Weird; }
  void reset() override;

 protected:
  int readChar() override;
  int peekChar() override { return ahead_[head_]; }
  std::size_t readBlock(std::span<std::uint8_t> out) override;

 private:
  // The characters read ahead (bytes or EOF), oldest at head_.
  std::vector<int> ahead_;
  std::size_t head_ = 0;
};
