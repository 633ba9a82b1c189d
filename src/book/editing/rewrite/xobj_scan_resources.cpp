// What a rewritten page or form keeps of its resources and annotations, and the usage records a job starts from.
#include <algorithm>
#include <set>

#include "book/editing/rewrite/xobj_scan_areas.h"
#include "book/editing/rewrite/xobj_scan_output_dev.h"
#include "engine/annot/annotation/annot.h"
#include "engine/annot/list/annots.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/compose/import/import_support.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/edit/writable/writable_value.h"
#include "engine/core/encode/encoder.h"
#include "engine/core/object/dict.h"
#include "engine/core/stream/stream.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"

namespace {

// Forms nest at most this deep in what registration follows.
constexpr int kMaxResourceDepth = 100;

void collectInto(XObjScanUsageTable& xobjects, XObjScanUsageTable& fonts, XRef* xref, const Object& resources,
                 int depth) {
  const Object fetched = resources.fetch(xref);
  if (!fetched.isDict() || depth > kMaxResourceDepth) return;
  const Object fontTable = fetched.dictLookup("Font");
  if (fontTable.isDict()) {
    for (int i = 0; i < fontTable.dictGetLength(); ++i) {
      const Object value = fontTable.dictGetValNF(i);
      const int num = indirectNum(value);
      if (num <= 0 || fonts.contains(num)) continue;
      fonts.add(num, std::make_unique<XObjScanUsage>(num, value.isRef() ? value.getRefGen() : 0, false));
    }
  }
  const Object xobjectTable = fetched.dictLookup("XObject");
  if (!xobjectTable.isDict()) return;
  for (int i = 0; i < xobjectTable.dictGetLength(); ++i) {
    const Object value = xobjectTable.dictGetValNF(i);
    const int num = indirectNum(value);
    // A number met before is not entered again, so a form that draws itself ends here.
    if (num <= 0 || xobjects.contains(num)) continue;
    const Object stream = value.fetch(xref);
    if (!stream.isStream()) continue;
    const bool image = stream.streamGetDict()->lookup("Subtype").isName("Image");
    xobjects.add(num, std::make_unique<XObjScanUsage>(num, value.isRef() ? value.getRefGen() : 0, image));
    // Transparency groups too: their images are blanked and their fonts pruned like any form's.
    if (!image) collectInto(xobjects, fonts, xref, stream.streamGetDict()->lookup("Resources"), depth + 1);
  }
}

// Drops every entry of the named categories that the output does not name; the number dropped.
int pruneUnnamed(Object& resources, const std::map<std::string, std::set<std::string>, std::less<>>& named) {
  int changes = 0;
  for (const std::string_view category : {"Font", "XObject", "Pattern", "Shading", "ExtGState", "Properties"}) {
    Object entries = resources.dictLookup(category);
    if (!entries.isDict()) continue;
    entries = copyDict(entries);
    const auto used = named.find(category);
    int changed = 0;
    for (int i = entries.dictGetLength() - 1; i >= 0; --i) {
      const std::string key(entries.dictGetKey(i));
      if (used != named.end() && used->second.count(key)) continue;
      entries.getDict()->remove(key);
      ++changed;
    }
    if (changed > 0) resources.getDict()->set(category, std::move(entries));
    changes += changed;
  }
  return changes;
}

bool namedIn(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

void collectResources(XObjScanUsageTable& xobjects, XObjScanUsageTable& fonts, XRef* xref, const Object& resources) {
  collectInto(xobjects, fonts, xref, resources, 0);
}

void collectPageResources(XObjScanUsageTable& xobjects, XObjScanUsageTable& fonts, XRef* xref, Page& page) {
  // The resources the page draws with, inherited ones included.
  collectInto(xobjects, fonts, xref, getPageResourcesDict(page), 0);
}

void XObjScanOutputDev::collectXObjectNames(const Object& resources, Scope& target) {
  XRef* xref = doc_ ? doc_->getXRef() : nullptr;
  const Object fetched = resources.fetch(xref);
  const Object table = fetched.isDict() ? fetched.dictLookup("XObject") : Object::null();
  if (!table.isDict()) return;
  for (int i = 0; i < table.dictGetLength(); ++i) {
    const int num = indirectNum(table.dictGetValNF(i));
    if (num > 0) target.xobjectNames.add(table.dictGetKey(i), num);
  }
}

int XObjScanOutputDev::pruneResources(Object& contentDict, const Object& effective) {
  XRef* xref = doc_ ? doc_->getXRef() : nullptr;
  Scope& current = scope();
  Object resources = contentDict.dictLookup("Resources");
  if (!resources.isDict()) {
    // Content that inherits its resources gets a private copy of them only when it needs one.
    const bool needed =
        !current.newForms.empty() || !current.droppedProperties.empty() || options_.pruneUnnamedResources;
    const Object inherited = effective.fetch(xref);
    if (!needed) return 0;
    resources = inherited.isDict() ? inherited : Object::dict(xref);
  }
  // Other pages may share these dictionaries: only copies change.
  resources = copyDict(resources);
  int changes = 0;

  auto pruneTable = [&](std::string_view key, XObjScanUsageTable& table, bool addForms) {
    Object entries = resources.dictLookup(key);
    if (!entries.isDict() && !(addForms && !current.newForms.empty())) return;
    entries = entries.isDict() ? copyDict(entries) : Object::dict(xref);
    int changed = 0;
    for (int i = entries.dictGetLength() - 1; i >= 0; --i) {
      const int num = indirectNum(entries.dictGetValNF(i));
      const XObjScanUsage* usage = num > 0 ? table.lookup(num) : nullptr;
      if (usage && usage->useCount <= 0) {
        entries.getDict()->remove(std::string(entries.dictGetKey(i)));
        ++changed;
      }
    }
    if (addForms) {
      for (const auto& [name, form] : current.newForms) {
        entries.getDict()->set(name, Object::editObj(form));
        ++changed;
      }
    }
    if (changed > 0) resources.getDict()->set(key, std::move(entries));
    changes += changed;
  };
  pruneTable("Font", fonts_, false);
  pruneTable("XObject", xobjects_, true);
  if (options_.pruneUnnamedResources) changes += pruneUnnamed(resources, current.named);

  // Property lists whose ActualText was made a comment go too, unless a kept section still names them.
  Object properties = resources.dictLookup("Properties");
  if (properties.isDict() && !current.droppedProperties.empty()) {
    properties = copyDict(properties);
    int changed = 0;
    for (const std::string& name : current.droppedProperties) {
      if (namedIn(current.keptProperties, name) || !properties.getDict()->contains(name)) continue;
      properties.getDict()->remove(name);
      ++changed;
    }
    if (changed > 0) resources.getDict()->set("Properties", std::move(properties));
    changes += changed;
  }
  if (changes > 0) contentDict.getDict()->set("Resources", std::move(resources));
  return changes;
}

// Annotations that fail the test against the areas are deleted and leave the page's Annots array, so that it names
// no object that is gone; a page left with none loses its Annots entry.
void XObjScanOutputDev::pruneAnnotations() {
  Catalog* catalog = doc_->getCatalog();
  Page* page = catalog->getPage(pageNum_);
  Annots* annots = page ? page->getAnnots() : nullptr;
  if (!annots) return;
  std::set<int> deleted;
  for (int i = annots->getNumAnnots() - 1; i >= 0; --i) {
    const Annot* annot = annots->getAnnot(i);
    if (isRectVisible(annot->getXMin(), annot->getYMin(), annot->getXMax(), annot->getYMax(), RectKind::Fill, nullptr,
                      nullptr)) {
      continue;
    }
    if (annot->getRef().num > 0 && writer_.deleteObject(annot->getRef().num, annot->getRef().gen)) {
      deleted.insert(annot->getRef().num);
    }
    annots->removeAnnot(i);
  }
  const Ref ref = catalog->getPageRef(pageNum_);
  XEditObj* object = writer_.getObject(ref.num, ref.gen);
  if (annots->getNumAnnots() == 0) {
    if (object) changeDict(*object, [](Dict& d) { d.remove("Annots"); });
    page->setAnnotsObj(Object::null());
    return;
  }
  if (deleted.empty() || !object || !object->currentValue().isDict()) return;
  XRef* xref = doc_->getXRef();
  const Object old = object->currentValue().dictLookup("Annots");
  if (!old.isArray()) return;
  // A new direct array: the old one may be an object of its own that others name.
  Object kept = Object::array(xref);
  for (int i = 0; i < old.arrayGetLength(); ++i) {
    const Object item = old.arrayGetNF(i);
    const int num = indirectNum(item);
    if (num > 0 && deleted.count(num)) continue;
    kept.arrayAdd(item);
  }
  changeDict(*object, [&](Dict& d) { d.set("Annots", kept); });
  page->setAnnotsObj(kept);
}

// The page draws the new content from now on. Even an empty output is stored: erasing everything leaves nothing.
bool XObjScanOutputDev::replacePageContent() {
  Catalog* catalog = doc_ ? doc_->getCatalog() : nullptr;
  Page* page = catalog ? catalog->getPage(pageNum_) : nullptr;
  if (!page) return false;
  const Ref ref = catalog->getPageRef(pageNum_);
  XEditObj* object = writer_.getObject(ref.num, ref.gen);
  const Object current = object ? object->currentValue() : Object::null();
  if (!current.isDict()) return false;

  std::unique_ptr<CEncoder> chain = context_.createCacheWriter(std::nullopt, true);
  if (!chain) return false;
  const std::span<const std::uint8_t> bytes = out().bytes();
  if (chain->put(bytes) < static_cast<std::int64_t>(bytes.size())) {
    CEncoder::discardChain(std::move(chain));
    return false;
  }
  std::unique_ptr<Stream> stream = CEncoder::finishChain(std::move(chain), &context_);
  if (!stream) return false;
  XEditObj* contents = writer_.newObject(Object::stream(std::move(stream)));
  if (!contents) return false;

  Object dict = copyDict(current);
  // A page that inherits its resources gets its own pruned copy of them.
  const Object effective = getPageResourcesDict(*page);
  if (!dict.dictLookup("Resources").isDict() && effective.isDict()) dict.getDict()->set("Resources", effective);
  pruneResources(dict, effective);
  dict.getDict()->set("Contents", Object::editObj(contents));
  replaceObjectValue(*object, dict);
  page->setContents(Object::editObj(contents));
  const Object resources = dict.dictLookup("Resources");
  if (resources.isDict()) SetPageResources(*page, resources);
  forgetRecordedContent(*doc_, pageNum_);
  return true;
}
