/*
 * Finds the parts of a bitmap that hold something by scanning alpha values. canvasSplitOpaqueRects
 * looks for a long empty band, cuts the rectangle there, trims both halves and calls itself on
 * each, appending a rectangle to the list once it can be cut no further. Bands near the edges are
 * ignored and the depth is limited, which keeps the number of pieces small.
 */
#include "engine/canvas/renderer/canvas_opaque_rects.h"

namespace {

constexpr int kMinSplitSide = 600;
constexpr int kBandMargin = 200;
constexpr int kMaxDepth = 4;

bool rowEmpty(const QImage& img, int y, int x0, int x1) {
  const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
  for (int x = x0; x < x1; ++x)
    if (qAlpha(row[x])) return false;
  return true;
}

bool columnEmpty(const QImage& img, int x, int y0, int y1) {
  for (int y = y0; y < y1; ++y)
    if (qAlpha(reinterpret_cast<const QRgb*>(img.constScanLine(y))[x])) return false;
  return true;
}

// The first line of the longest run of lines for which empty(i) holds, among [from, to).
template <class Empty>
int longestRun(int from, int to, Empty empty) {
  // start is -1 while no run is open. The comparison is strict, so of equally long runs the first
  // wins; without any run the result is -1.
  int best = -1, bestLength = 0, start = -1;
  // Goes one step past the range, without calling empty there, so that a run reaching the end is
  // counted as well.
  for (int i = from; i <= to; ++i) {
    if (i < to && empty(i)) {
      if (start < 0) start = i;
      continue;
    }
    if (start >= 0 && i - start > bestLength) {
      best = start;
      bestLength = i - start;
    }
    start = -1;
  }
  return best;
}

}  // namespace

QRect canvasTrimTransparent(const QImage& img, const QRect& r) {
  int top = r.top(), bottom = r.top() + r.height() - 1;
  while (top <= bottom && rowEmpty(img, top, r.left(), r.left() + r.width())) ++top;
  // Past this point some row holds a visible pixel, so the column scans are sure to stop at one.
  if (top > bottom) return r;
  while (bottom > top && rowEmpty(img, bottom, r.left(), r.left() + r.width())) --bottom;
  int left = r.left(), right = r.left() + r.width() - 1;
  while (left < right && columnEmpty(img, left, top, bottom + 1)) ++left;
  while (right > left && columnEmpty(img, right, top, bottom + 1)) --right;
  return QRect(left, top, right - left + 1, bottom - top + 1);
}

int canvasEmptyRowBand(const QImage& img, const QRect& r) {
  if (r.width() <= kMinSplitSide || r.height() <= kMinSplitSide) return -1;
  // A rectangle 1000 rows high from row 0 is searched from row 200 to row 799.
  return longestRun(r.top() + kBandMargin, r.top() + r.height() - kBandMargin,
                    [&](int y) { return rowEmpty(img, y, r.left(), r.left() + r.width()); });
}

int canvasEmptyColumnBand(const QImage& img, const QRect& r) {
  if (r.width() <= kMinSplitSide || r.height() <= kMinSplitSide) return -1;
  return longestRun(r.left() + kBandMargin, r.left() + r.width() - kBandMargin,
                    [&](int x) { return columnEmpty(img, x, r.top(), r.top() + r.height()); });
}

// Returns true when r was cut and false when it was appended whole.
bool canvasSplitOpaqueRects(const QImage& img, int depth, std::vector<QRect>& out, const QRect& r) {
  if (depth > kMaxDepth) {
    out.push_back(r);
    return false;
  }
  auto split = [&](bool columns, int nextDepth) {
    const int b = columns ? canvasEmptyColumnBand(img, r) : canvasEmptyRowBand(img, r);
    if (b < 1) return false;
    // The cut is at the start of the band, so the band falls to the second part, where trimming
    // removes it unless that part is blank.
    const QRect first =
        columns ? QRect(r.x(), r.y(), b - r.x(), r.height()) : QRect(r.x(), r.y(), r.width(), b - r.y());
    const QRect second = columns ? QRect(b, r.y(), r.x() + r.width() - b, r.height())
                                 : QRect(r.x(), b, r.width(), r.y() + r.height() - b);
    canvasSplitOpaqueRects(img, nextDepth, out, canvasTrimTransparent(img, first));
    canvasSplitOpaqueRects(img, nextDepth, out, canvasTrimTransparent(img, second));
    return true;
  };
  const bool columnsFirst = depth % 2 == 0;
  // Falling back on the other direction costs two levels, so the parts begin again with the
  // direction that failed here.
  if (split(columnsFirst, depth + 1) || split(!columnsFirst, depth + 2)) return true;
  out.push_back(r);
  return false;
}
