// Filling a page of the edit context's document with a page of a source document, and duplicating content.
#include <set>

#include "engine/compose/context/doc_edit.h"
#include "engine/compose/import/import_support.h"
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

bool arrayHoldsName(const Object& array, const Object& item) {
  // Items other than names are never reported as held, so callers append them each time.
  if (!item.isName()) return false;
  for (const Object& held : *array.getArray()) {
    if (held.isName(item.getName())) return true;
  }
  return false;
}

}  // namespace

int XDocEdit::mergeInheritedResources(XRef* source, const Object& sourcePage, Object& resources) {
  if (!resources.isDict() || !sourcePage.isDict()) return 0;
  XRef* dest = doc_->getXRef();
  int added = 0;
  // Ancestors are visited nearest first and existing entries are never replaced, so the page's own
  // resources win, then those of the nearest ancestor. The set ends a cyclic Parent chain.
  std::set<int> seen;
  Object parentRef = sourcePage.dictLookupNF("Parent");
  while (parentRef.isIndirect() && seen.insert(indirectNum(parentRef)).second) {
    const Object node = forwarding_.node(source, parentRef);
    if (!node.isDict("Pages")) break;
    const Object categories = node.dictLookup("Resources");
    if (categories.isDict()) {
      for (const auto& [name, category] : *categories.getDict()) {
        const Object from = category.fetch(source);
        const Object held = resources.dictLookup(name);
        bool changed = false;
        if (from.isDict()) {
          // Additions go into a copy of the held category, which is stored back under its name
          // only if something was added.
          Object into = held.isDict() ? copyDict(held) : Object::dict(dest);
          for (const auto& [key, entry] : *from.getDict()) {
            const Object present = into.dictLookupNF(key);
            // An entry that is present but null counts as missing and is filled from the ancestor.
            if (!present.isNone() && !present.isNull()) continue;
            into.dictAdd(key, importObject(source, entry, nullptr, nullptr));
            changed = true;
          }
          if (changed) resources.getDict()->set(name, std::move(into));
        } else if (from.isArray()) {
          Object into = held.isArray() ? copyArray(held) : Object::array(dest);
          for (const Object& item : *from.getArray()) {
            // With [/PDF /Text] held and [/PDF /ImageB] inherited, only /ImageB is added.
            if (arrayHoldsName(into, item)) continue;
            into.arrayAdd(importObject(source, item, nullptr, nullptr));
            changed = true;
          }
          if (changed) resources.getDict()->set(name, std::move(into));
        }
        // The result is a flag, 1 for any addition, and not a count.
        if (changed) added = 1;
      }
    }
    parentRef = node.dictLookupNF("Parent");
  }
  return added;
}

namespace {

// Every page of source not forwarded yet is dropped; the chosen one is always mapped onto the destination page, so
// that links between pages copied one after the other keep leading to their pages.
void markSourcePages(ForwardingMarks& marks, PDFDoc& source, int chosen, Ref destRef) {
  const Ref ref = source.getCatalog()->getPageRef(chosen);
  // Mapping comes before dropping, so the chosen page keeps its mark; it also overwrites a dropped
  // mark left by an earlier copy. If source page 1 went to one destination page and page 2 is
  // copied next with the marks kept, a link from page 2 to page 1 becomes a reference to that
  // first destination page.
  marks.set(source.getXRef(), ref.num, {destRef.num, destRef.gen});
  dropUnforwardedPages(marks, source);
}

void deleteIfIndirect(XVeltoWriter& writer, const Object& value) {
  // A direct value disappears with the dictionary that holds it and has no object to delete.
  if (value.isIndirect()) writer.deleteObject(value);
}

}  // namespace

int XDocEdit::copyPageOver(PDFDoc* source, int destPage, int sourcePage) {
  if (!doc_ || !writer_ || !source || !source->isOk()) return 0;
  Catalog* destCatalog = doc_->getCatalog();
  Catalog* sourceCatalog = source->getCatalog();
  if (destPage < 1 || destPage > destCatalog->getNumPages() || sourceCatalog->getNumPages() < 1) return 0;
  // The source page is clamped, so with 10 pages 0 becomes 1 and 99 becomes 10; a destination page
  // out of range was refused above.
  sourcePage = std::clamp(sourcePage, 1, sourceCatalog->getNumPages());
  XRef* dest = doc_->getXRef();
  XRef* from = source->getXRef();
  const Ref destRef = destCatalog->getPageRef(destPage);
  XEditObj* destObject = writer_->getObject(destRef.num, destRef.gen);
  const Ref sourceRef = sourceCatalog->getPageRef(sourcePage);
  const Object sourceDict = from->fetch(sourceRef.num, sourceRef.gen);
  Page* destEngine = destCatalog->getPage(destPage);
  Page* sourceEngine = sourceCatalog->getPage(sourcePage);
  if (!destObject || !sourceDict.isDict("Page") || !destEngine || !sourceEngine) return 0;
  // Imports consult these marks, so they must be set before the first one; otherwise a reference
  // to another page would copy that page in.
  markSourcePages(forwarding_, *source, sourcePage, destRef);

  const Object oldDict = destObject->currentValue();
  // All edits go into a copy of the destination's dictionary, so an early return leaves the page
  // as it was. Entries not handled below, such as Parent, stay the destination's own.
  Object page = copyDict(oldDict.isDict() ? oldDict : Object::dict(dest));
  Dict& d = *page.getDict();
  bool failed = false;

  // The objects that held the page's former resources and contents go only once the copy is complete.
  const Object oldResources = d.lookupNF("Resources");
  const Object oldContents = d.lookupNF("Contents");
  Object ownResources = sourceDict.dictLookupNF("Resources");
  // Without resources of its own, the source page contributes the ones it inherits.
  if (ownResources.isNone() || ownResources.isNull()) ownResources = getPageResourcesDict(*sourceEngine);
  // The import may return an indirect value; fetching it gives the dictionary that is then copied
  // and extended.
  Object resources = importObject(from, ownResources, nullptr, nullptr, &failed).fetch(dest);
  resources = resources.isDict() ? copyDict(resources) : Object::dict(dest);
  // A page's own Resources can lack names that an ancestor defines, so these are filled in as
  // well.
  mergeInheritedResources(from, sourceDict, resources);
  d.set("Resources", std::move(resources));

  if (const Object contents = sourceDict.dictLookupNF("Contents"); contents.isNone() || contents.isNull()) {
    d.remove("Contents");
  } else {
    d.set("Contents", importObject(from, contents, nullptr, nullptr, &failed));
  }

  const PageAttrs& sourceAttrs = sourceEngine->getAttrs();
  const PageAttrs& destAttrs = destEngine->getAttrs();
  // A box of the source page's own is imported. Otherwise its effective box is written only when
  // it differs from the destination's: an inherited 595 by 842 over a page of 612 by 792 is
  // written out, while equal boxes leave the entry alone.
  const auto copyBox = [&](const char* key, const PDFRectangle& effective, const PDFRectangle& destEffective) {
    if (const Object own = sourceDict.dictLookupNF(key); !own.isNone() && !own.isNull()) {
      d.set(key, importObject(from, own, nullptr, nullptr, &failed));
    } else if (!rectEquals(effective, destEffective)) {
      putRect(effective, key, d);
    }
  };
  copyBox("MediaBox", sourceAttrs.getMediaBox(), destAttrs.getMediaBox());
  copyBox("CropBox", sourceAttrs.getCropBox(), destAttrs.getCropBox());
  // The page's blending space goes with it; without it transparent content composes differently.
  for (const char* key : {"BleedBox", "TrimBox", "ArtBox", "Group"}) {
    if (const Object own = sourceDict.dictLookupNF(key); !own.isNone() && !own.isNull()) {
      d.set(key, importObject(from, own, nullptr, nullptr, &failed));
    } else {
      // There is no inherited value to compare for these keys, so a missing one is removed;
      // otherwise the former page's entry would remain.
      d.remove(key);
    }
  }
  if (const Object rotate = sourceDict.dictLookupNF("Rotate"); !rotate.isNone() && !rotate.isNull()) {
    d.set("Rotate", importObject(from, rotate, nullptr, nullptr, &failed));
  } else if (sourceAttrs.getRotate() != destAttrs.getRotate()) {
    d.set("Rotate", Object::integer(sourceAttrs.getRotate()));
  }
  // This is the last exit before anything of the old page is deleted or replaced.
  if (failed) return 0;
  deleteIfIndirect(*writer_, oldResources);
  deleteIfIndirect(*writer_, oldContents);
  // The page object gets a copy because the same dictionary is still needed to refresh the engine
  // page.
  replaceObjectValue(*destObject, page.copy());
  refreshEnginePage(*destEngine, dest, page);
  forgetRecordedContent(*doc_, destPage);
  return 1;
}

// Gives the new page its own copies of the content streams, so editing one page leaves the other's
// content alone. The result is the number of streams copied for an array, 1 for a single stream
// and 0 on failure.
int XDocEdit::duplicateContents(const Object& pageDict, XEditObj* newPage) {
  if (!doc_ || !writer_ || !newPage || !pageDict.isDict()) return 0;
  XRef* xref = doc_->getXRef();
  const Object contents = pageDict.dictLookupNF("Contents");
  const Object fetched = contents.fetch(xref);
  Object page = copyDict(newPage->currentValue());
  if (fetched.isArray()) {
    Object copies = Object::array(xref);
    for (int i = 0; i < fetched.arrayGetLength(); ++i) {
      const Object copied = duplicateStream(fetched.arrayGet(i));
      // An element that is no stream or fails to copy is left out; three elements with one failure
      // give 2.
      if (!copied.isNull()) copies.arrayAdd(copied);
    }
    const int count = copies.arrayGetLength();
    page.dictAdd("Contents", std::move(copies));
    replaceObjectValue(*newPage, std::move(page));
    return count;
  }
  if (fetched.isStream()) {
    const Object copied = duplicateStream(fetched);
    if (copied.isNull()) return 0;
    page.dictAdd("Contents", copied);
    replaceObjectValue(*newPage, std::move(page));
    return 1;
  }
  // A page without contents has nothing to duplicate and counts as a success; any other type gives
  // 0.
  return fetched.isNull() || fetched.isNone() ? 1 : 0;
}
