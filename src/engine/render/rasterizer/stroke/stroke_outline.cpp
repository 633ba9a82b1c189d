#include <algorithm>
#include <cmath>
#include <functional>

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

// One segment of the walk, from the last of one run of equal points to the first of the next.
struct OutlineSegment {
  int i0, i1, j0, j1;
  int k0;                // first point of the segment after the join; wraps to the subpath's first segment when closed
  bool last;             // the segment ends its subpath
  RasterCoord dx, dy;    // unit direction
  RasterCoord wdx, wdy;  // direction scaled by half the width
};

// Output indices of one segment's piece, which the stroke-adjustment hints name.
struct OutlinePiece {
  int left, right, join;
};

// Builds the outline of one path. The walk keeps, per subpath, where its output began and the pieces of the last
// two segments, so that the hints can tie each piece's edges to its neighbours'.
class StrokeOutlineBuilder {
 public:
  using Visible = std::function<bool(const RasterPathPoint&, const RasterPathPoint&)>;

  StrokeOutlineBuilder(const RasterPath& path, const RasterState& st, RasterCoord w, RasterPath& out)
      : p_(path), st_(st), hw_(w / 2), out_(out) {}

  void build(const Visible& visible) {
    const int n = p_.getLength();
    int i0 = 0, i1 = runEnd(0);
    while (i1 < n) {
      if (p_.flags[i0] & rasterPathFirst) startSubpath(i0, i1);
      const int j0 = i1 + 1;
      const int j1 = j0 < n ? runEnd(j0) : j0;
      if (p_.flags[i1] & rasterPathLast) {
        // A subpath with no segment left: only a lone point with round caps shows.
        if (i0 == subpathStart0_ && st_.lineCap == capRound) addCircle(out_, p_.pts[i0].x, p_.pts[i0].y, hw_);
      } else if (visible(p_.pts[i0], p_.pts[j0])) {
        addSegment(segmentAt(i0, i1, j0, j1));
      }
      i0 = j0;
      i1 = j1;
    }
  }

 private:
  // The end of the run of equal points starting at i, within its subpath.
  int runEnd(int i) const {
    while (!(p_.flags[i] & rasterPathLast) && i + 1 < p_.getLength() && samePoint(p_.pts[i + 1], p_.pts[i])) ++i;
    return i;
  }
  int outLast() const { return out_.getLength() - 1; }

  void startSubpath(int i0, int i1) {
    subpathStart0_ = i0;
    subpathStart1_ = i1;
    seg_ = 0;
    closed_ = (p_.flags[i0] & rasterPathClosed) != 0;
    firstPtValid_ = false;
  }

  OutlineSegment segmentAt(int i0, int i1, int j0, int j1) const {
    OutlineSegment s{i0, i1, j0, j1, 0, (p_.flags[j1] & rasterPathLast) != 0, 0, 0, 0, 0};
    s.k0 = s.last ? subpathStart1_ + 1 : j1 + 1;
    const RasterCoord len = rasterDist(p_.pts[i1].x, p_.pts[i1].y, p_.pts[j0].x, p_.pts[j0].y);
    s.dx = (p_.pts[j0].x - p_.pts[i1].x) / len;
    s.dy = (p_.pts[j0].y - p_.pts[i1].y) / len;
    s.wdx = hw_ * s.dx;
    s.wdy = hw_ * s.dy;
    return s;
  }

  void addSegment(const OutlineSegment& s) {
    const OutlinePiece piece = addPiece(s);
    if ((!s.last || closed_) && s.k0 < p_.getLength()) addJoin(s);
    if (st_.strokeAdjust && firstPtValid_) addHints(s, piece);
    ++seg_;
  }

  // The segment's rectangle with the caps its subpath's ends ask for.
  OutlinePiece addPiece(const OutlineSegment& s) {
    const RasterPathPoint P = p_.pts[s.i0], Q = p_.pts[s.j0];
    const RasterCoord wdx = s.wdx, wdy = s.wdy;
    out_.moveTo(P.x - wdy, P.y + wdx);
    if (s.i0 == subpathStart0_) {
      firstPt_ = outLast();
      firstPtValid_ = true;
    }
    const bool opensSubpath = s.i0 == subpathStart0_ && !closed_;
    if (opensSubpath && st_.lineCap == capRound) {
      out_.curveTo(P.x - wdy - arcK * wdx, P.y + wdx - arcK * wdy, P.x - wdx - arcK * wdy, P.y - wdy + arcK * wdx,
                   P.x - wdx, P.y - wdy);
      out_.curveTo(P.x - wdx + arcK * wdy, P.y - wdy - arcK * wdx, P.x + wdy - arcK * wdx, P.y - wdx - arcK * wdy,
                   P.x + wdy, P.y - wdx);
    } else if (opensSubpath && st_.lineCap == capProjecting) {
      out_.lineTo(P.x - wdx - wdy, P.y + wdx - wdy);
      out_.lineTo(P.x - wdx + wdy, P.y - wdx - wdy);
      out_.lineTo(P.x + wdy, P.y - wdx);
    } else {
      out_.lineTo(P.x + wdy, P.y - wdx);
    }
    OutlinePiece piece{outLast(), 0, 0};
    out_.lineTo(Q.x + wdy, Q.y - wdx);
    const bool endsSubpath = s.last && !closed_;
    if (endsSubpath && st_.lineCap == capRound) {
      out_.curveTo(Q.x + wdy + arcK * wdx, Q.y - wdx + arcK * wdy, Q.x + wdx + arcK * wdy, Q.y + wdy - arcK * wdx,
                   Q.x + wdx, Q.y + wdy);
      out_.curveTo(Q.x + wdx - arcK * wdy, Q.y + wdy + arcK * wdx, Q.x - wdy + arcK * wdx, Q.y + wdx + arcK * wdy,
                   Q.x - wdy, Q.y + wdx);
    } else if (endsSubpath && st_.lineCap == capProjecting) {
      out_.lineTo(Q.x + wdy + wdx, Q.y - wdx + wdy);
      out_.lineTo(Q.x - wdy + wdx, Q.y + wdx + wdy);
      out_.lineTo(Q.x - wdy, Q.y + wdx);
    } else {
      out_.lineTo(Q.x - wdy, Q.y + wdx);
    }
    piece.right = outLast();
    // Forced, so that the closing segment exists for a hint to name.
    out_.close(st_.strokeAdjust);
    piece.join = out_.getLength();
    return piece;
  }

  // The join at the segment's end: a disc, or a triangle on the outer side with a miter tip within the limit.
  void addJoin(const OutlineSegment& s) {
    const RasterPathPoint Q = p_.pts[s.j0], from = p_.pts[s.j1], to = p_.pts[s.k0];
    const RasterCoord lenNext = rasterDist(from.x, from.y, to.x, to.y);
    if (!(lenNext > 0)) return;
    const RasterCoord dxNext = (to.x - from.x) / lenNext, dyNext = (to.y - from.y) / lenNext;
    const RasterCoord wdxNext = hw_ * dxNext, wdyNext = hw_ * dyNext;
    const RasterCoord crossprod = s.dx * dyNext - s.dy * dxNext;
    const RasterCoord dotprod = -(s.dx * dxNext + s.dy * dyNext);
    RasterCoord miter, m;
    if (dotprod > 0.9999) {
      // The segment turns back on itself: the miter would be endless, so it is always beyond the limit.
      miter = (st_.miterLimit + 1) * (st_.miterLimit + 1);
      m = 0;
    } else {
      miter = std::max(2 / (1 - dotprod), 1.0);
      m = std::sqrt(miter - 1);
    }
    if (st_.lineJoin == joinRound) {
      addCircle(out_, Q.x, Q.y, hw_);
      return;
    }
    const bool miterTip = st_.lineJoin == joinMiter && std::sqrt(miter) <= st_.miterLimit;
    const RasterCoord wdx = s.wdx, wdy = s.wdy;
    out_.moveTo(Q.x, Q.y);
    if (crossprod < 0) {
      out_.lineTo(Q.x - wdyNext, Q.y + wdxNext);
      if (miterTip) out_.lineTo(Q.x - wdy + m * wdx, Q.y + wdx + m * wdy);
      out_.lineTo(Q.x - wdy, Q.y + wdx);
    } else {
      out_.lineTo(Q.x + wdy, Q.y - wdx);
      if (miterTip) out_.lineTo(Q.x + wdy + m * wdx, Q.y - wdx + m * wdy);
      out_.lineTo(Q.x + wdyNext, Q.y - wdxNext);
    }
    out_.close(false);
  }

  void hint(int a, int b, int first, int last) { out_.addStrokeAdjustHint(a, b, first, last); }

  // Stroke-adjustment hints tie the outline's opposite edges together. A subpath whose first segment was culled
  // has no first point to name, and gets none.
  void addHints(const OutlineSegment& s, const OutlinePiece& piece) {
    if (seg_ == 0 && !closed_) addStartCapHints(s, piece);
    if (seg_ >= 1) {
      if (seg_ >= 2) {
        hint(prev_.left, prev_.right, beforePrev_.left + 1, beforePrev_.right);
        hint(prev_.left, prev_.right, beforePrev_.join, piece.left);
      } else {
        hint(prev_.left, prev_.right, firstPt_, piece.left);
      }
      hint(prev_.left, prev_.right, piece.right + 1, piece.right + 1);
    }
    beforePrev_ = prev_;
    prev_ = piece;
    if (seg_ == 0) firstPiece_ = piece;
    if (s.last) addSubpathEndHints(piece);
  }

  void addStartCapHints(const OutlineSegment& s, const OutlinePiece& piece) {
    if (st_.lineCap == capButt) {
      hint(firstPt_, piece.left + 1, firstPt_, firstPt_ + 1);
      if (s.last) hint(firstPt_, piece.left + 1, piece.left + 1, piece.left + 2);
    } else if (st_.lineCap == capProjecting) {
      if (s.last) {
        hint(firstPt_ + 1, piece.left + 2, firstPt_ + 1, firstPt_ + 2);
        hint(firstPt_ + 1, piece.left + 2, piece.left + 2, piece.left + 3);
      } else {
        hint(firstPt_ + 1, piece.left + 1, firstPt_ + 1, firstPt_ + 2);
      }
    }
  }

  void addSubpathEndHints(const OutlinePiece& piece) {
    if (seg_ >= 2) {
      hint(piece.left, piece.right, beforePrev_.left + 1, beforePrev_.right);
      hint(piece.left, piece.right, beforePrev_.join, outLast());
    } else {
      hint(piece.left, piece.right, firstPt_, outLast());
    }
    if (closed_) {
      hint(piece.left, piece.right, firstPt_, firstPiece_.left);
      hint(piece.left, piece.right, firstPiece_.right + 1, firstPiece_.right + 1);
      hint(firstPiece_.left, firstPiece_.right, piece.left + 1, piece.right);
      hint(firstPiece_.left, firstPiece_.right, piece.join, outLast());
    } else if (seg_ > 0) {
      if (st_.lineCap == capButt) hint(piece.left - 1, piece.left + 1, piece.left + 1, piece.left + 2);
      if (st_.lineCap == capProjecting) hint(piece.left - 1, piece.left + 2, piece.left + 2, piece.left + 3);
    }
  }

  const RasterPath& p_;
  const RasterState& st_;
  const RasterCoord hw_;
  RasterPath& out_;

  int subpathStart0_ = 0, subpathStart1_ = 0, firstPt_ = 0, seg_ = 0;
  bool closed_ = false, firstPtValid_ = false;
  OutlinePiece prev_{}, beforePrev_{}, firstPiece_{};
};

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
  if (src->getLength() == 0) return out;

  // Segments whose paint, widened by the line width and the longest miter or projecting cap, misses the clip are
  // left out of the outline.
  RasterCoord margin = 0;
  if (st.lineWidth != 0) {
    RasterCoord f = st.lineJoin == joinMiter ? std::max(st.miterLimit, 1.0) : 1.0;
    if (st.lineCap == capProjecting && f < 1.414) f = 1.414;
    margin = st.lineWidth * f;
  }
  auto visible = [&](const RasterPathPoint& P, const RasterPathPoint& Q) {
    const RasterCoord bx0 = std::min(P.x, Q.x) - margin, bx1 = std::max(P.x, Q.x) + margin;
    const RasterCoord by0 = std::min(P.y, Q.y) - margin, by1 = std::max(P.y, Q.y) + margin;
    RasterCoord xs[4], ys[4];
    transform(bx0, by0, xs[0], ys[0]);
    transform(bx1, by0, xs[1], ys[1]);
    transform(bx0, by1, xs[2], ys[2]);
    transform(bx1, by1, xs[3], ys[3]);
    return st.clip->testRect(rasterFloor(std::min({xs[0], xs[1], xs[2], xs[3]})),
                             rasterFloor(std::min({ys[0], ys[1], ys[2], ys[3]})),
                             rasterFloor(std::max({xs[0], xs[1], xs[2], xs[3]})),
                             rasterFloor(std::max({ys[0], ys[1], ys[2], ys[3]}))) != rasterClipAllOutside;
  };
  StrokeOutlineBuilder(*src, st, w, *out).build(visible);
  return out;
}
