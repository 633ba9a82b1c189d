// Rebuilding a page tree that large imports left wide or deep into groups of 100 and 10 pages.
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

constexpr int kMaxKids = 20;
constexpr int kSmallTree = 20;
// Pages may hang this many levels below the root's children.
constexpr int kMaxPageDepth = 2;

bool missingOrNull(const Object& value) { return value.isNull() || value.isNone(); }

}  // namespace

int XDocEdit::pageTreeNeedsRebuild(const Object& node, int depth, int* deepest) {
  if (deepest && depth > *deepest) *deepest = depth;
  XRef* xref = doc_ ? doc_->getXRef() : nullptr;
  const Object kids = node.fetch(xref).dictLookup("Kids");
  if (!kids.isArray() || kids.arrayGetLength() > kMaxKids) return 1;
  bool pages = false, nodes = false;
  for (int i = 0; i < kids.arrayGetLength(); ++i) {
    const Object kid = kids.arrayGet(i);
    if (kid.isDict("Page")) {
      if (depth + 1 > kMaxPageDepth) return 1;
      pages = true;
    } else if (kid.isDict("Pages")) {
      nodes = true;
      // Nothing may hang deeper, so the walk also ends on a tree that loops.
      if (depth + 1 > kMaxPageDepth || pageTreeNeedsRebuild(kids.arrayGetNF(i), depth + 1, deepest)) return 1;
    } else {
      return 1;
    }
    if (pages && nodes) return 1;
  }
  return 0;
}

int XDocEdit::rebuildPageTree(XEditObj* node, int first, int last) {
  if (!doc_ || !writer_) return 0;
  XRef* xref = doc_->getXRef();
  Catalog* catalog = doc_->getCatalog();
  if (!node) {
    const Object top = xref->fetch(xref->getRootNum(), xref->getRootGen()).dictLookupNF("Pages");
    if (!top.isIndirect()) {
      error(errSyntaxError, -1, "Top-level pages reference is wrong type ({0:s})", top.getTypeName());
      return 0;
    }
    const int count = catalog->getNumPages();
    if (count <= kSmallTree || !top.fetch(xref).isDict("Pages")) return 1;
    // The root's own children are at depth 0.
    int deepest = 0;
    const bool needed = pageTreeNeedsRebuild(top, -1, &deepest) != 0;
    if (!needed) return 1;
    catalog->loadEveryPage();
    node = modifiableObject(*writer_, top);
    if (!node) return 0;
    first = 1;
    last = count;
    catalog->forgetPageTree();
  }
  const int n = last - first + 1;
  Object kids = Object::array(xref);
  if (n > 10) {
    const int group = n > 100 ? 100 : 10;
    for (int start = first; start <= last; start += group) {
      Object child = Object::dict(xref);
      child.dictAdd("Type", Object::name("Pages"));
      child.dictAdd("Parent", Object::editObj(node));
      XEditObj* childNode = writer_->newObject(std::move(child));
      kids.arrayAdd(Object::editObj(childNode));
      rebuildPageTree(childNode, start, std::min(last, start + group - 1));
    }
  } else {
    for (int i = first; i <= last; ++i) {
      const Ref ref = catalog->getPageRef(i);
      XEditObj* page = writer_->getObject(ref.num, ref.gen);
      Page* engine = catalog->getPage(i);
      if (!page || !engine || !page->currentValue().isDict()) continue;
      Object value = copyDict(page->currentValue());
      Dict& d = *value.getDict();
      const PageAttrs& attrs = engine->getAttrs();
      if (missingOrNull(d.lookupNF("Resources"))) {
        const Object resources = getPageResourcesDict(*engine);
        d.set("Resources", resources.isDict() ? copyDict(resources) : Object::null());
      }
      if (missingOrNull(d.lookupNF("MediaBox"))) putRect(attrs.getMediaBox(), "MediaBox", d);
      if (missingOrNull(d.lookupNF("CropBox"))) putRect(attrs.getCropBox(), "CropBox", d);
      if (missingOrNull(d.lookupNF("Rotate"))) d.set("Rotate", Object::integer(attrs.getRotate()));
      d.set("Parent", Object::editObj(node));
      replaceObjectValue(*page, std::move(value));
      kids.arrayAdd(xref->makeRef(ref.num, ref.gen));
    }
  }
  Object value = copyDict(node->currentValue());
  value.dictAdd("Count", Object::integer(n));
  value.dictAdd("Kids", std::move(kids));
  replaceObjectValue(*node, std::move(value));
  return 1;
}
