// The program's own entries in a document: /PieceInfo data dictionaries and the document information dictionary.
#include "engine/compose/context/doc_edit.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/object/dict.h"
#include "engine/core/text/pdf_date.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"

namespace {

// Read by getPrivateValue only; registerPrivateObject gets its key from the caller.
constexpr const char* kAuthoringKey = "DorodOdiziz";

// A copy of a dictionary that can be changed without touching what the table or the writer holds.
Object copiedDict(const Object& value, RefResolver* xref) {
  // Anything that is not a dictionary gives an empty one, so callers can add entries without
  // testing the value first.
  Object copy = Object::dict(xref);
  if (!value.isDict()) return copy;
  for (const auto& [key, entry] : *value.getDict()) copy.dictAdd(key, entry.copy());
  return copy;
}

// The writer's object for an indirect value (a reference or an object of the writer), or null.
XEditObj* heldObject(XVeltoWriter& writer, const Object& value) {
  // A direct value has no object of its own and gives null, which tells the caller to change the
  // containing dictionary instead. Writer objects with a negative state are refused.
  if (value.isRef()) return writer.getObject(value.getRefNum(), value.getRefGen());
  if (!value.isEditObj()) return nullptr;
  auto* object = dynamic_cast<XEditObj*>(value.getEditObj());
  return object && object->state >= 0 ? object : nullptr;
}

}  // namespace

// Walks catalog, /PieceInfo, the key's dictionary and /Private, and creates only the levels that
// are missing. On an early null the object passed in is destroyed with its unique_ptr.
XEditObj* XDocEdit::registerPrivateObject(std::string_view key, std::unique_ptr<XEditObj> object) {
  if (!writesUpdateRecord() || !doc_ || !writer_ || !object) return nullptr;
  XRef* xref = doc_->getXRef();
  // Read first: the catalog is taken over only when it changes.
  const Object catalogValue = xref->fetch(xref->getRootNum(), xref->getRootGen());
  if (!catalogValue.isDict()) return nullptr;

  // Read twice on purpose: the unresolved entry shows where the dictionary is stored, the resolved
  // value shows what it holds.
  const Object pieceInfoEntry = catalogValue.dictLookupNF("PieceInfo");
  const Object pieceInfoValue = catalogValue.dictLookup("PieceInfo");
  const Object dataValue = pieceInfoValue.isDict() ? pieceInfoValue.dictLookup(std::string(key)) : Object();
  const Object privateEntry = dataValue.isDict() ? dataValue.dictLookupNF("Private") : Object();

  // An earlier record's number is reused, so that the record stays one object across the saves of a chain.
  std::optional<Ref> previous;
  if (privateEntry.isRef()) previous = privateEntry.getRef();
  XEditObj* placed = writer_->adoptObject(std::move(object), previous);

  // Stays false when all levels exist and /Private is a reference. The adopted object then took
  // over that number, so the dictionaries already point to it and are not rewritten.
  bool changed = false;
  Object pieceInfo = copiedDict(pieceInfoValue, xref);
  Object data = copiedDict(dataValue, xref);
  if (!pieceInfoValue.isDict()) changed = true;
  if (!dataValue.isDict()) {
    data.dictAdd("LastModified", Object::string(currentPDFDate()));
    changed = true;
  }
  if (!privateEntry.isRef()) {
    data.dictAdd("Private", Object::editObj(placed));
    changed = true;
  }
  if (!changed) return placed;

  pieceInfo.dictAdd(std::string(key), std::move(data));
  // An indirect /PieceInfo is replaced in its own object. A direct or absent one becomes a new
  // object, and the catalog has to be changed to name it.
  if (XEditObj* holder = heldObject(*writer_, pieceInfoEntry)) {
    holder->setObject(std::move(pieceInfo));
    holder->markModified();
  } else {
    XEditObj* catalog = writer_->getObject(xref->getRootNum(), xref->getRootGen());
    if (!catalog) return placed;
    XEditObj* added = writer_->newObject(std::move(pieceInfo));
    Object newCatalog = copiedDict(catalog->currentValue(), xref);
    newCatalog.dictAdd("PieceInfo", Object::editObj(added));
    catalog->setObject(std::move(newCatalog));
    catalog->markModified();
  }
  // Reached only when the dictionaries changed. If the writer already has an information object,
  // it is left alone and gets no ModDate here.
  if (!writer_->getInfoObj()) {
    if (XEditObj* info = infoObject()) {
      Object dict = copiedDict(info->currentValue(), xref);
      dict.dictAdd("ModDate", Object::string(currentPDFDate()));
      info->setObject(std::move(dict));
      info->markModified();
    }
  }
  return placed;
}

XEditObj* XDocEdit::getAcroForm() {
  if (!doc_ || !doc_->isOk() || !writer_) return nullptr;
  XRef* xref = doc_->getXRef();
  const Object catalogValue = xref->fetch(xref->getRootNum(), xref->getRootGen());
  if (!catalogValue.isDict()) return nullptr;
  const Object entry = catalogValue.dictLookupNF("AcroForm");
  // An existing indirect form is returned without marking anything modified; the caller does that
  // if it changes the form.
  if (XEditObj* held = heldObject(*writer_, entry)) return held;
  // Fetched before the new form is made, so that a failure here leaves no form object that nothing
  // refers to.
  XEditObj* catalog = writer_->getObject(xref->getRootNum(), xref->getRootGen());
  if (!catalog) return nullptr;
  Object form = Object::dict(xref);
  if (entry.isDict()) {
    // The direct entries move into an object of their own, so later changes to the form need not
    // rewrite the catalog.
    form = copiedDict(entry, xref);
  } else {
    form.dictAdd("Fields", Object::array(xref));
  }
  XEditObj* added = writer_->newObject(std::move(form));
  Object newCatalog = copiedDict(catalog->currentValue(), xref);
  newCatalog.dictAdd("AcroForm", Object::editObj(added));
  catalog->setObject(std::move(newCatalog));
  catalog->markModified();
  return added;
}

// Looks first at the writer's registered object, then at the trailer's /Info reference, and last
// makes a new object, filled from a direct /Info dictionary if there is one. It does not mark the
// object modified; registerPrivateObject and setInfoEntry do so after storing their entry.
XEditObj* XDocEdit::infoObject() {
  if (!doc_ || !writer_) return nullptr;
  if (XEditObj* registered = writer_->getInfoObj()) return registered;
  const Object entry = doc_->getXRef()->getTrailerDict().dictLookupNF("Info");
  XEditObj* info = entry.isRef() ? writer_->getObject(entry.getRefNum(), entry.getRefGen()) : nullptr;
  if (!info)
    info = writer_->newObject(entry.isDict() ? copiedDict(entry, doc_->getXRef()) : Object::dict(doc_->getXRef()));
  // A reference may lead to something that is no dictionary; it is replaced by an empty one so
  // that callers can rely on the type.
  if (!info->currentValue().isDict()) info->setObject(Object::dict(doc_->getXRef()));
  writer_->setTrailerEntry("Info", info);
  return info;
}

int XDocEdit::setInfoEntry(std::string_view key, const GString& text) {
  if (!doc_ || !writer_) return 0;
  XEditObj* info = infoObject();
  if (!info) return 0;
  // The entry is added to a copy, which then replaces the whole value, so the other entries
  // survive.
  Object dict = copiedDict(info->currentValue(), doc_->getXRef());
  dict.dictAdd(key, Object::string(text));
  info->setObject(std::move(dict));
  info->markModified();
  return 1;
}

Object XDocEdit::getPrivateValue(std::string_view name) const {
  if (!doc_ || !doc_->isOk() || name.empty()) return Object::null();
  XRef* xref = doc_->getXRef();
  const Object catalog = xref->fetch(xref->getRootNum(), xref->getRootGen());
  // Each step passes on an empty Object when its level is missing or no dictionary, so a single
  // test at the end covers the whole path. Without /PieceInfo, for example, data and values are
  // empty too and the answer is null.
  const Object pieceInfo = catalog.isDict() ? catalog.dictLookup("PieceInfo") : Object();
  const Object data = pieceInfo.isDict() ? pieceInfo.dictLookup(kAuthoringKey) : Object();
  const Object values = data.isDict() ? data.dictLookup("Private") : Object();
  if (!values.isDict()) return Object::null();
  const Object value = values.dictLookup(name);
  // Callers get null for an absent name and need not know the none type.
  return value.isNone() ? Object::null() : value;
}
