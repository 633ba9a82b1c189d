#pragma once

#include <array>
#include <memory>

#include "engine/render/rasterizer/bitmap/raster_types.h"

// Cuts cubic curves into lines by repeated halving, at most ten levels deep, so a curve never yields more than 1024
// lines. The slot buffers are made at first use and reused for every later curve: no allocation per curve. One
// flattener belongs to one owner (a rasterizer, a segment list, a scanner, a stroker).
class CurveFlattener {
 public:
  static constexpr int maxCurveSplits = 1 << 10;

  // measure (x, y, out mx, out my) maps a point to where flatness is measured (the identity in device space);
  // beyond (x0 .. y3) answers true for a piece that may be taken as its chord at once; emit (x, y) receives the end
  // of every line, the first starting at (x0, y0).
  template <typename Measure, typename Beyond, typename Emit>
  void flatten(RasterCoord x0, RasterCoord y0, RasterCoord x1, RasterCoord y1, RasterCoord x2, RasterCoord y2,
               RasterCoord x3, RasterCoord y3, RasterCoord flatness2, Measure&& measure, Beyond&& beyond, Emit&& emit);

  // Gives the slot buffers back; the next curve makes them again.
  void release() { slots_.reset(); }

 private:
  struct Slots {
    std::array<std::array<RasterCoord, 3>, maxCurveSplits + 1> x, y;
    std::array<int, maxCurveSplits + 1> next;
  };
  std::unique_ptr<Slots> slots_;
};

template <typename Measure, typename Beyond, typename Emit>
void CurveFlattener::flatten(RasterCoord x0, RasterCoord y0, RasterCoord x1, RasterCoord y1, RasterCoord x2,
                             RasterCoord y2, RasterCoord x3, RasterCoord y3, RasterCoord flatness2, Measure&& measure,
                             Beyond&& beyond, Emit&& emit) {
  if (!slots_) slots_ = std::make_unique<Slots>();
  auto& cx = slots_->x;
  auto& cy = slots_->y;
  auto& next = slots_->next;
  constexpr int end = maxCurveSplits;
  cx[0] = {x0, x1, x2};
  cy[0] = {y0, y1, y2};
  cx[end][0] = x3;
  cy[end][0] = y3;
  next[0] = end;
  int p1 = 0;
  while (p1 < end) {
    const int p2 = next[p1];
    const RasterCoord xl0 = cx[p1][0], xc1 = cx[p1][1], xc2 = cx[p1][2], xr3 = cx[p2][0];
    const RasterCoord yl0 = cy[p1][0], yc1 = cy[p1][1], yc2 = cy[p1][2], yr3 = cy[p2][0];
    bool flat = p2 - p1 == 1 || beyond(xl0, yl0, xc1, yc1, xc2, yc2, xr3, yr3);
    if (!flat) {
      RasterCoord mx, my, ax, ay, bx, by;
      measure((xl0 + xr3) * 0.5, (yl0 + yr3) * 0.5, mx, my);
      measure(xc1, yc1, ax, ay);
      measure(xc2, yc2, bx, by);
      const RasterCoord d1 = (ax - mx) * (ax - mx) + (ay - my) * (ay - my);
      const RasterCoord d2 = (bx - mx) * (bx - mx) + (by - my) * (by - my);
      flat = d1 <= flatness2 && d2 <= flatness2;
    }
    if (flat) {
      emit(xr3, yr3);
      p1 = p2;
      continue;
    }
    // de Casteljau at t = 1/2.
    const RasterCoord xa = (xl0 + xc1) * 0.5, ya = (yl0 + yc1) * 0.5;
    const RasterCoord xm = (xc1 + xc2) * 0.5, ym = (yc1 + yc2) * 0.5;
    const RasterCoord xd = (xc2 + xr3) * 0.5, yd = (yc2 + yr3) * 0.5;
    const RasterCoord xb = (xa + xm) * 0.5, yb = (ya + ym) * 0.5;
    const RasterCoord xc = (xm + xd) * 0.5, yc = (ym + yd) * 0.5;
    const RasterCoord xs = (xb + xc) * 0.5, ys = (yb + yc) * 0.5;
    const int p3 = (p1 + p2) / 2;
    cx[p1][1] = xa;
    cy[p1][1] = ya;
    cx[p1][2] = xb;
    cy[p1][2] = yb;
    cx[p3] = {xs, xc, xd};
    cy[p3] = {ys, yc, yd};
    next[p1] = p3;
    next[p3] = p2;
  }
}

// The identity measure: flatness taken where the points are.
struct IdentityMeasure {
  void operator()(RasterCoord x, RasterCoord y, RasterCoord& mx, RasterCoord& my) const {
    mx = x;
    my = y;
  }
};

struct NeverBeyond {
  bool operator()(RasterCoord, RasterCoord, RasterCoord, RasterCoord, RasterCoord, RasterCoord, RasterCoord,
                  RasterCoord) const {
    return false;
  }
};

inline void rasterTransform(const RasterMatrix& m, RasterCoord x, RasterCoord y, RasterCoord& tx, RasterCoord& ty) {
  tx = m[0] * x + m[2] * y + m[4];
  ty = m[1] * x + m[3] * y + m[5];
}
