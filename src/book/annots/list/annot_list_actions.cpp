// The main action of an entry (ISO 32000-1, 12.6): GoTo a page, a URI, or Launch a file.

#include "book/annots/list/annot_list.h"
#include "book/annots/list/document_lock.h"
#include "book/annots/list/pdf_text_string.h"
#include "engine/annot/annotation/annot.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/edit/writable/writable_value.h"
#include "engine/core/object/dict.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"

namespace {

// Holds only the two keys that the three kinds of action share; the caller adds the key its kind
// needs, such as D for GoTo.
Object actionOf(RefResolver* xref, std::string_view kind) {
  Object action = Object::dict(xref);
  action.dictAdd("Type", Object::name("Action"));
  action.dictAdd("S", Object::name(kind));
  return action;
}

// Either byte order counts, FE FF or FF FE. The casts matter where char is signed: there the byte
// 0xFE reads as -2 and would never equal 0xFE.
bool startsWithByteOrderMark(const GString& text) {
  return text.size() >= 2 &&
         ((static_cast<unsigned char>(text[0]) == 0xFE && static_cast<unsigned char>(text[1]) == 0xFF) ||
          (static_cast<unsigned char>(text[0]) == 0xFF && static_cast<unsigned char>(text[1]) == 0xFE));
}

}  // namespace

int CPDFAnnotList::SetGoToPageAction(int i, int page) {
  if (!entry(i)) return 0;
  // storeAction takes this lock again while it is held here, so DocumentLock has to allow nesting
  // on one thread.
  DocumentLock docLock(doc_);
  // A page out of range leads to the first page instead of failing: with 10 pages, both 0 and 11
  // become 1.
  if (page <= 0 || page > doc_->getNumPages()) page = 1;
  const Ref pageRef = doc_->getCatalog()->getPageRef(page);
  XRef* xref = doc_->getXRef();
  Object dest = Object::array(xref);
  // The destination names the page object, not its number, so it still leads to the same page
  // after others are inserted before it.
  dest.arrayAdd(xref->makeRef(pageRef.num, pageRef.gen));
  dest.arrayAdd(Object::name("Fit"));
  Object action = actionOf(xref, "GoTo");
  action.dictAdd("D", std::move(dest));
  return storeAction(i, std::move(action)) ? 1 : 0;
}

int CPDFAnnotList::SetURIAction(int i, const QString& uri) {
  if (!entry(i)) return 0;
  Object action = actionOf(doc_->getXRef(), "URI");
  action.dictAdd("URI", Object::string(toTextString(uri)));
  return storeAction(i, std::move(action)) ? 1 : 0;
}

int CPDFAnnotList::SetLaunchAction(int i, const QString& path) {
  if (!entry(i)) return 0;
  RefResolver* xref = doc_->getXRef();
  const GString name = toTextString(path);
  Object file = Object::dict(xref);
  file.dictAdd("Type", Object::name("Filespec"));
  // A name that starts with a byte order mark is Unicode text and goes under UF; one without it
  // goes under F as plain bytes.
  file.dictAdd(startsWithByteOrderMark(name) ? "UF" : "F", Object::string(name));
  Object action = actionOf(xref, "Launch");
  action.dictAdd("F", std::move(file));
  action.dictAdd("NewWindow", Object::boolean(true));
  return storeAction(i, std::move(action)) ? 1 : 0;
}

bool CPDFAnnotList::storeAction(int i, Object action) {
  DocumentLock docLock(doc_);
  return SetAction(entry(i), std::move(action));
}

// Returns false with the entry's action unchanged when there is no entry, writer or dictionary to
// work on.
bool CPDFAnnotList::SetAction(Annot* entry, Object action) {
  if (!entry || !writer_) return false;
  const Object fetched = fetchDict(*entry);
  if (!fetched.isDict()) return false;
  // An action object may be shared by several links (or by an outline item); only one the list made for this
  // entry is rewritten, any other is replaced by a new object.
  const Object stored = fetched.dictLookupNF("A");
  const int owner = entry->getRef().num;
  XEditObj* editable = nullptr;
  XEditObj* target = nullptr;
  if (stored.isIndirect() && made_.isMadeFor(refOf(stored).num, owner)) target = writer_->resolve(stored);
  if (!target) {
    editable = GetEditableDict(entry, false);
    if (!editable || !editable->currentValue().isDict()) return false;
    // The null is a placeholder, so that A can name the object now; the action itself is moved in
    // below, on the same path as for a reused object.
    target = writer_->newObject(Object::null());
    made_.madeFor(target->num, owner);
    const Object named = Object::editObj(target);
    changeDict(*editable, [&](Dict& d) { d.set("A", named); });
  }
  // A link may not carry both Dest and A, so the old destination goes, even when the action object
  // is reused.
  if (entry->isType("Link") && !fetched.dictLookup("Dest").isNull()) {
    if (!editable) editable = GetEditableDict(entry, false);
    if (editable) changeDict(*editable, [](Dict& d) { d.remove("Dest"); });
  }
  target->setObject(std::move(action));
  if (target->state != XEditObj::kNew) target->markModified();
  // With no editable dictionary, A still names the same object, so the dictionary fetched at the
  // start leads to the new action.
  const Object now = editable ? editable->currentValue() : fetched;
  if (now.isDict()) entry->loadActions(*now.getDict());
  return true;
}
