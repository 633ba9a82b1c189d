// Exporting areas of a page: a new one-page document that shows only what lies in the areas, written as a
// compacted copy, so that nothing hidden travels along.
#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "book/annots/geometry/path.h"
#include "book/annots/list/annot_list.h"
#include "book/editing/areas/area_geometry.h"
#include "book/editing/areas/rewrite_job.h"
#include "book/editing/reencode/image_reencode.h"
#include "book/editing/rewrite/xobj_scan_output_dev.h"
#include "book/editing/session/doc_edit_session.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/compose/import/import_support.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/document/page/page_attrs.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/edit/writable/writable_value.h"
#include "engine/core/object/array.h"
#include "engine/core/object/dict.h"
#include "engine/core/writer/velto_writer.h"
#include "engine/core/xref/xref.h"

namespace {

// The areas of an export: rectangles, or closed paths.
struct ExportAreas {
  std::span<const DRect> rects;
  std::span<const TPath> paths;

  bool empty() const { return rects.empty() && paths.empty(); }
  // The rectangles, or the paths' bounding boxes.
  std::vector<DRect> boxes() const {
    if (!rects.empty()) return {rects.begin(), rects.end()};
    std::vector<DRect> out;
    for (const TPath& path : paths) out.push_back(pathListBounds(std::span(&path, 1)));
    return out;
  }
  DRect bounds() const { return rects.empty() ? pathListBounds(paths) : rectListBounds(rects); }
};

Object boxArray(const DRect& r, RefResolver* xref) {
  Object array = Object::array(xref);
  for (const double v : {r.x1, r.y1, r.x2, r.y2}) array.arrayAdd(Object::real(v));
  return array;
}

// Brings the book's layers into the new document, so that the copied content keeps its layer marks.
void importLayers(XDocEdit& edit, PDFDoc& source) {
  XRef* from = source.getXRef();
  const Object props = from->fetch(from->getRootNum(), from->getRootGen()).dictLookupNF("OCProperties");
  if (props.isNull() || props.isNone()) return;
  PDFDoc* dest = edit.getDoc();
  XEditObj* catalog = edit.getWriter()->getObject(dest->getXRef()->getRootNum(), dest->getXRef()->getRootGen());
  if (!catalog || !catalog->currentValue().isDict()) return;
  bool failed = false;
  Object copied = edit.importObject(from, props, nullptr, nullptr, &failed);
  if (failed || copied.isNull()) return;
  Object dict = copyDict(catalog->currentValue());
  dict.getDict()->set("OCProperties", std::move(copied));
  replaceObjectValue(*catalog, std::move(dict));
}

// Copies the book's page and the annotations that meet the areas onto page 1 of the new document. The book's
// document is only read; where its objects went is forgotten before and after, so that nothing of another copy is
// taken for one of this.
bool copyPageWithAnnots(XDocEdit& edit, PDFDoc& source, int page, const ExportAreas& areas) {
  std::unique_lock<PDFDoc> lock(source);
  edit.forwarding().reset(source.getXRef());
  importLayers(edit, source);
  bool ok = edit.copyPageOver(&source, 1, page) == 1;
  if (ok) {
    const std::vector<DRect> boxes = areas.boxes();
    std::vector<XDocEdit::AnnotEntry> annots;
    // Every subtype but pop-ups; redaction areas too, so that an unapplied one stops the export.
    for (const Ref& ref :
         CPDFAnnotList::CollectPageAnnots(&source, page, nullptr, &boxes, "ALL Redact ", "Popup ", nullptr)) {
      annots.push_back(ref.num < 0 ? XDocEdit::AnnotEntry{ref.num, 0} : XDocEdit::AnnotEntry{ref.num, ref.gen});
    }
    if (!annots.empty()) ok = edit.copyPageAnnots(&source, 1, page, annots) >= 1;
  }
  edit.forwarding().reset(source.getXRef());
  return ok;
}

bool carriesRedaction(XVeltoWriter& writer, PDFDoc& doc) {
  const Ref ref = doc.getCatalog()->getPageRef(1);
  XEditObj* object = writer.getObject(ref.num, ref.gen);
  if (!object) return false;
  const Object annots = fetchCurrent(writer, object->currentValue().dictLookupNF("Annots"));
  for (int i = 0; annots.isArray() && i < annots.arrayGetLength(); ++i) {
    if (fetchCurrent(writer, annots.arrayGetNF(i)).dictLookup("Subtype").isName("Redact")) return true;
  }
  return false;
}

// What the export answers when it refuses what it was asked, rather than failing to do it.
constexpr int kRefused = -1;

// The shared body of the two exports: 1, 0 when it failed, or kRefused.
int exportAreas(XDocEditSession& book, int page, const ExportAreas& areas, const GString& target, double margin) {
  PDFDoc* doc = book.document();
  XVeltoWriter* writer = book.writer();
  XDocEdit* context = book.context();
  if (!doc || !doc->isOk() || !writer || !context) return 0;
  if (target.empty() || areas.empty()) return kRefused;
  {
    std::unique_lock<PDFDoc> lock(*doc);
    if (page < 1 || page > doc->getCatalog()->getNumPages()) return kRefused;
  }
  const GString folder = context->getTempDir();
  XDocEditSession out;
  out.init(std::make_unique<XDocEdit>(&folder));
  if (out.createNewDocument(true) != 1) return 0;
  if (!copyPageWithAnnots(*out.context(), *doc, page, areas)) return 0;
  if (carriesRedaction(*out.writer(), *out.document())) return kRefused;
  const int clipped =
      areas.rects.empty() ? out.clipPageToPaths(areas.paths, margin) : out.clipPageToRects(areas.rects, margin);
  if (clipped != 1) return 0;
  const int pruned =
      areas.rects.empty() ? out.pruneDocumentContent(areas.paths) : out.pruneDocumentContent(areas.rects);
  if (pruned != 1) return 0;
  return out.saveCompactedCopy(target);
}

// Cuts the rectangle to the page's crop box and makes it every box of the page.
void setPageBoxes(DRect box, XEditObj& object, Page& page) {
  const PDFRectangle& crop = page.getCropBox();
  box.x1 = std::max(box.x1, crop.x1);
  box.y1 = std::max(box.y1, crop.y1);
  box.x2 = std::min(box.x2, crop.x2);
  box.y2 = std::min(box.y2, crop.y2);
  Object dict = copyDict(object.currentValue());
  RefResolver* xref = dict.getDict()->getXRef();
  dict.getDict()->set("MediaBox", boxArray(box, xref));
  dict.getDict()->set("CropBox", boxArray(box, xref));
  for (const char* key : {"BleedBox", "TrimBox", "ArtBox"}) dict.getDict()->remove(key);
  // The engine page reads its boxes from the dictionary again; what the page inherited is its own by now.
  auto attrs = std::make_unique<PageAttrs>(&page.getAttrs(), *dict.getDict());
  page.replaceAttrs(std::move(attrs));
  replaceObjectValue(object, std::move(dict));
}

// Crops page 1 to the bounds grown by the margin and wraps its content in the clip path.
int clipFirstPage(XDocEditSession& session, const DRect& bounds, const TPath& clipPath, double margin) {
  PDFDoc* doc = session.document();
  XVeltoWriter* writer = session.writer();
  XDocEdit* context = session.context();
  if (!doc || !doc->isOk() || !writer || !context) return 0;
  std::unique_lock<PDFDoc> lock(*doc);
  Catalog* catalog = doc->getCatalog();
  if (catalog->getNumPages() < 1) return 0;
  Page* page = catalog->getPage(1);
  const Ref ref = catalog->getPageRef(1);
  XEditObj* object = writer->getObject(ref.num, ref.gen);
  if (!page || !object || !object->currentValue().isDict()) return 0;
  DRect box = bounds;
  DRectInflate(box, margin, margin);
  setPageBoxes(box, *object, *page);
  GString clip("q\n");
  writePathOperators(clip, clipPath, false);
  clip.append("W n\n");
  Object dict = copyDict(object->currentValue());
  if (!context->prependPageContent(1, *dict.getDict(), clip)) return 0;
  if (!context->appendPageContent(1, *dict.getDict(), GString("Q\n"))) return 0;
  replaceObjectValue(*object, std::move(dict));
  return 1;
}

// Rewrites every page keeping what lies in the areas; the device has them installed.
int prunePages(XDocEditSession& session, const std::function<void(XObjScanOutputDev&)>& install) {
  PDFDoc* doc = session.document();
  XVeltoWriter* writer = session.writer();
  XDocEdit* context = session.context();
  if (!doc || !context || !writer) return 0;
  std::unique_lock<PDFDoc> lock(*doc);
  AllLayersOn layers(*doc);
  Catalog* catalog = doc->getCatalog();
  XObjScanUsageTable xobjects;
  XObjScanUsageTable fonts;
  for (int p = 1; p <= catalog->getNumPages(); ++p) {
    if (Page* page = catalog->getPage(p)) collectPageResources(xobjects, fonts, doc->getXRef(), *page);
  }
  XObjScanOutputDev::Options options;
  options.clipTest = true;
  options.pruneAnnots = true;
  // Words outside the areas must not travel as the replacement text of a span either.
  options.neutraliseActualText = true;
  // Only what the new content names goes along; what nothing reaches any more the compacted copy leaves out.
  options.pruneUnnamedResources = true;
  XObjScanOutputDev device(*context, *writer, xobjects, fonts, options);
  install(device);
  for (int p = 1; p <= catalog->getNumPages(); ++p) {
    if (device.rewritePage(p) != XObjScanOutputDev::PageResult::Rewritten) return 0;
  }
  if (device.failed()) return 0;
  // The document is a private copy: a failure discards it whole, so nothing needs putting back.
  WriterUndo unused(*writer);
  return reencodeUsedImages(*context, *writer, xobjects, BlankScope::ErasedAndHidden, unused) ? 1 : 0;
}

}  // namespace

int XDocEditSession::exportPageAreas(int page, std::span<const DRect> rects, const GString& target, double margin) {
  const int result = exportAreas(*this, page, ExportAreas{rects, {}}, target, margin);
  refusedExport_ = result == kRefused;
  return std::max(result, 0);
}

int XDocEditSession::exportPageAreas(int page, std::span<const TPath> paths, const GString& target, double margin) {
  const int result = exportAreas(*this, page, ExportAreas{{}, paths}, target, margin);
  refusedExport_ = result == kRefused;
  return std::max(result, 0);
}

int XDocEditSession::clipPageToRects(std::span<const DRect> rects, double margin) {
  if (rects.empty()) return 0;
  const std::unique_ptr<TPath> path = rectsToPath(rects);
  return clipFirstPage(*this, rectListBounds(rects), *path, margin);
}

int XDocEditSession::clipPageToPaths(std::span<const TPath> paths, double margin) {
  if (paths.empty()) return 0;
  const std::unique_ptr<TPath> path = pathsToUnion(paths);
  if (!path) return 0;
  return clipFirstPage(*this, pathListBounds(paths), *path, margin);
}

int XDocEditSession::pruneDocumentContent(std::span<const DRect> rects) {
  std::vector<DRect> keep(rects.begin(), rects.end());
  for (DRect& r : keep) DRectNormalize(r);
  return prunePages(*this, [&](XObjScanOutputDev& device) { device.setKeepRects(std::move(keep)); });
}

int XDocEditSession::pruneDocumentContent(std::span<const TPath> paths) {
  return prunePages(*this, [&](XObjScanOutputDev& device) { device.setKeepPaths({paths.begin(), paths.end()}); });
}
