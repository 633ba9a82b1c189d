#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/stream/stream.h"

// Decodes hexadecimal text: pairs of digits, white space between them ignored, '>' ending the data.
class ASCIIHexStream : public FilterStream {
 public:
  explicit ASCIIHexStream(std::unique_ptr<Stream> source) : FilterStream(std::move(source)) {}

  std::unique_ptr<Stream> copy() const override { return std::make_unique<ASCIIHexStream>(copySource()); }
  StreamKind getKind() const override { return StreamKind::ASCIIHex; }
  void reset() override;
  bool isBinary(bool) const override { return source().isBinary(false); }

 protected:
  bool fillBuffer() override;

 private:
  static constexpr std::size_t kBufferSize = 512;

  int nextNonSpace();
  // The value of a hexadecimal digit; reports any other character and counts it as 0.
  int digitValue(int c);

  std::unique_ptr<std::uint8_t[]> buffer_;
  bool eof_ = false;
};
