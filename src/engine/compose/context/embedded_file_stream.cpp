// The edit context's half of the attachment list: making the stream that a new attachment's bytes go into.
#include <climits>

#include "engine/compose/context/doc_edit.h"
#include "engine/core/cache/cached_block_stream.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/attachments/embedded_files.h"
#include "engine/core/encode/block_cache_writer.h"
#include "engine/core/encode/encoder.h"
#include "engine/core/object/dict.h"
#include "engine/core/xref/xref.h"

std::unique_ptr<CEncoder> EmbeddedFiles::newFileStream(std::int64_t size, const GString* creationDate,
                                                       const GString* modDate) {
  if (!usable() || !edit_) return nullptr;
  XRef* xref = doc_->getXRef();
  Object dict = Object::dict(xref);
  dict.dictAdd("Type", Object::name("EmbeddedFile"));
  // Stored files carry the name here, not a media type.
  dict.dictAdd("Subtype", Object::name("EmbeddedFile"));
  Object params = Object::dict(xref);
  params.dictAdd("Size",
                 size <= INT_MAX ? Object::integer(static_cast<int>(size)) : Object::real(static_cast<double>(size)));
  if (creationDate) params.dictAdd("CreationDate", Object::string(*creationDate));
  if (modDate) params.dictAdd("ModDate", Object::string(*modDate));
  dict.dictAdd("Params", std::move(params));
  std::unique_ptr<CachedBlockStream> stream = edit_->createTempStream(std::move(dict), 1);
  if (!stream || stream->getErrorCode() != 0) return nullptr;
  return CBlockCacheWriter::create(std::move(stream), true);
}
