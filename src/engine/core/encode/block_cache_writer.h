#pragma once

#include <memory>

#include "engine/core/encode/encoder.h"

class CachedBlockStream;

// The last link of every stream chain: appends what it is given to a block-cached stream. It keeps the stream
// until CEncoder::finishChain takes it out; deleting the chain before that deletes the stream too.
class CBlockCacheWriter : public CEncoder {
 public:
  explicit CBlockCacheWriter(std::unique_ptr<CachedBlockStream> target);
  ~CBlockCacheWriter() override;

  // The begun head of a chain into stream; with compress set, a Flate encoder in front and /Filter /FlateDecode in
  // the stream's dictionary.
  static std::unique_ptr<CEncoder> create(std::unique_ptr<CachedBlockStream> stream, bool compress);
  // The stream, handed to the caller.
  std::unique_ptr<CachedBlockStream> takeTarget() { return std::move(owned_); }

  // Appends at the stream's position; the bytes written.
  std::int64_t put(std::span<const std::uint8_t> data) override;
  CachedBlockStream& target() const { return target_; }

 private:
  std::unique_ptr<CachedBlockStream> owned_;
  CachedBlockStream& target_;
};

class XBufferSink;

// The sink of an output buffer that writes into the chain (not owned); its reset empties the stream at the chain's
// end. For XBuffer::initSink.
std::unique_ptr<XBufferSink> makeChainSink(CEncoder& head);
