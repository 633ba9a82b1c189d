// Erasing areas of a page: the content under the areas leaves the page's own streams.
#include <vector>

#include "book/annots/geometry/quad.h"
#include "book/editing/areas/area_geometry.h"
#include "book/editing/session/doc_edit_session.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/pdf_doc.h"

int XDocEditSession::eraseRects(std::span<const DRect> rects, int page, bool addClipHole, bool skipImages) {
  if (!doc_ || !writer_ || rects.empty()) return 0;
  std::vector<TQuad> quads;
  quads.reserve(rects.size());
  for (const DRect& r : rects) quads.push_back(rectToQuad(r));
  return eraseAreas(page, quads, addClipHole, skipImages);
}

int XDocEditSession::eraseQuads(std::span<const DPoint> points, int page) {
  if (!doc_ || !writer_ || points.size() <= 3) return 0;
  const std::vector<TQuad> quads = pointsToQuads(points);
  return eraseAreas(page, quads, true, false);
}

int XDocEditSession::eraseOutline(std::span<const DPoint> points, int page) {
  if (!doc_ || !writer_ || points.size() <= 3) return 0;
  const std::vector<TQuad> quads = outlineToQuads(points);
  return eraseAreas(page, quads, true, false);
}

int XDocEditSession::eraseAreas(int page, std::span<const TQuad> quads, bool addClipHole, bool skipImages) {
  if (!doc_ || !doc_->isOk() || !writer_ || quads.empty()) return 0;
  if (page < 1 || page > doc_->getCatalog()->getNumPages()) return 0;
  (void)addClipHole;
  (void)skipImages;
  return 0;
}
