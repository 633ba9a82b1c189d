#include "engine/annot/list/annots.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/edit/writable/writable_value.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"

namespace {

std::uint64_t nextStamp() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

XVeltoWriter* writerOf(PDFDoc* doc) {
  XRef* xref = doc ? doc->getXRef() : nullptr;
  return xref ? dynamic_cast<XVeltoWriter*>(xref->getWriter()) : nullptr;
}

}  // namespace

Annots::Annots(PDFDoc* doc, const Object& annots, int pageNum, bool displayOnly) : doc_(doc), stamp_(nextStamp()) {
  if (!annots.isArray() || annots.arrayGetLength() == 0) return;
  XRef* xref = doc ? doc->getXRef() : nullptr;
  const bool convert = !displayOnly && writerOf(doc);
  // Conversions change a copy, so that readers holding the page's array still read it whole.
  Object array = convert ? copyArray(annots) : annots;
  bool converted = false;
  for (int i = 0; i < array.arrayGetLength(); ++i) {
    const Object item = array.arrayGetNF(i);
    Ref ref;
    Object dict;
    if (item.isRef()) {
      ref = item.getRef();
      dict = item.fetch(xref);
    } else if (item.isEditObj()) {
      ref = {item.getEditObj()->getRef().num, -1};
      dict = item.fetch(xref);
    } else {
      dict = item;
      // Inline dictionaries are numbered by their position, so the count runs over items, not records.
      ref = {-(i + 1), -pageNum};
      if (convert && dict.isDict()) {
        if (const std::optional<Ref> made = convertInline(doc, array, i, dict)) {
          ref = *made;
          converted = true;
        }
      }
    }
    if (!dict.isDict()) continue;
    auto annot = std::make_unique<Annot>(ref, doc, *dict.getDict(), pageNum, displayOnly);
    if (!annot->isOk()) continue;
    if (annot->isType("Widget")) hasWidgets_ = true;
    annots_.push_back(std::move(annot));
  }
  if (converted) storeConvertedArray(doc, pageNum, array);
}

std::optional<Ref> Annots::convertInline(PDFDoc* doc, Object& array, int i, const Object& dict) {
  XEditObj* object = writerOf(doc)->newObject(copyDict(dict));
  if (!object) return std::nullopt;
  array.getArray()->remove(i);
  array.getArray()->insert(i, Object::editObj(object));
  return Ref{object->num, object->gen};
}

// The page's Annots entry gets the changed array: into its own object when it has one, else into a new object
// that the page dictionary then names.
void Annots::storeConvertedArray(PDFDoc* doc, int pageNum, const Object& array) {
  XVeltoWriter* writer = writerOf(doc);
  Catalog* catalog = doc->getCatalog();
  const Ref pageRef = catalog->getPageRef(pageNum);
  if (pageRef.num <= 0) return;
  const Object pageValue = Object::ref(pageRef);
  const Object pageDict = fetchCurrent(*writer, pageValue);
  if (!pageDict.isDict()) return;
  Object annotsValue = pageDict.dictLookupNF("Annots");
  if (annotsValue.isIndirect()) {
    XEditObj* annotsObject = writer->resolve(annotsValue);
    if (!annotsObject) return;
    annotsObject->setObject(array);
    if (annotsObject->state != XEditObj::kNew) annotsObject->markModified();
    annotsValue = Object::editObj(annotsObject);
  } else {
    XEditObj* annotsObject = writer->newObject(array);
    annotsValue = Object::editObj(annotsObject);
    if (!changeDictAt(*writer, ValueLocation::of(pageValue), [&](Dict& d) { d.set("Annots", annotsValue); })) {
      writer->deleteObject(annotsValue);
      return;
    }
  }
  if (Page* page = catalog->getPage(pageNum)) page->setAnnotsObj(annotsValue);
}

Annot* Annots::getAnnot(int i) const {
  if (i < 0 || i >= getNumAnnots()) return nullptr;
  return annots_[static_cast<std::size_t>(i)].get();
}

Annot* Annots::insertAnnot(int i, std::unique_ptr<Annot> annot) {
  if (!annot) return nullptr;
  i = std::clamp(i, 0, getNumAnnots());
  if (annot->isType("Widget")) hasWidgets_ = true;
  stamp_ = nextStamp();
  return annots_.insert(annots_.begin() + i, std::move(annot))->get();
}

void Annots::removeAnnot(int i) {
  if (i < 0 || i >= getNumAnnots()) return;
  stamp_ = nextStamp();
  annots_.erase(annots_.begin() + i);
}

Annot* Annots::replaceAnnot(int i, std::unique_ptr<Annot> annot) {
  if (!annot || i < 0 || i >= getNumAnnots()) return nullptr;
  if (annot->isType("Widget")) hasWidgets_ = true;
  stamp_ = nextStamp();
  annots_[static_cast<std::size_t>(i)] = std::move(annot);
  return annots_[static_cast<std::size_t>(i)].get();
}
