/*
 * Answers whether a piece of page content survives, by comparing its box with erase or keep areas.
 * The setters store areas in user space and map them at once through the last page's CTM;
 * startPage maps them again and draws the keep mask. isRectVisible then takes a box into device
 * space and lets the erase areas decide alone, or else asks the clip, the keep rectangles and the
 * mask in turn, each able only to reject. Areas must therefore be mapped by startPage before a
 * page's content is tested. imageEraseHits serves images, which are blanked in part instead of
 * dropped.
 */
#include "book/editing/rewrite/xobj_scan_areas.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/graphics/color/gfx_color_space.h"
#include "engine/graphics/gfx/gfx_fill_support.h"
#include "engine/graphics/state/gfx_state.h"
#include "engine/render/device/raster_output_dev.h"
#include "engine/render/rasterizer/bitmap/raster_bitmap.h"
#include "engine/render/rasterizer/triangle/raster_triangle.h"

namespace {

using Matrix = XObjScanAreas::Matrix;

constexpr double kMatrixLimit = 1e10;
// The resolution of the rewriter's device space, in which the drivers display pages.
constexpr double kDeviceDpi = 72;

DPoint mapPoint(const Matrix& m, DPoint p) {
  DPoint q;
  gfx_fill::apply(m, p.x, p.y, q.x, q.y);
  return q;
}

// The corners run around the outline, not row by row. maskAnswer relies on this order when it cuts
// the shape into two triangles along the diagonal from the first to the third.
std::array<DPoint, 4> mappedCorners(double x1, double y1, double x2, double y2, const Matrix& m) {
  std::array<DPoint, 4> corners{DPoint{x1, y1}, DPoint{x1, y2}, DPoint{x2, y2}, DPoint{x2, y1}};
  for (DPoint& p : corners) p = mapPoint(m, p);
  return corners;
}

// Takes the minimum and maximum over all four corners, so a rotated or mirrored shape still gives
// an ordered box, though one larger than the shape itself.
DRect boundsOf(const std::array<DPoint, 4>& p) {
  return {std::min({p[0].x, p[1].x, p[2].x, p[3].x}), std::min({p[0].y, p[1].y, p[2].y, p[3].y}),
          std::max({p[0].x, p[1].x, p[2].x, p[3].x}), std::max({p[0].y, p[1].y, p[2].y, p[3].y})};
}

// The box of every point of the path; a path without points gives the empty box at the origin.
DRect pathBounds(const TPath& path) {
  DRect box;
  bool any = false;
  for (int i = 0; i < path.GetCount(); ++i) {
    // Control points of curves count too. A curve stays within the hull of its points, so the box
    // may be too large but never too small.
    for (const TPathPoint& p : path.SubPath(i).Points()) {
      if (!any) {
        box = {p.x, p.y, p.x, p.y};
        any = true;
      }
      box.x1 = std::min(box.x1, p.x), box.y1 = std::min(box.y1, p.y);
      box.x2 = std::max(box.x2, p.x), box.y2 = std::max(box.y2, p.y);
    }
  }
  return box;
}

// The union of the paths as one, or each of them prepared alone when the union could not be completed: filled one
// by one into the mask they paint the same pixels.
std::vector<TPath> unitePaths(std::vector<TPath> paths) {
  for (TPath& path : paths) {
    (void)TPath::SplitSelfIntersections(path);
    (void)TPath::Normalize(path);
  }
  // The union starts from a copy, so that paths still holds every path when a later step has to
  // fall back on it. The list must not be empty here; setKeepPaths returns before that.
  std::unique_ptr<TPath> united = std::make_unique<TPath>(paths.front());
  for (std::size_t i = 1; i < paths.size(); ++i) {
    TPath next = paths[i];
    CombinedPath combined = TPath::Combine(*united, next);
    if (!combined.complete || !combined.path) return paths;
    united = std::move(combined.path);
  }
  std::vector<TPath> result;
  result.push_back(std::move(*united));
  return result;
}

// Whether a pixel of the triangle is painted (black) in the one-bit mask; pixels outside the mask are not. Content
// may lie far outside the page: the triangle is cut to the mask first.
bool triangleMeetsPainted(const RasterBitmap& mask, DPoint a, DPoint b, DPoint c) {
  std::vector<RasterTriangle> parts;
  appendClippedTriangles(parts, a.x, a.y, b.x, b.y, c.x, c.y, -2, -2, mask.getWidth() + 2.0, mask.getHeight() + 2.0);
  for (const RasterTriangle& triangle : parts) {
    // Rows and columns are cut to the bitmap because the clipping above leaves a margin of two
    // pixels around it.
    const int top = std::max(triangle.y0, 0);
    const int bottom = std::min(triangle.y2, mask.getHeight() - 1);
    for (int y = top; y <= bottom; ++y) {
      int left = 0, right = 0;
      if (!triangle.getSpan(y, left, right)) continue;
      left = std::max(left, 0);
      right = std::min(right, mask.getWidth() - 1);
      const std::uint8_t* row = mask.row(y);
      for (int x = left; x <= right; ++x) {
        // Eight pixels share a byte, the leftmost in the highest bit, and a 0 bit is a painted
        // one. For x = 10 this reads byte 1 with the flag 0x20.
        if ((row[x >> 3] & (0x80 >> (x & 7))) == 0) return true;
      }
    }
  }
  return false;
}

}  // namespace

XObjScanAreas::XObjScanAreas(bool clipTest) : clipTest_(clipTest) {}

XObjScanAreas::~XObjScanAreas() = default;

// Keeps the given quads beside their mapped copies. Mapping always starts from the given ones, so
// a page change does not pile one CTM on another.
void XObjScanAreas::setEraseQuads(std::vector<TQuad> quads) {
  eraseQuads_ = std::move(quads);
  deviceQuads_.clear();
  for (const TQuad& quad : eraseQuads_) deviceQuads_.push_back(transformQuad(quad, pageCtm_));
}

void XObjScanAreas::setKeepRects(std::vector<DRect> rects) {
  keepRects_ = std::move(rects);
  deviceRects_.clear();
  for (const DRect& rect : keepRects_) deviceRects_.push_back(transformRectBounds(rect, pageCtm_));
}

void XObjScanAreas::setKeepPaths(std::vector<TPath> paths) {
  keepPolygon_.clear();
  // The mask belongs to the polygon being replaced. A new one is drawn only at the next startPage;
  // until then the bounding boxes alone stand for the polygon.
  mask_.reset();
  if (paths.empty()) return;
  std::vector<DRect> boxes;
  boxes.reserve(paths.size());
  // The boxes are taken before unitePaths consumes the paths, one for each path given, even where
  // the union merges several.
  for (const TPath& path : paths) boxes.push_back(pathBounds(path));
  setKeepRects(std::move(boxes));
  keepPolygon_ = unitePaths(std::move(paths));
}

void XObjScanAreas::startPage(const GfxState& state, const DRect& cropBox, GfxCaches* caches) {
  // The CTM must be stored first, since both setters below map through it. Each list is moved into
  // the setter's parameter and from there back into its member, which leaves the areas as given
  // and renews only the device copies.
  pageCtm_ = state.getCTM();
  setEraseQuads(std::move(eraseQuads_));
  setKeepRects(std::move(keepRects_));
  mask_.reset();
  if (!keepPolygon_.empty()) renderKeepMask(state, cropBox, caches);
}

void XObjScanAreas::endPage() { mask_.reset(); }

void XObjScanAreas::renderKeepMask(const GfxState& pageState, const DRect& cropBox, GfxCaches* caches) {
  // Whole points, kept as doubles: a box may have any finite size.
  const double width = std::trunc(cropBox.x2 - cropBox.x1);
  const double height = std::trunc(cropBox.y2 - cropBox.y1);
  double dpi = kDeviceDpi;
  // Scales the longer side down to the limit: a box of 4096 by 1000 points is drawn at 2048 / 4096
  // * 72 = 36 dpi. Smaller pages keep one pixel per point.
  if (width > kMaxMaskSide || height > kMaxMaskSide) dpi = kMaxMaskSide / std::max(width, height) * kDeviceDpi;

  RasterOutputDev device(rasterModeMono1, RasterColor{255, 255, 255}, true, false);
  // The rewriter's device space has its y axis up, and the mask is read in it scaled by dpi / 72.
  GfxState state(dpi, dpi, cropBox, pageState.getRotate(), false, caches);
  device.startPage(1, &state);
  device.setDefaultCTM(state.getCTM());
  device.updateAll(&state);

  // Confines the drawing to the crop box. The path is reset after the clip, or the box would
  // become part of the first polygon's fill.
  state.moveTo(cropBox.x1, cropBox.y1);
  state.lineTo(cropBox.x2, cropBox.y1);
  state.lineTo(cropBox.x2, cropBox.y2);
  state.lineTo(cropBox.x1, cropBox.y2);
  state.closePath();
  state.clip();
  device.clip(&state);
  state.resetPath();

  state.setFillColorSpace(GfxColorSpace::create(GfxColorSpaceMode::DeviceGray, caches));
  state.setFillColor(GfxColor{});
  device.updateFillColor(&state);

  for (const TPath& path : keepPolygon_) {
    for (int i = 0; i < path.GetCount(); ++i) {
      const std::vector<TPathPoint>& points = path.SubPath(i).Points();
      for (std::size_t k = 0; k < points.size(); ++k) {
        const TPathPoint& p = points[k];
        if (p.Kind() == kPointFirst) {
          state.moveTo(p.x, p.y);
        } else if (p.Kind() == kPointLineEnd) {
          state.lineTo(p.x, p.y);
        } else if (p.Kind() == kPointCurveEnd && k >= 2) {
          // A curve is drawn when its end point is reached, with the two points before it as
          // controls. Those match no branch of their own, and the index check keeps the access
          // inside the list.
          state.curveTo(points[k - 2].x, points[k - 2].y, points[k - 1].x, points[k - 1].y, p.x, p.y);
        }
      }
      if (state.isCurPt()) state.closePath();
    }
    // Each path alone: even-odd within one, so that the holes of a union stay holes.
    if (state.isPath()) device.eoFill(&state);
    // Without the reset the next polygon would join this path, and under the even-odd rule areas
    // they share would turn into holes.
    state.resetPath();
  }
  device.endPage();

  std::unique_ptr<RasterBitmap> bitmap = device.takeBitmap();
  // A bitmap under two pixels on either side is not kept. mask_ then stays null, and isRectVisible
  // decides by clip and keep rectangles alone. The resolution is stored only together with a mask,
  // so the two match.
  if (bitmap && bitmap->getWidth() >= 2 && bitmap->getHeight() >= 2) {
    mask_ = std::move(bitmap);
    maskDpi_ = dpi;
  }
}

bool XObjScanAreas::isRectVisible(double x1, double y1, double x2, double y2, RectKind kind, const Matrix* matrix,
                                  const GfxState* state, const Matrix& defaultCtm) const {
  Matrix m = defaultCtm;
  // The extra matrix is applied before the CTM. Without a state it is ignored and defaultCtm is
  // used alone.
  if (state) m = matrix ? concatMatrix(*matrix, state->getCTM()) : state->getCTM();
  const std::array<DPoint, 4> corners = mappedCorners(x1, y1, x2, y2, m);
  DRect box = boundsOf(corners);
  DRect user{x1, y1, x2, y2};
  // Callers may pass the corners in either order, while the intersection tests need an ordered
  // box.
  DRectNormalize(user);
  if (kind == RectKind::Stroke && state && state->getLineWidth() > 0) {
    // A stroke reaches its line width beyond its path, in device space as in user space. A negative width draws the
    // thinnest line, which reaches no further than its path.
    const double w = state->getLineWidth();
    DRectInflate(box, w, w);
    DRectInflate(user, w, w);
  }

  // One erase area is enough to settle the answer here: clip, keep rectangles and mask are not
  // asked then. Without the clip test the keep areas are not asked either.
  if (!deviceQuads_.empty()) return eraseAnswer(box, kind);
  if (!clipTest_) return true;

  // Filled by clipAnswer and used again by keepRectAnswer. Without a state it stays empty, and the
  // keep rectangles are compared in device space only.
  std::optional<Matrix> inverse;
  if (state && !clipAnswer(user, box, m, state, inverse)) return false;
  if (!deviceRects_.empty() && !keepRectAnswer(user, box, inverse)) return false;
  if (mask_ && !maskAnswer(corners, state)) return false;
  return true;
}

bool XObjScanAreas::eraseAnswer(const DRect& box, RectKind kind) const {
  // Images are kept whole here because imageEraseHits finds the parts of them to blank.
  if (kind == RectKind::Image) return true;
  if (kind == RectKind::Glyph) {
    DRect centre = box;
    // Taking a quarter off each side leaves the central half: a glyph from 0 to 8 is tested from 2
    // to 6, so an area that only grazes its edge does not remove it.
    DRectInflate(centre, -(box.x2 - box.x1) / 4, -(box.y2 - box.y1) / 4);
    return std::none_of(deviceQuads_.begin(), deviceQuads_.end(),
                        [&](const TQuad& quad) { return QuadIntersectsRect(centre, quad); });
  }
  // A single quad must hold the whole box. Content covered only by two adjoining quads together is
  // kept.
  return std::none_of(deviceQuads_.begin(), deviceQuads_.end(),
                      [&](const TQuad& quad) { return TQuad::ContainsRect(quad, box); });
}

// Tests in both spaces, since a box around rotated content is too large in either one. Take a user
// box (0, 0)-(100, 1) turned by 45 degrees: its device box reaches to about (70.7, 71.4) and meets
// a clip of (50, 0)-(60, 10). Mapped back, that clip spans y from about -42 to -28, which misses 0
// to 1, so the content goes.
bool XObjScanAreas::clipAnswer(const DRect& user, const DRect& box, const Matrix& m, const GfxState* state,
                               std::optional<Matrix>& inverse) const {
  const DRect clip{state->getClipXMin(), state->getClipYMin(), state->getClipXMax(), state->getClipYMax()};
  // A clip whose minimum exceeds its maximum is empty, and nothing shows through it.
  if (clip.x1 > clip.x2 || clip.y1 > clip.y2 || !DRectIntersects(clip, box)) return false;
  inverse = invertMatrix(m);
  // With no inverse the user-space test is impossible, and the device-space result stands.
  if (!inverse) return true;
  return DRectIntersects(transformRectBounds(clip, *inverse), user);
}

bool XObjScanAreas::keepRectAnswer(const DRect& user, const DRect& box, const std::optional<Matrix>& inverse) const {
  const bool meetsDevice = std::any_of(deviceRects_.begin(), deviceRects_.end(),
                                       [&](const DRect& keep) { return DRectIntersects(keep, box); });
  if (!meetsDevice) return false;
  if (!inverse) return true;
  return std::any_of(deviceRects_.begin(), deviceRects_.end(),
                     [&](const DRect& keep) { return DRectIntersects(transformRectBounds(keep, *inverse), user); });
}

bool XObjScanAreas::maskAnswer(const std::array<DPoint, 4>& corners, const GfxState* state) const {
  // Converts device units to mask pixels: with a mask at 36 dpi and a state at 72, device x 300
  // falls on pixel column 150.
  const double sx = maskDpi_ / (state ? state->getHDPI() : kDeviceDpi);
  const double sy = maskDpi_ / (state ? state->getVDPI() : kDeviceDpi);
  std::array<DPoint, 4> p = corners;
  for (DPoint& c : p) c = {c.x * sx, c.y * sy};
  // A painted pixel of either triangle lies inside the box of the corners, so it also answers for the box.
  return triangleMeetsPainted(*mask_, p[0], p[1], p[2]) || triangleMeetsPainted(*mask_, p[2], p[3], p[0]);
}

std::vector<TQuad> XObjScanAreas::imageEraseHits(const Matrix& ctm) const {
  std::vector<TQuad> hits;
  if (deviceQuads_.empty()) return hits;
  const std::optional<Matrix> inverse = invertMatrix(ctm);
  // A CTM that cannot be inverted gives the image no usable unit square, so no hits are reported.
  if (!inverse) return hits;
  const DRect image = unitSquareBounds(ctm);
  const DRect unit{0, 0, 1, 1};
  for (const TQuad& quad : deviceQuads_) {
    // A cheap comparison of boxes in device space skips distant quads. The exact test follows in
    // the unit square, where the image is an upright rectangle however it is rotated on the page.
    // Hits are returned uncut and may reach beyond 0 to 1.
    if (!DRectIntersects(quad.box, image)) continue;
    TQuad mapped = transformQuad(quad, *inverse);
    if (QuadIntersectsRect(unit, mapped)) hits.push_back(mapped);
  }
  return hits;
}

Matrix concatMatrix(const Matrix& first, const Matrix& second) {
  Matrix m = gfx_fill::multiply(first, second);
  // Bounding each entry keeps a long chain of nested transforms from growing until its products
  // overflow.
  for (double& v : m) v = std::clamp(v, -kMatrixLimit, kMatrixLimit);
  return m;
}

std::optional<Matrix> invertMatrix(const Matrix& m) { return gfx_fill::invert(m); }

DRect transformRectBounds(const DRect& rect, const Matrix& m) {
  return boundsOf(mappedCorners(rect.x1, rect.y1, rect.x2, rect.y2, m));
}

TQuad transformQuad(const TQuad& quad, const Matrix& m) {
  TQuad mapped = quad;
  for (DPoint* p : {&mapped.p0, &mapped.p1, &mapped.p2, &mapped.p3}) *p = mapPoint(m, *p);
  // The points have moved, so the copied box no longer fits them; imageEraseHits reads that box
  // for its first test.
  mapped.UpdateBounds();
  return mapped;
}

// For example, the CTM [200 0 0 100 50 60] gives the box (50, 60)-(250, 160).
DRect unitSquareBounds(const Matrix& ctm) { return transformRectBounds(DRect{0, 0, 1, 1}, ctm); }
