#include "engine/compose/content/content_streams.h"

#include <vector>

#include "engine/compose/context/doc_edit.h"
#include "engine/compose/import/import_support.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/encode/encoder.h"
#include "engine/core/object/array.h"
#include "engine/core/object/dict.h"
#include "engine/core/stream/stream.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"

bool putText(CEncoder& chain, std::string_view text) {
  if (text.empty()) return true;
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  return chain.put(bytes) == static_cast<std::int64_t>(text.size());
}

bool putDecoded(CEncoder& chain, const Object& stream) {
  if (!stream.isStream()) return true;
  Stream* data = stream.getStream();
  data->reset();
  std::vector<std::uint8_t> piece(kCopyPiece);
  bool complete = true;
  for (int n; complete && (n = data->getBlock(piece)) > 0;) {
    complete = chain.put(std::span(piece.data(), static_cast<std::size_t>(n))) == n;
  }
  data->close();
  return complete;
}

XEditObj* finishIntoObject(XDocEdit& edit, std::unique_ptr<CEncoder> chain) {
  std::unique_ptr<Stream> stream = CEncoder::finishChain(std::move(chain), &edit);
  if (!stream) return nullptr;
  return edit.getWriter()->newObject(Object::stream(std::move(stream)));
}

bool finishInto(XDocEdit& edit, std::unique_ptr<CEncoder> chain, XEditObj& object) {
  std::unique_ptr<Stream> stream = CEncoder::finishChain(std::move(chain), &edit);
  if (!stream) return false;
  replaceObjectValue(object, Object::stream(std::move(stream)));
  return true;
}

bool isBracketed(const Object& contents, RefResolver* xref) {
  const Object array = contents.fetch(xref);
  if (!array.isArray() || array.arrayGetLength() < 2) return false;
  const Object first = array.arrayGet(0);
  if (!first.isStream()) return false;
  Stream* data = first.getStream();
  data->reset();
  std::string head(kSaveMarker.size(), '\0');
  const int n = data->getBlock(std::span(reinterpret_cast<std::uint8_t*>(head.data()), head.size()));
  data->close();
  return n == static_cast<int>(head.size()) && head == kSaveMarker;
}

XEditObj* bracketContents(XDocEdit& edit, Dict& pageDict, std::string_view front, std::string_view back) {
  XRef* xref = edit.getDoc()->getXRef();
  std::unique_ptr<CEncoder> save = edit.createCacheWriter(std::nullopt, true);
  std::unique_ptr<CEncoder> restore = edit.createCacheWriter(std::nullopt, true);
  if (!save || !restore || !putText(*save, front) || !putText(*restore, back)) {
    CEncoder::discardChain(std::move(save));
    CEncoder::discardChain(std::move(restore));
    return nullptr;
  }
  XEditObj* first = finishIntoObject(edit, std::move(save));
  XEditObj* last = first ? finishIntoObject(edit, std::move(restore)) : nullptr;
  if (!last) {
    if (first) edit.getWriter()->deleteObject(Object::editObj(first));
    return nullptr;
  }
  const Object existing = pageDict.lookupNF("Contents");
  Object contents = Object::array(xref);
  if (const Object array = existing.fetch(xref); array.isArray()) {
    for (const Object& item : *array.getArray()) contents.arrayAdd(item);
  } else if (existing.isIndirect()) {
    contents.arrayAdd(existing);
  }
  contents.getArray()->insert(0, Object::editObj(first));
  contents.arrayAdd(Object::editObj(last));
  pageDict.set("Contents", std::move(contents));
  return last;
}

Object objectRef(XDocEdit& edit, int num) {
  XRef* xref = edit.getDoc()->getXRef();
  return xref->makeRef(num, num >= xref->getNumObjects() ? -1 : 0);
}
