#include "engine/compose/context/block_cache_writer.h"

#include "engine/core/cache/cached_block_stream.h"
#include "engine/core/edit/xbuffer.h"
#include "engine/core/encode/flate_encoder.h"
#include "engine/core/object/dict.h"

CBlockCacheWriter::CBlockCacheWriter(std::unique_ptr<CachedBlockStream> target)
    : owned_(std::move(target)), target_(*owned_) {}

CBlockCacheWriter::~CBlockCacheWriter() = default;

std::unique_ptr<CEncoder> CBlockCacheWriter::create(std::unique_ptr<CachedBlockStream> stream, bool compress) {
  Dict* dict = stream->getDict();
  std::unique_ptr<CEncoder> head = std::make_unique<CBlockCacheWriter>(std::move(stream));
  if (compress) {
    if (dict) dict->set("Filter", Object::name("FlateDecode"));
    head = std::make_unique<CFlateEncoder>(std::move(head), -1);
  }
  head->begin();
  return head;
}

std::int64_t CBlockCacheWriter::put(std::span<const std::uint8_t> data) { return target_.writeBytes(data); }

namespace {

class ChainSink : public XBufferSink {
 public:
  explicit ChainSink(CEncoder& head) : head_(head) {}
  std::int64_t write(std::span<const std::uint8_t> data) override { return head_.put(data); }
  void reset() override {
    CEncoder* link = &head_;
    while (link->next()) link = link->next();
    if (auto* sink = dynamic_cast<CBlockCacheWriter*>(link)) {
      sink->target().setSize(0);
      sink->target().setPos(0);
    }
  }

 private:
  CEncoder& head_;
};

}  // namespace

std::unique_ptr<XBufferSink> makeChainSink(CEncoder& head) { return std::make_unique<ChainSink>(head); }
