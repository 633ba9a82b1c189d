/*
 * Turns a path into the outline of its stroke, as closed device-space polygons whose edges go to
 * scanner_. strokePath stores the parameters, checks the points and walks them by subpath: a move
 * resets the state, lines and curves add segments, and the end adds a dot or the closing join.
 * Curves are cut into short lines, so each visible segment becomes one polygon that also holds the
 * join or cap at its start and the cap at its end. The prev and first fields carry edges to later
 * joins, so calls must follow path order.
 */
#include "engine/render/rasterizer/stroke/wide_stroker.h"

#include <algorithm>
#include <cmath>

#include "engine/render/rasterizer/path/stroke_adjust.h"

namespace {
// Control distance of a cubic quarter circle, per unit radius.
constexpr RasterCoord arcK = 0.55228475;
constexpr int joinMiter = 0, joinRound = 1, joinBevel = 2;
constexpr int capButt = 0, capRound = 1, capProjecting = 2;

// A snap record from one edge, on the axis along which the edge runs.
template <typename P>
RasterSnap edgeSnap(const P& a, const P& b) {
  return a.x == b.x ? RasterSnap(a.y, b.y, true) : RasterSnap(a.x, b.x, false);
}
}  // namespace

void RasterWideStroker::setStrokeParams(const RasterMatrix& matrix, RasterCoord flatness, RasterCoord width,
                                        RasterCoord miterLimit, bool strokeAdjust, int join, int cap) {
  matrix_ = matrix;
  strokeFlatness_ = flatness;
  strokeWidth_ = width;
  strokeMiterLimit_ = miterLimit;
  strokeAdjustOn_ = strokeAdjust;
  strokeJoin_ = join;
  strokeCap_ = cap;
  if (width == 0) {
    penExtent_ = 0;
    return;
  }
  // The factor multiplies the full width, not half of it, which leaves a margin. With width 4 and
  // a miter limit of 10 the extent is 40, while the longest permitted tip ends 20 from its corner.
  // Too small an extent would cull segments whose join or cap still shows.
  RasterCoord f = 1;
  if (join == joinMiter && miterLimit > 1) f = miterLimit;
  if (cap == capProjecting && f < 1.414) f = 1.414;
  penExtent_ = width * f;
}

RasterWideStroker::Pt RasterWideStroker::dev(RasterCoord x, RasterCoord y) const {
  Pt p;
  rasterTransform(matrix_, x, y, p.x, p.y);
  return p;
}

// True only when the widened box lies wholly beyond one side of the scanner's pixel range. The box
// is built in path space, so all four corners are mapped: under a rotation any of them can be the
// extreme one. n must be at least 1.
bool RasterWideStroker::penBoxInvisible(const RasterCoord* xs, const RasterCoord* ys, int n) const {
  RasterCoord x0 = xs[0], x1 = xs[0], y0 = ys[0], y1 = ys[0];
  for (int i = 1; i < n; ++i) {
    x0 = std::min(x0, xs[i]);
    x1 = std::max(x1, xs[i]);
    y0 = std::min(y0, ys[i]);
    y1 = std::max(y1, ys[i]);
  }
  x0 -= penExtent_;
  y0 -= penExtent_;
  x1 += penExtent_;
  y1 += penExtent_;
  const Pt c[4] = {dev(x0, y0), dev(x1, y0), dev(x0, y1), dev(x1, y1)};
  RasterCoord dx0 = c[0].x, dx1 = c[0].x, dy0 = c[0].y, dy1 = c[0].y;
  for (const Pt& p : c) {
    dx0 = std::min(dx0, p.x);
    dx1 = std::max(dx1, p.x);
    dy0 = std::min(dy0, p.y);
    dy1 = std::max(dy1, p.y);
  }
  return rasterFloor(dx1) < scanner_.pixXMin() || rasterFloor(dx0) > scanner_.pixXMax() ||
         rasterFloor(dy1) < scanner_.pixYMin() || rasterFloor(dy0) > scanner_.pixYMax();
}

void RasterWideStroker::polyStart(Pt p) { polyStart_ = polyCur_ = p; }

void RasterWideStroker::polyLine(Pt p) {
  // A segment without length would still mark the sub-sample it sits on.
  if (p.x == polyCur_.x && p.y == polyCur_.y) return;
  scanner_.addSegment(polyCur_.x, polyCur_.y, p.x, p.y);
  polyCur_ = p;
}

void RasterWideStroker::polyCurve(Pt c1, Pt c2, Pt p) {
  scanner_.addCurve(polyCur_.x, polyCur_.y, c1.x, c1.y, c2.x, c2.y, p.x, p.y, strokeFlatness_);
  polyCur_ = p;
}

void RasterWideStroker::polyClose() {
  if (polyCur_.x != polyStart_.x || polyCur_.y != polyStart_.y) polyLine(polyStart_);
}

// Two quarter circles around (cx, cy) from centre + n to centre − n, passing behind (− off) or in front (+ off);
// the polygon's current point is the first end already.
void RasterWideStroker::polyHalfDisc(RasterCoord cx, RasterCoord cy, RasterCoord nx, RasterCoord ny, RasterCoord ox,
                                     RasterCoord oy, bool behind) {
  if (!behind) {
    // In front: from centre − n over centre + off to centre + n.
    nx = -nx;
    ny = -ny;
  } else {
    ox = -ox;
    oy = -oy;
  }
  // The handles run along the offset at both ends and along n at the apex, so the quarters meet
  // smoothly. With centre (0, 0), n (0, 2), offset (2, 0) and behind set, the arc passes (0, 2),
  // (-2, 0) and (0, -2) before mapping.
  const RasterCoord ax = cx + nx, ay = cy + ny;  // start
  const RasterCoord mx = cx + ox, my = cy + oy;  // apex
  const RasterCoord bx = cx - nx, by = cy - ny;  // end
  polyCurve(dev(ax + arcK * ox, ay + arcK * oy), dev(mx + arcK * nx, my + arcK * ny), dev(mx, my));
  polyCurve(dev(mx - arcK * nx, my - arcK * ny), dev(bx + arcK * ox, by + arcK * oy), dev(bx, by));
}

RasterWideStroker::Join RasterWideStroker::chooseJoin(RasterCoord dx, RasterCoord dy, Pt sPlusN, Pt sMinusN,
                                                      RasterCoord sx, RasterCoord sy, bool& outerPlus, Pt& tip) const {
  // The sign of the cross product tells on which side the corner opens. Turning from direction (1,
  // 0) to (0, 1) gives z = 1, so outerPlus is false and the wedge to fill is on the minus n side.
  const RasterCoord z = prevDirX_ * dy - dx * prevDirY_;
  outerPlus = z < 0;
  if (strokeJoin_ == joinRound) {
    // Compares squared device lengths: the gap between the two plus-side corners against 0.3 of
    // the width. Under a uniform scale, without snapping, the gap is the width times sin(turn /
    // 2), so turns below about 35 degrees get a bevel.
    const RasterCoord wx = sMinusN.x - sPlusN.x, wy = sMinusN.y - sPlusN.y;
    const RasterCoord gx = prevEndLeft_.x - sPlusN.x, gy = prevEndLeft_.y - sPlusN.y;
    return 0.09 * (wx * wx + wy * wy) > gx * gx + gy * gy ? Join::bevel : Join::round;
  }
  if (strokeJoin_ != joinMiter) return Join::bevel;
  // c is minus the cosine of the turn, which makes ratio 1 / cos(turn / 2) and tipFactor tan(turn
  // / 2). A right angle gives c = 0, q = 2, ratio 1.414 and a tip one half width past the previous
  // outer corner. Near a full reversal 1 - c approaches 0, so the ratio is set above the limit to
  // force a bevel.
  const RasterCoord c = -(dx * prevDirX_ + dy * prevDirY_);
  RasterCoord ratio, tipFactor;
  if (c > 0.9999) {
    ratio = strokeMiterLimit_ + 1;
    tipFactor = 0;
  } else {
    const RasterCoord q = std::max(2 / (1 - c), 1.0);
    ratio = std::sqrt(q);
    tipFactor = std::sqrt(q - 1);
  }
  if (ratio > strokeMiterLimit_) return Join::bevel;
  const RasterCoord hw = strokeWidth_ / 2;
  const RasterCoord pnx = -prevDirY_ * hw, pny = prevDirX_ * hw;
  const RasterCoord sign = outerPlus ? 1 : -1;
  tip = dev(sx + sign * pnx + tipFactor * prevOffX_, sy + sign * pny + tipFactor * prevOffY_);
  return Join::miter;
}

// chooseJoin computes the tip from unsnapped coordinates, while the edges it extends may be
// snapped. Each axis-aligned edge therefore hands its coordinate to the tip; the previous segment
// is applied last and wins if both run the same way.
void RasterWideStroker::alignTip(Pt& tip, bool outerPlus, Pt sPlusN, Pt sMinusN) const {
  if (!strokeAdjustOn_) return;
  const Pt& outer = outerPlus ? sPlusN : sMinusN;
  const Pt& prevOuter = outerPlus ? prevEndLeft_ : prevEndRight_;
  if (sMinusN.y == sPlusN.y) tip.x = outer.x;  // current segment vertical: its edge runs along y
  if (sMinusN.x == sPlusN.x) tip.y = outer.y;  // current segment horizontal
  if (prevAxisV_) tip.x = prevOuter.x;
  if (prevAxisH_) tip.y = prevOuter.y;
}

// Clears all that a join could read, so no edge carries over from the subpath before. A start
// point whose pen box is out of sight also rules out the closing join and the lone dot.
void RasterWideStroker::strokeMoveTo(RasterCoord x, RasterCoord y) {
  startX_ = curX_ = x;
  startY_ = curY_ = y;
  segCount_ = 0;
  prevCulled_ = false;
  noClosingJoin_ = false;
  firstRight_ = firstLeft_ = prevEndRight_ = prevEndLeft_ = Pt{};
  prevDirX_ = prevDirY_ = prevOffX_ = prevOffY_ = 0;
  firstDirX_ = firstDirY_ = firstOffX_ = firstOffY_ = 0;
  prevAxisH_ = prevAxisV_ = false;
  if (penBoxInvisible(&x, &y, 1)) noClosingJoin_ = true;
}

void RasterWideStroker::strokeLineTo(bool first, bool last, bool closing, RasterCoord x, RasterCoord y) {
  if (closing) {
    strokeJoinAtClose();
    return;
  }
  const RasterCoord sx = curX_, sy = curY_;
  // A repeated point returns before segCount_ rises, so it uses up neither the start cap nor a
  // join. It also keeps makeSegment from dividing by a zero length.
  if (x == sx && y == sy) return;
  const RasterCoord xs[2] = {sx, x}, ys[2] = {sy, y};
  if (penBoxInvisible(xs, ys, 2)) {
    skipSegment(x, y);
    return;
  }
  const Segment seg = makeSegment(sx, sy, x, y);
  polyStart(seg.sPn);
  polyStartSide(seg, first);
  polyLine(seg.eMn);
  polyEndSide(seg, last);
  polyClose();
  rememberSegment(seg);
}

// A culled segment still counts, so the next visible one is not taken for the subpath's first and
// gets no start cap. It leaves no edges behind, so prevCulled_ stops the next segment from joining
// to it, and a culled first segment rules out the closing join.
void RasterWideStroker::skipSegment(RasterCoord x, RasterCoord y) {
  curX_ = x;
  curY_ = y;
  prevCulled_ = true;
  prevEndRight_ = prevEndLeft_ = Pt{};
  prevDirX_ = prevDirY_ = prevOffX_ = prevOffY_ = 0;
  prevAxisH_ = prevAxisV_ = false;
  if (segCount_ == 0) noClosingJoin_ = true;
  ++segCount_;
}

RasterWideStroker::Segment RasterWideStroker::makeSegment(RasterCoord sx, RasterCoord sy, RasterCoord x,
                                                          RasterCoord y) const {
  Segment seg;
  seg.sx = sx;
  seg.sy = sy;
  seg.x = x;
  seg.y = y;
  // Needs two distinct points. From (0, 0) to (10, 0) with width 4, the direction is (1, 0), n is
  // (0, 2) and the offset is (2, 0), so sPn maps (0, 2) and sMn maps (0, -2).
  const RasterCoord len = rasterDist(sx, sy, x, y);
  seg.dx = (x - sx) / len;
  seg.dy = (y - sy) / len;
  const RasterCoord hw = strokeWidth_ / 2;
  seg.nx = -seg.dy * hw;
  seg.ny = seg.dx * hw;
  seg.ox = seg.dx * hw;
  seg.oy = seg.dy * hw;
  seg.sPn = dev(sx + seg.nx, sy + seg.ny);
  seg.sMn = dev(sx - seg.nx, sy - seg.ny);
  seg.eMn = dev(x - seg.nx, y - seg.ny);
  seg.ePn = dev(x + seg.nx, y + seg.ny);

  // Stroke adjustment snaps an axis-aligned body to whole pixels, across and along.
  seg.axisAligned = strokeAdjustOn_ && (seg.eMn.x == seg.sMn.x || seg.eMn.y == seg.sMn.y);
  seg.axisH = seg.axisAligned && seg.eMn.y == seg.sMn.y;
  seg.axisV = seg.axisAligned && seg.eMn.x == seg.sMn.x;
  if (seg.axisAligned) {
    const RasterSnap widthSnap = edgeSnap(seg.sMn, seg.sPn);
    const RasterSnap lengthSnap = edgeSnap(seg.sMn, seg.eMn);
    for (Pt* p : {&seg.sPn, &seg.sMn, &seg.eMn, &seg.ePn}) {
      widthSnap.applyTo(p->x, p->y);
      lengthSnap.applyTo(p->x, p->y);
    }
  }
  return seg;
}

void RasterWideStroker::polyCapCorners(const Segment& seg, Pt a, Pt b, Pt sideA, Pt sideB) {
  // Projecting cap corners one half width beyond an end, aligned with the snapped sides.
  if (seg.axisAligned) {
    // The corners arrive unsnapped, while the sides they continue are already snapped. Taking over
    // the sides' coordinate first keeps the cap in line with the body, and the two snap records
    // then see the corrected corners.
    if (seg.axisH) {
      a.y = sideA.y;
      b.y = sideB.y;
    } else {
      a.x = sideA.x;
      b.x = sideB.x;
    }
    const RasterSnap side = edgeSnap(sideA, a);
    const RasterSnap end = edgeSnap(a, b);
    for (Pt* p : {&a, &b}) {
      side.applyTo(p->x, p->y);
      end.applyTo(p->x, p->y);
    }
  }
  polyLine(a);
  polyLine(b);
}

void RasterWideStroker::polyStartSide(const Segment& seg, bool first) {
  Join join = Join::none;
  bool outerPlus = false;
  Pt tip{};
  if (!first && segCount_ > 0 && !prevCulled_) {
    join = chooseJoin(seg.dx, seg.dy, seg.sPn, seg.sMn, seg.sx, seg.sy, outerPlus, tip);
    if (join == Join::miter) alignTip(tip, outerPlus, seg.sPn, seg.sMn);
  }
  const RasterCoord sx = seg.sx, sy = seg.sy, nx = seg.nx, ny = seg.ny, ox = seg.ox, oy = seg.oy;
  if (first ? strokeCap_ == capRound : join == Join::round) {
    polyHalfDisc(sx, sy, nx, ny, ox, oy, true);
  } else if (first && strokeCap_ == capProjecting) {
    polyCapCorners(seg, dev(sx + nx - ox, sy + ny - oy), dev(sx - nx - ox, sy - ny - oy), seg.sPn, seg.sMn);
  } else if (!first && join == Join::bevel) {
    polyLine(outerPlus ? prevEndLeft_ : prevEndRight_);
  } else if (!first && join == Join::miter) {
    // The order keeps the polygon going round the corner from sPn to sMn: the tip comes right
    // after sPn when the plus side is outer, and right before sMn when the minus side is.
    if (outerPlus) {
      polyLine(tip);
      polyLine(prevEndLeft_);
    } else {
      polyLine(prevEndRight_);
      polyLine(tip);
    }
  }
  // A half disc ends at the unsnapped corner, so this line leads on to the snapped one; where the
  // two coincide, polyLine drops it.
  polyLine(seg.sMn);
}

void RasterWideStroker::polyEndSide(const Segment& seg, bool last) {
  const RasterCoord x = seg.x, y = seg.y, nx = seg.nx, ny = seg.ny, ox = seg.ox, oy = seg.oy;
  if (last && strokeCap_ == capRound) {
    polyHalfDisc(x, y, nx, ny, ox, oy, false);
  } else if (last && strokeCap_ == capProjecting) {
    polyCapCorners(seg, dev(x - nx + ox, y - ny + oy), dev(x + nx + ox, y + ny + oy), seg.eMn, seg.ePn);
  }
  polyLine(seg.ePn);
}

void RasterWideStroker::rememberSegment(const Segment& seg) {
  curX_ = seg.x;
  curY_ = seg.y;
  if (segCount_ == 0) {
    firstDirX_ = seg.dx;
    firstDirY_ = seg.dy;
    firstOffX_ = seg.ox;
    firstOffY_ = seg.oy;
    firstRight_ = seg.sMn;
    firstLeft_ = seg.sPn;
  }
  prevDirX_ = seg.dx;
  prevDirY_ = seg.dy;
  prevOffX_ = seg.ox;
  prevOffY_ = seg.oy;
  prevEndRight_ = seg.eMn;
  prevEndLeft_ = seg.ePn;
  prevAxisH_ = seg.axisH;
  prevAxisV_ = seg.axisV;
  prevCulled_ = false;
  ++segCount_;
}

// Treats the first segment as the one that follows the last. Its polygon has already been emitted,
// so the join goes out as a polygon of its own, anchored at the start point for a bevel or miter.
// Nothing is drawn unless both segments left their edges behind.
void RasterWideStroker::strokeJoinAtClose() {
  if (noClosingJoin_ || prevCulled_ || segCount_ < 1 || (firstDirX_ == 0 && firstDirY_ == 0)) return;
  const RasterCoord hw = strokeWidth_ / 2;
  const RasterCoord nx = -firstDirY_ * hw, ny = firstDirX_ * hw;
  const Pt sPn = firstLeft_, sMn = firstRight_;
  bool outerPlus = false;
  Pt tip{};
  const Join join = chooseJoin(firstDirX_, firstDirY_, sPn, sMn, startX_, startY_, outerPlus, tip);
  const Pt p = dev(startX_, startY_);
  switch (join) {
    case Join::none:
      return;
    case Join::round:
      polyStart(sPn);
      polyHalfDisc(startX_, startY_, nx, ny, firstOffX_, firstOffY_, true);
      polyLine(sMn);
      polyClose();
      return;
    case Join::bevel:
      polyStart(p);
      if (outerPlus) {
        polyLine(sPn);
        polyLine(prevEndLeft_);
      } else {
        polyLine(prevEndRight_);
        polyLine(sMn);
      }
      polyClose();
      return;
    case Join::miter:
      alignTip(tip, outerPlus, sPn, sMn);
      polyStart(p);
      if (outerPlus) {
        polyLine(sPn);
        polyLine(tip);
        polyLine(prevEndLeft_);
      } else {
        polyLine(prevEndRight_);
        polyLine(tip);
        polyLine(sMn);
      }
      polyClose();
      return;
  }
}

void RasterWideStroker::strokeCurveTo(bool first, bool last, RasterCoord x1, RasterCoord y1, RasterCoord x2,
                                      RasterCoord y2, RasterCoord x3, RasterCoord y3) {
  const RasterCoord x0 = curX_, y0 = curY_;
  const RasterCoord xs[4] = {x0, x1, x2, x3}, ys[4] = {y0, y1, y2, y3};
  if (penBoxInvisible(xs, ys, 4)) {
    curX_ = x3;
    curY_ = y3;
    prevCulled_ = true;
    prevEndRight_ = prevEndLeft_ = Pt{};
    prevDirX_ = prevDirY_ = prevOffX_ = prevOffY_ = 0;
    prevAxisH_ = prevAxisV_ = false;
    if (segCount_ == 0) noClosingJoin_ = true;
    ++segCount_;
    return;
  }
  // The stroke's own join applies only where the curve meets the segment before it. Once a piece
  // with length is counted, flush switches to bevels for the inner corners, so the saved value has
  // to be restored at the end.
  const int join = strokeJoin_;
  bool firstPiece = first && segCount_ == 0;
  bool havePending = false;
  RasterCoord pendX = 0, pendY = 0;
  auto flush = [&](bool isLast) {
    const int before = segCount_;
    strokeLineTo(firstPiece, isLast, false, pendX, pendY);
    if (segCount_ > before) {
      firstPiece = false;
      strokeJoin_ = joinBevel;
    }
  };
  auto measure = [&](RasterCoord x, RasterCoord y, RasterCoord& mx, RasterCoord& my) {
    rasterTransform(matrix_, x, y, mx, my);
  };
  strokeCurves_.flatten(x0, y0, x1, y1, x2, y2, x3, y3, strokeFlatness_ * strokeFlatness_, measure, NeverBeyond{},
                        [&](RasterCoord x, RasterCoord y) {
                          // One point is held back, because only when flattening ends is it known
                          // which piece is the last and may take the end cap.
                          if (havePending) flush(false);
                          pendX = x;
                          pendY = y;
                          havePending = true;
                        });
  if (havePending) flush(last);
  strokeJoin_ = join;
}

void RasterWideStroker::strokeEndSubpath(bool closed) {
  // No segment had any length: a round cap then shows as a full circle of four quarter arcs, and
  // other caps show nothing.
  if (segCount_ == 0) {
    if (strokeCap_ != capRound || strokeWidth_ == 0 || noClosingJoin_) return;
    const RasterCoord r = strokeWidth_ / 2, k = arcK * r;
    const RasterCoord x = startX_, y = startY_;
    polyStart(dev(x + r, y));
    polyCurve(dev(x + r, y + k), dev(x + k, y + r), dev(x, y + r));
    polyCurve(dev(x - k, y + r), dev(x - r, y + k), dev(x - r, y));
    polyCurve(dev(x - r, y - k), dev(x - k, y - r), dev(x, y - r));
    polyCurve(dev(x + k, y - r), dev(x + r, y - k), dev(x + r, y));
    polyClose();
    return;
  }
  if (segCount_ == 1 || !closed) return;
  // A closed subpath that does not end on its start point still lacks its final side. That side is
  // drawn first, so that the closing join can meet its end.
  if (curX_ != startX_ || curY_ != startY_) strokeLineTo(false, false, false, startX_, startY_);
  strokeJoinAtClose();
}

bool RasterWideStroker::strokePath(const RasterPath& path, const RasterMatrix& matrix, int cap, bool strokeAdjust,
                                   RasterCoord flatness, RasterCoord width, RasterCoord miterLimit, int join) {
  setStrokeParams(matrix, flatness, width, miterLimit, strokeAdjust, join, cap);
  const int n = path.getLength();
  // Checks every mapped point before any edge is added, so a false result means this path has put
  // nothing into the scanner.
  for (int i = 0; i < n; ++i) {
    const Pt p = dev(path.pts[i].x, path.pts[i].y);
    if (!rasterIsFinite(p.x) || !rasterIsFinite(p.y)) return false;
  }
  bool closed = false;
  int effectiveLast = -1;
  for (int i = 0; i < n; ++i) {
    const std::uint8_t f = path.flags[i];
    if (f & rasterPathFirst) {
      // Points repeating the one before them at the end of an open subpath would swallow its end cap: the cap goes
      // on the last segment that has a length.
      int end = i;
      while (end < n - 1 && !(path.flags[end] & rasterPathLast)) ++end;
      effectiveLast = end;
      // For an open path A, B, C, C the end is index 3 and steps back to 2, so the segment from B
      // to C gets the cap. Curve points stop the search, since a control point may equal its
      // neighbour.
      while (effectiveLast > i + 1 && !(path.flags[effectiveLast] & rasterPathCurve) &&
             !(path.flags[effectiveLast - 1] & rasterPathCurve) &&
             path.pts[effectiveLast].x == path.pts[effectiveLast - 1].x &&
             path.pts[effectiveLast].y == path.pts[effectiveLast - 1].y) {
        --effectiveLast;
      }
      closed = (f & rasterPathClosed) != 0;
      strokeMoveTo(path.pts[i].x, path.pts[i].y);
    } else if ((f & rasterPathCurve) && i + 2 < n) {
      const bool lastPiece = ((path.flags[i + 2] & rasterPathLast) || i + 2 == effectiveLast) && !closed;
      // Testing segCount_ instead of the index lets the start cap wait past repeated leading
      // points. A closed subpath passes false for both ends and so gets joins in place of caps.
      strokeCurveTo(segCount_ == 0 && !closed, lastPiece, path.pts[i].x, path.pts[i].y, path.pts[i + 1].x,
                    path.pts[i + 1].y, path.pts[i + 2].x, path.pts[i + 2].y);
      i += 2;
    } else {
      const bool lastPiece = ((f & rasterPathLast) || i == effectiveLast) && !closed;
      strokeLineTo(segCount_ == 0 && !closed, lastPiece, false, path.pts[i].x, path.pts[i].y);
    }
    if (path.flags[i] & rasterPathLast) strokeEndSubpath(closed);
  }
  return true;
}
