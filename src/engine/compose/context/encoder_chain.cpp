// Finishing and discarding the encoder chains of the edit context.
#include <algorithm>
#include <cstdint>

#include "engine/compose/context/block_cache_writer.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/core/cache/cached_block_stream.h"
#include "engine/core/object/dict.h"
#include "engine/core/stream/stream.h"

namespace {

CBlockCacheWriter* sinkOf(CEncoder* head) {
  CEncoder* link = head;
  while (link && link->next()) link = link->next();
  return dynamic_cast<CBlockCacheWriter*>(link);
}

}  // namespace

std::unique_ptr<Stream> CEncoder::finishChain(std::unique_ptr<CEncoder> head, XDocEdit* context) {
  if (!head) return nullptr;
  CBlockCacheWriter* sink = sinkOf(head.get());
  if (!sink) return nullptr;
  std::unique_ptr<CachedBlockStream> stream = sink->takeTarget();
  // A chain whose last bytes did not arrive must not pass for a complete stream.
  const bool finished = head->finish() != 0;
  head.reset();
  if (!finished || !stream || stream->getErrorCode() != 0) return nullptr;
  Dict* dict = stream->getDict();
  if (!dict) return stream;
  dict->set("Length", Object::integer(static_cast<int>(std::min<std::int64_t>(stream->getLength(), INT32_MAX))));
  const Object filter = dict->lookupNF("Filter");
  if (filter.isNull() || filter.isNone()) {
    stream->setPos(0);
    return stream;
  }
  RefResolver* xref = context ? context->getDocXRef() : nullptr;
  Object decodeDict = Object::dict(xref);
  decodeDict.dictAdd("Filter", filter.copy());
  if (const Object params = dict->lookupNF("DecodeParms"); !params.isNull() && !params.isNone()) {
    decodeDict.dictAdd("DecodeParms", params.copy());
  }
  stream->setPos(0);
  return Stream::addFilters(decodeDict, std::move(stream));
}

int CEncoder::discardChain(std::unique_ptr<CEncoder> head) {
  if (!head) return 1;
  head->finish();
  head.reset();  // the sink still holds the stream, which goes with it
  return 1;
}
