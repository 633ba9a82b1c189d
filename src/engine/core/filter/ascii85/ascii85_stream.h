#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/stream/stream.h"

// Decodes base-85 text: groups of five characters giving four bytes, 'z' for four zero bytes, '~' ending the data.
class ASCII85Stream : public FilterStream {
 public:
  explicit ASCII85Stream(std::unique_ptr<Stream> source) : FilterStream(std::move(source)) {}

  std::unique_ptr<Stream> copy() const override { return std::make_unique<ASCII85Stream>(copySource()); }
  StreamKind getKind() const override { return StreamKind::ASCII85; }
  void reset() override;
  bool isBinary(bool) const override { return source().isBinary(false); }

 protected:
  bool fillBuffer() override;

 private:
  static constexpr std::size_t kBufferSize = 512;  // a multiple of 4: one group never straddles two windows

  int nextNonSpace();
  // Decodes one group into out; the bytes it gives (0 at the end of the data).
  int decodeGroup(std::uint8_t* out);

  std::unique_ptr<std::uint8_t[]> buffer_;
  bool eof_ = false;
};
