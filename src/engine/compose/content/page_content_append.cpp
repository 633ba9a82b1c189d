// Content added above a page's own. The page's earlier content is put between a save and a restore of the
// graphics state once, so that whatever state it leaves behind cannot reach the added drawing.

#include "engine/compose/content/content_streams.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/compose/import/import_support.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/encode/encoder.h"
#include "engine/core/object/array.h"
#include "engine/core/object/dict.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"

namespace {

// On a page bracketed already, the last stream gains the new content after its own.
XEditObj* extendBracketAbove(XDocEdit& edit, const Dict& pageDict, const GString& content) {
  XRef* xref = edit.getDoc()->getXRef();
  const Object array = pageDict.lookupNF("Contents").fetch(xref);
  const Object last = array.arrayGetNF(array.arrayGetLength() - 1);
  XEditObj* target = modifiableObject(*edit.getWriter(), last);
  if (!target) return nullptr;
  std::unique_ptr<CEncoder> chain = edit.createCacheWriter(std::nullopt, true);
  if (!chain || !putDecoded(*chain, last.fetch(xref)) || !putText(*chain, "\n") || !putText(*chain, content.view())) {
    CEncoder::discardChain(std::move(chain));
    return nullptr;
  }
  return finishInto(edit, std::move(chain), *target) ? target : nullptr;
}

}  // namespace

XEditObj* XDocEdit::appendPageContent(int page, Dict& pageDict, const GString& content) {
  if (!writer_ || !doc_ || !doc_->getCatalog()) return nullptr;
  XRef* xref = doc_->getXRef();
  if (isBracketed(pageDict.lookupNF("Contents"), xref)) {
    XEditObj* result = extendBracketAbove(*this, pageDict, content);
    // The page draws its new content from now on, not the operators recorded from the old one.
    if (result) forgetRecordedContent(*doc_, page);
    return result;
  }
  std::string back(kRestoreMarker);
  back.append(content.view());
  XEditObj* result = bracketContents(*this, pageDict, kSaveMarker, back);
  if (!result) return nullptr;
  if (Page* engine = doc_->getCatalog()->getPage(page)) engine->setContents(pageDict.lookupNF("Contents"));
  forgetRecordedContent(*doc_, page);
  return result;
}
