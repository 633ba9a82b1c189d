/*
 * Prepares paths before they are scanned or stroked: flattens curves to lines, cuts lines into
 * dashes and replaces thin or four-sided fills under stroke adjustment. For dashes, makeDashedPath
 * finds the starting entry with dashStart and gives each subpath its own DashWriter, which clips
 * every segment to an enlarged clip box and keeps its DashCursor moving over the parts it does not
 * draw. The dash pattern therefore stays in step whatever the clip hides. Points are written in
 * the coordinates of the input path, and the matrix serves only for measuring and clipping.
 */
#include <algorithm>
#include <cmath>

#include "engine/render/rasterizer/core/rasterizer.h"

namespace {

// Dashes whose whole period spans less than this in device pixels are not told apart: the stretch is stroked solid.
constexpr RasterCoord solidDashPeriod = 0.1;

// The walk through a dash array.
struct DashCursor {
  // Borrowed, not copied: the dash array must outlive the cursor and keep its size.
  const std::vector<RasterCoord>& dash;
  int index = 0;
  bool on = true;
  RasterCoord remaining = 0;

  void step() {
    index = index + 1 < static_cast<int>(dash.size()) ? index + 1 : 0;
    remaining = dash[static_cast<std::size_t>(index)];
    on = !on;
  }
  // Moves on by a length without drawing; at most one period is walked.
  void advance(RasterCoord length, RasterCoord total) {
    // Whole periods bring the cursor back to the same entry, so only the remainder counts. With
    // dashes 3 and 2, a cursor with 1 left in the gap and a length of 7 walks 7 mod 5 = 2: 1 ends
    // the gap, 1 goes into the next dash, and 2 of it remain.
    length = std::fmod(length, total);
    while (length > 0) {
      // A length equal to what remains falls through to step, so the cursor ends at the start of
      // the next entry and not on a spent one.
      if (length < remaining) {
        remaining -= length;
        return;
      }
      length -= remaining;
      step();
    }
  }
};

// The parameter range of segment a → b inside the box, or false when it misses it (Liang-Barsky).
bool clipSegmentToBox(RasterCoord ax, RasterCoord ay, RasterCoord bx, RasterCoord by, RasterCoord xMin,
                      RasterCoord yMin, RasterCoord xMax, RasterCoord yMax, RasterCoord& t0, RasterCoord& t1) {
  t0 = 0;
  t1 = 1;
  const RasterCoord dx = bx - ax, dy = by - ay;
  const RasterCoord p[4] = {-dx, dx, -dy, dy};
  const RasterCoord q[4] = {ax - xMin, xMax - ax, ay - yMin, yMax - ay};
  for (int k = 0; k < 4; ++k) {
    // The segment runs parallel to this pair of edges: it is either outside for its whole length
    // or not limited by this edge, and dividing by zero is avoided.
    if (p[k] == 0) {
      if (q[k] < 0) return false;
      continue;
    }
    const RasterCoord r = q[k] / p[k];
    // A negative p means the segment enters across this edge, a positive one that it leaves. For x
    // from -5 to 15 and a box from 0 to 10, the entry is -5 / -20 = 0.25 and the exit 15 / 20 =
    // 0.75.
    if (p[k] < 0) {
      t0 = std::max(t0, r);
    } else {
      t1 = std::min(t1, r);
    }
    if (t0 > t1) return false;
  }
  return true;
}

// The dash entry the phase falls in, with the phase left over inside it.
DashCursor dashStart(const std::vector<RasterCoord>& dash, RasterCoord dashPhase, RasterCoord total,
                     RasterCoord& phase) {
  // The floor brings negative phases into the period as well: with dashes 3 and 2, phases -1 and 4
  // both become 4. The loop below then takes off the 3 and stops in the gap with a phase of 1. The
  // cursor's remaining is not set here; makeDashedPath fills it in for each subpath.
  phase = dashPhase - std::floor(dashPhase / total) * total;
  if (!rasterIsFinite(phase)) phase = 0;
  DashCursor start{dash};
  if (phase > 0 && phase >= dash[0]) {
    do {
      phase -= dash[static_cast<std::size_t>(start.index)];
      start.index = start.index + 1 < static_cast<int>(dash.size()) ? start.index + 1 : 0;
      start.on = !start.on;
    } while (dash[static_cast<std::size_t>(start.index)] <= phase);
  }
  return start;
}

struct DeviceBox {
  RasterCoord x0, y0, x1, y1;
};

// Cuts the segments of one subpath into dashes, in user space.
struct DashWriter {
  RasterPath& out;
  DashCursor cursor;
  RasterCoord total;
  bool newDash = true;

  void lineTo(const RasterPathPoint& from, RasterCoord x, RasterCoord y) {
    // A dash that runs on from the previous segment gets no moveTo, so it bends round the corner
    // as one subpath and can be joined there.
    if (newDash) out.moveTo(from.x, from.y);
    newDash = false;
    out.lineTo(x, y);
  }

  // Moves on by a length that paints nothing; the next dash starts afresh.
  void skip(RasterCoord length) {
    cursor.advance(length, total);
    newDash = true;
  }

  // Clips in device space but cuts in user space: an affine map keeps the parameter along a line,
  // so t0 and t1 hold in both. The order is fixed, hidden start, visible part, hidden end, because
  // each step moves the cursor on by its own length.
  void segment(RasterPathPoint a, RasterPathPoint b, const RasterMatrix& m, const DeviceBox& box) {
    const RasterCoord segLength = rasterDist(a.x, a.y, b.x, b.y);
    // Written as a negated comparison so that a NaN length is turned away together with zero.
    if (!(segLength > 0) || !rasterIsFinite(segLength)) return;
    RasterCoord dx0, dy0, dx1, dy1;
    rasterTransform(m, a.x, a.y, dx0, dy0);
    rasterTransform(m, b.x, b.y, dx1, dy1);
    RasterCoord t0, t1;
    if (!clipSegmentToBox(dx0, dy0, dx1, dy1, box.x0, box.y0, box.x1, box.y1, t0, t1)) {
      skip(segLength);
      return;
    }
    const RasterPathPoint from{a.x + t0 * (b.x - a.x), a.y + t0 * (b.y - a.y)};
    // An uncut end uses b itself, not a computed point, so the next segment starts exactly where
    // this one stopped.
    const RasterPathPoint to = t1 < 1 ? RasterPathPoint{a.x + t1 * (b.x - a.x), a.y + t1 * (b.y - a.y)} : b;
    if (t0 > 0) skip(t0 * segLength);
    const RasterCoord deviceScale = rasterDist(dx0, dy0, dx1, dy1) / segLength;
    if (total * deviceScale < solidDashPeriod) {
      solid(from, to);
    } else {
      dashes(from, to);
    }
    if (t1 < 1) skip((1 - t1) * segLength);
  }

  // A stretch whose dashes are too small to tell apart, drawn whole.
  void solid(const RasterPathPoint& from, const RasterPathPoint& to) {
    if (newDash) out.moveTo(from.x, from.y);
    out.lineTo(to.x, to.y);
    // The cursor still moves over the stretch, so dashes after it keep their place; if it lands in
    // a gap, the next dash begins with its own moveTo.
    cursor.advance(rasterDist(from.x, from.y, to.x, to.y), total);
    newDash = !cursor.on;
  }

  // Takes the smaller of the segment and the current entry at each turn. For dashes 3 and 2 over a
  // length of 10 from a fresh start, it draws 0 to 3 and 5 to 8, then ends at the start of a new
  // dash.
  void dashes(RasterPathPoint from, const RasterPathPoint& to) {
    RasterCoord length = rasterDist(from.x, from.y, to.x, to.y);
    while (length > 0) {
      if (length <= cursor.remaining) {
        if (cursor.on) lineTo(from, to.x, to.y);
        cursor.remaining -= length;
        length = 0;
      } else {
        const RasterCoord r = cursor.remaining / length;
        const RasterPathPoint mid{from.x + r * (to.x - from.x), from.y + r * (to.y - from.y)};
        if (cursor.on) lineTo(from, mid.x, mid.y);
        from = mid;
        length -= cursor.remaining;
        cursor.remaining = 0;
      }
      if (cursor.remaining <= 0) {
        cursor.step();
        newDash = true;
      }
    }
  }
};

}  // namespace

std::unique_ptr<RasterPath> Rasterizer::flattenPath(const RasterPath& path, const RasterMatrix& matrix,
                                                    RasterCoord flatness) {
  auto out = std::make_unique<RasterPath>();
  const RasterCoord flatness2 = flatness * flatness;
  const int n = path.getLength();
  RasterCoord curX = 0, curY = 0;
  for (int i = 0; i < n; ++i) {
    const std::uint8_t f = path.flags[i];
    if (f & rasterPathFirst) {
      out->moveTo(path.pts[i].x, path.pts[i].y);
    } else if ((f & rasterPathCurve) && i + 2 < n) {
      flattenCurve(curX, curY, path.pts[i].x, path.pts[i].y, path.pts[i + 1].x, path.pts[i + 1].y, path.pts[i + 2].x,
                   path.pts[i + 2].y, matrix, flatness2, *out);
      i += 2;
    } else {
      out->lineTo(path.pts[i].x, path.pts[i].y);
    }
    // After a curve i already stands on its end point, so this holds the true current point for
    // the next curve.
    curX = path.pts[i].x;
    curY = path.pts[i].y;
    if (!(path.flags[i] & rasterPathFirst) && (path.flags[i] & rasterPathClosed)) out->close(false);
  }
  return out;
}

void Rasterizer::flattenCurve(RasterCoord x0, RasterCoord y0, RasterCoord x1, RasterCoord y1, RasterCoord x2,
                              RasterCoord y2, RasterCoord x3, RasterCoord y3, const RasterMatrix& matrix,
                              RasterCoord flatness2, RasterPath& out) {
  auto measure = [&](RasterCoord x, RasterCoord y, RasterCoord& mx, RasterCoord& my) {
    rasterTransform(matrix, x, y, mx, my);
  };
  flattener_.flatten(x0, y0, x1, y1, x2, y2, x3, y3, flatness2, measure, NeverBeyond{},
                     [&](RasterCoord x, RasterCoord y) { out.lineTo(x, y); });
}

std::unique_ptr<RasterPath> Rasterizer::makeDashedPath(const RasterPath& path) {
  const RasterState& st = *state_;
  auto out = std::make_unique<RasterPath>();
  const std::vector<RasterCoord>& dash = st.lineDash;
  if (dash.empty()) return out;
  RasterCoord total = 0;
  for (RasterCoord d : dash) total += d;
  // No pattern, or one whose sum is zero, negative or not finite, gives an empty path; a zero
  // period would also break the fmod and the division by total.
  if (!(total > 0) || !rasterIsFinite(total)) return out;
  RasterCoord phase = 0;
  const DashCursor start = dashStart(dash, st.lineDashPhase, total, phase);

  // Stretches that cannot paint inside the clip make no dashes; the margin covers the widest pen, joins and caps.
  const RasterMatrix& m = st.matrix;
  const RasterCoord scaleMax = std::sqrt(std::max(m[0] * m[0] + m[1] * m[1], m[2] * m[2] + m[3] * m[3])) * 2;
  const RasterCoord penWidth = std::max(st.lineWidth * scaleMax, minLineWidth);
  // For a line width of 4, an identity matrix and a miter limit of 10, the scale is 2, the pen 8
  // and the margin 82 pixels on each side.
  const RasterCoord margin = penWidth * std::max(st.miterLimit, 1.5) + 2;
  const RasterClip& clip = *st.clip;
  const DeviceBox box{clip.xMin - margin, clip.yMin - margin, clip.xMax + margin, clip.yMax + margin};

  const int n = path.getLength();
  for (int i = 0; i < n;) {
    // One subpath: points i .. last, each starting at the dash phase.
    int last = i;
    while (last < n - 1 && !(path.flags[last] & rasterPathLast)) ++last;
    DashWriter writer{*out, start, total};
    // The first entry is partly used up by the phase. Each writer starts from its own copy of the
    // cursor, so one subpath does not shift the dashes of the next.
    writer.cursor.remaining = dash[static_cast<std::size_t>(writer.cursor.index)] - phase;
    for (int k = i; k < last; ++k) writer.segment(path.pts[k], path.pts[k + 1], m, box);
    i = last + 1;
  }
  return out;
}

std::unique_ptr<RasterPath> Rasterizer::adjustFillPath(const RasterPath& path) const {
  const RasterState& st = *state_;
  // Null means that the caller keeps its own path; a path that already carries hints is left
  // alone.
  if (!st.strokeAdjust || !path.hints.empty()) return nullptr;
  const int n = path.getLength();
  if (n < 2 || n > 5 || !(path.flags[0] & rasterPathFirst) || !(path.flags[n - 1] & rasterPathLast) ||
      (path.flags[n - 1] & rasterPathCurve)) {
    return nullptr;
  }
  // Any flag on a middle point means a curve or a subpath break, so only a single run of straight
  // lines goes on.
  for (int i = 1; i < n - 1; ++i) {
    if (path.flags[i] != 0) return nullptr;
  }
  const bool closed = (path.flags[0] & rasterPathClosed) != 0;
  const auto& p = path.pts;
  auto near = [](const RasterPathPoint& a, const RasterPathPoint& b) {
    return std::fabs(a.x - b.x) < 0.001 && std::fabs(a.y - b.y) < 0.001;
  };
  // Looks for shapes without area: a lone segment, one that returns to its start, or a four-sided
  // shape with two opposite sides collapsed. lineEnd is the index of the far end from point 0.
  int lineEnd = -1;
  if (n == 2) {
    lineEnd = 1;
  } else if (n == 3 && (closed || near(p[2], p[0]))) {
    lineEnd = 1;
  } else if ((n == 4 || (n == 5 && closed)) &&
             ((near(p[0], p[1]) && near(p[2], p[3])) || (near(p[0], p[3]) && near(p[1], p[2])))) {
    lineEnd = 2;
  }
  if (lineEnd > 0) {
    const RasterMatrix& m = st.matrix;
    const RasterCoord s = std::sqrt((m[0] + m[2]) * (m[0] + m[2]) + (m[1] + m[3]) * (m[1] + m[3]));
    // Half the width of the band that replaces the line. s is the device length of the vector (1,
    // 1): under an identity matrix it is about 1.414, so w is about 0.1 and the band about 0.2
    // pixels wide.
    const RasterCoord w = s < 0.001 ? 0 : 0.1414 / s;
    RasterCoord dx = p[lineEnd].x - p[0].x, dy = p[lineEnd].y - p[0].y;
    const RasterCoord len = std::sqrt(dx * dx + dy * dy);
    if (len < 0.001) {
      dx = dy = 0;
    } else {
      dx *= w / len;
      dy *= w / len;
    }
    auto out = std::make_unique<RasterPath>(6);
    // (dy, -dx) is perpendicular to the line, so the four corners lie on either side of it.
    out->moveTo(p[0].x + dy, p[0].y - dx);
    out->lineTo(p[lineEnd].x + dy, p[lineEnd].y - dx);
    out->lineTo(p[lineEnd].x - dy, p[lineEnd].y + dx);
    out->lineTo(p[0].x - dy, p[0].y + dx);
    out->close(true);
    out->addStrokeAdjustHint(0, 2, 0, 4);
    out->addStrokeAdjustHint(1, 3, 0, 4);
    return out;
  }
  // Four-sided shapes with area keep their points and only gain hints. Right angles are not
  // checked, so any straight-sided quadrilateral qualifies.
  if ((n == 4 && !closed) || (n == 5 && closed)) {
    auto out = std::make_unique<RasterPath>(path);
    if (n == 4) out->close(true);
    out->addStrokeAdjustHint(0, 2, 0, 4);
    out->addStrokeAdjustHint(1, 3, 0, 4);
    return out;
  }
  return nullptr;
}
