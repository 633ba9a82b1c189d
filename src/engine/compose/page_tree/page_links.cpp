// Linking pages into and out of the page tree, with /Count kept right on every ancestor.
#include <algorithm>
#include <set>

#include "engine/compose/context/doc_edit.h"
#include "engine/compose/import/import_support.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/edit/writable/writable_value.h"
#include "engine/core/object/array.h"
#include "engine/core/object/dict.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"

namespace {

// Whether a /Kids item names the object (by number, and by generation for a reference).
bool namesObject(const Object& item, int num, int gen) {
  if (item.isRef()) return item.getRefNum() == num && (gen < 0 || item.getRefGen() == gen);
  return indirectNum(item) == num;
}

// Adds delta to /Count of every ancestor from node up; a walk that comes back to a node ends there.
void adjustCounts(XVeltoWriter& writer, Object node, int delta) {
  std::set<int> seen;
  while (node.isIndirect() && seen.insert(indirectNum(node)).second) {
    XEditObj* object = modifiableObject(writer, node);
    if (!object) break;
    const Object value = object->currentValue();
    if (!value.isDict()) break;
    if (const Object count = value.dictLookup("Count"); count.isInt()) {
      Object changed = copyDict(value);
      changed.dictAdd("Count", Object::integer(count.getInt() + delta));
      replaceObjectValue(*object, std::move(changed));
    }
    node = value.dictLookupNF("Parent");
  }
}

}  // namespace

int XDocEdit::insertPageNode(int position, int num, int gen) { return insertPageNodes(position, {Ref{num, gen}}); }

int XDocEdit::insertPageNodes(int position, const std::vector<Ref>& pages) {
  if (!doc_ || !writer_) return 0;
  Catalog* catalog = doc_->getCatalog();
  const int count = catalog->getNumPages();
  if (count < 1) return 0;
  if (pages.empty()) return 1;
  position = std::clamp(position, 0, count);
  catalog->loadEveryPage();
  XRef* xref = doc_->getXRef();
  const Ref besideRef = catalog->getPageRef(std::max(position, 1));
  const Object parentRef = xref->fetch(besideRef.num, besideRef.gen).dictLookupNF("Parent");
  adjustCounts(*writer_, parentRef, static_cast<int>(pages.size()));

  if (XEditObj* parent = modifiableObject(*writer_, parentRef); parent && parent->currentValue().isDict()) {
    Object value = copyDict(parent->currentValue());
    const Object kids = value.dictLookup("Kids");
    if (kids.isArray()) {
      Object changed = copyArray(kids);
      int at = position == 0 ? 0 : -1;
      for (int i = 0; at < 0 && i < changed.arrayGetLength(); ++i) {
        if (namesObject(changed.arrayGetNF(i), besideRef.num, besideRef.gen)) at = i + 1;
      }
      if (at >= 0) {
        for (const Ref& ref : pages) changed.getArray()->insert(at++, xref->makeRef(ref.num, ref.gen));
      }
      value.dictAdd("Kids", std::move(changed));
      replaceObjectValue(*parent, std::move(value));
    }
    for (const Ref& ref : pages) {
      XEditObj* page = writer_->resolve(xref->makeRef(ref.num, ref.gen));
      if (!page || !page->currentValue().isDict()) continue;
      if (indirectNum(page->currentValue().dictLookupNF("Parent")) == parent->num) continue;
      Object pageValue = copyDict(page->currentValue());
      pageValue.dictAdd("Parent", parentRef.copy());
      replaceObjectValue(*page, std::move(pageValue));
    }
  }
  catalog->insertPageEntries(position + 1, pages);
  return 1;
}

int XDocEdit::removePageNode(int page) {
  if (!doc_ || !writer_) return 0;
  Catalog* catalog = doc_->getCatalog();
  if (catalog->getNumPages() <= 1 || page < 1 || page > catalog->getNumPages()) return 0;
  catalog->loadEveryPage();
  XRef* xref = doc_->getXRef();
  const Ref pageRef = catalog->getPageRef(page);
  Object child = xref->makeRef(pageRef.num, pageRef.gen);
  Object node = xref->fetch(pageRef.num, pageRef.gen).dictLookupNF("Parent");
  bool removing = true;
  std::set<int> seen;
  while (node.isIndirect() && seen.insert(indirectNum(node)).second) {
    XEditObj* object = modifiableObject(*writer_, node);
    if (!object || !object->currentValue().isDict()) break;
    Object value = copyDict(object->currentValue());
    if (const Object count = value.dictLookup("Count"); count.isInt()) {
      value.dictAdd("Count", Object::integer(count.getInt() - 1));
    }
    if (removing) {
      if (const Object kids = value.dictLookup("Kids"); kids.isArray()) {
        Object changed = copyArray(kids);
        const int childNum = indirectNum(child);
        for (int i = 0; i < changed.arrayGetLength(); ++i) {
          if (indirectNum(changed.arrayGetNF(i)) == childNum) {
            changed.getArray()->remove(i);
            break;
          }
        }
        removing = changed.arrayGetLength() == 0;
        value.dictAdd("Kids", std::move(changed));
      }
    }
    const Object parent = value.dictLookupNF("Parent");
    replaceObjectValue(*object, std::move(value));
    child = node;
    node = parent;
  }
  catalog->removePageEntry(page);
  return 1;
}
