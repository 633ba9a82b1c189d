// Finishing and discarding the encoder chains of the edit context.
#include "engine/compose/context/doc_edit.h"
#include "engine/core/cache/cached_block_stream.h"
#include "engine/core/encode/block_cache_writer.h"
#include "engine/core/stream/stream.h"

std::unique_ptr<Stream> CEncoder::finishChain(std::unique_ptr<CEncoder> head, XDocEdit* context) {
  return finishStreamChain(std::move(head), context ? context->getDocXRef() : nullptr);
}

int CEncoder::discardChain(std::unique_ptr<CEncoder> head) {
  if (!head) return 1;
  head->finish();
  head.reset();  // the sink still holds the stream, which goes with it
  return 1;
}
