#include "engine/compose/context/custom_data_stream.h"

#include <array>
#include <string>
#include <vector>

#include "engine/compose/context/doc_edit.h"
#include "engine/core/cache/cached_block_stream.h"
#include "engine/core/crypto/base64.h"
#include "engine/core/crypto/password_key.h"
#include "engine/core/crypto/random_source.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/encode/block_cache_writer.h"
#include "engine/core/object/dict.h"
#include "engine/core/security/write/aes_encrypter.h"
#include "engine/core/stream/stream.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"

namespace {

constexpr std::size_t kReadBlock = 40960;
// Stored books spell the marker entry this way in streams and with a lower-case tail in dictionaries.
constexpr const char* kStreamMarkerKey = "FILTER";
constexpr const char* kDictMarkerKey = "Filter";
constexpr const char* kMarker = "DALM_DATA";

Md5Digest keyFromId(const GString& id) { return deriveKeyFromPassword(id.view()); }

// The catalog as the document now reads it, edits included.
Object currentCatalog(XVeltoWriter& writer) {
  XRef* xref = writer.getDoc()->getXRef();
  return xref->fetch(xref->getRootNum(), xref->getRootGen());
}

// Replaces the catalog through the writer.
void setCatalog(XVeltoWriter& writer, Object value) {
  XRef* xref = writer.getDoc()->getXRef();
  if (XEditObj* catalog = writer.getObject(xref->getRootNum(), xref->getRootGen())) {
    catalog->setObject(std::move(value));
    catalog->markModified();
  }
}

// A copy of a dictionary value that can be changed without touching what the table or the writer holds.
Object copiedDict(const Object& value, RefResolver* xref) {
  Object copy = Object::dict(xref);
  if (!value.isDict()) return copy;
  for (const auto& [key, entry] : *value.getDict()) copy.dictAdd(key, entry.copy());
  return copy;
}

}  // namespace

std::unique_ptr<CEncoder> CustomDataStream::beginWrite() {
  PDFDoc* doc = context_.getDoc();
  if (!doc || !context_.getWriter()) return nullptr;
  const auto id = makeRandomId();
  if (!id) return nullptr;
  Object dict = Object::dict(doc->getXRef());
  dict.dictAdd("Filter", Object::name("FlateDecode"));
  dict.dictAdd("DID", Object::string(GString(*id)));
  dict.dictAdd(kStreamMarkerKey, Object::name(kMarker));
  std::unique_ptr<CachedBlockStream> stream = context_.createTempStream(std::move(dict), 1);
  if (!stream || !stream->isOk()) return nullptr;
  std::unique_ptr<CEncoder> flate = CBlockCacheWriter::create(std::move(stream), true);
  const Md5Digest key = keyFromId(GString(*id));
  auto head = std::make_unique<CAESEncrypter>(16, std::move(flate), 0, key);
  head->begin();
  return head;
}

bool CustomDataStream::finishWrite(std::unique_ptr<CEncoder> chain) {
  PDFDoc* doc = context_.getDoc();
  XVeltoWriter* writer = context_.getWriter();
  if (!doc || !writer) return false;
  const bool hadChain = chain != nullptr;
  std::unique_ptr<Stream> stream = CEncoder::finishChain(std::move(chain), &context_);
  // Data that did not arrive whole must not replace what the document holds.
  if (hadChain && !stream) return false;
  const Object catalogValue = currentCatalog(*writer);
  if (!catalogValue.isDict()) return false;
  const Object old = catalogValue.dictLookupNF(kCatalogKey);
  RefResolver* xref = doc->getXRef();
  if (!stream) {
    if (old.isNone() || old.isNull()) return false;
    if (old.isIndirect()) writer->deleteObject(old);
    Object changed = copiedDict(catalogValue, xref);
    changed.getDict()->remove(kCatalogKey);
    setCatalog(*writer, std::move(changed));
    return true;
  }
  XEditObj* target = nullptr;
  if (old.isRef()) {
    target = writer->getObject(old.getRefNum(), old.getRefGen());
  } else if (old.isEditObj()) {
    target = dynamic_cast<XEditObj*>(old.getEditObj());
    if (target && target->state < 0) target = nullptr;
  }
  if (target) {
    target->setObject(Object::stream(std::move(stream)));
    target->markModified();
    return true;
  }
  XEditObj* added = writer->newObject(Object::stream(std::move(stream)));
  Object changed = copiedDict(catalogValue, xref);
  changed.dictAdd(kCatalogKey, Object::editObj(added));
  setCatalog(*writer, std::move(changed));
  return true;
}

std::unique_ptr<CachedBlockStream> CustomDataStream::read() {
  PDFDoc* doc = context_.getDoc();
  if (!doc || !doc->getXRef()) return nullptr;
  XRef* xref = doc->getXRef();
  const Object catalog = xref->fetch(xref->getRootNum(), xref->getRootGen());
  const Object value = catalog.isDict() ? catalog.dictLookup(kCatalogKey) : Object();
  if (!value.isStream() && !value.isDict()) return nullptr;
  std::unique_ptr<CachedBlockStream> target = context_.createTempStream(std::nullopt, 1);
  if (!target || !target->isOk()) return nullptr;
  if (decode(value, *target) == 0) return nullptr;
  target->setPos(0);
  return target;
}

std::int64_t CustomDataStream::decode(const Object& value, CachedBlockStream& target) {
  if (value.isStream()) {
    Stream* data = value.getStream();
    const Object id = value.streamGetDict() ? value.streamGetDict()->lookup("DID") : Object();
    std::unique_ptr<CEncoder> sink = std::make_unique<CBlockCacheWriter>(target);
    std::unique_ptr<CEncoder> head;
    if (id.isString()) {
      const Md5Digest key = keyFromId(id.getString());
      head = std::make_unique<CAESDecrypter>(std::move(sink), std::span<const std::uint8_t, 16>(key));
    } else {
      head = std::move(sink);
    }
    head->begin();
    data->reset();
    std::vector<std::uint8_t> block(kReadBlock);
    std::int64_t total = 0;
    bool failed = false;
    for (int n; !failed && (n = data->getBlock(block)) > 0;) {
      const std::span<const std::uint8_t> piece(block.data(), static_cast<std::size_t>(n));
      if (head->put(piece) != n) failed = true;
      total += n;
    }
    data->close();
    // A final block that does not decipher (a wrong key, damage) fails the read rather than shortening it.
    if (head->finish() == 0) failed = true;
    return failed ? 0 : total;
  }
  if (!value.isDict()) return 0;
  const Object text = value.dictLookup("DATA");
  if (!text.isString()) return 0;
  const std::vector<std::uint8_t> bytes = base64Decode(text.getString().view());
  if (bytes.empty()) return 0;
  const Object id = value.dictLookup("DID");
  if (id.isString() && value.dictLookup(kDictMarkerKey).isName(kMarker)) {
    const Md5Digest key = keyFromId(id.getString());
    CAESDecrypter head(std::make_unique<CBlockCacheWriter>(target), std::span<const std::uint8_t, 16>(key));
    head.begin();
    const std::int64_t taken = head.put(bytes);
    if (head.finish() == 0) return 0;
    return taken == static_cast<std::int64_t>(bytes.size()) ? taken : 0;
  }
  return target.writeBytes(bytes) == static_cast<std::int64_t>(bytes.size()) ? static_cast<std::int64_t>(bytes.size())
                                                                             : 0;
}
