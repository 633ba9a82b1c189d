/*
 * Turns path segments and curves into per-row crossings, sorts them once, then answers span,
 * point, coverage and clipping queries from the sorted list. Input starts with reset; addPath,
 * addCurve and addSegment then append unordered crossings to inter_ and widen the bounding box.
 * finishIntersections moves the crossings into sorted_, where rowIndex_ locates each row. Queries
 * walk a row from left to right and sum winding counts to tell inside from outside. With
 * antialiasing, scanner units are quarter pixels, so pixel row y covers scanner rows 4y to 4y + 3.
 */
#include "engine/render/rasterizer/scan/raster_xpath_scanner.h"

#include <algorithm>
#include <cstring>

#include "engine/render/rasterizer/path/stroke_adjust.h"
#include "engine/render/rasterizer/scan/raster_aa_buffer.h"

namespace {
// The shift of 2 in clipSpan and the four rows of RasterAABuffer depend on this value, so they
// must change together.
constexpr int aaSize = 4;

// Even-odd crossings add 1 whatever their direction, so parity decides; under the non-zero rule
// opposite directions cancel, and +1 with −1 leaves a point outside.
bool insideBy(bool eo, int sum) { return eo ? (sum & 1) != 0 : sum != 0; }

// Rows of one scan are few and nearly ordered; insertion sort beats a general sort there.
void sortRowByX(RasterIntersect* begin, RasterIntersect* end) {
  // std::sort may reorder crossings with equal x0; that is harmless, because SpanIterator joins
  // crossings starting at the same column into one span.
  if (end - begin > 16) {
    std::sort(begin, end, [](const RasterIntersect& a, const RasterIntersect& b) { return a.x0 < b.x0; });
    return;
  }
  for (RasterIntersect* i = begin + 1; i < end; ++i) {
    const RasterIntersect v = *i;
    RasterIntersect* j = i;
    while (j > begin && (j - 1)->x0 > v.x0) {
      *j = *(j - 1);
      --j;
    }
    *j = v;
  }
}
}  // namespace

RasterXPathScanner::RasterXPathScanner(bool eo, bool antialias, int clipXMin, int clipYMin, int clipXMax,
                                       int clipYMax) {
  reset(eo, antialias, clipXMin, clipYMin, clipXMax, clipYMax);
}

void RasterXPathScanner::reset(bool eo, bool antialias, int clipXMin, int clipYMin, int clipXMax, int clipYMax) {
  eo_ = eo;
  antialias_ = antialias;
  // A minimum above the maximum marks the box as empty, which grow tests to let the first point
  // replace it.
  xMin_ = yMin_ = 1;
  xMax_ = yMax_ = 0;
  pixXMin_ = clipXMin;
  pixYMin_ = clipYMin;
  pixXMax_ = clipXMax;
  pixYMax_ = clipYMax;
  if (antialias) {
    clipXMin_ = aaSize * clipXMin;
    clipYMin_ = aaSize * clipYMin;
    // The clip's maximum is inclusive, so the last sub-column of its last pixel is needed:
    // clipXMax 9 gives 39, not 36.
    clipXMax_ = aaSize * clipXMax + aaSize - 1;
    clipYMax_ = aaSize * clipYMax + aaSize - 1;
  } else {
    clipXMin_ = clipXMin;
    clipYMin_ = clipYMin;
    clipXMax_ = clipXMax;
    clipYMax_ = clipYMax;
  }
  finished_ = false;
  inter_.clear();
  if (inter_.capacity() == 0) inter_.reserve(antialias ? 64 : 16);
  sorted_.clear();
  rowIndex_.clear();
  interY_ = -1;
  // The walk points into sorted_, so it must not outlive the old crossings.
  walk_ = SpanIterator{};
}

void RasterXPathScanner::grow(int x, int y) {
  if (xMin_ > xMax_) {
    xMin_ = xMax_ = x;
    yMin_ = yMax_ = y;
    return;
  }
  xMin_ = std::min(xMin_, x);
  xMax_ = std::max(xMax_, x);
  yMin_ = std::min(yMin_, y);
  yMax_ = std::max(yMax_, y);
}

// The winding counts only where the row's top edge y lies in the half-open range segYMin to
// segYMax. A segment from 1.5 to 3.2 touches rows 1, 2 and 3 but counts in 2 and 3 only. Two
// segments meeting at a vertex therefore never both count for the same row edge when the outline
// passes through it.
void RasterXPathScanner::addIntersection(RasterCoord segYMin, RasterCoord segYMax, int y, int x0, int x1, int count) {
  RasterIntersect i;
  i.y = y;
  i.x0 = std::min(x0, x1);
  i.x1 = std::max(x0, x1);
  i.count = (y >= segYMin && y < segYMax) ? count : 0;
  inter_.push_back(i);
}

void RasterXPathScanner::addSegment(RasterCoord x0, RasterCoord y0, RasterCoord x1, RasterCoord y1) {
  if (antialias_) {
    x0 *= aaSize;
    y0 *= aaSize;
    x1 *= aaSize;
    y1 *= aaSize;
  }
  const bool flip = y0 > y1;
  const RasterCoord segYMin = flip ? y1 : y0;
  const RasterCoord segYMax = flip ? y0 : y1;
  const int winding = eo_ ? 1 : (flip ? 1 : -1);
  // Columns beyond the clip collapse to one column just outside it: winding sums stay right and no visible pixel
  // is touched.
  auto collapse = [&](int col) { return std::clamp(col, clipXMin_ - 1, clipXMax_ + 1); };

  if (y0 == y1) {
    const int r = rasterFloor(y0);
    const int c0 = rasterFloor(x0), c1 = rasterFloor(x1);
    grow(c0, r);
    grow(c1, r);
    if (r < clipYMin_ || r > clipYMax_) return;
    if ((c0 < clipXMin_ && c1 < clipXMin_) || (c0 > clipXMax_ && c1 > clipXMax_)) return;
    // A horizontal segment crosses no row edge, so its count is 0: it marks the columns it touches
    // as covered without altering the winding to its right.
    RasterIntersect i{r, std::min(collapse(c0), collapse(c1)), std::max(collapse(c0), collapse(c1)), 0};
    inter_.push_back(i);
    return;
  }

  const int r0 = rasterFloor(segYMin), r1 = rasterFloor(segYMax);
  const int rowFirst = std::max(r0, clipYMin_), rowLast = std::min(r1, clipYMax_);
  if (x0 == x1) {
    const int col = collapse(rasterFloor(x0));
    grow(col, r0);
    grow(col, r1);
    for (int r = rowFirst; r <= rowLast; ++r) addIntersection(segYMin, segYMax, r, col, col, winding);
    return;
  }

  const RasterCoord segXMin = std::min(x0, x1), segXMax = std::max(x0, x1);
  grow(rasterFloor(segXMin), r0);
  grow(rasterFloor(segXMax), r1);
  if (rowFirst > rowLast) return;
  if (rasterFloor(segXMax) < clipXMin_ || rasterFloor(segXMin) > clipXMax_) {
    // Crossings to the left must still be recorded, since the winding of every visible column in
    // the row depends on them.
    const int col = rasterFloor(segXMax) < clipXMin_ ? clipXMin_ - 1 : clipXMax_ + 1;
    for (int r = rowFirst; r <= rowLast; ++r) addIntersection(segYMin, segYMax, r, col, col, winding);
    return;
  }
  // Horizontal segments have already returned, so the divisor is not zero.
  const RasterCoord dxdy = (x1 - x0) / (y1 - y0);
  // Clamping to the segment and to the columns just outside the clip at once: the floor of the clamped x is the
  // collapsed column, and it always fits an int.
  const RasterCoord lo = std::max(segXMin, static_cast<RasterCoord>(clipXMin_ - 1));
  const RasterCoord hi = std::min(segXMax, static_cast<RasterCoord>(clipXMax_ + 1));
  auto column = [&](RasterCoord x) {
    x = x < lo ? lo : x > hi ? hi : x;
    // The cast truncates towards zero, so negative fractions need one less: −2.5 becomes −2, then
    // −3.
    const int i = static_cast<int>(x);
    return i - (x < i);
  };
  // Growing by at least doubling: reserving just what each segment needs would copy the list once per segment.
  const std::size_t need = inter_.size() + static_cast<std::size_t>(rowLast - rowFirst + 1);
  if (need > inter_.capacity()) inter_.reserve(std::max(need, 2 * inter_.capacity()));
  // Each row spans the columns between the line's x at its top and bottom edges. From (0, 0) to
  // (4, 2) without antialiasing, row 0 gets 0 to 2 and row 1 gets 2 to 4; row 2 would reach 6 but
  // is clamped to 4, with count 0.
  int colTop = column(x0 + (rowFirst - y0) * dxdy);
  for (int r = rowFirst; r <= rowLast; ++r) {
    const int colBottom = column(x0 + (r + 1 - y0) * dxdy);
    const int count = (r >= segYMin && r < segYMax) ? winding : 0;
    inter_.push_back(RasterIntersect{r, std::min(colTop, colBottom), std::max(colTop, colBottom), count});
    colTop = colBottom;
  }
}

void RasterXPathScanner::addCurve(RasterCoord x0, RasterCoord y0, RasterCoord x1, RasterCoord y1, RasterCoord x2,
                                  RasterCoord y2, RasterCoord x3, RasterCoord y3, RasterCoord flatness) {
  // A piece wholly beyond one side of the clip box is taken as its chord: it changes no visible pixel.
  const RasterCoord left = pixXMin_, top = pixYMin_, right = pixXMax_ + 1, bottom = pixYMax_ + 1;
  auto beyond = [&](RasterCoord ax, RasterCoord ay, RasterCoord bx, RasterCoord by, RasterCoord cx, RasterCoord cy,
                    RasterCoord dx, RasterCoord dy) {
    return (ay < top && by < top && cy < top && dy < top) ||
           (ay >= bottom && by >= bottom && cy >= bottom && dy >= bottom) ||
           (ax < left && bx < left && cx < left && dx < left) ||
           (ax >= right && bx >= right && cx >= right && dx >= right);
  };
  // Points stay in device pixels here, as addSegment does the sub-sample scaling; px and py hold
  // the end of the previous chord.
  RasterCoord px = x0, py = y0;
  flattener_.flatten(x0, y0, x1, y1, x2, y2, x3, y3, flatness * flatness, IdentityMeasure{}, beyond,
                     [&](RasterCoord x, RasterCoord y) {
                       addSegment(px, py, x, y);
                       px = x;
                       py = y;
                     });
}

bool RasterXPathScanner::addPath(RasterCoord flatness, const RasterMatrix& matrix, const RasterPath& path) {
  const int n = path.getLength();
  devicePts_.resize(static_cast<std::size_t>(n));
  // All points are transformed and checked before the first segment is added, so a failure leaves
  // the crossings and box untouched.
  for (int i = 0; i < n; ++i) {
    rasterTransform(matrix, path.pts[i].x, path.pts[i].y, devicePts_[i].x, devicePts_[i].y);
    if (!rasterIsFinite(devicePts_[i].x) || !rasterIsFinite(devicePts_[i].y)) return false;
  }
  applyStrokeAdjustHints(path, devicePts_);
  const auto& pts = devicePts_;
  RasterCoord startX = 0, startY = 0, curX = 0, curY = 0;
  for (int i = 0; i < n; ++i) {
    const std::uint8_t f = path.flags[i];
    if (f & rasterPathFirst) {
      startX = curX = pts[i].x;
      startY = curY = pts[i].y;
      continue;
    }
    // The flag sits on the first control point; the next two entries are the second control point
    // and the end. Skipping 2 makes the code below read the end point's position and flags.
    if ((f & rasterPathCurve) && i + 2 < n) {
      addCurve(curX, curY, pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, pts[i + 2].x, pts[i + 2].y, flatness);
      i += 2;
    } else {
      addSegment(curX, curY, pts[i].x, pts[i].y);
    }
    curX = pts[i].x;
    curY = pts[i].y;
    if ((path.flags[i] & rasterPathLast) && (curX != startX || curY != startY)) {
      addSegment(curX, curY, startX, startY);
    }
  }
  return true;
}

// A counting sort by row, then a sort by x0 within each row. A second call would find inter_ empty
// and discard the sorted result.
void RasterXPathScanner::finishIntersections() {
  finished_ = true;
  interY_ = -1;
  if (inter_.empty() || yMin_ > yMax_) {
    inter_.clear();
    yMin_ = 0;
    // No row passes inRows with this range. The antialiased value is −4 because getBBoxAA divides
    // by 4, and −1 / 4 would give row 0 instead of −1.
    yMax_ = antialias_ ? -aaSize : -1;
    rowIndex_.assign(1, 0);
    sorted_.clear();
    return;
  }
  yMin_ = std::max(yMin_, clipYMin_);
  yMax_ = std::min(yMax_, clipYMax_);
  const int rows = yMax_ - yMin_ + 1;
  rowIndex_.assign(static_cast<std::size_t>(rows) + 1, 0);
  // Counting one slot ahead lets the running sum yield row starts: rows with 2, 0 and 3 crossings
  // give 0, 2, 0, 3, then 0, 2, 2, 5.
  for (const RasterIntersect& i : inter_) ++rowIndex_[i.y - yMin_ + 1];
  for (int r = 0; r < rows; ++r) rowIndex_[r + 1] += rowIndex_[r];
  sorted_.resize(inter_.size());
  // The fill advances a copy of the starts, leaving rowIndex_ intact for queries.
  cursor_.assign(rowIndex_.begin(), rowIndex_.end() - 1);
  for (const RasterIntersect& i : inter_) sorted_[cursor_[i.y - yMin_]++] = i;
  for (int r = 0; r < rows; ++r) sortRowByX(sorted_.data() + rowIndex_[r], sorted_.data() + rowIndex_[r + 1]);
  inter_.clear();
}

// Swapping with empty vectors gives up the capacity that clear would keep. Shrinking sorted_ may
// move it, so span iterators taken earlier must not be used afterwards.
void RasterXPathScanner::releaseInputBuffers() {
  flattener_.release();
  std::vector<RasterPathPoint>().swap(devicePts_);
  std::vector<RasterIntersect>().swap(inter_);
  std::vector<int>().swap(cursor_);
  sorted_.shrink_to_fit();
}

// Bounds are in scanner units. Finishing limits the rows to the clip, but the columns keep the
// outline's full extent.
void RasterXPathScanner::getBBox(int& xMin, int& yMin, int& xMax, int& yMax) const {
  xMin = xMin_;
  yMin = yMin_;
  xMax = xMax_;
  yMax = yMax_;
}

void RasterXPathScanner::getBBoxAA(int& xMin, int& yMin, int& xMax, int& yMax) const {
  xMin = xMin_ / aaSize;
  yMin = yMin_ / aaSize;
  xMax = xMax_ / aaSize;
  yMax = yMax_ / aaSize;
}

// The position lives in the scanner, so interleaved callers would disturb each other; spans gives
// independent iterators. An exhausted row keeps answering false until another row is asked for.
bool RasterXPathScanner::getNextSpan(int y, int& x0, int& x1) {
  if (!inRows(y)) return false;
  if (y != interY_) {
    walk_ = spans(y);
    interY_ = y;
  }
  return walk_.next(x0, x1);
}

// Columns touched by a crossing count as inside whatever the sum. With even-odd crossings at
// columns 2 and 7, x = 5 sees sum 1 and is inside, while x = 9 sees 2 and is outside.
bool RasterXPathScanner::test(int x, int y) const {
  if (!finished_ || !inRows(y)) return false;
  int sum = 0;
  for (const RasterIntersect* i = rowBegin(y); i != rowEnd(y) && i->x0 <= x; ++i) {
    if (x <= i->x1) return true;
    sum += i->count;
  }
  return insideBy(eo_, sum);
}

void RasterXPathScanner::renderAALine(RasterAABuffer& aaBuf, int& x0, int& x1, int y,
                                      std::vector<std::pair<int, int>>* runs) const {
  aaBuf.clearTouched();
  if (runs) runs->clear();
  const int width = aaBuf.bitWidth();
  int lo = width, hi = -1;
  for (int i = 0; i < aaSize; ++i) {
    SpanIterator it = spans(aaSize * y + i);
    int a, b;
    while (it.next(a, b)) {
      const int from = std::max(a, 0);
      // Span ends are inclusive and buffer ranges exclusive, hence b + 1 here and the − 1 wherever
      // to or hi is turned back into a pixel.
      const int to = std::min(b + 1, width);
      if (from >= to) continue;
      aaBuf.setBits(i, from, to);
      lo = std::min(lo, from);
      hi = std::max(hi, to);
      if (runs) runs->emplace_back(from / aaSize, (to - 1) / aaSize);
    }
  }
  if (hi < 0) {
    x0 = width / aaSize;
    x1 = 0;
    if (runs) runs->clear();
    return;
  }
  x0 = lo / aaSize;
  x1 = (hi - 1) / aaSize;
  if (!runs || runs->size() < 2) return;
  // The sub-rows' spans merged into runs of pixels; touching runs join.
  std::sort(runs->begin(), runs->end());
  // Merging works in place, since kept stays behind k: (0, 2), (3, 5), (8, 9) becomes (0, 5), (8,
  // 9).
  std::size_t kept = 0;
  for (std::size_t k = 1; k < runs->size(); ++k) {
    std::pair<int, int>& last = (*runs)[kept];
    const std::pair<int, int>& next = (*runs)[k];
    if (next.first <= last.second + 1) {
      last.second = std::max(last.second, next.second);
    } else {
      (*runs)[++kept] = next;
    }
  }
  runs->resize(kept + 1);
}

// pos is the first sub-column not yet decided. For pixels 1 to 2 and a span 6 to 8, bits 4 to 5
// and 9 to 11 are cleared. A sub-row outside the outline yields no spans and is cleared across the
// whole range.
void RasterXPathScanner::clipAALine(RasterAABuffer& aaBuf, int x0, int x1, int y) const {
  const int end = aaSize * x1 + aaSize;
  for (int i = 0; i < aaSize; ++i) {
    int pos = aaSize * x0;
    SpanIterator it = spans(aaSize * y + i);
    int a, b;
    while (pos < end && it.next(a, b)) {
      if (a > pos) aaBuf.clearBits(i, pos, std::min(a, end));
      pos = std::max(pos, b + 1);
    }
    if (pos < end) aaBuf.clearBits(i, pos, end);
  }
}

bool RasterXPathScanner::clipSpan(int y, std::uint8_t* line, int x0, int x1) const {
  if (x1 < x0) return false;
  const int row = antialias_ ? aaSize * y : y;
  if (!inRows(row)) {
    std::memset(line + x0, 0, static_cast<std::size_t>(x1 - x0 + 1));
    return false;
  }
  const int from = antialias_ ? aaSize * x0 : x0;
  const int to = antialias_ ? aaSize * x1 : x1;
  const int shift = antialias_ ? 2 : 0;
  auto zero = [&](int a, int b) {  // positions a .. b, inclusive
    if (a > b) return;
    std::memset(line + (a >> shift), 0, static_cast<std::size_t>((b >> shift) - (a >> shift) + 1));
  };
  int pos = from;
  SpanIterator it = spans(row);
  int a, b;
  while (pos <= to && it.next(a, b)) {
    if (a > pos) zero(pos, std::min(a - 1, to));
    pos = std::max(pos, b + 1);
  }
  zero(pos, to);
  // True says only that the row is within the outline's rows; every byte may still have been
  // zeroed.
  return true;
}
