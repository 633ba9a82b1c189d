// After flattening took widgets out of the form: nodes left without kids go, and so do the fields whose
// dictionaries are gone. The walk visits each object once, so a form whose kids lead back up ends.

#include <unordered_set>

#include "book/forms/fields/form_fields.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/edit/writable/writable_value.h"
#include "engine/core/object/dict.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"

namespace {

// Whether the object is absent, or deleted in the writer (the table still reads a deleted object from the file).
bool isDeleted(XRef* xref, XVeltoWriter& writer, Ref ref) {
  if (const XEditObj* object = writer.findObject(ref.num); object && object->state == XEditObj::kDeleted) return true;
  return xref->fetch(ref.num, ref.gen).isNull();
}

class Purge {
 public:
  Purge(PDFDoc* doc, XVeltoWriter& writer) : xref_(doc->getXRef()), writer_(writer) {}

  bool isGone(const Object& stored) const {
    const Ref ref = refOf(stored);
    return ref.num > 0 && isDeleted(xref_, writer_, ref);
  }

  // Prunes the kids of an array of nodes from the last to the first; the array without the gone ones.
  Object pruneArray(const Object& array, int depth, bool& removed) {
    Object kept = copyArray(array);
    for (int i = array.arrayGetLength() - 1; i >= 0; --i) {
      const Object item = array.arrayGetNF(i);
      if (!item.isIndirect()) continue;
      const Ref ref = refOf(item);
      if (ref.num > 0 && visited_.insert(ref.num).second && depth < kMaxFormDepth) {
        const Object node = xref_->fetch(ref.num, ref.gen);
        if (node.isDict()) pruneNode(ref, node, depth + 1);
      }
      if (isGone(item)) {
        kept.getArray()->remove(i);
        removed = true;
      }
    }
    return kept;
  }

 private:
  void pruneNode(Ref ref, const Object& node, int depth) {
    const Object kids = node.dictLookup("Kids");
    if (!kids.isArray()) return;
    bool removed = false;
    const Object kept = pruneArray(kids, depth, removed);
    if (kept.arrayGetLength() == 0) {
      if (!isDeleted(xref_, writer_, ref)) writer_.deleteObject(ref.num, ref.gen);
    } else if (removed) {
      if (XEditObj* editable = writer_.getObject(ref.num, ref.gen)) {
        changeDict(*editable, [&](Dict& d) { d.set("Kids", kept); });
      }
    }
  }

  XRef* xref_;
  XVeltoWriter& writer_;
  std::unordered_set<int> visited_;
};

}  // namespace

int XFormFields::purgeDeleted(XDocEdit* editContext) {
  if (!doc_ || !doc_->getCatalog() || !editContext || !editContext->getWriter()) return 0;
  XRef* xref = doc_->getXRef();
  const Object form = doc_->getCatalog()->getAcroForm().fetch(xref);
  if (!form.isDict()) return 0;
  Purge purge(doc_, *editContext->getWriter());
  if (const Object list = form.dictLookup("Fields"); list.isArray()) {
    bool removed = false;
    const Object kept = purge.pruneArray(list, 0, removed);
    if (removed) {
      if (XEditObj* editable = editContext->getAcroForm()) {
        changeDict(*editable, [&](Dict& d) { d.set("Fields", kept); });
        doc_->getCatalog()->setAcroForm(copyDict(editable->currentValue()));
      }
    }
  }
  int deleted = 0;
  for (int i = getCount() - 1; i >= 0; --i) {
    if (!isDeleted(xref, *editContext->getWriter(), fields_[static_cast<std::size_t>(i)]->getRef())) continue;
    fields_.erase(fields_.begin() + i);
    ++deleted;
  }
  if (deleted > 0) reindex();
  return deleted;
}
