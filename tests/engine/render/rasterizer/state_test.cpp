/*
 * Checks that changes made after saveState leave the saved state alone, and that visibility
 * queries account for matrix, stroke width and clip.
 */
#include <gtest/gtest.h>

#include "raster_test_support.h"

TEST(RasterState, SavedStatesShareUntilTheyChange) {
  RasterCanvas c(10, 10);
  Rasterizer& r = *c.raster;
  auto outerMask = RasterBitmap::create(10, 10, 1, rasterModeMono8, false);
  // The raw pointer serves only to compare identity once the mask has been handed over.
  RasterBitmap* outer = outerMask.get();
  r.setSoftMask(std::move(outerMask));
  const RasterCoord dash[] = {3, 1};
  r.setLineDash(dash, 1);
  r.getState().lineWidth = 2;

  r.saveState();
  EXPECT_EQ(r.getState().softMask.get(), outer);
  EXPECT_EQ(r.getState().lineDash, (std::vector<RasterCoord>{3, 1}));
  r.setSoftMask(RasterBitmap::create(10, 10, 1, rasterModeMono8, false));
  r.setLineDash({}, 0);
  r.getState().lineWidth = 5;
  EXPECT_NE(r.getState().softMask.get(), outer);

  EXPECT_EQ(r.restoreState(), rasterOk);
  EXPECT_EQ(r.getState().softMask.get(), outer);
  EXPECT_EQ(r.getState().lineDash.size(), 2u);
  EXPECT_EQ(r.getState().lineWidth, 2);
  // The single save is used up; the failed restore leaves the current state as it was.
  EXPECT_EQ(r.restoreState(), rasterErrNoSave);
  EXPECT_EQ(r.getState().lineWidth, 2);
}

TEST(RasterState, VisibilityTests) {
  RasterCanvas c(100, 100);
  Rasterizer& r = *c.raster;
  EXPECT_TRUE(r.isRectVisible(false, 10, 10, 20, 20));
  EXPECT_FALSE(r.isRectVisible(false, 110, 10, 120, 20));
  // A wide stroke just beside the bitmap still reaches into it.
  r.getState().lineWidth = 30;
  EXPECT_FALSE(r.isRectVisible(false, 105, 10, 120, 20));
  // Half the width, 15, reaches back from 105 to 90, inside the bitmap's edge at 100.
  EXPECT_TRUE(r.isRectVisible(true, 105, 10, 120, 20));
  const RasterMatrix shift = {1, 0, 0, 1, -100, 0};
  EXPECT_TRUE(r.isRectVisible(false, 110, 10, 120, 20, &shift));
  const RasterMatrix huge = {1e300, 0, 0, 1e300, 0, 0};
  EXPECT_TRUE(r.isRectVisible(false, 0, 0, 1, 1, &huge));  // entries limited to 1e10

  r.getState().matrix = {1, 0, 0, 1, 50, 50};
  EXPECT_TRUE(r.isDeviceRectVisible(0, 0, 10, 10));
  // The matrix adds 50, so 60 lands at 110, outside.
  EXPECT_FALSE(r.isDeviceRectVisible(60, 0, 10, 10));
  // 55 + 50 = 105 is past the edge, yet a character there still counts as visible; 130 is too far.
  EXPECT_TRUE(r.isCharVisible(55, 0, 10, 10));
  EXPECT_FALSE(r.isCharVisible(80, 0, 10, 10));
  RasterCoord x, y;
  r.transform(1, 2, x, y);
  EXPECT_EQ(x, 51);
  EXPECT_EQ(y, 52);

  r.clipToPath(RasterPath(), false);
  EXPECT_FALSE(r.isRectVisible(false, 10, 10, 20, 20));
  // Shifted by 50 this starts at 0, on the bitmap, so it is the empty clip that hides it.
  EXPECT_FALSE(r.isDeviceRectVisible(-50, -50, 10, 10));
}
