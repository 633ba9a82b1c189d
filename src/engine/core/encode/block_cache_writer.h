#pragma once

#include <memory>

#include "engine/core/encode/encoder.h"

class CachedBlockStream;
class DeflatePool;
class DeflateState;
class RefResolver;
class XBufferSink;

// The last link of every stream chain: appends what it is given to a block-cached stream. A chain made for a new
// stream keeps the stream until finishStreamChain takes it out (deleting the chain before that deletes the stream
// too); a chain into a stream that someone else owns only writes into it.
class CBlockCacheWriter : public CEncoder {
 public:
  explicit CBlockCacheWriter(std::unique_ptr<CachedBlockStream> target);
  // Into a stream that the caller keeps.
  explicit CBlockCacheWriter(CachedBlockStream& target);
  ~CBlockCacheWriter() override;

  // The begun head of a chain into stream; with compress set, a Flate encoder in front and /Filter /FlateDecode in
  // the stream's dictionary, compressing through deflate when one is given.
  static std::unique_ptr<CEncoder> create(std::unique_ptr<CachedBlockStream> stream, bool compress,
                                          DeflateState* deflate = nullptr);
  // Compressed through a state borrowed from the pool.
  static std::unique_ptr<CEncoder> create(std::unique_ptr<CachedBlockStream> stream, std::shared_ptr<DeflatePool> pool);
  // The stream, handed to the caller; null for a stream the chain never owned.
  std::unique_ptr<CachedBlockStream> takeTarget() { return std::move(owned_); }

  // Appends at the stream's position; the bytes written.
  std::int64_t put(std::span<const std::uint8_t> data) override;
  CachedBlockStream& target() const { return target_; }

 private:
  std::unique_ptr<CachedBlockStream> owned_;
  CachedBlockStream& target_;
};

// Finishes the chain into the stream its last link owns: null when a link fails or the stream reports an error
// (the stream is deleted then); else the stream positioned at 0 with its Length, wrapped in its decoders (a new
// dictionary bound to xref) when it has a Filter.
std::unique_ptr<Stream> finishStreamChain(std::unique_ptr<CEncoder> head, RefResolver* xref);

// The sink of an output buffer that writes into the chain (not owned); its reset empties the stream at the chain's
// end. For XBuffer::initSink.
std::unique_ptr<XBufferSink> makeChainSink(CEncoder& head);
