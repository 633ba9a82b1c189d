// The annotations of copied and duplicated pages.
#include <set>

#include "engine/compose/context/doc_edit.h"
#include "engine/compose/import/import_support.h"
#include "engine/core/base/error.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/edit/writable/writable_value.h"
#include "engine/core/object/array.h"
#include "engine/core/object/dict.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"

namespace {

// Left out of copied annotations: the field above a widget is brought over by copyAcroForm, which
// finds it by the marks of markParentFields and sets Parent anew.
const XDocEdit::KeySet kAnnotSkip{"Parent"};
// splitWidget keeps these keys out of the new field and the kFieldKeys out of the widget. A key in
// neither set, such as Q, goes to both.
const XDocEdit::KeySet kWidgetKeys{"Rect", "F", "MK", "P", "AS", "AP", "Subtype", "Type", "BS", "BE", "DA", "M"};
const std::set<std::string> kFieldKeys{"FT", "T", "TU", "TM", "Ff", "V", "DV", "Opt", "TI", "I", "MaxLen", "M", "Kids"};

// Marks every field above a copied widget, so that the form copy knows which fields to bring.
void markParentFields(ForwardingMarks& marks, XRef* source, const Object& widget) {
  // Parent links that form a circle end the walk at the first number seen twice.
  std::set<int> seen;
  for (Object parent = widget.dictLookupNF("Parent"); parent.isIndirect();) {
    const int num = indirectNum(parent);
    if (!seen.insert(num).second) break;
    marks.set(source, num, ForwardingMarks::kDroppedMark);
    parent = marks.node(source, parent).dictLookupNF("Parent");
  }
}

}  // namespace

// Gives 0 on failure, 1 for an empty list, and otherwise the number of annotations copied. Pages
// count from 1. Run it before copyAcroForm, which depends on the marks left in forwarding_.
int XDocEdit::copyPageAnnots(PDFDoc* source, int destPage, int sourcePage, const std::vector<AnnotEntry>& annots) {
  if (!doc_ || !writer_ || !source || !source->isOk()) return 0;
  Catalog* destCatalog = doc_->getCatalog();
  if (destPage < 1 || destPage > destCatalog->getNumPages()) return 0;
  if (annots.empty()) return 1;
  XRef* dest = doc_->getXRef();
  XRef* from = source->getXRef();
  const Ref destRef = destCatalog->getPageRef(destPage);
  XEditObj* destObject = writer_->getObject(destRef.num, destRef.gen);
  Page* destEngine = destCatalog->getPage(destPage);
  if (!destObject || !destEngine) return 0;
  Catalog* sourceCatalog = source->getCatalog();
  dropUnforwardedPages(forwarding_, *source);
  const Ref sourceRef = sourceCatalog->getPageRef(std::clamp(sourcePage, 1, sourceCatalog->getNumPages()));
  const Object sourceAnnots = from->fetch(sourceRef.num, sourceRef.gen).dictLookup("Annots");

  Object copies = Object::array(dest);
  int copied = 0;
  bool failed = false;
  for (const AnnotEntry& entry : annots) {
    Object original;
    XEditObj* copy = nullptr;
    // A negative number names a place in the source page's Annots array, counted from 1, for
    // entries without an object number: -1 is element 0, -3 is element 2.
    if (entry.num < 0) {
      original = sourceAnnots.arrayGet(-entry.num - 1);
      if (!original.isDict()) continue;
      copy = writer_->newObject(importObject(from, original, &kAnnotSkip, nullptr, &failed));
    } else if (entry.num > 0) {
      original = from->makeRef(entry.num, entry.gen).fetch(from);
      if (!original.isDict()) continue;
      // An annotation that another one named (a pop-up's, a reply's) may have come over already.
      if (const ForwardingMarks::Mark mark = forwarding_.get(from, entry.num); mark.copied() && !mark.dropped()) {
        copy = writer_->findObject(mark.num);
        // The mark may name an object that is gone or has a negative state; such an annotation is
        // left out.
        if (!copy || copy->state < 0) continue;
      } else {
        // The empty object is made and marked before the import, so that a reference back to this
        // annotation, as from its pop-up, can find the copy's number.
        copy = writer_->newObject(Object::null());
        forwarding_.set(from, entry.num, {copy->num, -1});
        replaceObjectValue(*copy, importObject(from, original, &kAnnotSkip, nullptr, &failed));
      }
    } else {
      continue;
    }
    Object value = copyDict(copy->currentValue());
    // The copy has to name its new page. For an annotation that came over with another one this is
    // also the point where it joins the page.
    value.dictAdd("P", dest->makeRef(destRef.num, destRef.gen));
    replaceObjectValue(*copy, std::move(value));
    copies.arrayAdd(Object::editObj(copy));
    ++copied;
    if (original.dictLookup("Subtype").isName("Widget")) markParentFields(forwarding_, from, original);
  }
  // An appearance whose bytes could not all be copied fails the copy rather than leave a damaged annotation.
  if (failed) return 0;
  // The destination page changes only from here on. The new array takes the place of its Annots;
  // entries that it had before are not merged in.
  XEditObj* array = writer_->newObject(std::move(copies));
  Object page = copyDict(destObject->currentValue());
  page.dictAdd("Annots", Object::editObj(array));
  replaceObjectValue(*destObject, std::move(page));
  // The loaded page object gets the same array, so that it agrees with the dictionary just
  // written.
  destEngine->setAnnotsObj(Object::editObj(array));
  return copied;
}

// Splits a dictionary that is field and widget in one. The widget keeps its object number, so
// references to it from Annots stay good; the field gets a new object, which is returned.
XEditObj* XDocEdit::splitWidget(int num, int gen) {
  if (!doc_ || !writer_) return nullptr;
  XEditObj* widget = writer_->getObject(num, gen);
  if (!widget || !widget->currentValue().isDict()) return nullptr;
  XRef* xref = doc_->getXRef();
  const Object merged = widget->currentValue();
  Object field = Object::dict(xref);
  Object kept = Object::dict(xref);
  // T and V go to the field alone, Rect and AP to the widget alone.
  for (const auto& [key, value] : *merged.getDict()) {
    if (!kWidgetKeys.contains(key)) field.dictAdd(key, value.copy());
    if (!kFieldKeys.contains(key)) kept.dictAdd(key, value.copy());
  }
  // Made empty first, because the two refer to each other: the widget needs the field for its
  // Parent, the field needs the widget in its Kids.
  XEditObj* fieldObject = writer_->newObject(Object::null());
  kept.dictAdd("Parent", Object::editObj(fieldObject));
  Object kids = Object::array(xref);
  kids.arrayAdd(Object::editObj(widget));
  field.dictAdd("Kids", std::move(kids));
  // The field took over the old Parent entry, if any. It is read here because the next line moves
  // the dictionary away.
  const Object grandParent = field.dictLookupNF("Parent");
  replaceObjectValue(*fieldObject, std::move(field));
  replaceObjectValue(*widget, std::move(kept));

  // The widget's place in the field tree goes to the new field.
  const auto replaceKid = [&](const Object& list) {
    // Works on a copy of the list and swaps elements in place, which keeps the order of the
    // fields. A list without the widget comes back unchanged, a missing one as an empty array.
    Object out = list.isArray() ? copyArray(list) : Object::array(xref);
    for (int i = 0; i < out.arrayGetLength(); ++i) {
      if (indirectNum(out.arrayGetNF(i)) == num) {
        out.getArray()->remove(i);
        out.getArray()->insert(i, Object::editObj(fieldObject));
      }
    }
    return out;
  };
  // A field with a parent is listed in that parent's Kids, one without in the form's Fields. For
  // the form the catalog has to be given the new value as well.
  if (XEditObj* parent = modifiableObject(*writer_, grandParent); parent && parent->currentValue().isDict()) {
    Object value = copyDict(parent->currentValue());
    value.dictAdd("Kids", replaceKid(value.dictLookup("Kids")));
    replaceObjectValue(*parent, std::move(value));
  } else if (XEditObj* form = getAcroForm()) {
    Object value = copyDict(form->currentValue());
    value.dictAdd("Fields", replaceKid(value.dictLookup("Fields")));
    replaceObjectValue(*form, value.copy());
    doc_->getCatalog()->setAcroForm(std::move(value));
  }
  return fieldObject;
}

int XDocEdit::duplicateAnnots(const Object& pageDict, XEditObj* newPage) {
  if (!doc_ || !writer_ || !newPage) return 0;
  XRef* xref = doc_->getXRef();
  const Object annots = pageDict.dictLookup("Annots");
  if (!annots.isArray()) return 0;
  forwarding_.reset(xref);
  Catalog* catalog = doc_->getCatalog();
  // Pages are marked as their own copies, so that a page reference inside an annotation leads to
  // the existing page and does not bring in a second one.
  for (int i = 1; i <= catalog->getNumPages(); ++i) {
    const Ref ref = catalog->getPageRef(i);
    forwarding_.set(xref, ref.num, {ref.num, ref.gen});
  }
  const int count = annots.arrayGetLength();
  // All targets exist and are marked before the first import, so annotations can refer to each
  // other in either direction. Direct entries have no number to mark.
  std::vector<XEditObj*> copies(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    copies[static_cast<std::size_t>(i)] = writer_->newObject(Object::null());
    if (const Object item = annots.arrayGetNF(i); item.isIndirect()) {
      forwarding_.set(xref, indirectNum(item), {copies[static_cast<std::size_t>(i)]->num, -1});
    }
  }
  const KeySet shallow{"Resources", "Parent"};
  const KeySet shallowForPopup{"Resources"};
  Object list = Object::array(xref);
  for (int i = 0; i < count; ++i) {
    const Object item = annots.arrayGetNF(i);
    Object annot = item.fetch(xref);
    if (!annot.isDict()) continue;
    XEditObj* field = nullptr;
    if (annot.dictLookup("Subtype").isName("Widget")) {
      // A widget with a name of its own is also the field. It is split first, so that the original
      // and the duplicate can both be Kids of one field.
      if (item.isIndirect() && annot.getDict()->contains("T")) {
        const Ref ref = refOf(item);
        field = splitWidget(ref.num, item.isRef() ? ref.gen : -1);
        // Fetched again, since the split took the name and value out of the widget and gave it a
        // Parent.
        annot = item.fetch(xref);
      } else {
        field = modifiableObject(*writer_, annot.dictLookupNF("Parent"));
      }
    }
    // A pop-up belongs to the annotation beside it: its copy names that one's copy.
    const Object parent = annot.dictLookupNF("Parent");
    // True only for a pop-up whose Parent already has a mark; its Parent is then left out of the
    // shallow keys.
    const bool popupOfCopied = annot.dictLookup("Subtype").isName("Popup") && parent.isIndirect() &&
                               forwarding_.get(xref, indirectNum(parent)).copied();
    Object copy = copyDict(importObject(xref, annot, nullptr, popupOfCopied ? &shallowForPopup : &shallow));
    XEditObj* target = copies[static_cast<std::size_t>(i)];
    if (field) {
      copy.dictAdd("Parent", Object::editObj(field));
      // The field's value is read afresh for every widget, because several on the page may share
      // one field: with two Kids and two widgets copied, the array grows to three and then four.
      if (Object fieldValue = field->currentValue(); fieldValue.dictLookup("Kids").isArray()) {
        Object changed = copyDict(fieldValue);
        Object kids = copyArray(changed.dictLookup("Kids"));
        kids.arrayAdd(Object::editObj(target));
        changed.dictAdd("Kids", std::move(kids));
        replaceObjectValue(*field, std::move(changed));
      }
    }
    copy.dictAdd("P", Object::editObj(newPage));
    replaceObjectValue(*target, std::move(copy));
    list.arrayAdd(Object::editObj(target));
  }
  // These marks map the document onto itself and must not be met by a later copy.
  forwarding_.reset(xref);
  Object page = copyDict(newPage->currentValue());
  // Counted before the list is moved into the page. Entries that were not dictionaries are not in
  // it.
  const int made = list.arrayGetLength();
  page.dictAdd("Annots", std::move(list));
  replaceObjectValue(*newPage, std::move(page));
  return made;
}
