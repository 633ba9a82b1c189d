// What a page inherits from its ancestors, written onto it before it moves under another parent.
#include <set>

#include "engine/compose/context/doc_edit.h"
#include "engine/compose/import/import_support.h"
#include "engine/core/document/page/page.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/edit/writable/writable_value.h"
#include "engine/core/object/array.h"
#include "engine/core/object/dict.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"

bool rectEqualsArray(const Object& array, const PDFRectangle& rect) {
  if (!array.isArray() || array.arrayGetLength() != 4) return false;
  const double values[4] = {rect.x1, rect.y1, rect.x2, rect.y2};
  for (int i = 0; i < 4; ++i) {
    const Object item = array.arrayGet(i);
    // The comparison has no tolerance and respects order: [0 0 612 792] matches that rectangle,
    // but the same corners given as [612 792 0 0] do not.
    if (!item.isNum() || item.getNum() != values[i]) return false;
  }
  return true;
}

// The search begins at the node passed in, so callers hand over the parent and not the page. The
// nearest value wins; a node that is not of type Pages ends the search with null.
Object XDocEdit::findInherited(std::string_view key, const Object& node) {
  if (!doc_) return Object::null();
  XRef* xref = doc_->getXRef();
  std::set<int> seen;
  for (Object at = node; at.isIndirect() && seen.insert(indirectNum(at)).second;) {
    const Object dict = at.fetch(xref);
    if (!dict.isDict("Pages")) return Object::null();
    if (Object value = dict.dictLookup(key); !value.isNull() && !value.isNone()) return value;
    at = dict.dictLookupNF("Parent");
  }
  return Object::null();
}

namespace {

bool absent(const Dict& dict, std::string_view key) {
  // The entry is not resolved, so a reference counts as present whatever it leads to.
  const Object value = dict.lookupNF(key);
  return value.isNull() || value.isNone();
}

// Adds the categories of inherited resources that resources lacks; whether anything was added.
bool mergeCategories(const Object& from, Dict& resources, RefResolver* xref) {
  bool merged = false;
  for (const auto& [name, category] : *from.getDict()) {
    const Object source = category.fetch(xref);
    const Object held = resources.lookup(name);
    if (source.isDict()) {
      Object into = held.isDict() ? copyDict(held) : Object::dict(xref);
      bool changed = false;
      for (const auto& [key, entry] : *source.getDict()) {
        if (into.getDict()->contains(key)) continue;
        // Both parents belong to one document, so references can be kept and the resource objects
        // stay shared.
        into.dictAdd(key, XDocEdit::shallowCopy(entry, nullptr));
        changed = true;
      }
      if (changed) resources.set(name, std::move(into));
      merged |= changed;
    } else if (source.isArray()) {
      Object into = held.isArray() ? copyArray(held) : Object::array(xref);
      bool changed = false;
      for (const Object& item : *source.getArray()) {
        bool present = false;
        // Only names are matched; other items are appended without a test for duplicates.
        for (const Object& have : *into.getArray()) present |= item.isName() && have.isName(item.getName());
        if (present) continue;
        into.arrayAdd(XDocEdit::shallowCopy(item, nullptr));
        changed = true;
      }
      if (changed) resources.set(name, std::move(into));
      merged |= changed;
    }
  }
  return merged;
}

}  // namespace

// Has to run before the move, while the Parent entry still names the old parent and the engine
// page still holds the values inherited there. The result is the changed object, or null when
// nothing had to be written or a check failed.
XEditObj* XDocEdit::preserveInheritedOnMove(Page* page, int num, int gen, int targetNum, int targetGen) {
  if (!doc_ || !writer_ || !page) return nullptr;
  XRef* xref = doc_->getXRef();
  const Object pageDict = xref->fetch(num, gen);
  const Object target = xref->fetch(targetNum, targetGen);
  if (!pageDict.isDict("Page") || !target.isDict("Page")) return nullptr;
  const Object parent = pageDict.dictLookupNF("Parent");
  const Object newParent = target.dictLookupNF("Parent");
  // Under the same parent the page inherits the same values, so there is nothing to preserve.
  if (!parent.isIndirect() || !newParent.isIndirect() || indirectNum(parent) == indirectNum(newParent)) return nullptr;
  XEditObj* object = writer_->getObject(num, gen);
  if (!object) return nullptr;
  Object value = copyDict(object->currentValue());
  Dict& d = *value.getDict();
  const PageAttrs& attrs = page->getAttrs();
  bool written = false;
  // The box is written only if the new parent would supply a different one or none.
  if (absent(d, "MediaBox") && !rectEqualsArray(findInherited("MediaBox", newParent), attrs.getMediaBox())) {
    putRect(attrs.getMediaBox(), "MediaBox", d);
    written = true;
  }
  if (absent(d, "CropBox")) {
    const Object inherited = findInherited("CropBox", newParent);
    // Without a CropBox the MediaBox applies. If both are 612 by 792 and the new ancestors define
    // no CropBox, nothing is written; if they define one of 400 by 400, the page's own is written
    // to override it.
    const bool differs = inherited.isNull() ? !rectEquals(attrs.getCropBox(), attrs.getMediaBox())
                                            : !rectEqualsArray(inherited, attrs.getCropBox());
    if (differs) {
      putRect(attrs.getCropBox(), "CropBox", d);
      written = true;
    }
  }
  if (absent(d, "Rotate")) {
    const Object inherited = findInherited("Rotate", newParent);
    // A missing or non-integer Rotate counts as 0, so an unrotated page is written only when the
    // new parent would turn it.
    if (attrs.getRotate() != (inherited.isInt() ? inherited.getInt() : 0)) {
      d.set("Rotate", Object::integer(attrs.getRotate()));
      written = true;
    }
  }
  const Object own = d.lookup("Resources");
  Object resources = own.isDict() ? copyDict(own) : Object::dict(xref);
  bool merged = false;
  std::set<int> seen;
  // The walk climbs the old parents, nearest first, and merging never replaces a held entry, so
  // the names resolve as they did before the move.
  for (Object at = parent; at.isIndirect() && seen.insert(indirectNum(at)).second;) {
    const Object node = at.fetch(xref);
    if (!node.isDict("Pages")) break;
    if (const Object inherited = node.dictLookup("Resources"); inherited.isDict()) {
      merged |= mergeCategories(inherited, *resources.getDict(), xref);
    }
    at = node.dictLookupNF("Parent");
  }
  // A page without its own Resources gets a dictionary even if nothing was merged; an empty one
  // keeps it from picking up the new parent's resources.
  if (merged || !own.isDict()) {
    d.set("Resources", std::move(resources));
    written = true;
  }
  if (!written) return nullptr;
  // The object is touched only here, so a page that needs no entries is not marked as modified.
  replaceObjectValue(*object, std::move(value));
  return object;
}
