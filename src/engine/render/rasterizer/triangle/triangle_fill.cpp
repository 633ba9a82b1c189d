/*
 * Fills batches of triangles with the current fill colour, row by row. The vertices become
 * integers first, and the box around them all is tested against the clip: a batch outside is
 * dropped, a batch inside is drawn through one pipe without further clipping, and otherwise each
 * triangle is tested, limited to the clip's bounds and, if the clip has paths, masked by them.
 * Spans and boxes are widened one column to the left alike, so the clip tests cover the pixels
 * that are drawn.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/render/rasterizer/core/rasterizer.h"
#include "engine/render/rasterizer/triangle/raster_triangle.h"

namespace {

struct IntBox {
  int xMin, yMin, xMax, yMax;
};

// Device vertices to integers; false when one is not finite.
bool toDevice(const RasterMatrix* matrix, const RasterCoord* v, int count, int* out) {
  for (int i = 0; i < count; ++i) {
    RasterCoord x = v[2 * i], y = v[2 * i + 1];
    if (matrix) rasterTransform(*matrix, v[2 * i], v[2 * i + 1], x, y);
    // Output written so far stays in out; the caller then gives up the whole batch, not just this
    // triangle.
    if (!rasterIsFinite(x) || !rasterIsFinite(y)) return false;
    out[2 * i] = rasterFloor(x);
    out[2 * i + 1] = rasterFloor(y);
  }
  return true;
}

// The box around integer vertices; its left column moves one left, as every span does, so neighbours overlap.
IntBox boxOf(const int* v, int count) {
  // Reads the first vertex unconditionally, so count must be at least 1.
  IntBox b{v[0], v[1], v[0], v[1]};
  for (int i = 1; i < count; ++i) {
    b.xMin = std::min(b.xMin, v[2 * i]);
    b.xMax = std::max(b.xMax, v[2 * i]);
    b.yMin = std::min(b.yMin, v[2 * i + 1]);
    b.yMax = std::max(b.yMax, v[2 * i + 1]);
  }
  if (b.xMin > 0) --b.xMin;
  return b;
}

}  // namespace

RasterError Rasterizer::fillTriangle(RasterCoord x0, RasterCoord y0, RasterCoord x1, RasterCoord y1, RasterCoord x2,
                                     RasterCoord y2, const RasterMatrix* matrix) {
  const RasterCoord v[6] = {x0, y0, x1, y1, x2, y2};
  return fillTriangles(v, matrix);
}

RasterError Rasterizer::fillTriangles(std::span<const RasterCoord> coords, const RasterMatrix* matrix) {
  // Six coordinates make a triangle; an incomplete one at the end is ignored.
  const std::size_t n = coords.size() / 6;
  if (n == 0) return rasterOk;
  std::vector<int> v(6 * n);
  if (!toDevice(matrix, coords.data(), static_cast<int>(3 * n), v.data())) return rasterOk;
  const RasterClip& clip = *state_->clip;
  const IntBox all = boxOf(v.data(), static_cast<int>(3 * n));
  const RasterClipResult r = clip.testRect(all.xMin, all.yMin, all.xMax, all.yMax);
  if (r == rasterClipAllOutside) return rasterOk;
  // Clamped before the cast, since a value such as 256 would wrap to 0 in eight bits.
  const auto aInput = static_cast<std::uint8_t>(std::clamp(rasterRound(state_->fillAlpha * 255), 0, 255));

  if (r == rasterClipAllInside) {
    RasterPipe pipe;
    pipeInit(pipe, &state_->fillColor, aInput, false, false);
    for (std::size_t t = 0; t < n; ++t) {
      const int* q = &v[6 * t];
      const RasterTriangle tri(q[0], q[1], q[2], q[3], q[4], q[5]);
      for (int y = tri.y0; y <= tri.y2; ++y) {
        int left, right;
        if (!tri.getSpan(y, left, right)) continue;
        if (left > 0) --left;
        pipe.run(left, right, y);
      }
    }
    return rasterOk;
  }

  for (std::size_t t = 0; t < n; ++t) {
    const int* q = &v[6 * t];
    // A single triangle's box is the batch's box, already built and tested above.
    IntBox box = n == 1 ? all : boxOf(q, 3);
    if (n > 1 && clip.testRect(box.xMin, box.yMin, box.xMax, box.yMax) == rasterClipAllOutside) continue;
    const RasterTriangle tri(q[0], q[1], q[2], q[3], q[4], q[5]);
    const bool withPaths = clip.getNumPaths() > 0;
    RasterPipe pipe;
    pipeInit(pipe, &state_->fillColor, aInput, withPaths, false);
    box.xMin = std::max(box.xMin, clip.xMinI);
    box.yMin = std::max(box.yMin, clip.yMinI);
    box.xMax = std::min(box.xMax, clip.xMaxI);
    box.yMax = std::min(box.yMax, clip.yMaxI);
    for (int y = box.yMin; y <= box.yMax; ++y) {
      int left, right;
      if (!tri.getSpan(y, left, right)) continue;
      if (left > 0) --left;
      // Besides clipping, this keeps the span within the clip's columns before left and right
      // index the line buffers below.
      left = std::max(left, box.xMin);
      right = std::min(right, box.xMax);
      if (left > right) continue;
      if (!withPaths) {
        pipe.run(left, right, y);
      } else if (vectorAntialias_ && aaBuf_) {
        aaBuf_->clearTouched();
        // Four samples across per pixel, with right inclusive: pixels 10 to 12 give 40 and 52,
        // twelve samples.
        aaBuf_->setAll(4 * left, 4 * right + 4);
        clip.clipAALine(*aaBuf_, left, right, y);
        drawAALine(pipe, left, right, y);
      } else {
        // The mask is indexed by device x and starts at full coverage for this span only; the pipe
        // gets it from left on, so its first byte belongs to the first pixel.
        std::memset(scanBuf_.data() + left, 255, static_cast<std::size_t>(right - left + 1));
        if (clip.clipSpan(scanBuf_.data(), y, left, right)) pipe.run(left, right, y, scanBuf_.data() + left);
      }
    }
  }
  return rasterOk;
}
