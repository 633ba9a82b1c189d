#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/render/rasterizer/bitmap/raster_types.h"
#include "engine/render/rasterizer/path/curve_flattener.h"
#include "engine/render/rasterizer/path/raster_path.h"

class RasterAABuffer;

// One crossing of an outline with a row: the leftmost and rightmost column it touches and its winding contribution.
struct RasterIntersect {
  int y;
  int x0, x1;
  int count;
};

// Turns device-space outlines into spans under the even-odd or the non-zero rule, at pixel resolution or on a 4 × 4
// sub-sample grid. Crossings outside the clip's rows are never stored and those left or right of it collapse to one
// column just outside, so a huge outline costs only what is visible. Once finished a scanner is only read, so
// finished clip scanners are shared between saved states.
class RasterXPathScanner {
 public:
  RasterXPathScanner() = default;
  RasterXPathScanner(bool eo, bool antialias, int clipXMin, int clipYMin, int clipXMax, int clipYMax);

  // Starts over with new parameters, keeping the buffers.
  void reset(bool eo, bool antialias, int clipXMin, int clipYMin, int clipXMax, int clipYMax);

  // Input, in device pixels.
  void addSegment(RasterCoord x0, RasterCoord y0, RasterCoord x1, RasterCoord y1);
  void addCurve(RasterCoord x0, RasterCoord y0, RasterCoord x1, RasterCoord y1, RasterCoord x2, RasterCoord y2,
                RasterCoord x3, RasterCoord y3, RasterCoord flatness);
  // Adds a fill or clip path through the matrix, closing every subpath. A path with a point that does not land on a
  // finite device position adds nothing and answers false.
  bool addPath(RasterCoord flatness, const RasterMatrix& matrix, const RasterPath& path);
  // Orders the crossings by row; called once after the last input and before any query.
  void finishIntersections();
  // Frees what only input needs, for a finished scanner that is kept (a clip path's).
  void releaseInputBuffers();

  bool isEO() const { return eo_; }
  bool isAntialias() const { return antialias_; }
  bool hasIntersections() const { return !inter_.empty() || !sorted_.empty(); }
  void getBBox(int& xMin, int& yMin, int& xMax, int& yMax) const;
  void getBBoxAA(int& xMin, int& yMin, int& xMax, int& yMax) const;
  int getYMin() const { return yMin_; }
  int getYMax() const { return yMax_; }

  // The spans of one row, left to right (inclusive bounds, scanner units).
  class SpanIterator {
   public:
    // A span starts at a crossing and absorbs the next ones while they touch it or the winding sum says inside.
    bool next(int& x0, int& x1) {
      if (cur_ == end_) return false;
      int sum = cur_->count;
      x0 = cur_->x0;
      x1 = cur_->x1;
      ++cur_;
      while (cur_ != end_ && (cur_->x0 <= x1 || (eo_ ? (sum & 1) != 0 : sum != 0))) {
        if (cur_->x1 > x1) x1 = cur_->x1;
        sum += cur_->count;
        ++cur_;
      }
      return true;
    }

   private:
    friend class RasterXPathScanner;
    const RasterIntersect* cur_ = nullptr;
    const RasterIntersect* end_ = nullptr;
    bool eo_ = false;
  };
  SpanIterator spans(int y) const {
    SpanIterator it;
    it.eo_ = eo_;
    if (finished_ && inRows(y)) {
      it.cur_ = rowBegin(y);
      it.end_ = rowEnd(y);
    }
    return it;
  }
  // One span per call, for callers that walk a row step by step; restarts when asked for another row.
  bool getNextSpan(int y, int& x0, int& x1);

  bool test(int x, int y) const;
  // Sets the sub-samples of pixel row y; x0 and x1 receive the pixels touched (x0 > x1 when none). runs, when given,
  // receives the touched pixels as runs, first to last inclusive, left to right: a stroked outline covers its border
  // only, and the empty inside between its runs need not be drawn.
  void renderAALine(RasterAABuffer& aaBuf, int& x0, int& x1, int y,
                    std::vector<std::pair<int, int>>* runs = nullptr) const;
  // Clears the sub-samples of pixels x0 .. x1 of row y that lie outside this outline.
  void clipAALine(RasterAABuffer& aaBuf, int x0, int x1, int y) const;
  // Zeroes the bytes of line (indexed by pixel) from x0 to x1 that lie outside; false, with those bytes zeroed, when
  // row y lies outside the outline's rows.
  bool clipSpan(int y, std::uint8_t* line, int x0, int x1) const;

  int pixXMin() const { return pixXMin_; }
  int pixYMin() const { return pixYMin_; }
  int pixXMax() const { return pixXMax_; }
  int pixYMax() const { return pixYMax_; }

 private:
  void grow(int x, int y);
  void addIntersection(RasterCoord segYMin, RasterCoord segYMax, int y, int x0, int x1, int count);
  bool inRows(int y) const { return y >= yMin_ && y <= yMax_; }
  const RasterIntersect* rowBegin(int y) const { return sorted_.data() + rowIndex_[y - yMin_]; }
  const RasterIntersect* rowEnd(int y) const { return sorted_.data() + rowIndex_[y - yMin_ + 1]; }

  bool eo_ = false;
  bool antialias_ = false;
  int xMin_ = 1, yMin_ = 1, xMax_ = 0, yMax_ = 0;
  int clipXMin_ = 0, clipYMin_ = 0, clipXMax_ = -1, clipYMax_ = -1;
  int pixXMin_ = 0, pixYMin_ = 0, pixXMax_ = -1, pixYMax_ = -1;
  bool finished_ = false;
  std::vector<RasterIntersect> inter_;   // as added
  std::vector<RasterIntersect> sorted_;  // bucketed by row, each row ordered by x0
  std::vector<int> rowIndex_;            // first crossing of each row from yMin, and one past the last row
  std::vector<int> cursor_;
  CurveFlattener flattener_;
  std::vector<RasterPathPoint> devicePts_;
  // The running walk of getNextSpan.
  int interY_ = -1;
  SpanIterator walk_;
};
