// Content added above a page's own. The page's earlier content is put between a save and a restore of the
// graphics state once, so that whatever state it leaves behind cannot reach the added drawing.

#include <array>
#include <string_view>

#include "engine/compose/context/doc_edit.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/edit/writable/writable_value.h"
#include "engine/core/encode/encoder.h"
#include "engine/core/object/array.h"
#include "engine/core/object/dict.h"
#include "engine/core/stream/stream.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"
#include "engine/graphics/resources/gfx_doc_context.h"

namespace {

constexpr std::string_view kSaveMarker = "q %%VELTO_SAVE_STATE\n";
constexpr std::string_view kRestoreMarker = "Q %%VELTO_RESTORE_STATE\n";
constexpr std::size_t kCopyPiece = 40960;

bool putAll(CEncoder& chain, std::string_view bytes) {
  if (bytes.empty()) return true;
  const auto data = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  return chain.put(data) == static_cast<std::int64_t>(data.size());
}

// Whether the stream's decoded data begins with the save marker.
bool startsWithSaveMarker(const Object& stream) {
  if (!stream.isStream()) return false;
  Stream* s = stream.getStream();
  std::array<std::uint8_t, kSaveMarker.size()> head{};
  s->reset();
  const int got = s->getBlock(head);
  s->close();
  return got == static_cast<int>(head.size()) &&
         std::string_view(reinterpret_cast<const char*>(head.data()), head.size()) == kSaveMarker;
}

// The decoded data of stream into chain; false on a short put.
bool copyDecoded(const Object& stream, CEncoder& chain) {
  if (!stream.isStream()) return true;
  Stream* s = stream.getStream();
  std::array<std::uint8_t, kCopyPiece> piece{};
  s->reset();
  bool ok = true;
  for (int got; ok && (got = s->getBlock(piece)) > 0;) {
    ok = chain.put(std::span(piece.data(), static_cast<std::size_t>(got))) == got;
  }
  s->close();
  return ok;
}

}  // namespace

XEditObj* XDocEdit::appendPageContent(int page, Dict& pageDict, const GString& content) {
  if (!writer_ || !doc_ || !doc_->getCatalog()) return nullptr;
  XRef* xref = doc_->getXRef();
  const Object contents = pageDict.lookupNF("Contents");
  const Object fetched = contents.fetch(xref);
  const bool bracketed =
      fetched.isArray() && fetched.arrayGetLength() >= 2 && startsWithSaveMarker(fetched.arrayGet(0));
  XEditObj* result = nullptr;

  if (!bracketed) {
    std::unique_ptr<CEncoder> save = createCacheWriter(std::nullopt, true);
    std::unique_ptr<CEncoder> restore = createCacheWriter(std::nullopt, true);
    if (!save || !restore || !putAll(*save, kSaveMarker) || !putAll(*restore, kRestoreMarker) ||
        !putAll(*restore, content.view())) {
      if (save) CEncoder::discardChain(std::move(save));
      if (restore) CEncoder::discardChain(std::move(restore));
      return nullptr;
    }
    std::unique_ptr<Stream> saveStream = CEncoder::finishChain(std::move(save), this);
    std::unique_ptr<Stream> restoreStream = CEncoder::finishChain(std::move(restore), this);
    if (!saveStream || !restoreStream) return nullptr;
    XEditObj* a = writer_->newObject(Object::stream(std::move(saveStream)));
    XEditObj* b = writer_->newObject(Object::stream(std::move(restoreStream)));
    Object array = Object::array(xref);
    if (fetched.isArray() && contents.isArray()) {
      array = copyArray(contents);
    } else if (fetched.isArray()) {
      array = copyArray(fetched);
    } else if (contents.isIndirect()) {
      array.arrayAdd(contents);
    }
    array.getArray()->insert(0, Object::editObj(a));
    array.arrayAdd(Object::editObj(b));
    pageDict.set("Contents", array);
    result = b;
    if (Page* p = doc_->getCatalog()->getPage(page)) p->setContents(array);
  } else {
    const Object last = fetched.arrayGetNF(fetched.arrayGetLength() - 1);
    XEditObj* target = last.isIndirect() ? writer_->resolve(last) : nullptr;
    if (!target) return nullptr;
    std::unique_ptr<CEncoder> chain = createCacheWriter(std::nullopt, true);
    if (!chain) return nullptr;
    if (!copyDecoded(last.fetch(xref), *chain) || !putAll(*chain, "\n") || !putAll(*chain, content.view())) {
      CEncoder::discardChain(std::move(chain));
      return nullptr;
    }
    std::unique_ptr<Stream> stream = CEncoder::finishChain(std::move(chain), this);
    if (!stream) return nullptr;
    target->setObject(Object::stream(std::move(stream)));
    if (target->state != XEditObj::kNew) target->markModified();
    result = target;
  }
  // The page draws its new content from now on, not the operators recorded from the old one.
  if (GfxDocCaches* caches = GfxDocCaches::of(xref)) caches->opLists.remove(doc_->getCatalog()->getPageRef(page));
  return result;
}
