// Exporting areas of a page: a new one-page document that shows only what lies in the areas.
#include "book/annots/geometry/path.h"
#include "book/editing/session/doc_edit_session.h"

int XDocEditSession::exportPageAreas(int page, std::span<const DRect> rects, const GString& target, double margin) {
  (void)page;
  (void)rects;
  (void)target;
  (void)margin;
  return 0;
}

int XDocEditSession::exportPageAreas(int page, std::span<const TPath> paths, const GString& target, double margin) {
  (void)page;
  (void)paths;
  (void)target;
  (void)margin;
  return 0;
}

int XDocEditSession::clipPageToRects(std::span<const DRect> rects, double margin) {
  (void)rects;
  (void)margin;
  return 0;
}

int XDocEditSession::clipPageToPaths(std::span<const TPath> paths, double margin) {
  (void)paths;
  (void)margin;
  return 0;
}

int XDocEditSession::pruneDocumentContent(std::span<const DRect> rects) {
  (void)rects;
  return 0;
}

int XDocEditSession::pruneDocumentContent(std::span<const TPath> paths) {
  (void)paths;
  return 0;
}
