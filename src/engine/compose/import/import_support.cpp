/*
 * Supplies the shared steps of copying and page editing: moving stream bytes, changing an edited
 * object's value, rebuilding a page's attributes from its ancestors and marking source pages.
 * Importers use the stream and object helpers while they build values. Once a page's new
 * dictionary is stored, refreshEnginePage and forgetRecordedContent bring the engine's view of it
 * up to date.
 */
#include "engine/compose/import/import_support.h"

#include <algorithm>
#include <climits>
#include <set>
#include <vector>

#include "engine/compose/context/doc_edit.h"
#include "engine/core/cache/cached_block_stream.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/document/page/page_attrs.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/object/array.h"
#include "engine/core/object/dict.h"
#include "engine/core/stream/stream.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"
#include "engine/graphics/resources/gfx_doc_context.h"

std::unique_ptr<Stream> copyUndecodedStream(XDocEdit& edit, Stream& source, const Object& dict) {
  auto target = std::make_unique<CachedBlockStream>(dict, edit.getSpillCache());
  if (target->getErrorCode() != 0) return nullptr;
  // The bytes are taken before any decoding, so the filters named in the dictionary still fit the
  // copy.
  Stream* raw = source.getUndecodedStream();
  raw->reset();
  std::vector<std::uint8_t> piece(kCopyPiece);
  bool complete = true;
  for (int n; (n = raw->getBlock(piece)) > 0;) {
    if (target->writeBytes(std::span(piece.data(), static_cast<std::size_t>(n))) != n) {
      complete = false;
      break;
    }
  }
  raw->close();
  if (!complete || target->getErrorCode() != 0) return nullptr;
  // Writing left the position at the end; reading has to start at the first byte.
  target->setPos(0);
  if (Dict* d = dict.getDict()) {
    // Length is an int here, so a copy of 3,000,000,000 bytes is recorded as 2147483647.
    d->set("Length", Object::integer(static_cast<int>(std::min<std::int64_t>(target->getLength(), INT_MAX))));
  }
  return Stream::addFilters(dict, std::move(target));
}

void replaceObjectValue(XEditObj& object, Object value) {
  object.setObject(std::move(value));
  if (object.state != XEditObj::kNew) object.markModified();
}

XEditObj* modifiableObject(XVeltoWriter& writer, const Object& value) {
  if (!value.isIndirect()) return nullptr;
  return writer.resolve(value);
}

int indirectNum(const Object& value) {
  if (value.isRef()) return value.getRefNum();
  // The cast gives null for a null pointer and for an edit object of another class, so both end in
  // 0.
  if (auto* object = dynamic_cast<XEditObj*>(value.getEditObj())) return object->num;
  return 0;
}

std::unique_ptr<PageAttrs> attrsInTree(XRef* xref, const Object& pageDict) {
  std::vector<Object> chain;  // the page's ancestors, nearest first
  std::set<int> seen;
  for (Object node = pageDict.dictLookup("Parent"); node.isDict() && chain.size() < 1000;) {
    chain.push_back(node);
    const Object parent = node.dictLookupNF("Parent");
    // A direct or missing parent ends the walk, as does a number that was already recorded.
    if (!parent.isIndirect() || !seen.insert(indirectNum(parent)).second) break;
    node = parent.fetch(xref);
  }
  std::unique_ptr<PageAttrs> attrs;
  // Attributes are built from the root down, each level on top of the one above, so a nearer
  // ancestor overrides a farther one and the page itself comes last.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    attrs = std::make_unique<PageAttrs>(attrs.get(), *it->getDict());
  }
  if (!pageDict.isDict()) return std::make_unique<PageAttrs>();
  return std::make_unique<PageAttrs>(attrs.get(), *pageDict.getDict());
}

void forgetRecordedContent(PDFDoc& doc, int page) {
  if (GfxDocCaches* caches = GfxDocCaches::of(doc.getXRef()))
    caches->opLists.remove(doc.getCatalog()->getPageRef(page));
}

void refreshEnginePage(Page& page, XRef* xref, const Object& pageDict) {
  // Both values come from the dictionary passed in, so it must already hold the final entries and
  // a Parent that leads to the right ancestors.
  page.replaceAttrs(attrsInTree(xref, pageDict));
  page.setContents(pageDict.dictLookupNF("Contents").isNone() ? Object::null() : pageDict.dictLookupNF("Contents"));
}

Object getPageResourcesDict(const Page& page) {
  const Object& resources = page.getAttrs().getResources();
  return resources.isDict() ? resources : Object::null();
}

bool rectEquals(const PDFRectangle& a, const PDFRectangle& b) { return a == b; }

void putRect(const PDFRectangle& rect, std::string_view key, Dict& dict) {
  Object array = Object::array(dict.getXRef());
  for (const double v : {rect.x1, rect.y1, rect.x2, rect.y2}) array.arrayAdd(Object::real(v));
  dict.set(key, std::move(array));
}

void dropUnforwardedPages(ForwardingMarks& marks, PDFDoc& source) {
  XRef* xref = source.getXRef();
  if (marks.pagesMarked(xref)) return;
  Catalog* catalog = source.getCatalog();
  for (int i = 1; i <= catalog->getNumPages(); ++i) {
    const Ref ref = catalog->getPageRef(i);
    // Only pages without a mark are dropped, so a page that must stay reachable has to be mapped
    // before this runs.
    if (marks.get(xref, ref.num).num == 0) marks.set(xref, ref.num, ForwardingMarks::kDroppedMark);
  }
  marks.setPagesMarked(xref);
}
