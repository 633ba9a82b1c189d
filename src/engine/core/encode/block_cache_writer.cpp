/*
 * Writes a chain's output into a block-cached stream and turns the finished chain into a readable
 * stream. create puts an encoder in front of the writer when compression is wanted and begins the
 * chain. finishStreamChain finds the writer at the far end, takes its stream, finishes the links
 * and adds the decoders. ChainSink lets an output buffer feed such a chain.
 */
#include "engine/core/encode/block_cache_writer.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/cache/cached_block_stream.h"
#include "engine/core/edit/xbuffer.h"
#include "engine/core/encode/flate_encoder.h"
#include "engine/core/object/dict.h"
#include "engine/core/stream/stream.h"

// owned_ is declared before target_, so the reference binds after the move. It stays good after
// takeTarget, which moves the ownership but not the stream.
CBlockCacheWriter::CBlockCacheWriter(std::unique_ptr<CachedBlockStream> target)
    : owned_(std::move(target)), target_(*owned_) {}

CBlockCacheWriter::CBlockCacheWriter(CachedBlockStream& target) : target_(target) {}

CBlockCacheWriter::~CBlockCacheWriter() = default;

std::unique_ptr<CEncoder> CBlockCacheWriter::create(std::unique_ptr<CachedBlockStream> stream, bool compress,
                                                    DeflateState* deflate) {
  // Fetched now, because stream is null once it has been moved into the writer.
  Dict* dict = stream->getDict();
  std::unique_ptr<CEncoder> head = std::make_unique<CBlockCacheWriter>(std::move(stream));
  if (compress) {
    if (dict) dict->set("Filter", Object::name("FlateDecode"));
    head = deflate ? std::make_unique<CFlateEncoder>(std::move(head), *deflate)
                   : std::make_unique<CFlateEncoder>(std::move(head), -1);
  }
  head->begin();
  return head;
}

std::unique_ptr<CEncoder> CBlockCacheWriter::create(std::unique_ptr<CachedBlockStream> stream,
                                                    std::shared_ptr<DeflatePool> pool) {
  if (Dict* dict = stream->getDict()) dict->set("Filter", Object::name("FlateDecode"));
  std::unique_ptr<CEncoder> head =
      std::make_unique<CFlateEncoder>(std::make_unique<CBlockCacheWriter>(std::move(stream)), std::move(pool));
  head->begin();
  return head;
}

std::int64_t CBlockCacheWriter::put(std::span<const std::uint8_t> data) { return target_.writeBytes(data); }

namespace {

CBlockCacheWriter* sinkOf(CEncoder* head) {
  CEncoder* link = head;
  while (link && link->next()) link = link->next();
  return dynamic_cast<CBlockCacheWriter*>(link);
}

}  // namespace

std::unique_ptr<Stream> finishStreamChain(std::unique_ptr<CEncoder> head, RefResolver* xref) {
  if (!head) return nullptr;
  CBlockCacheWriter* sink = sinkOf(head.get());
  if (!sink) return nullptr;
  // Taken before finish, which can still write the last bytes through the writer's reference. A
  // chain into a borrowed stream gets finished too, but the answer is null.
  std::unique_ptr<CachedBlockStream> stream = sink->takeTarget();
  // A chain whose last bytes did not arrive must not pass for a complete stream.
  const bool finished = head->finish() != 0;
  head.reset();
  if (!finished || !stream || stream->getErrorCode() != 0) return nullptr;
  Dict* dict = stream->getDict();
  stream->setPos(0);
  if (!dict) return stream;
  // The length is capped to fit an int, so 3000000000 bytes are recorded as 2147483647.
  dict->set("Length", Object::integer(static_cast<int>(std::min<std::int64_t>(stream->getLength(), INT32_MAX))));
  const Object filter = dict->lookupNF("Filter");
  if (filter.isNull() || filter.isNone()) return stream;
  Object decodeDict = Object::dict(xref);
  decodeDict.dictAdd("Filter", filter.copy());
  if (const Object params = dict->lookupNF("DecodeParms"); !params.isNull() && !params.isNone()) {
    decodeDict.dictAdd("DecodeParms", params.copy());
  }
  return Stream::addFilters(decodeDict, std::move(stream));
}

namespace {

class ChainSink : public XBufferSink {
 public:
  // The chain must outlive this sink, which keeps only a reference.
  explicit ChainSink(CEncoder& head) : head_(head) {}
  // A failed put answers 0, which XBuffer::putData records as kErrWrite.
  std::int64_t write(std::span<const std::uint8_t> data) override { return head_.put(data); }
  void reset() override {
    if (CBlockCacheWriter* sink = sinkOf(&head_)) {
      sink->target().setSize(0);
      sink->target().setPos(0);
    }
  }

 private:
  CEncoder& head_;
};

}  // namespace

std::unique_ptr<XBufferSink> makeChainSink(CEncoder& head) { return std::make_unique<ChainSink>(head); }
