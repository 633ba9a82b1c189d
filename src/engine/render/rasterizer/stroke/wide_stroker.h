#pragma once

#include "engine/render/rasterizer/bitmap/raster_types.h"
#include "engine/render/rasterizer/path/curve_flattener.h"
#include "engine/render/rasterizer/path/raster_path.h"
#include "engine/render/rasterizer/scan/raster_xpath_scanner.h"

// Strokes of visible width without an outline path: walks the path in user space and feeds, segment by segment, one
// small closed polygon (the body, the join on its start side and the caps) straight into a non-zero scanner, which
// unites them. Segments, curves and pen positions whose paint cannot reach the clip are skipped one by one.
class RasterWideStroker {
 public:
  explicit RasterWideStroker(RasterXPathScanner& scanner) : scanner_(scanner) {}

  void setStrokeParams(const RasterMatrix& matrix, RasterCoord flatness, RasterCoord width, RasterCoord miterLimit,
                       bool strokeAdjust, int join, int cap);
  // Strokes the whole path; false, with nothing added, when a point lands on no finite device position.
  bool strokePath(const RasterPath& path, const RasterMatrix& matrix, int cap, bool strokeAdjust, RasterCoord flatness,
                  RasterCoord width, RasterCoord miterLimit, int join);

  void strokeMoveTo(RasterCoord x, RasterCoord y);
  void strokeLineTo(bool first, bool last, bool closing, RasterCoord x, RasterCoord y);
  void strokeCurveTo(bool first, bool last, RasterCoord x1, RasterCoord y1, RasterCoord x2, RasterCoord y2,
                     RasterCoord x3, RasterCoord y3);
  void strokeEndSubpath(bool closed);

 private:
  struct Pt {
    RasterCoord x, y;
  };
  enum class Join { none, round, bevel, miter };
  // One visible segment from start s to end e: its direction, the offsets n (across) and o (along) of half the
  // width in user space, and the four corners T(s ± n), T(e ± n) in device space, snapped under stroke adjustment.
  struct Segment {
    RasterCoord sx, sy, x, y;
    RasterCoord dx, dy, nx, ny, ox, oy;
    Pt sPn, sMn, eMn, ePn;
    bool axisAligned, axisH, axisV;
  };

  Pt dev(RasterCoord x, RasterCoord y) const;
  bool penBoxInvisible(const RasterCoord* xs, const RasterCoord* ys, int n) const;
  // The join at the start of a segment of direction (dx, dy) after the previous one; tip filled in for a miter.
  Join chooseJoin(RasterCoord dx, RasterCoord dy, Pt sPlusN, Pt sMinusN, RasterCoord sx, RasterCoord sy,
                  bool& outerPlus, Pt& tip) const;
  void alignTip(Pt& tip, bool outerPlus, Pt sPlusN, Pt sMinusN) const;
  void strokeJoinAtClose();

  // The steps of one segment: its corners, the start cap or the join with the previous segment, the end cap, and
  // what the next segment's join needs to know of it.
  void skipSegment(RasterCoord x, RasterCoord y);
  Segment makeSegment(RasterCoord sx, RasterCoord sy, RasterCoord x, RasterCoord y) const;
  void polyStartSide(const Segment& seg, bool first);
  void polyEndSide(const Segment& seg, bool last);
  void polyCapCorners(const Segment& seg, Pt a, Pt b, Pt sideA, Pt sideB);
  void rememberSegment(const Segment& seg);

  // Polygon output.
  void polyStart(Pt p);
  void polyLine(Pt p);
  void polyCurve(Pt c1, Pt c2, Pt p);
  void polyClose();
  // A quarter-circle pair from a through centre − off to b, in user space, control distance k × radius.
  void polyHalfDisc(RasterCoord cx, RasterCoord cy, RasterCoord nx, RasterCoord ny, RasterCoord ox, RasterCoord oy,
                    bool behind);

  RasterXPathScanner& scanner_;
  CurveFlattener strokeCurves_;

  RasterMatrix matrix_ = {1, 0, 0, 1, 0, 0};
  RasterCoord strokeFlatness_ = 1, strokeWidth_ = 0, strokeMiterLimit_ = 10;
  int strokeCap_ = 0, strokeJoin_ = 0;
  bool strokeAdjustOn_ = false;
  RasterCoord penExtent_ = 0;

  RasterCoord startX_ = 0, startY_ = 0, curX_ = 0, curY_ = 0;
  Pt firstRight_{}, firstLeft_{};      // T(S − n), T(S + n) of the subpath's first segment
  Pt prevEndRight_{}, prevEndLeft_{};  // T(E − n), T(E + n) of the previous segment
  RasterCoord prevDirX_ = 0, prevDirY_ = 0, prevOffX_ = 0, prevOffY_ = 0;
  RasterCoord firstDirX_ = 0, firstDirY_ = 0, firstOffX_ = 0, firstOffY_ = 0;
  bool prevAxisH_ = false, prevAxisV_ = false;  // the previous segment is axis-aligned in device space
  int segCount_ = 0;
  bool prevCulled_ = false;
  bool noClosingJoin_ = false;

  Pt polyStart_{}, polyCur_{};
};
