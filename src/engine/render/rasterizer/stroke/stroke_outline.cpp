#include <algorithm>
#include <cmath>

#include "engine/render/rasterizer/core/rasterizer.h"

// The outline of a stroke, as a path whose non-zero fill is the stroke's area: one closed piece per segment with
// its caps, one per join, and a disc for a lone point with round caps. Clipping to a stroke uses it; ordinary
// strokes go through the wide-line stroker instead.

namespace {

constexpr RasterCoord arcK = 0.55228475;
constexpr int joinMiter = 0, joinRound = 1;
constexpr int capButt = 0, capRound = 1, capProjecting = 2;

void addCircle(RasterPath& out, RasterCoord x, RasterCoord y, RasterCoord r) {
  const RasterCoord k = arcK * r;
  out.moveTo(x + r, y);
  out.curveTo(x + r, y + k, x + k, y + r, x, y + r);
  out.curveTo(x - k, y + r, x - r, y + k, x - r, y);
  out.curveTo(x - r, y - k, x - k, y - r, x, y - r);
  out.curveTo(x + k, y - r, x + r, y - k, x + r, y);
  out.close();
}

bool samePoint(const RasterPathPoint& a, const RasterPathPoint& b) { return a.x == b.x && a.y == b.y; }

}  // namespace

std::unique_ptr<RasterPath> Rasterizer::makeStrokePath(const RasterPath& path, RasterCoord w) {
  const RasterState& st = *state_;
  auto out = std::make_unique<RasterPath>();
  std::unique_ptr<RasterPath> flat, dashed;
  const RasterPath* src = &path;
  if (path.curveCount > 0) {
    flat = flattenPath(path, st.matrix, st.flatness);
    src = flat.get();
  }
  if (!st.lineDash.empty()) {
    dashed = makeDashedPath(*src);
    src = dashed.get();
    if (src->isEmpty()) return out;
  }
  const RasterPath& p = *src;
  const int n = p.getLength();
  if (n == 0) return out;

  RasterCoord margin = 0;
  if (st.lineWidth != 0) {
    RasterCoord f = st.lineJoin == joinMiter ? std::max(st.miterLimit, 1.0) : 1.0;
    if (st.lineCap == capProjecting && f < 1.414) f = 1.414;
    margin = st.lineWidth * f;
  }
  const bool adjust = st.strokeAdjust;
  const RasterCoord hw = w / 2;

  // The end of the run of equal points starting at i, within its subpath.
  auto runEnd = [&](int i) {
    while (!(p.flags[i] & rasterPathLast) && i + 1 < n && samePoint(p.pts[i + 1], p.pts[i])) ++i;
    return i;
  };
  auto outLast = [&] { return out->getLength() - 1; };

  int i0 = 0, i1 = runEnd(0);
  int subpathStart0 = 0, subpathStart1 = 0, firstPt = 0, seg = 0;
  bool closed = false, firstPtValid = false;
  int left0 = 0, right0 = 0, join0 = 0, left1 = 0, right1 = 0, join1 = 0;
  int leftFirst = 0, rightFirst = 0;
  while (i1 < n) {
    if (p.flags[i0] & rasterPathFirst) {
      subpathStart0 = i0;
      subpathStart1 = i1;
      seg = 0;
      closed = (p.flags[i0] & rasterPathClosed) != 0;
      firstPtValid = false;
    }
    const int j0 = i1 + 1;
    const int j1 = j0 < n ? runEnd(j0) : j0;
    auto advance = [&] {
      i0 = j0;
      i1 = j1;
    };
    if (p.flags[i1] & rasterPathLast) {
      if (i0 == subpathStart0 && st.lineCap == capRound) addCircle(*out, p.pts[i0].x, p.pts[i0].y, hw);
      advance();
      continue;
    }
    const bool last = (p.flags[j1] & rasterPathLast) != 0;
    const int k0 = last ? subpathStart1 + 1 : j1 + 1;

    const RasterPathPoint P = p.pts[i0], Q = p.pts[j0];
    {
      const RasterCoord bx0 = std::min(P.x, Q.x) - margin, bx1 = std::max(P.x, Q.x) + margin;
      const RasterCoord by0 = std::min(P.y, Q.y) - margin, by1 = std::max(P.y, Q.y) + margin;
      RasterCoord xs[4], ys[4];
      transform(bx0, by0, xs[0], ys[0]);
      transform(bx1, by0, xs[1], ys[1]);
      transform(bx0, by1, xs[2], ys[2]);
      transform(bx1, by1, xs[3], ys[3]);
      const RasterClipResult r = st.clip->testRect(
          rasterFloor(std::min({xs[0], xs[1], xs[2], xs[3]})), rasterFloor(std::min({ys[0], ys[1], ys[2], ys[3]})),
          rasterFloor(std::max({xs[0], xs[1], xs[2], xs[3]})), rasterFloor(std::max({ys[0], ys[1], ys[2], ys[3]})));
      if (r == rasterClipAllOutside) {
        advance();
        continue;
      }
    }

    const RasterCoord len = rasterDist(p.pts[i1].x, p.pts[i1].y, Q.x, Q.y);
    const RasterCoord dx = (Q.x - p.pts[i1].x) / len, dy = (Q.y - p.pts[i1].y) / len;
    const RasterCoord wdx = hw * dx, wdy = hw * dy;
    const bool opensSubpath = i0 == subpathStart0 && !closed;

    out->moveTo(P.x - wdy, P.y + wdx);
    if (i0 == subpathStart0) {
      firstPt = outLast();
      firstPtValid = true;
    }
    if (opensSubpath && st.lineCap == capRound) {
      out->curveTo(P.x - wdy - arcK * wdx, P.y + wdx - arcK * wdy, P.x - wdx - arcK * wdy, P.y - wdy + arcK * wdx,
                   P.x - wdx, P.y - wdy);
      out->curveTo(P.x - wdx + arcK * wdy, P.y - wdy - arcK * wdx, P.x + wdy - arcK * wdx, P.y - wdx - arcK * wdy,
                   P.x + wdy, P.y - wdx);
    } else if (opensSubpath && st.lineCap == capProjecting) {
      out->lineTo(P.x - wdx - wdy, P.y + wdx - wdy);
      out->lineTo(P.x - wdx + wdy, P.y - wdx - wdy);
      out->lineTo(P.x + wdy, P.y - wdx);
    } else {
      out->lineTo(P.x + wdy, P.y - wdx);
    }
    const int left2 = outLast();
    out->lineTo(Q.x + wdy, Q.y - wdx);
    if (last && !closed && st.lineCap == capRound) {
      out->curveTo(Q.x + wdy + arcK * wdx, Q.y - wdx + arcK * wdy, Q.x + wdx + arcK * wdy, Q.y + wdy - arcK * wdx,
                   Q.x + wdx, Q.y + wdy);
      out->curveTo(Q.x + wdx - arcK * wdy, Q.y + wdy + arcK * wdx, Q.x - wdy + arcK * wdx, Q.y + wdx + arcK * wdy,
                   Q.x - wdy, Q.y + wdx);
    } else if (last && !closed && st.lineCap == capProjecting) {
      out->lineTo(Q.x + wdy + wdx, Q.y - wdx + wdy);
      out->lineTo(Q.x - wdy + wdx, Q.y + wdx + wdy);
      out->lineTo(Q.x - wdy, Q.y + wdx);
    } else {
      out->lineTo(Q.x - wdy, Q.y + wdx);
    }
    const int right2 = outLast();
    out->close(adjust);
    const int join2 = out->getLength();

    if ((!last || closed) && k0 < n) {
      const RasterCoord lenNext = rasterDist(p.pts[j1].x, p.pts[j1].y, p.pts[k0].x, p.pts[k0].y);
      if (lenNext > 0) {
        const RasterCoord dxNext = (p.pts[k0].x - p.pts[j1].x) / lenNext;
        const RasterCoord dyNext = (p.pts[k0].y - p.pts[j1].y) / lenNext;
        const RasterCoord wdxNext = hw * dxNext, wdyNext = hw * dyNext;
        const RasterCoord crossprod = dx * dyNext - dy * dxNext;
        const RasterCoord dotprod = -(dx * dxNext + dy * dyNext);
        RasterCoord miter, m;
        if (dotprod > 0.9999) {
          miter = (st.miterLimit + 1) * (st.miterLimit + 1);
          m = 0;
        } else {
          miter = std::max(2 / (1 - dotprod), 1.0);
          m = std::sqrt(miter - 1);
        }
        const bool miterTip = st.lineJoin == joinMiter && std::sqrt(miter) <= st.miterLimit;
        if (st.lineJoin == joinRound) {
          addCircle(*out, Q.x, Q.y, hw);
        } else {
          out->moveTo(Q.x, Q.y);
          if (crossprod < 0) {
            out->lineTo(Q.x - wdyNext, Q.y + wdxNext);
            if (miterTip) out->lineTo(Q.x - wdy + m * wdx, Q.y + wdx + m * wdy);
            out->lineTo(Q.x - wdy, Q.y + wdx);
          } else {
            out->lineTo(Q.x + wdy, Q.y - wdx);
            if (miterTip) out->lineTo(Q.x + wdy + m * wdx, Q.y - wdx + m * wdy);
            out->lineTo(Q.x + wdyNext, Q.y - wdxNext);
          }
          out->close(false);
        }
      }
    }

    // Stroke-adjustment hints tie the outline's opposite edges together; a subpath whose first segment was culled
    // has no first point to name, and gets none.
    if (adjust && firstPtValid) {
      auto hint = [&](int a, int b, int f, int l) { out->addStrokeAdjustHint(a, b, f, l); };
      if (seg == 0 && !closed) {
        if (st.lineCap == capButt) {
          hint(firstPt, left2 + 1, firstPt, firstPt + 1);
          if (last) hint(firstPt, left2 + 1, left2 + 1, left2 + 2);
        } else if (st.lineCap == capProjecting) {
          if (last) {
            hint(firstPt + 1, left2 + 2, firstPt + 1, firstPt + 2);
            hint(firstPt + 1, left2 + 2, left2 + 2, left2 + 3);
          } else {
            hint(firstPt + 1, left2 + 1, firstPt + 1, firstPt + 2);
          }
        }
      }
      if (seg >= 1) {
        if (seg >= 2) {
          hint(left1, right1, left0 + 1, right0);
          hint(left1, right1, join0, left2);
        } else {
          hint(left1, right1, firstPt, left2);
        }
        hint(left1, right1, right2 + 1, right2 + 1);
      }
      left0 = left1;
      left1 = left2;
      right0 = right1;
      right1 = right2;
      join0 = join1;
      join1 = join2;
      if (seg == 0) {
        leftFirst = left2;
        rightFirst = right2;
      }
      if (last) {
        if (seg >= 2) {
          hint(left2, right2, left0 + 1, right0);
          hint(left2, right2, join0, outLast());
        } else {
          hint(left2, right2, firstPt, outLast());
        }
        if (closed) {
          hint(left2, right2, firstPt, leftFirst);
          hint(left2, right2, rightFirst + 1, rightFirst + 1);
          hint(leftFirst, rightFirst, left2 + 1, right2);
          hint(leftFirst, rightFirst, join2, outLast());
        } else if (seg > 0) {
          if (st.lineCap == capButt) hint(left2 - 1, left2 + 1, left2 + 1, left2 + 2);
          if (st.lineCap == capProjecting) hint(left2 - 1, left2 + 2, left2 + 2, left2 + 3);
        }
      }
    }
    ++seg;
    advance();
  }
  return out;
}
