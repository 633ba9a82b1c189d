// Removing annotations from a page with everything that belongs to them: popups, replies (not the members of a
// reply group) and appearance objects that no other annotation shows.

#include <mutex>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "book/annots/list/annot_list.h"
#include "book/annots/list/document_lock.h"
#include "engine/annot/annotation/annot.h"
#include "engine/annot/list/annots.h"
#include "engine/core/document/page/page.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/edit/writable/writable_value.h"
#include "engine/core/object/array.h"
#include "engine/core/object/dict.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"

namespace {

// What one walk of a page's Annots array learns, so that no element is read twice whatever the number of replies.
struct AnnotsIndex {
  std::unordered_map<int, int> position;               // object number -> index in the array
  std::unordered_map<int, std::vector<int>> children;  // popups and plain replies of an object
  std::unordered_map<int, Object> appearance;          // the AP N reference of an object
  std::unordered_map<int, Object> image;               // the VELTO_IMAGE reference of an object
};

Object indirectOrNull(const Object& value) { return value.isIndirect() ? value : Object::null(); }

// The normal appearance and icon image that an annotation dictionary names, when they are objects of their own.
void objectsNamedBy(const Object& dict, Object& appearance, Object& image) {
  const Object ap = dict.dictLookup("AP");
  appearance = ap.isDict() ? indirectOrNull(ap.dictLookupNF("N")) : Object::null();
  image = indirectOrNull(dict.dictLookupNF("VELTO_IMAGE"));
}

AnnotsIndex indexAnnots(XVeltoWriter& writer, const Object& array) {
  AnnotsIndex index;
  for (int k = 0; k < array.arrayGetLength(); ++k) {
    const Object element = array.arrayGetNF(k);
    if (!element.isIndirect()) continue;
    const int num = refOf(element).num;
    index.position.emplace(num, k);
    const Object dict = fetchCurrent(writer, element);
    if (!dict.isDict()) continue;
    if (const Object popup = dict.dictLookupNF("Popup"); popup.isIndirect()) {
      index.children[num].push_back(refOf(popup).num);
    }
    const Object irt = dict.dictLookupNF("IRT");
    if (irt.isIndirect() && !dict.dictLookup("RT").isName("Group")) index.children[refOf(irt).num].push_back(num);
    Object appearance, image;
    objectsNamedBy(dict, appearance, image);
    if (!appearance.isNull()) index.appearance.emplace(num, appearance);
    if (!image.isNull()) index.image.emplace(num, image);
  }
  return index;
}

// The positions of the roots and of everything below them; each object is visited once, so popups or replies
// that name each other end the walk.
std::set<int> markDescendants(const AnnotsIndex& index, const std::vector<int>& roots) {
  std::set<int> marked;
  std::vector<int> pending(roots.rbegin(), roots.rend());
  while (!pending.empty()) {
    const int num = pending.back();
    pending.pop_back();
    const auto at = index.position.find(num);
    if (at == index.position.end() || !marked.insert(at->second).second) continue;
    if (const auto kids = index.children.find(num); kids != index.children.end()) {
      pending.insert(pending.end(), kids->second.rbegin(), kids->second.rend());
    }
  }
  return marked;
}

// Which of wanted the annotations that stay name as their normal appearance or icon image: the unmarked elements
// of the page's array first, then the other pages, until every wanted object is found.
std::unordered_set<int> namedByOthers(XVeltoWriter& writer, PDFDoc& doc, int page, const Object& array,
                                      const std::set<int>& marked, std::unordered_set<int> wanted) {
  std::unordered_set<int> named;
  auto note = [&](const Object& element) {
    const Object dict = fetchCurrent(writer, element);
    if (!dict.isDict()) return;
    Object appearance, image;
    objectsNamedBy(dict, appearance, image);
    for (const Object* value : {&appearance, &image}) {
      if (!value->isNull() && wanted.erase(refOf(*value).num)) named.insert(refOf(*value).num);
    }
  };
  for (int k = 0; !wanted.empty() && k < array.arrayGetLength(); ++k) {
    if (!marked.count(k)) note(array.arrayGetNF(k));
  }
  Catalog* catalog = doc.getCatalog();
  for (int other = 1; !wanted.empty() && other <= doc.getNumPages(); ++other) {
    if (other == page) continue;
    const Object pageDict = fetchCurrent(writer, Object::ref(catalog->getPageRef(other)));
    const Object annots = pageDict.isDict() ? pageDict.dictLookup("Annots") : Object::null();
    for (int k = 0; !wanted.empty() && annots.isArray() && k < annots.arrayGetLength(); ++k) note(annots.arrayGetNF(k));
  }
  return named;
}

}  // namespace

std::unordered_map<int, int> CPDFAnnotList::CountAppearanceUses() {
  std::unordered_map<int, int> uses;
  Catalog* catalog = doc_->getCatalog();
  for (int page = 1; page <= doc_->getNumPages(); ++page) {
    const Object pageDict = fetchCurrent(*writer_, Object::ref(catalog->getPageRef(page)));
    const Object annots = pageDict.isDict() ? pageDict.dictLookup("Annots") : Object::null();
    for (int k = 0; annots.isArray() && k < annots.arrayGetLength(); ++k) {
      const Object dict = fetchCurrent(*writer_, annots.arrayGetNF(k));
      if (!dict.isDict()) continue;
      Object appearance, image;
      objectsNamedBy(dict, appearance, image);
      for (const Object* value : {&appearance, &image}) {
        if (!value->isNull()) ++uses[refOf(*value).num];
      }
    }
  }
  return uses;
}

int CPDFAnnotList::DeleteAnnotation(int i) {
  std::lock_guard listLock(lock_);
  Annot* e = entry(i);
  if (!e || !writer_) return 0;
  DocumentLock docLock(doc_);
  RecordChange(e, false);
  return DeleteAnnotObject(e->getPageNum(), {e->getRef().num}, true);
}

int CPDFAnnotList::DeleteAnnotObject(int page, const std::vector<int>& roots, bool withImages,
                                     std::unordered_map<int, int>* uses) {
  Catalog* catalog = doc_->getCatalog();
  Page* p = catalog->getPage(page);
  Annots* list = p ? p->getAnnots(true) : nullptr;
  XEditObj* annots = GetEditablePageAnnots(page);
  if (!list || !annots || !annots->currentValue().isArray()) return 0;
  Object array = copyArray(annots->currentValue());
  const AnnotsIndex index = indexAnnots(*writer_, array);
  const std::set<int> marked = markDescendants(index, roots);
  const std::unordered_set<int> rootSet(roots.begin(), roots.end());

  // Objects that a marked annotation names and that the list did not make for it may be shared: each is kept when
  // anything that stays names it. Only such objects send the search beyond the page.
  std::unordered_set<int> shared;
  for (const int k : marked) {
    const int num = refOf(array.arrayGetNF(k)).num;
    if (const auto ap = index.appearance.find(num); ap != index.appearance.end()) {
      if (!made_.isMadeFor(refOf(ap->second).num, num)) shared.insert(refOf(ap->second).num);
    }
    if (const auto image = index.image.find(num); withImages && rootSet.count(num) && image != index.image.end()) {
      if (!made_.isMadeFor(refOf(image->second).num, num)) shared.insert(refOf(image->second).num);
    }
  }
  std::unordered_set<int> stillUsed;
  if (uses) {
    // The marked annotations' own uses, taken off the document's count: what is left names the object elsewhere.
    std::unordered_map<int, int> markedUses;
    for (const int k : marked) {
      const int num = refOf(array.arrayGetNF(k)).num;
      for (const auto* table : {&index.appearance, &index.image}) {
        if (const auto named = table->find(num); named != table->end()) ++markedUses[refOf(named->second).num];
      }
    }
    for (const int num : shared) {
      const auto total = uses->find(num);
      if (total != uses->end() && total->second > markedUses[num]) stillUsed.insert(num);
    }
    for (const auto& [num, count] : markedUses) {
      if (const auto total = uses->find(num); total != uses->end()) total->second -= count;
    }
  } else {
    stillUsed = namedByOthers(*writer_, *doc_, page, array, marked, shared);
  }
  auto deleteOwned = [&](const Object& value, int annot) {
    const int num = refOf(value).num;
    if (num <= 0 || (!made_.isMadeFor(num, annot) && stillUsed.count(num))) return 0;
    stillUsed.insert(num);  // once
    return writer_->deleteObject(value);
  };

  int count = 0;
  for (auto it = marked.rbegin(); it != marked.rend(); ++it) {
    const int k = *it;
    const Object element = array.arrayGetNF(k);
    const int num = refOf(element).num;
    if (const auto ap = index.appearance.find(num); ap != index.appearance.end()) count += deleteOwned(ap->second, num);
    if (withImages && rootSet.count(num)) {
      if (const auto image = index.image.find(num); image != index.image.end()) {
        count += deleteOwned(image->second, num);
      }
    }
    count += writer_->deleteObject(element);
    array.getArray()->remove(k);
    for (int n = list->getNumAnnots() - 1; n >= 0; --n) {
      if (list->getAnnot(n)->getRef().num == num) {
        forgetPending(*list->getAnnot(n));
        list->removeAnnot(n);
        break;
      }
    }
  }
  annots->setObject(array);
  if (annots->state != XEditObj::kNew) annots->markModified();
  if (array.arrayGetLength() == 0) {
    writer_->deleteObject(Object::editObj(annots));
    const Object pageValue = Object::ref(catalog->getPageRef(page));
    changeDictAt(*writer_, ValueLocation::of(pageValue), [](Dict& d) { d.remove("Annots"); });
    p->setAnnotsObj(Object::null());
  }
  return count;
}
