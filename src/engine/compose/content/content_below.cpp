// Content drawn below a page's existing content.
#include "engine/compose/content/content_streams.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/compose/import/import_support.h"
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

namespace {

// The earlier content wrapped: the save marker and the new content before it, the restore marker after it.
XEditObj* bracketBelow(XDocEdit& edit, Dict& pageDict, const GString& content) {
  std::string front(kSaveMarker);
  front.append(content.view()).append("\n");
  return bracketContents(edit, pageDict, front, kRestoreMarker);
}

// One more bracket level on an already bracketed page: the first stream gains the save marker and the new content
// in front, the last one the restore marker at its end.
XEditObj* extendBracketBelow(XDocEdit& edit, const Dict& pageDict, const GString& content) {
  XRef* xref = edit.getDoc()->getXRef();
  XVeltoWriter& writer = *edit.getWriter();
  const Object array = pageDict.lookupNF("Contents").fetch(xref);
  XEditObj* first = modifiableObject(writer, array.arrayGetNF(0));
  XEditObj* last = modifiableObject(writer, array.arrayGetNF(array.arrayGetLength() - 1));
  if (!first || !last) return nullptr;
  std::unique_ptr<CEncoder> front = edit.createCacheWriter(std::nullopt, true);
  if (!front || !putText(*front, kSaveMarker) || !putText(*front, content.view()) || !putText(*front, "\n") ||
      !putDecoded(*front, array.arrayGet(0))) {
    CEncoder::discardChain(std::move(front));
    return nullptr;
  }
  std::unique_ptr<CEncoder> back = edit.createCacheWriter(std::nullopt, true);
  if (!back || !putDecoded(*back, array.arrayGet(array.arrayGetLength() - 1)) || !putText(*back, "\n") ||
      !putText(*back, kRestoreMarker)) {
    CEncoder::discardChain(std::move(front));
    CEncoder::discardChain(std::move(back));
    return nullptr;
  }
  // Both streams are complete before either replaces its object, so q and Q stay balanced on every path.
  std::unique_ptr<Stream> frontStream = CEncoder::finishChain(std::move(front), &edit);
  std::unique_ptr<Stream> backStream = CEncoder::finishChain(std::move(back), &edit);
  if (!frontStream || !backStream) return nullptr;
  replaceObjectValue(*first, Object::stream(std::move(frontStream)));
  replaceObjectValue(*last, Object::stream(std::move(backStream)));
  return last;
}

}  // namespace

XEditObj* XDocEdit::prependPageContent(int page, Dict& pageDict, const GString& content) {
  if (!doc_ || !writer_) return nullptr;
  XRef* xref = doc_->getXRef();
  XEditObj* result = isBracketed(pageDict.lookupNF("Contents"), xref) ? extendBracketBelow(*this, pageDict, content)
                                                                      : bracketBelow(*this, pageDict, content);
  if (!result) return nullptr;
  if (Page* engine = doc_->getCatalog()->getPage(page)) engine->setContents(pageDict.lookupNF("Contents"));
  forgetRecordedContent(*doc_, page);
  return result;
}
