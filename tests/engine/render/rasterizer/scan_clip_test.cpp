/*
 * Checks which pixels a shape covers and how a clip restricts them. RasterXPathScanner takes paths
 * through addPath, needs finishIntersections, and then answers row by row with spans whose ends
 * are both inclusive. RasterClip keeps an axis-aligned rectangle as plain bounds and other paths
 * as scanners. Tests that draw through the Rasterizer show the result as pixels, the sharing of a
 * clip between saved states, and the scaling of antialiased coverage.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/render/rasterizer/clip/raster_clip.h"
#include "engine/render/rasterizer/scan/raster_aa_buffer.h"
#include "engine/render/rasterizer/scan/raster_xpath_scanner.h"
#include "raster_test_support.h"

namespace {
const RasterMatrix identity = {1, 0, 0, 1, 0, 0};

std::vector<std::pair<int, int>> spansOf(const RasterXPathScanner& s, int y) {
  std::vector<std::pair<int, int>> out;
  auto it = s.spans(y);
  int a, b;
  while (it.next(a, b)) out.emplace_back(a, b);
  return out;
}
}  // namespace

TEST(RasterScanner, RectangleSpansCoverFloorsOfBothEnds) {
  RasterXPathScanner s(false, false, 0, 0, 99, 99);
  ASSERT_TRUE(s.addPath(1, identity, rectPath(10.25, 10.25, 20.75, 20.75)));
  s.finishIntersections();
  // 10.25 floors to 10 and 20.75 to 20, so rows and columns 10 to 20 belong to the shape, partly
  // touched pixels included.
  for (int y = 10; y <= 20; ++y) EXPECT_EQ(spansOf(s, y), (std::vector<std::pair<int, int>>{{10, 20}})) << y;
  EXPECT_TRUE(spansOf(s, 9).empty());
  EXPECT_TRUE(spansOf(s, 21).empty());
  EXPECT_TRUE(s.test(15, 15));
  EXPECT_FALSE(s.test(25, 15));
  int a, b;
  ASSERT_TRUE(s.getNextSpan(12, a, b));
  EXPECT_EQ(a, 10);
  EXPECT_EQ(b, 20);
  // getNextSpan remembers its place in the row: the only span of row 12 is used up, and asking for
  // row 13 starts afresh.
  EXPECT_FALSE(s.getNextSpan(12, a, b));
  EXPECT_TRUE(s.getNextSpan(13, a, b));
}

TEST(RasterScanner, OverlapIsAHoleUnderEvenOddOnly) {
  RasterPath twoSquares = rectPath(10, 10, 30, 30);
  twoSquares.append(rectPath(20, 20, 40, 40));
  for (bool eo : {false, true}) {
    RasterCanvas c(50, 50);
    // Both squares run the same way round, so the overlap from 20 to 30 winds twice: filled under
    // nonzero, a hole under even-odd.
    c.raster->fill(twoSquares, eo);
    EXPECT_EQ(c.grey(25, 25), eo ? 255 : 0) << eo;
    EXPECT_EQ(c.grey(15, 15), 0);
    EXPECT_EQ(c.grey(35, 35), 0);
    EXPECT_EQ(c.grey(35, 15), 255);
  }
}

TEST(RasterScanner, ShapesBeyondTheClipCollapseToOneColumn) {
  // With the clip starting at x = 10, a shape wholly left of it is gathered in column 9, one short
  // of the visible range.
  RasterXPathScanner s(false, false, 10, 0, 50, 50);
  RasterPath tri;
  tri.moveTo(-100, 5);
  tri.lineTo(-50, 40);
  tri.lineTo(-200, 40);
  tri.close();
  ASSERT_TRUE(s.addPath(1, identity, tri));
  s.finishIntersections();
  for (int y = 5; y <= 40; ++y) {
    for (auto [a, b] : spansOf(s, y)) {
      EXPECT_EQ(a, 9);
      EXPECT_EQ(b, 9);
    }
  }
}

TEST(RasterScanner, AntialiasedRowsAndCoverage) {
  RasterXPathScanner s(false, true, 0, 0, 9, 9);
  RasterAABuffer buf(10);
  int x0, x1;
  s.finishIntersections();
  s.renderAALine(buf, x0, x1, 3);
  // A row with nothing in it is reported by x0 > x1.
  EXPECT_GT(x0, x1);

  // Pixel 2 half covered horizontally: two of four sub-columns in each sub-row, 8 sub-samples, grey 90.
  RasterCanvas c(10, 4, rasterModeMono8, true);
  // The table is indexed by the number of set sub-samples, 0 to 16, and is not linear: half of
  // them give 90, not 127.
  EXPECT_EQ(c.raster->getAAGamma()[8], 90);
  EXPECT_EQ(c.raster->getAAGamma()[16], 255);
  c.raster->fill(rectPath(1, 0, 2.5, 4), false);
  EXPECT_EQ(c.grey(1, 1), 0);
  // Edges mark every sub-sample they touch: 2.5 falls in sub-column 2, so three of four are set (count 12).
  EXPECT_EQ(c.grey(2, 1), 255 - c.raster->getAAGamma()[12]);
  EXPECT_EQ(c.grey(3, 1), 255);
}

TEST(RasterClip, EmptyPathAndRectangles) {
  RasterClip clip(0, 0, 100, 100, false);
  EXPECT_EQ(clip.testRect(10, 10, 20, 20), rasterClipAllInside);
  clip.clipToPath(rectPath(10, 10, 50, 50), identity, 1, false);
  EXPECT_EQ(clip.getNumPaths(), 0);  // an axis-aligned rectangle needs no scanner
  EXPECT_EQ(clip.testRect(20, 20, 30, 30), rasterClipAllInside);
  EXPECT_EQ(clip.testRect(45, 45, 55, 55), rasterClipPartial);
  EXPECT_EQ(clip.testRect(60, 60, 70, 70), rasterClipAllOutside);

  clip.clipToPath(RasterPath(), identity, 1, false);
  EXPECT_TRUE(clip.isEmpty());
  EXPECT_EQ(clip.testRect(20, 20, 30, 30), rasterClipAllOutside);
}

TEST(RasterClip, SpansOutsideAClipPathAreZeroed) {
  RasterClip clip(0, 0, 100, 100, false);
  RasterPath diamond;
  diamond.moveTo(50, 10);
  diamond.lineTo(90, 50);
  diamond.lineTo(50, 90);
  diamond.lineTo(10, 50);
  diamond.close();
  clip.clipToPath(diamond, identity, 1, false);
  ASSERT_EQ(clip.getNumPaths(), 1);
  // This rectangle lies wholly within the diamond, yet with a clip path the answer is only
  // partial; the per-pixel answers come from test and clipSpan.
  EXPECT_EQ(clip.testRect(45, 45, 55, 55), rasterClipPartial);
  EXPECT_TRUE(clip.test(50, 50));
  EXPECT_FALSE(clip.test(15, 15));

  std::vector<std::uint8_t> line(100, 255);
  EXPECT_TRUE(clip.clipSpan(line.data(), 50, 0, 99));
  // The diamond spans x 10 to 90 on row 50; bytes outside it go to 0, those inside keep their
  // value.
  EXPECT_EQ(line[5], 0);
  EXPECT_EQ(line[50], 255);
  EXPECT_EQ(line[95], 0);

  // A row above the path, inside the clip's box or beyond it: the answer is no, and no byte of the span is left for
  // a caller to paint.
  for (const int row : {9, 2}) {
    std::fill(line.begin(), line.end(), 255);
    EXPECT_FALSE(clip.clipSpan(line.data(), row, 40, 60));
    for (int x = 40; x <= 60; ++x) EXPECT_EQ(line[x], 0) << row << " " << x;
  }
}

TEST(RasterClip, SavedClipIsSharedUntilChanged) {
  RasterCanvas c(100, 100);
  Rasterizer& r = *c.raster;
  EXPECT_EQ(r.restoreState(), rasterErrNoSave);
  const RasterClip* outer = &r.getClip();
  r.saveState();
  EXPECT_EQ(&r.getClip(), outer);
  RasterPath tri;
  tri.moveTo(0, 0);
  tri.lineTo(50, 0);
  tri.lineTo(0, 50);
  tri.close();
  // The saved state still refers to the clip, so the change goes to a separate one; outer stays
  // valid and gains no path.
  r.clipToPath(tri, false);
  EXPECT_NE(&r.getClip(), outer);
  EXPECT_EQ(outer->getNumPaths(), 0);
  r.fill(rectPath(0, 0, 100, 100), false);
  EXPECT_EQ(c.grey(5, 5), 0);
  EXPECT_EQ(c.grey(80, 80), 255);
  EXPECT_EQ(r.restoreState(), rasterOk);
  EXPECT_EQ(&r.getClip(), outer);
  r.fill(rectPath(0, 0, 100, 100), false);
  EXPECT_EQ(c.grey(80, 80), 0);
}

TEST(RasterClip, AntialiasedClipScalesCoverage) {
  RasterCanvas c(20, 8, rasterModeMono8, true);
  Rasterizer& r = *c.raster;
  RasterPath tri;  // not a rectangle, so a clip path with a scanner
  tri.moveTo(0, 0);
  // The edge at 10.5 cuts pixel 10, which therefore ends up between black and white.
  tri.lineTo(10.5, 0);
  tri.lineTo(10.5, 8);
  tri.lineTo(0, 8.01);
  tri.close();
  r.clipToPath(tri, false);
  ASSERT_EQ(r.getClip().getNumPaths(), 1);
  r.fill(rectPath(0, 0, 20, 8), false);
  EXPECT_EQ(c.grey(5, 4), 0);
  EXPECT_GT(c.grey(10, 4), 0);
  EXPECT_LT(c.grey(10, 4), 255);
  EXPECT_EQ(c.grey(15, 4), 255);

  std::vector<std::uint8_t> line(20, 255);
  EXPECT_TRUE(r.clipAASpan(line.data(), 4, 0, 19));
  EXPECT_EQ(line[5], 255);
  EXPECT_EQ(line[15], 0);
  EXPECT_GT(line[10], 0);
}
