#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/stream/stream.h"

// Decodes run-length data: a length byte L below 128 copies the next L + 1 bytes, one above 128 repeats the next
// byte 257 - L times, and 128 ends the data.
class RunLengthStream : public FilterStream {
 public:
  explicit RunLengthStream(std::unique_ptr<Stream> source) : FilterStream(std::move(source)) {}

  std::unique_ptr<Stream> copy() const override { return std::make_unique<RunLengthStream>(copySource()); }
  StreamKind getKind() const override { return StreamKind::RunLength; }
  void reset() override;

 protected:
  bool fillBuffer() override;

 private:
  static constexpr std::size_t kBufferSize = 4096;  // a multiple of 128: whole runs fit

  std::unique_ptr<std::uint8_t[]> buffer_;
  bool eof_ = false;
};
