// Form XObjects: new ones over content, and pages of other documents turned into forms.
#include <algorithm>

#include "engine/compose/content/content_streams.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/compose/import/import_support.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/encode/encoder.h"
#include "engine/core/object/array.h"
#include "engine/core/object/dict.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"

namespace {

Object numbers(RefResolver* xref, std::initializer_list<double> values) {
  Object array = Object::array(xref);
  // A zero offset is written as 0, never as -0.
  for (const double v : values) array.arrayAdd(Object::real(v == 0 ? 0.0 : v));
  return array;
}

// The form matrix that turns the page's crop box upright by its rotation.
Object rotationMatrix(RefResolver* xref, int rotate, const PDFRectangle& box) {
  switch (((rotate / 90) % 4 + 4) % 4) {
    case 1:
      return numbers(xref, {0, -1, 1, 0, -box.y1, box.x2});
    case 2:
      return numbers(xref, {-1, 0, 0, -1, box.x2, box.y2});
    case 3:
      return numbers(xref, {0, 1, -1, 0, box.y2, -box.x1});
    default:
      return numbers(xref, {1, 0, 0, 1, -box.x1, -box.y1});
  }
}

}  // namespace

XEditObj* XDocEdit::createFormXObject(Object resources, const GString& content, double x0, double y0, double x1,
                                      double y1) {
  if (!doc_ || !doc_->isOk() || !writer_) return nullptr;
  XRef* xref = doc_->getXRef();
  Object dict = Object::dict(xref);
  dict.dictAdd("Type", Object::name("XObject"));
  dict.dictAdd("Subtype", Object::name("Form"));
  dict.dictAdd("BBox", numbers(xref, {x0, y0, x1, y1}));
  dict.dictAdd("Resources", std::move(resources));
  std::unique_ptr<CEncoder> chain = createCacheWriter(std::move(dict), true);
  if (!chain || !putText(*chain, content.view())) {
    CEncoder::discardChain(std::move(chain));
    return nullptr;
  }
  return finishIntoObject(*this, std::move(chain));
}

std::unique_ptr<PDFDoc> XDocEdit::openOtherDocument(const GString& fileName) {
  const GString folder = getTempDir();
  auto doc = std::make_unique<PDFDoc>(fileName, nullptr, &folder);
  if (!doc->isOk()) return nullptr;
  return doc;
}

int XDocEdit::importPageAsForm(const GString& fileName, int page) {
  if (!doc_ || !writer_) return 0;
  std::unique_ptr<PDFDoc> source = openOtherDocument(fileName);
  if (!source) return 0;
  const int form = pageToForm(page, source.get());
  forwarding_.reset(source->getXRef());
  return form;
}

int XDocEdit::pageToForm(int page, PDFDoc* source) {
  if (!doc_ || !writer_ || !source || !source->isOk()) return 0;
  Catalog* catalog = source->getCatalog();
  if (catalog->getNumPages() < 1) return 0;
  page = std::clamp(page, 1, catalog->getNumPages());
  XRef* from = source->getXRef();
  // No reference inside the copied objects may pull another page in.
  dropUnforwardedPages(forwarding_, *source);
  const Ref pageRef = catalog->getPageRef(page);
  if (const ForwardingMarks::Mark done = forwarding_.get(from, pageRef.num); done.copied() && !done.dropped()) {
    return done.num;
  }
  const Object pageDict = from->fetch(pageRef.num, pageRef.gen);
  Page* engine = catalog->getPage(page);
  if (!pageDict.isDict("Page") || !engine) return 0;
  XRef* xref = doc_->getXRef();
  const PDFRectangle& box = engine->getCropBox();
  Object dict = Object::dict(xref);
  dict.dictAdd("Type", Object::name("XObject"));
  dict.dictAdd("Subtype", Object::name("Form"));
  dict.dictAdd("FormType", Object::integer(1));
  dict.dictAdd("Matrix", rotationMatrix(xref, engine->getRotate(), box));
  dict.dictAdd("BBox", numbers(xref, {box.x1, box.y1, box.x2, box.y2}));
  // The resources the page draws with, inherited ones too, so that no font or image goes missing.
  Object resources = pageDict.dictLookupNF("Resources");
  if (resources.isNull() || resources.isNone()) resources = getPageResourcesDict(*engine);
  bool failed = false;
  dict.dictAdd("Resources", importObject(from, resources, nullptr, nullptr, &failed));
  if (const Object pieceInfo = pageDict.dictLookup("PieceInfo"); pieceInfo.isDict()) {
    dict.dictAdd("PieceInfo",
                 Object::editObj(writer_->newObject(importObject(from, pieceInfo, nullptr, nullptr, &failed))));
  }
  if (failed) return 0;
  std::unique_ptr<CEncoder> chain = createCacheWriter(std::move(dict), true);
  if (!chain) return 0;
  const Object contents = pageDict.dictLookup("Contents");
  bool complete = true;
  if (contents.isArray()) {
    for (int i = 0; complete && i < contents.arrayGetLength(); ++i) {
      complete = (i == 0 || putText(*chain, "\n")) && putDecoded(*chain, contents.arrayGet(i));
    }
  } else {
    complete = putDecoded(*chain, contents);
  }
  if (!complete) {
    CEncoder::discardChain(std::move(chain));
    return 0;
  }
  XEditObj* form = finishIntoObject(*this, std::move(chain));
  if (!form) return 0;
  forwarding_.set(from, pageRef.num, {form->num, -1});
  return form->num;
}
