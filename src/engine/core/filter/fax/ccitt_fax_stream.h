#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/filter/fax/fax_decoder.h"
#include "engine/core/stream/stream.h"

// The CCITTFaxDecode filter: bi-level facsimile data (ITU-T T.4 and T.6) as rows of packed pixels, white 1 unless
// BlackIs1 is set.
class CCITTFaxStream : public FilterStream {
 public:
  CCITTFaxStream(std::unique_ptr<Stream> source, const FaxParams& params);
  ~CCITTFaxStream() override;

  std::unique_ptr<Stream> copy() const override;
  StreamKind getKind() const override { return StreamKind::CCITTFax; }
  void reset() override;

 protected:
  bool fillBuffer() override;
  std::size_t readBlock(std::span<std::uint8_t> out) override;

 private:
  // The decoder's input: the source's bytes, a block at a time.
  class Input final : public ByteSource {
   public:
    explicit Input(Stream& source) : source_(source) {}
    std::size_t read(std::span<std::uint8_t> out) override { return static_cast<std::size_t>(source_.getBlock(out)); }

   private:
    Stream& source_;
  };

  FaxParams params_;
  Input input_;
  std::unique_ptr<FaxDecoder> decoder_;  // made on the first reset
  std::vector<std::uint8_t> buffer_;
};
