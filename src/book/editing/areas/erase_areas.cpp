// Erasing areas of a page: the content under the areas leaves the page's own streams, whatever still shows there
// is clipped away, and the covered pixels of the images hit are blanked.
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "book/annots/geometry/path.h"
#include "book/annots/geometry/quad.h"
#include "book/editing/areas/area_geometry.h"
#include "book/editing/areas/rewrite_job.h"
#include "book/editing/reencode/image_reencode.h"
#include "book/editing/rewrite/xobj_scan_output_dev.h"
#include "book/editing/session/doc_edit_session.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/compose/import/import_support.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/edit/writable/writable_value.h"
#include "engine/core/object/dict.h"
#include "engine/core/writer/velto_writer.h"

namespace {

// Wraps the page's content in a clip of its crop box with the areas cut out: under the nonzero rule a reversed area
// makes a hole, so what stays under the areas (partly covered paths, images) is no longer painted. Areas given one
// by one are cut out by clips in turn, which intersect. False with the page as it was.
bool addClipHole(XDocEdit& edit, XVeltoWriter& writer, const Page& page, int pageNum, Ref ref,
                 const std::vector<TPath>& areas) {
  const PDFRectangle& crop = page.getCropBox();
  TPath box;
  box.AddRect(crop.x1, crop.y1, crop.x2, crop.y2);
  GString clip("q\n");
  for (const TPath& area : areas) {
    writePathOperators(clip, box, false);
    writePathOperators(clip, area, true);
    clip.append("W n\n");
  }
  XEditObj* object = writer.getObject(ref.num, ref.gen);
  if (!object || !object->currentValue().isDict()) return false;
  Object dict = copyDict(object->currentValue());
  if (!edit.prependPageContent(pageNum, *dict.getDict(), clip)) return false;
  if (!edit.appendPageContent(pageNum, *dict.getDict(), GString("Q\n"))) return false;
  replaceObjectValue(*object, std::move(dict));
  return true;
}

}  // namespace

int XDocEditSession::eraseRects(std::span<const DRect> rects, int page, bool addClipHole, bool skipImages) {
  if (!doc_ || !writer_ || rects.empty()) return 0;
  std::vector<TQuad> quads;
  quads.reserve(rects.size());
  for (const DRect& r : rects) quads.push_back(rectToQuad(r));
  return eraseAreas(page, quads, addClipHole, skipImages);
}

int XDocEditSession::replaceRects(std::span<const DRect> rects, int page, const XObjectPlacement& placement) {
  if (!doc_ || !writer_ || rects.empty() || placement.objectNum <= 0) return 0;
  std::vector<TQuad> quads;
  quads.reserve(rects.size());
  for (const DRect& r : rects) quads.push_back(rectToQuad(r));
  return eraseUnder(page, quads, nullptr, true, &placement);
}

int XDocEditSession::eraseQuads(std::span<const DPoint> points, int page) {
  if (!doc_ || !writer_ || points.size() <= 3) return 0;
  const std::vector<TQuad> quads = pointsToQuads(points);
  return eraseAreas(page, quads, true, false);
}

int XDocEditSession::eraseOutline(std::span<const DPoint> points, int page) {
  if (!doc_ || !writer_ || points.size() <= 3) return 0;
  const std::vector<TQuad> quads = outlineToQuads(points);
  if (quads.empty()) return 0;
  // The clip cuts out the outline's inside as one path, which stays small and exact however many points a
  // free-hand outline has; the union of its triangles only when that path cannot be made.
  std::optional<TPath> outline = outlineToPath(points);
  if (!outline) return eraseAreas(page, quads, true, false);
  const std::vector<TPath> holes = {std::move(*outline)};
  return eraseUnder(page, quads, &holes, false);
}

int XDocEditSession::eraseAreas(int page, std::span<const TQuad> quads, bool withClipHole, bool skipImages) {
  if (!withClipHole) return eraseUnder(page, quads, nullptr, skipImages);
  const std::vector<TPath> holes = quadsToPaths(quads);
  return eraseUnder(page, quads, &holes, skipImages);
}

int XDocEditSession::eraseUnder(int page, std::span<const TQuad> quads, const std::vector<TPath>* holes,
                                bool skipImages, const XObjectPlacement* then) {
  erasedImages_.clear();
  if (!doc_ || !doc_->isOk() || !writer_ || !context_ || quads.empty()) return 0;
  std::unique_lock<PDFDoc> lock(*doc_);
  Catalog* catalog = doc_->getCatalog();
  if (page < 1 || page > catalog->getNumPages()) return 0;
  Page* target = catalog->getPage(page);
  const Ref ref = catalog->getPageRef(page);
  if (!target) return 0;
  AllLayersOn layers(*doc_);
  WriterUndo undo(*writer_);
  undo.rememberPage(*target, ref);

  XObjScanUsageTable xobjects;
  XObjScanUsageTable fonts;
  collectPageResources(xobjects, fonts, doc_->getXRef(), *target);
  XObjScanOutputDev::Options options;
  options.clipTest = true;
  options.neutraliseActualText = true;
  options.copyErasedImages = !skipImages;
  XObjScanOutputDev device(*context_, *writer_, xobjects, fonts, options);
  device.setEraseQuads(std::vector<TQuad>(quads.begin(), quads.end()));
  const XObjScanOutputDev::PageResult result = device.rewritePage(page);
  device.setEraseQuads({});
  // Only a page whose content was written again lost what lay under the areas; anything else would answer success
  // with the erased words still in the file.
  bool ok = result == XObjScanOutputDev::PageResult::Rewritten && !device.failed();
  if (ok && holes) ok = addClipHole(*context_, *writer_, *target, page, ref, *holes);
  // Only the pixels under the areas go, in the copies made for the drawings they met.
  if (ok && !skipImages) {
    ok = reencodeUsedImages(*context_, *writer_, xobjects, BlankScope::Erased, undo, &erasedImages_);
  }
  // What replaces the erased content is drawn over the rewritten page; a page that cannot take it gets its old
  // content back, so that the replacement is all or nothing.
  if (ok && then) ok = placeXObject(then->objectNum, page, then->rotation, then->x, then->y) == 1;
  if (!ok) {
    undo.restore();
    erasedImages_.clear();
    return 0;
  }
  return 1;
}
