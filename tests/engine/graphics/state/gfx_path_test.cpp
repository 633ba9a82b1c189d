/*
 * Checks how GfxPath records points, flags, bounds and storage, and how GfxState handles the page
 * matrix, save and restore, clipping and text position; powInt is tested on the side. A path is a
 * flat list of points whose flags mark where subpaths begin, end and close, so the tests read its
 * structure by index. GfxState::save and restore take over the state passed in and return the one
 * to use next, so the caller has to store the result. In the states made at 72 dpi on a 100 x 100
 * box, device y is 100 minus user y.
 */
#include "engine/graphics/state/gfx_path.h"

#include <gtest/gtest.h>

#include "engine/graphics/state/gfx_state.h"

namespace {

TEST(GfxPath, ALoneMovetoIsReplacedAndStaysOutOfTheBox) {
  GfxPath path;
  path.moveTo(10, 10);
  EXPECT_EQ(path.getXMin(), 0);
  EXPECT_EQ(path.getXMax(), 0);
  // This overwrites the pending point (10, 10), so two points remain after the line and the box
  // starts at 20.
  path.moveTo(20, 20);
  path.lineTo(30, 30);
  ASSERT_EQ(path.getNumPoints(), 2);
  EXPECT_EQ(path.getFlags(0), GfxPath::firstFlag);
  EXPECT_EQ(path.getFlags(1), GfxPath::lastFlag);
  EXPECT_EQ(path.getXMin(), 20);
  EXPECT_EQ(path.getYMin(), 20);
  EXPECT_EQ(path.getXMax(), 30);
  EXPECT_EQ(path.getYMax(), 30);
}

TEST(GfxPath, CompactDropsATrailingMovetoAndTrimsStorage) {
  GfxPath single;
  single.moveTo(5, 5);
  single.compact();
  EXPECT_EQ(single.getNumPoints(), 0);

  GfxPath path;
  path.moveTo(0, 0);
  for (int i = 1; i <= 9; ++i) path.lineTo(i, i);
  // One moveto and nine lines are ten points, held in storage for 16. The moveto below is the
  // eleventh; compact drops it and trims the storage to ten.
  EXPECT_EQ(path.getCapacity(), 16);
  path.moveTo(50, 50);
  path.compact();
  EXPECT_EQ(path.getNumPoints(), 10);
  EXPECT_EQ(path.getCapacity(), 10);
}

TEST(GfxPath, CurvesMarkTheirControlPoints) {
  GfxPath path;
  path.moveTo(0, 0);
  path.curveTo(1, 5, 2, -5, 3, 0);
  ASSERT_EQ(path.getNumPoints(), 4);
  EXPECT_EQ(path.getFlags(1), GfxPath::curveFlag);
  EXPECT_EQ(path.getFlags(2), GfxPath::curveFlag);
  EXPECT_EQ(path.getFlags(3), GfxPath::lastFlag);
  // The box covers the control points, not just the curve, whose own y stays within about -1.44
  // and 1.44. It can therefore be larger than what is drawn.
  EXPECT_EQ(path.getYMin(), -5);
  EXPECT_EQ(path.getYMax(), 5);
}

TEST(GfxPath, CloseAddsAClosingSegmentOnlyWhenNeeded) {
  GfxPath open;
  open.moveTo(0, 0);
  open.lineTo(10, 0);
  open.lineTo(10, 10);
  open.close();
  // The last point (10, 10) differs from the start, so closing appends (0, 0) as a fourth point.
  // In the second path the last line already ends at the start, and nothing is added.
  ASSERT_EQ(open.getNumPoints(), 4);
  EXPECT_EQ(open.getFlags(0), GfxPath::firstFlag | GfxPath::closedFlag);
  EXPECT_EQ(open.getFlags(3), GfxPath::lastFlag | GfxPath::closedFlag);

  GfxPath returning;
  returning.moveTo(0, 0);
  returning.lineTo(10, 0);
  returning.lineTo(0, 0);
  returning.close();
  EXPECT_EQ(returning.getNumPoints(), 3);
}

// A segment after a close must not reopen the closed subpath: it starts a new one at the closing point, and a
// moveto after it keeps the segment.
TEST(GfxPath, ASegmentAfterCloseStartsANewSubpath) {
  GfxPath path;
  path.moveTo(0, 0);
  path.lineTo(10, 0);
  path.lineTo(10, 10);
  path.close();
  path.lineTo(20, 20);
  path.moveTo(30, 30);
  // Four points of the closed subpath, two of the segment that follows it and one for the last
  // moveto.
  ASSERT_EQ(path.getNumPoints(), 7);
  EXPECT_EQ(path.getFlags(3), GfxPath::lastFlag | GfxPath::closedFlag);
  EXPECT_EQ(path.getFlags(4), GfxPath::firstFlag);
  EXPECT_EQ(path.getX(4), 0);
  EXPECT_EQ(path.getFlags(5), GfxPath::lastFlag);
  EXPECT_EQ(path.getX(5), 20);
  EXPECT_EQ(path.getFlags(6), GfxPath::firstFlag | GfxPath::lastFlag);
}

TEST(GfxPath, PowIntHandlesNegativeExponents) {
  EXPECT_EQ(powInt(2, 10), 1024);
  // Powers of two are exact in a double, so comparing without a tolerance works here.
  EXPECT_EQ(powInt(2, -2), 0.25);
  EXPECT_EQ(powInt(3, 0), 1);
}

TEST(GfxState, InitialMatrixFollowsTheRotation) {
  struct Case {
    int rotate;
    double width, height;
  };
  const Case cases[] = {
      {0, 1224, 1584},
      {90, 1584, 1224},
      {180, 1224, 1584},
      {270, 1584, 1224},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rotate);
    // 144 dpi is two device units per point, so 612 x 792 becomes 1224 x 1584. A quarter turn
    // swaps the two.
    GfxState state(144, 144, DRect{0, 0, 612, 792}, c.rotate, true, nullptr);
    EXPECT_EQ(state.getPageWidth(), c.width);
    EXPECT_EQ(state.getPageHeight(), c.height);
    // The page box's corners land on the device page's corners.
    double x, y;
    state.transform(0, 0, x, y);
    // Which corner is hit depends on the rotation, so any of the four is accepted, but both
    // coordinates must lie at an end of the page.
    EXPECT_TRUE((x == 0 || x == c.width) && (y == 0 || y == c.height)) << x << "," << y;
    state.transform(612, 792, x, y);
    EXPECT_TRUE((x == 0 || x == c.width) && (y == 0 || y == c.height)) << x << "," << y;
  }
}

TEST(GfxState, ConcatClampsHugeScales) {
  GfxState state(72, 72, DRect{0, 0, 100, 100}, 0, true, nullptr);
  state.concatCTM(1e12, 0, 0, 1e12, 0, 0);
  EXPECT_EQ(state.getCTM()[0], 1e10);
  // The y axis is flipped, so this entry would be -1e12; the clamp limits the magnitude and keeps
  // the sign.
  EXPECT_EQ(state.getCTM()[3], -1e10);
}

TEST(GfxState, RestoreHandsBackThePathAndStopsAtTheBottom) {
  auto state = std::make_unique<GfxState>(72, 72, DRect{0, 0, 100, 100}, 0, true, nullptr);
  GfxState* bottom = state.get();
  // Nothing has been saved yet, so restore gives back the same state instead of null.
  state = GfxState::restore(std::move(state));
  EXPECT_EQ(state.get(), bottom);

  state->setLineWidth(1);
  state = GfxState::save(std::move(state));
  state->setLineWidth(5);
  state->moveTo(1, 2);
  state->lineTo(3, 4);
  state = GfxState::restore(std::move(state));
  EXPECT_EQ(state.get(), bottom);
  // The line width returns to its value before the save, but the path built since then and its
  // current point are handed down to the restored state.
  EXPECT_EQ(state->getLineWidth(), 1);
  EXPECT_EQ(state->getPath()->getNumPoints(), 2);
  EXPECT_EQ(state->getCurX(), 3);
}

TEST(GfxState, ClipBoundsOnlyMoveInwards) {
  GfxState state(72, 72, DRect{0, 0, 100, 100}, 0, true, nullptr);
  state.clipToRect(10, 10, 50, 50);
  EXPECT_EQ(state.getClipXMin(), 10);
  EXPECT_EQ(state.getClipXMax(), 50);
  // User y from 10 to 50 becomes device y from 50 to 90, because the axis is flipped.
  EXPECT_EQ(state.getClipYMin(), 50);
  EXPECT_EQ(state.getClipYMax(), 90);
  state.moveTo(200, 200);
  state.lineTo(300, 300);
  state.clip();
  // The path lies wholly outside the clip, so the minimum moves to 200 while the maximum stays at
  // 50. Crossed bounds like these mean an empty clip, and the larger rectangle below does not undo
  // it.
  EXPECT_GT(state.getClipXMin(), state.getClipXMax());
  state.clipToRect(0, 0, 100, 100);
  EXPECT_EQ(state.getClipXMin(), 200);
  EXPECT_EQ(state.getClipXMax(), 50);
}

TEST(GfxState, TextPositionFollowsTheTextMatrix) {
  GfxState state(72, 72, DRect{0, 0, 100, 100}, 0, true, nullptr);
  state.setTextMat(2, 0, 0, 2, 10, 20);
  state.textMoveTo(1, 1);
  // The text matrix scales by 2 and then shifts: 2 x 1 + 10 = 12 and 2 x 1 + 20 = 22.
  EXPECT_EQ(state.getTextX(), 12);
  EXPECT_EQ(state.getTextY(), 22);
  // The shift is scaled too, so 3 moves the position by 6, from 12 to 18, while getTextShiftX
  // reports the 3 as given.
  state.textShift(3, 0);
  EXPECT_EQ(state.getTextX(), 18);
  EXPECT_EQ(state.getTextShiftX(), 3);
  // The text position is not the path's current point.
  EXPECT_EQ(state.getCurX(), 0);
  EXPECT_EQ(state.getCurY(), 0);
  state.moveTo(50, 60);
  state.lineTo(70, 80);
  EXPECT_EQ(state.getTextX(), 18);
  EXPECT_EQ(state.getTextY(), 22);
  state.setFont(nullptr, 10);
  // The size 10 is scaled by the text matrix's factor 2, and no font object is needed for that.
  EXPECT_DOUBLE_EQ(state.getTransformedFontSize(), 20);
}

}  // namespace
