#include "engine/render/device/raster_shading_fill.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "engine/graphics/color/gfx_color_space.h"
#include "engine/graphics/shading/gfx_shading.h"

namespace {

using Matrix = RasterShadingFill::Matrix;
using Box = RasterShadingFill::Box;

// Shadings subdivide at most this deep: 4096 pieces for every rectangle, triangle or patch.
constexpr int kMaxDepth = 6;
// Below this size in device pixels a piece is painted in one colour.
constexpr double kMinPieceSize = 2;
// Patch edges whose control points stray further from their chords are split again.
constexpr double kPatchFlatness = 0.5;

struct Point {
  double x, y;
};

Point apply(const Matrix& m, double x, double y) { return {m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]}; }

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

GfxColor average(const GfxColor& a, const GfxColor& b, int nComps) {
  GfxColor out;
  for (int i = 0; i < nComps; ++i) out.c[i] = (a.c[i] + b.c[i]) / 2;
  return out;
}

int componentCount(const GfxShading& shading) {
  return shading.getColorSpace() ? std::clamp(shading.getColorSpace()->getNComps(), 1, gfxColorMaxComps) : 1;
}

// The device extent of a set of points is below the piece size in x or in y.
template <std::size_t N>
bool smallExtent(const std::array<Point, N>& pts) {
  double x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
  for (const Point& p : pts) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return x1 - x0 < kMinPieceSize || y1 - y0 < kMinPieceSize;
}

//----- function shadings

class FunctionFill {
 public:
  FunctionFill(const GfxFunctionShading& shading, const Matrix& ctm, RasterShadingPainter& painter)
      : shading_(shading),
        ctm_(ctm),
        matrix_(shading.getMatrix()),
        painter_(painter),
        nComps_(componentCount(shading)) {}

  void run() {
    double x0, y0, x1, y1;
    shading_.getDomain(x0, y0, x1, y1);
    // Corners in the order (x0, y0), (x0, y1), (x1, y0), (x1, y1).
    std::array<GfxColor, 4> c;
    shading_.getColor(x0, y0, c[0]);
    shading_.getColor(x0, y1, c[1]);
    shading_.getColor(x1, y0, c[2]);
    shading_.getColor(x1, y1, c[3]);
    step(x0, y0, x1, y1, c, 0);
  }

 private:
  Point toUser(double x, double y) const { return apply(matrix_, x, y); }

  void step(double x0, double y0, double x1, double y1, const std::array<GfxColor, 4>& c, int depth) {
    if (stopped_ || (stopped_ = painter_.aborted())) return;
    const bool flat = RasterShadingFill::close(c[0], c[1], nComps_) && RasterShadingFill::close(c[1], c[2], nComps_) &&
                      RasterShadingFill::close(c[2], c[3], nComps_) && RasterShadingFill::close(c[3], c[0], nComps_);
    if ((!flat || depth == 0) && depth < kMaxDepth) {
      std::array<Point, 4> dev;
      const double xs[2] = {x0, x1}, ys[2] = {y0, y1};
      for (int i = 0; i < 4; ++i) {
        const Point u = toUser(xs[i >> 1], ys[i & 1]);
        dev[static_cast<std::size_t>(i)] = apply(ctm_, u.x, u.y);
      }
      if (smallExtent(dev)) depth = kMaxDepth;
    }
    if ((flat && depth > 0) || depth == kMaxDepth) {
      GfxColor centre;
      shading_.getColor((x0 + x1) / 2, (y0 + y1) / 2, centre);
      painter_.setColor(centre);
      const Point p00 = toUser(x0, y0), p10 = toUser(x1, y0), p11 = toUser(x1, y1), p01 = toUser(x0, y1);
      painter_.fillUserTriangle(p00.x, p00.y, p10.x, p10.y, p11.x, p11.y);
      painter_.fillUserTriangle(p11.x, p11.y, p01.x, p01.y, p00.x, p00.y);
      return;
    }
    const double xm = (x0 + x1) / 2, ym = (y0 + y1) / 2;
    GfxColor left, top, mid, bottom, right;  // at (x0, ym), (xm, y0), (xm, ym), (xm, y1), (x1, ym)
    shading_.getColor(x0, ym, left);
    shading_.getColor(xm, y0, top);
    shading_.getColor(xm, ym, mid);
    shading_.getColor(xm, y1, bottom);
    shading_.getColor(x1, ym, right);
    step(x0, y0, xm, ym, {c[0], left, top, mid}, depth + 1);
    step(x0, ym, xm, y1, {left, c[1], mid, bottom}, depth + 1);
    step(xm, y0, x1, ym, {top, mid, c[2], right}, depth + 1);
    step(xm, ym, x1, y1, {mid, bottom, right, c[3]}, depth + 1);
  }

  const GfxFunctionShading& shading_;
  const Matrix ctm_;
  const Matrix matrix_;
  RasterShadingPainter& painter_;
  const int nComps_;
  bool stopped_ = false;
};

//----- axial shadings

class AxialFill {
 public:
  static constexpr int kMaxStrips = 4096;

  AxialFill(const GfxAxialShading& shading, const Matrix& ctm, const Box& box, RasterShadingPainter& painter)
      : shading_(shading), ctm_(ctm), box_(box), painter_(painter), nComps_(componentCount(shading)) {
    shading.getCoords(x0_, y0_, x1_, y1_);
    dx_ = x1_ - x0_;
    dy_ = y1_ - y0_;
  }

  void run() {
    // A point has no direction to shade along.
    if (std::fabs(dx_) < 0.01 && std::fabs(dy_) < 0.01) return;
    const double len2 = dx_ * dx_ + dy_ * dy_;
    double sMin = HUGE_VAL, sMax = -HUGE_VAL;
    for (const double x : {box_[0], box_[2]})
      for (const double y : {box_[1], box_[3]}) {
        const double s = ((x - x0_) * dx_ + (y - y0_) * dy_) / len2;
        sMin = std::min(sMin, s);
        sMax = std::max(sMax, s);
      }
    if (!shading_.getExtend0()) sMin = std::max(sMin, 0.0);
    if (!shading_.getExtend1()) sMax = std::min(sMax, 1.0);
    if (!(sMax >= sMin)) return;
    const double axisLength = distance(apply(ctm_, x0_, y0_), apply(ctm_, x1_, y1_));
    // A strip a device pixel long at most, so that a function with more detail than a fixed number of strips
    // (a sampled wave, say) keeps it; flat stretches are merged below.
    const int strips = std::clamp(static_cast<int>(std::min(axisLength, double{kMaxStrips})), 8, kMaxStrips);
    strips_ = strips;
    lo_ = {box_[0], box_[1]};
    hi_ = {box_[2], box_[3]};
    findReach();

    // The strips lie on the axis itself, not on the part the clip shows, so that every page tile that draws this
    // fill draws the same strips in the same colours. Beyond the axis the colour is that of its end.
    if (sMin < 0) fillRange(sMin, std::min(sMax, 0.0), colorAt(0));
    if (sMax > 1) fillRange(std::max(sMin, 1.0), sMax, colorAt(strips));
    if (sMax <= 0 || sMin >= 1) return;
    sMin_ = sMin;
    sMax_ = sMax;
    colors_.assign(static_cast<std::size_t>(strips) + 1, std::nullopt);
    fillStrips(0, strips);
  }

 private:
  // The strips from ia to ib, as a node of one fixed halving of the axis, so that a page tile decides each node as
  // every other tile does and passes over the nodes it does not show. A node is filled at once when it is short
  // enough and every strip in it has about the colour of its start (a function may go and come back between two
  // strips of one colour), or when it spans at most a device pixel.
  void fillStrips(int ia, int ib) {
    if (stopped_ || (stopped_ = painter_.aborted())) return;
    const double sa = sAt(ia), sb = sAt(ib);
    if (!(sb > sMin_ && sa < sMax_)) return;
    if (ib - ia <= 1 || (ib - ia <= strips_ / 4 && (flat(ia, ib) || distance(axisPoint(ia), axisPoint(ib)) <= 1))) {
      fillRange(sa, sb, average(color(ia), color(ib), nComps_));
      return;
    }
    const int mid = (ia + ib) / 2;
    fillStrips(ia, mid);
    fillStrips(mid, ib);
  }

  bool flat(int ia, int ib) {
    for (int k = ia + 1; k <= ib; ++k) {
      if (!RasterShadingFill::close(color(ia), color(k), nComps_)) return false;
    }
    return true;
  }

  // The colour at strip boundary i, worked out once.
  const GfxColor& color(int i) {
    std::optional<GfxColor>& c = colors_[static_cast<std::size_t>(i)];
    if (!c) c = colorAt(i);
    return *c;
  }

  double sAt(int i) const { return static_cast<double>(i) / strips_; }

  GfxColor colorAt(int i) const {
    const double s = sAt(i);
    const double t0 = shading_.getDomain0(), t1 = shading_.getDomain1();
    const double t = s <= 0 ? t0 : s >= 1 ? t1 : t0 + s * (t1 - t0);
    GfxColor c;
    shading_.getColor(t, c);
    return c;
  }

  Point axisPoint(int i) const {
    const double s = sAt(i);
    return apply(ctm_, x0_ + s * dx_, y0_ + s * dy_);
  }

  // The range an edge spans, across the axis: centred on the axis's midpoint and a power of two long, at least
  // long enough for the clip box and for 8192 device pixels, so that the page tiles of one page, whose clip boxes
  // differ, build the very same edges and their pixels agree where tiles meet.
  void findReach() {
    const double cx = (x0_ + x1_) / 2, cy = (y0_ + y1_) / 2;
    double need = 0;
    for (const double x : {box_[0], box_[2]})
      for (const double y : {box_[1], box_[3]}) need = std::max({need, std::fabs(x - cx), std::fabs(y - cy)});
    const double scale = std::sqrt(std::fabs(ctm_[0] * ctm_[3] - ctm_[1] * ctm_[2]));
    if (scale > 0) need = std::max(need, 8192 / scale);
    const double reach = std::exp2(std::ceil(std::log2(need)));
    if (!std::isfinite(reach) || !(reach > 0)) return;  // the clip box itself then
    lo_ = {cx - reach, cy - reach};
    hi_ = {cx + reach, cy + reach};
  }

  // The ends of the edge perpendicular to the axis at parameter s, long enough to cross the clip box.
  void edge(double s, Point& a, Point& b) const {
    const double px = x0_ + s * dx_, py = y0_ + s * dy_;
    if (std::fabs(dx_) > std::fabs(dy_)) {
      a = {px - (lo_.y - py) * dy_ / dx_, lo_.y};
      b = {px - (hi_.y - py) * dy_ / dx_, hi_.y};
    } else {
      a = {lo_.x, py - (lo_.x - px) * dx_ / dy_};
      b = {hi_.x, py - (hi_.x - px) * dx_ / dy_};
    }
  }

  // The quadrilateral between the edges at sa and sb.
  void fillRange(double sa, double sb, const GfxColor& color) {
    if (!(sb > sa)) return;
    Point a0, a1, b0, b1;
    edge(sa, a0, a1);
    edge(sb, b0, b1);
    painter_.setColor(color);
    painter_.fillUserTriangle(a0.x, a0.y, a1.x, a1.y, b1.x, b1.y);
    painter_.fillUserTriangle(b1.x, b1.y, b0.x, b0.y, a0.x, a0.y);
  }

  const GfxAxialShading& shading_;
  const Matrix ctm_;
  const Box box_;
  RasterShadingPainter& painter_;
  const int nComps_;
  double x0_, y0_, x1_, y1_, dx_, dy_;
  Point lo_, hi_;  // the corners of the square the edges span
  int strips_ = 128;
  double sMin_ = 0, sMax_ = 1;                   // the part of the axis the clip shows
  std::vector<std::optional<GfxColor>> colors_;  // at the strip boundaries, once worked out
  bool stopped_ = false;
};

//----- radial shadings

class RadialFill {
 public:
  RadialFill(const GfxRadialShading& shading, const Matrix& ctm, const Box& box, RasterShadingPainter& painter)
      : shading_(shading), ctm_(ctm), box_(box), painter_(painter), nComps_(componentCount(shading)) {
    shading.getCoords(x0_, y0_, r0_, x1_, y1_, r1_);
  }

  void run() {
    const double scale =
        std::max({std::fabs(ctm_[0]), std::fabs(ctm_[1]), std::fabs(ctm_[2]), std::fabs(ctm_[3])}) * std::max(r0_, r1_);
    segments_ = 3;
    if (scale >= 1) {
      const double n = std::numbers::pi / std::acos(1 - 0.1 / scale);
      segments_ = n < 200 ? std::max(3, static_cast<int>(n)) : 200;
    }
    const double dxc = x1_ - x0_, dyc = y1_ - y0_;
    const double angle = dxc == 0 && dyc == 0 ? 0 : std::atan2(dyc, dxc);
    ux_ = std::cos(angle);
    uy_ = std::sin(angle);

    int steps = 128;
    double tolerance = 2;
    const double dA = distance(outerPoint(0, 1), outerPoint(1, 1)), dB = distance(outerPoint(0, -1), outerPoint(1, -1));
    if (dA < 128 && dB < 128) {
      steps = static_cast<int>(std::max(dA, dB));
      if (steps < 8) {
        steps = 8;
        tolerance = 1;
      }
    }

    const double centreDistance = std::hypot(dxc, dyc);
    const bool nested = centreDistance == 0 || std::fabs(r1_ - r0_) >= centreDistance;
    const bool growing = r1_ >= r0_;
    const double t0 = shading_.getDomain0(), t1 = shading_.getDomain1();
    GfxColor start, end;
    shading_.getColor(t0, start);
    shading_.getColor(t1, end);

    // What lies before s = 0 is painted first, what lies beyond s = 1 last.
    if (nested) {
      if (growing && shading_.getExtend0()) fillDisk(circleAt(0), start);
      if (!growing && shading_.getExtend0()) fillOutside(circleAt(0), start);
    } else if (shading_.getExtend0()) {
      const double s = backwardEnd();
      if (s < 0) fillRing(circleAt(s), circleAt(0), start);
    }
    if (!sweep(steps, tolerance)) return;
    if (nested) {
      if (growing && shading_.getExtend1()) fillOutside(circleAt(1), end);
      if (!growing && shading_.getExtend1()) fillDisk(circleAt(1), end);
    } else if (shading_.getExtend1()) {
      const double s = forwardEnd();
      if (s > 1) fillRing(circleAt(1), circleAt(s), end);
    }
  }

 private:
  struct Circle {
    double x, y, r;
  };

  Circle circleAt(double s) const { return {x0_ + s * (x1_ - x0_), y0_ + s * (y1_ - y0_), r0_ + s * (r1_ - r0_)}; }

  // One of the two points of the circle at s on the line through its centre along the centre line, in device space.
  Point outerPoint(double s, int side) const {
    const Circle c = circleAt(s);
    return apply(ctm_, c.x + side * c.r * ux_, c.y + side * c.r * uy_);
  }

  GfxColor colorAt(double s) const {
    const double t0 = shading_.getDomain0(), t1 = shading_.getDomain1();
    const double lo = std::min(t0, t1), hi = std::max(t0, t1);
    GfxColor c;
    shading_.getColor(std::clamp(t0 + s * (t1 - t0), lo, hi), c);
    return c;
  }

  bool sweep(int steps, double tolerance) {
    int ia = 0;
    GfxColor ca = colorAt(0);
    while (ia < steps) {
      if (painter_.aborted()) return false;
      int ib = steps;
      bool halved = false;
      GfxColor cb;
      while (ib - ia > 1) {
        if (halved) {
          cb = colorAt(static_cast<double>(ib) / steps);
          const double sa = static_cast<double>(ia) / steps, sb = static_cast<double>(ib) / steps;
          if (RasterShadingFill::close(ca, cb, nComps_) ||
              (distance(outerPoint(sa, 1), outerPoint(sb, 1)) <= tolerance &&
               distance(outerPoint(sa, -1), outerPoint(sb, -1)) <= tolerance))
            break;
        }
        ib = (ia + ib) / 2;
        halved = true;
      }
      cb = colorAt(static_cast<double>(ib) / steps);
      fillRing(circleAt(static_cast<double>(ia) / steps), circleAt(static_cast<double>(ib) / steps),
               average(ca, cb, nComps_));
      ia = ib;
      ca = cb;
    }
    return true;
  }

  bool disjointFromBox(double s) const {
    const Circle c = circleAt(s);
    if (c.r <= 0) return true;
    const double nx = std::clamp(c.x, box_[0], box_[2]), ny = std::clamp(c.y, box_[1], box_[3]);
    return std::hypot(c.x - nx, c.y - ny) > c.r;
  }

  // The first s beyond from, in the direction of dir, at which the circle no longer touches the clip box.
  double solveDisjoint(double from, double dir) const {
    double inside = from, step = 1;
    double outside = from + dir * step;
    while (!disjointFromBox(outside)) {
      inside = outside;
      step *= 2;
      if (step > 1e12) return outside;
      outside = from + dir * step;
    }
    for (int i = 0; i < 60; ++i) {
      const double mid = (inside + outside) / 2;
      (disjointFromBox(mid) ? outside : inside) = mid;
    }
    return outside;
  }

  // Where the extension before s = 0 ends: the largest negative s at which the circle has left the clip box
  // against its motion (along x or y), or its radius has reached 0.
  double backwardEnd() const {
    const double dxc = x1_ - x0_, dyc = y1_ - y0_, dr = r1_ - r0_;
    std::vector<double> ends;
    if (dr > 0) ends.push_back(-r0_ / dr);
    auto leave = [&](double c0, double dc, double lo, double hi) {
      if (dc + dr > 0) ends.push_back((lo - c0 - r0_) / (dc + dr));  // right edge passes the box's low side
      if (dc - dr < 0) ends.push_back((hi - c0 + r0_) / (dc - dr));  // left edge passes the box's high side
    };
    leave(x0_, dxc, box_[0], box_[2]);
    leave(y0_, dyc, box_[1], box_[3]);
    if (ends.empty()) return solveDisjoint(0, -1);
    return *std::max_element(ends.begin(), ends.end());
  }

  // Where the extension beyond s = 1 ends: the smallest s above 1 at which the circle has left the clip box in the
  // direction of its motion, its radius has reached 0, or it holds the whole box.
  double forwardEnd() const {
    const double dxc = x1_ - x0_, dyc = y1_ - y0_, dr = r1_ - r0_;
    std::vector<double> ends;
    if (dr < 0) ends.push_back(-r0_ / dr);
    if (dr > 0) {
      // Growing to the box's diagonal ends the extension only once the circle holds the whole box.
      const double s = (std::hypot(box_[2] - box_[0], box_[3] - box_[1]) - r0_) / dr;
      const Circle c = circleAt(s);
      bool holds = true;
      for (const double x : {box_[0], box_[2]})
        for (const double y : {box_[1], box_[3]}) holds = holds && std::hypot(x - c.x, y - c.y) <= c.r;
      if (holds) ends.push_back(s);
    }
    auto leave = [&](double c0, double dc, double lo, double hi) {
      if (dc - dr > 0) ends.push_back((hi - c0 + r0_) / (dc - dr));  // left edge passes the box's high side
      if (dc + dr < 0) ends.push_back((lo - c0 - r0_) / (dc + dr));  // right edge passes the box's low side
    };
    leave(x0_, dxc, box_[0], box_[2]);
    leave(y0_, dyc, box_[1], box_[3]);
    if (ends.empty()) return solveDisjoint(1, 1);
    return *std::min_element(ends.begin(), ends.end());
  }

  Point onCircle(const Circle& c, int k) const {
    const double a = 2 * std::numbers::pi * k / segments_;
    return {c.x + c.r * std::cos(a), c.y + c.r * std::sin(a)};
  }

  void fillDisk(const Circle& c, const GfxColor& color) {
    painter_.setColor(color);
    for (int k = 0; k < segments_; ++k) {
      const Point p = onCircle(c, k), q = onCircle(c, k + 1);
      painter_.fillUserTriangle(c.x, c.y, p.x, p.y, q.x, q.y);
    }
  }

  // The ring between two circles; a disk when the inner one is a point at the outer one's centre.
  void fillRing(const Circle& a, const Circle& b, const GfxColor& color) {
    if (a.r == 0 && a.x == b.x && a.y == b.y) return fillDisk(b, color);
    if (b.r == 0 && a.x == b.x && a.y == b.y) return fillDisk(a, color);
    painter_.setColor(color);
    for (int k = 0; k < segments_; ++k) {
      const Point a0 = onCircle(a, k), a1 = onCircle(a, k + 1), b0 = onCircle(b, k), b1 = onCircle(b, k + 1);
      painter_.fillUserTriangle(a0.x, a0.y, a1.x, a1.y, b0.x, b0.y);
      painter_.fillUserTriangle(a1.x, a1.y, b1.x, b1.y, b0.x, b0.y);
    }
  }

  // Everything outside a circle up to the clip box's farthest corner.
  void fillOutside(const Circle& c, const GfxColor& color) {
    double reach = 0;
    for (const double x : {box_[0], box_[2]})
      for (const double y : {box_[1], box_[3]}) reach = std::max(reach, std::hypot(x - c.x, y - c.y));
    fillRing(c, {c.x, c.y, reach + 1}, color);
  }

  const GfxRadialShading& shading_;
  const Matrix ctm_;
  const Box box_;
  RasterShadingPainter& painter_;
  const int nComps_;
  double x0_, y0_, r0_, x1_, y1_, r1_;
  double ux_ = 1, uy_ = 0;
  int segments_ = 3;
};

//----- mesh shadings

// The colours of a mesh: given at the vertices, or as parameter values of the shading's functions.
class MeshColors {
 public:
  struct Value {
    GfxColor color;
    double t = 0;
  };

  explicit MeshColors(const GfxMeshShading& shading)
      : shading_(shading), parameterized_(shading.isParameterized()), nComps_(componentCount(shading)) {}

  Value fromStored(const GfxColor& stored) const {
    Value v;
    if (parameterized_) {
      v.t = stored.c[0] / 65536.0;
      shading_.getParameterizedColor(v.t, v.color);
    } else {
      v.color = stored;
    }
    return v;
  }
  Value fromT(double t) const {
    Value v;
    v.t = t;
    shading_.getParameterizedColor(t, v.color);
    return v;
  }
  Value mid(const Value& a, const Value& b) const {
    return parameterized_ ? fromT((a.t + b.t) / 2) : Value{average(a.color, b.color, nComps_), 0};
  }
  Value mean(const Value& a, const Value& b, const Value& c, const Value& d) const {
    if (parameterized_) return fromT((a.t + b.t + c.t + d.t) / 4);
    Value v;
    for (int i = 0; i < nComps_; ++i) v.color.c[i] = (a.color.c[i] + b.color.c[i] + c.color.c[i] + d.color.c[i]) / 4;
    return v;
  }
  bool close(const Value& a, const Value& b) const { return RasterShadingFill::close(a.color, b.color, nComps_); }
  bool parameterized() const { return parameterized_; }

 private:
  const GfxMeshShading& shading_;
  const bool parameterized_;
  const int nComps_;
};

class GouraudFill {
 public:
  GouraudFill(const GfxGouraudTriangleShading& shading, const Matrix& ctm, RasterShadingPainter& painter)
      : shading_(shading), ctm_(ctm), painter_(painter), colors_(shading) {}

  void run() {
    for (int i = 0; i < shading_.getNTriangles() && !stopped_; ++i) {
      double x[3], y[3];
      std::array<Vertex, 3> v;
      if (colors_.parameterized()) {
        double t[3];
        shading_.getTriangle(i, x, y, t);
        for (int k = 0; k < 3; ++k) v[static_cast<std::size_t>(k)].value = colors_.fromT(t[k]);
      } else {
        GfxColor c[3];
        shading_.getTriangle(i, x, y, c);
        for (int k = 0; k < 3; ++k) v[static_cast<std::size_t>(k)].value.color = c[k];
      }
      for (int k = 0; k < 3; ++k) v[static_cast<std::size_t>(k)].p = apply(ctm_, x[k], y[k]);
      step(v, 0);
    }
  }

 private:
  struct Vertex {
    Point p;
    MeshColors::Value value;
  };

  Vertex midpoint(const Vertex& a, const Vertex& b) const {
    return {{(a.p.x + b.p.x) / 2, (a.p.y + b.p.y) / 2}, colors_.mid(a.value, b.value)};
  }

  void step(const std::array<Vertex, 3>& v, int depth) {
    if (stopped_ || (stopped_ = painter_.aborted())) return;
    const bool flat = colors_.close(v[0].value, v[1].value) && colors_.close(v[1].value, v[2].value);
    if (!flat && depth < kMaxDepth && !smallExtent(std::array<Point, 3>{v[0].p, v[1].p, v[2].p})) {
      const Vertex m01 = midpoint(v[0], v[1]), m12 = midpoint(v[1], v[2]), m02 = midpoint(v[0], v[2]);
      step({v[0], m01, m02}, depth + 1);
      step({m01, v[1], m12}, depth + 1);
      step({m01, m12, m02}, depth + 1);
      step({m02, m12, v[2]}, depth + 1);
      return;
    }
    painter_.setColor(v[0].value.color);
    painter_.fillDeviceTriangle(v[0].p.x, v[0].p.y, v[1].p.x, v[1].p.y, v[2].p.x, v[2].p.y);
  }

  const GfxGouraudTriangleShading& shading_;
  const Matrix ctm_;
  RasterShadingPainter& painter_;
  const MeshColors colors_;
  bool stopped_ = false;
};

class PatchFill {
 public:
  PatchFill(const GfxPatchMeshShading& shading, const Matrix& ctm, RasterShadingPainter& painter)
      : shading_(shading), ctm_(ctm), painter_(painter), colors_(shading) {}

  void run() {
    const int n = shading_.getNPatches();
    const int depth = n <= 16 ? 0 : n <= 64 ? 1 : n <= 128 ? 2 : 3;
    for (int i = 0; i < n && !stopped_; ++i) {
      const GfxPatchMeshShading::Patch& src = shading_.getPatch(i);
      Patch p;
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) p.pts[r][c] = apply(ctm_, src.x[r][c], src.y[r][c]);
      for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b) p.color[a][b] = colors_.fromStored(src.color[a][b]);
      step(p, depth);
    }
  }

 private:
  // A patch in device space: pts[i][j] is control point p_ij; color[a][b] belongs to the corner p_(3a)(3b).
  struct Patch {
    Point pts[4][4];
    MeshColors::Value color[2][2];
  };

  static bool flatCurve(const Point& p0, const Point& p1, const Point& p2, const Point& p3) {
    const double dx = p3.x - p0.x, dy = p3.y - p0.y;
    const double len = std::hypot(dx, dy);
    auto off = [&](const Point& q) {
      if (len < 1e-9) return std::hypot(q.x - p0.x, q.y - p0.y);
      return std::fabs((q.x - p0.x) * dy - (q.y - p0.y) * dx) / len;
    };
    return off(p1) <= kPatchFlatness && off(p2) <= kPatchFlatness;
  }

  // Every row and column of control points lies along its chord, so the patch is a straight quadrilateral.
  static bool flatInDevice(const Patch& p) {
    for (int k = 0; k < 4; ++k) {
      if (!flatCurve(p.pts[k][0], p.pts[k][1], p.pts[k][2], p.pts[k][3])) return false;
      if (!flatCurve(p.pts[0][k], p.pts[1][k], p.pts[2][k], p.pts[3][k])) return false;
    }
    return true;
  }

  static void splitCurve(const Point (&in)[4], Point (&lo)[4], Point (&hi)[4]) {
    auto mid = [](const Point& a, const Point& b) { return Point{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
    const Point a = mid(in[0], in[1]), b = mid(in[1], in[2]), c = mid(in[2], in[3]);
    const Point d = mid(a, b), e = mid(b, c), m = mid(d, e);
    lo[0] = in[0], lo[1] = a, lo[2] = d, lo[3] = m;
    hi[0] = m, hi[1] = e, hi[2] = c, hi[3] = in[3];
  }

  void step(const Patch& p, int depth) {
    if (stopped_ || (stopped_ = painter_.aborted())) return;
    const bool flatColor = colors_.close(p.color[0][0], p.color[0][1]) && colors_.close(p.color[0][1], p.color[1][1]) &&
                           colors_.close(p.color[1][1], p.color[1][0]) && colors_.close(p.color[1][0], p.color[0][0]);
    bool draw = depth > kMaxDepth - 1;
    if (!draw) {
      std::array<Point, 16> hull;
      for (int i = 0; i < 16; ++i) hull[static_cast<std::size_t>(i)] = p.pts[i / 4][i % 4];
      draw = smallExtent(hull) || (flatColor && flatInDevice(p));
    }
    if (draw) {
      const MeshColors::Value v = colors_.mean(p.color[0][0], p.color[0][1], p.color[1][0], p.color[1][1]);
      painter_.setColor(v.color);
      const Point &a = p.pts[0][0], &b = p.pts[0][3], &c = p.pts[3][3], &d = p.pts[3][0];
      painter_.fillDeviceTriangle(a.x, a.y, b.x, b.y, c.x, c.y);
      painter_.fillDeviceTriangle(c.x, c.y, d.x, d.y, a.x, a.y);
      return;
    }
    // Split along the first index, then each half along the second.
    Patch lo, hi;
    for (int j = 0; j < 4; ++j) {
      const Point col[4] = {p.pts[0][j], p.pts[1][j], p.pts[2][j], p.pts[3][j]};
      Point a[4], b[4];
      splitCurve(col, a, b);
      for (int i = 0; i < 4; ++i) {
        lo.pts[i][j] = a[i];
        hi.pts[i][j] = b[i];
      }
    }
    const MeshColors::Value m0 = colors_.mid(p.color[0][0], p.color[1][0]);
    const MeshColors::Value m1 = colors_.mid(p.color[0][1], p.color[1][1]);
    lo.color[0][0] = p.color[0][0], lo.color[0][1] = p.color[0][1], lo.color[1][0] = m0, lo.color[1][1] = m1;
    hi.color[0][0] = m0, hi.color[0][1] = m1, hi.color[1][0] = p.color[1][0], hi.color[1][1] = p.color[1][1];
    for (const Patch* half : {&lo, &hi}) {
      Patch left, right;
      for (int i = 0; i < 4; ++i) {
        Point a[4], b[4];
        splitCurve(half->pts[i], a, b);
        for (int j = 0; j < 4; ++j) {
          left.pts[i][j] = a[j];
          right.pts[i][j] = b[j];
        }
      }
      const MeshColors::Value n0 = colors_.mid(half->color[0][0], half->color[0][1]);
      const MeshColors::Value n1 = colors_.mid(half->color[1][0], half->color[1][1]);
      left.color[0][0] = half->color[0][0], left.color[0][1] = n0, left.color[1][0] = half->color[1][0];
      left.color[1][1] = n1;
      right.color[0][0] = n0, right.color[0][1] = half->color[0][1], right.color[1][0] = n1;
      right.color[1][1] = half->color[1][1];
      step(left, depth + 1);
      step(right, depth + 1);
    }
  }

  const GfxPatchMeshShading& shading_;
  const Matrix ctm_;
  RasterShadingPainter& painter_;
  const MeshColors colors_;
  bool stopped_ = false;
};

}  // namespace

bool RasterShadingFill::close(const GfxColor& a, const GfxColor& b, int nComps) {
  for (int i = 0; i < nComps; ++i) {
    const std::int64_t d = static_cast<std::int64_t>(a.c[i]) - b.c[i];
    if (d > 1024 || d < -1024) return false;
  }
  return true;
}

void RasterShadingFill::function(const GfxFunctionShading& shading, const Matrix& ctm, RasterShadingPainter& painter) {
  FunctionFill(shading, ctm, painter).run();
}

void RasterShadingFill::axial(const GfxAxialShading& shading, const Matrix& ctm, const Box& clipBox,
                              RasterShadingPainter& painter) {
  AxialFill(shading, ctm, clipBox, painter).run();
}

void RasterShadingFill::radial(const GfxRadialShading& shading, const Matrix& ctm, const Box& clipBox,
                               RasterShadingPainter& painter) {
  RadialFill(shading, ctm, clipBox, painter).run();
}

void RasterShadingFill::gouraud(const GfxGouraudTriangleShading& shading, const Matrix& ctm,
                                RasterShadingPainter& painter) {
  GouraudFill(shading, ctm, painter).run();
}

void RasterShadingFill::patchMesh(const GfxPatchMeshShading& shading, const Matrix& ctm,
                                  RasterShadingPainter& painter) {
  PatchFill(shading, ctm, painter).run();
}
