#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "book/annots/geometry/path.h"
#include "book/annots/geometry/quad.h"
#include "engine/core/geometry/rect.h"
#include "engine/graphics/device/output_dev.h"

class GfxState;
class RasterBitmap;
struct GfxCaches;

// The areas that decide what survives a rewrite of page content, and the one test that decides it. Erase areas
// are quadrilaterals whose content goes; keep areas are rectangles, or polygons drawn into a one-bit mask, outside
// which content goes, together with the clip test that also drops content wholly outside the current clip.
//
// Areas are given in the page's default user space and mapped into device space at every page start; what was
// given stays as it was, so a second page maps it afresh. Content under optional content that is off counts as
// visible: the rewriter keeps it and its marks, so content shown only while a group is off survives. The test
// knows nothing of suppressed output; the rewriter answers "keep" itself while it writes nothing.
//
// Belongs to one rewriter on the GUI thread, under the document lock its driver holds.
class XObjScanAreas {
 public:
  using Matrix = std::array<double, 6>;
  using RectKind = OutputDev::RectKind;

  // The mask's longer side in pixels at most.
  static constexpr int kMaxMaskSide = 2048;

  // clipTest: content wholly outside the current clip region is dropped as well.
  explicit XObjScanAreas(bool clipTest);
  ~XObjScanAreas();
  XObjScanAreas(const XObjScanAreas&) = delete;
  XObjScanAreas& operator=(const XObjScanAreas&) = delete;

  // Installs the erase quadrilaterals in place of any before; an empty list removes them.
  void setEraseQuads(std::vector<TQuad> quads);
  // Installs the keep rectangles in place of any before.
  void setKeepRects(std::vector<DRect> rects);
  // Installs keep polygons: with paths, the keep rectangles become their bounding boxes (one per path, in order)
  // and the polygon their union; an empty list removes only the polygon.
  void setKeepPaths(std::vector<TPath> paths);

  bool hasEraseQuads() const { return !eraseQuads_.empty(); }
  bool hasKeepRects() const { return !keepRects_.empty(); }
  bool hasKeepPolygon() const { return !keepPolygon_.empty(); }
  bool clipTest() const { return clipTest_; }

  // Maps the areas into the device space of the page's initial state and, with keep polygons, draws the keep
  // mask over the crop box. caches: the document's parsed colour spaces, or null.
  void startPage(const GfxState& state, const DRect& cropBox, GfxCaches* caches);
  // Frees the keep mask.
  void endPage();

  // Whether content with the user-space box (x1, y1)-(x2, y2) survives: true keeps it. Without a state the box is
  // taken through defaultCtm (the device's default CTM); with a state through its CTM, after matrix when given.
  // Glyphs go when their central half meets an erase area, images never go here, anything else only when it lies
  // wholly inside one.
  bool isRectVisible(double x1, double y1, double x2, double y2, RectKind kind, const Matrix* matrix,
                     const GfxState* state, const Matrix& defaultCtm) const;

  // The erase quadrilaterals in device space, as the last page start mapped them.
  const std::vector<TQuad>& deviceEraseQuads() const { return deviceQuads_; }
  // The erase areas that meet an image drawn under ctm, mapped into its unit square ((0, 0) its lower-left
  // corner); empty without erase areas or when ctm cannot be inverted.
  std::vector<TQuad> imageEraseHits(const Matrix& ctm) const;

  // The keep mask of this page (painted pixels are inside), or null; and its resolution in dots per inch.
  const RasterBitmap* keepMask() const { return mask_.get(); }
  double maskResolution() const { return maskDpi_; }

 private:
  bool eraseAnswer(const DRect& box, RectKind kind) const;
  bool clipAnswer(const DRect& user, const DRect& box, const Matrix& m, const GfxState* state,
                  std::optional<Matrix>& inverse) const;
  bool keepRectAnswer(const DRect& user, const DRect& box, const std::optional<Matrix>& inverse) const;
  bool maskAnswer(const std::array<DPoint, 4>& corners, const GfxState* state) const;
  void renderKeepMask(const GfxState& pageState, const DRect& cropBox, GfxCaches* caches);

  bool clipTest_;
  // The last page's initial CTM, into which areas given during a page are mapped at once.
  Matrix pageCtm_{1, 0, 0, 1, 0, 0};
  std::vector<TQuad> eraseQuads_, deviceQuads_;
  std::vector<DRect> keepRects_, deviceRects_;
  // The union of the keep polygons, or each of them when their union could not be completed.
  std::vector<TPath> keepPolygon_;
  std::unique_ptr<RasterBitmap> mask_;
  double maskDpi_ = 72;
};

// --- Geometry of the rewriter. Matrices are [a b c d e f]: (x, y) maps to (a x + c y + e, b x + d y + f).

// first applied, then second: first x second, each entry clamped to +-1e10.
XObjScanAreas::Matrix concatMatrix(const XObjScanAreas::Matrix& first, const XObjScanAreas::Matrix& second);
// Nothing when the absolute determinant is below 1e-6.
std::optional<XObjScanAreas::Matrix> invertMatrix(const XObjScanAreas::Matrix& m);
// The bounding box of the rectangle's four corners under m.
DRect transformRectBounds(const DRect& rect, const XObjScanAreas::Matrix& m);
// The quadrilateral's points under m, with its box recomputed.
TQuad transformQuad(const TQuad& quad, const XObjScanAreas::Matrix& m);
// The device box of an image drawn under ctm: the bounds of the unit square.
DRect unitSquareBounds(const XObjScanAreas::Matrix& ctm);
