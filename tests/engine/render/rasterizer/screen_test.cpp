/*
 * Checks the threshold matrix behind halftoning: its size, its spread of values, and how gamma and
 * limits reshape it. A pixel is set when its grey reaches the threshold at its position, so
 * thresholds from 1 to 255 keep grey 0 unset and grey 255 set.
 */
#include <gtest/gtest.h>

#include "engine/render/rasterizer/screen/raster_screen.h"

TEST(RasterScreen, DefaultIsTwoByTwoDispersed) {
  const RasterScreen s;
  ASSERT_EQ(s.getSize(), 2);
  EXPECT_EQ(s.at(0, 0), 85);
  EXPECT_EQ(s.at(1, 0), 170);
  EXPECT_EQ(s.at(0, 1), 255);
  EXPECT_EQ(s.at(1, 1), 1);
  // Grey 0 never sets a pixel; 255 always does.
  for (int y = 0; y < 4; ++y) {
    // Running to 4 on a 2 × 2 screen also covers coordinates that wrap round.
    for (int x = 0; x < 4; ++x) {
      EXPECT_FALSE(s.test(x, y, 0));
      EXPECT_TRUE(s.test(x, y, 255));
    }
  }
}

TEST(RasterScreen, SizesRoundUpToPowersOfTwo) {
  struct Case {
    RasterScreenType type;
    int size, radius, built;
  };
  // Size 3 rounds up to 4, 0 and 1 to the minimum of 2; a dot radius of 4 brings size 4 up to 8,
  // twice the radius.
  for (const Case& c : {Case{rasterScreenDispersed, 3, 2, 4}, Case{rasterScreenDispersed, 0, 2, 2},
                        Case{rasterScreenDispersed, 1, 2, 2}, Case{rasterScreenClustered, 8, 2, 8},
                        Case{rasterScreenStochasticClustered, 4, 4, 8}}) {
    RasterScreenParams p;
    p.type = c.type;
    p.size = c.size;
    p.dotRadius = c.radius;
    EXPECT_EQ(RasterScreen(&p).getSize(), c.built) << c.type << " " << c.size;
  }
}

TEST(RasterScreen, EveryKindSpreadsThresholdsOverTheRange) {
  for (RasterScreenType type : {rasterScreenDispersed, rasterScreenClustered, rasterScreenStochasticClustered}) {
    RasterScreenParams p;
    p.type = type;
    p.size = 8;
    p.dotRadius = 2;
    const RasterScreen s(&p);
    int lo = 255, hi = 0, sum = 0;
    for (int y = 0; y < s.getSize(); ++y) {
      for (int x = 0; x < s.getSize(); ++x) {
        lo = std::min<int>(lo, s.at(x, y));
        hi = std::max<int>(hi, s.at(x, y));
        sum += s.at(x, y);
      }
    }
    EXPECT_GE(lo, 1) << type;
    EXPECT_GE(hi, 240) << type;
    const int mean = sum / (s.getSize() * s.getSize());
    EXPECT_GT(mean, 90) << type;
    EXPECT_LT(mean, 170) << type;
  }
}

TEST(RasterScreen, GammaAndThresholds) {
  RasterScreenParams p;
  p.gamma = 2;
  const RasterScreen g(&p);
  EXPECT_EQ(g.at(0, 0), 28);  // rasterRound((85/255)² × 255)
  EXPECT_EQ(g.at(1, 0), 113);
  p.gamma = 1;
  p.blackThreshold = 0.5;
  p.whiteThreshold = 0.6;
  const RasterScreen t(&p);
  // 0.5 × 255 rounds to 128 and 0.6 × 255 is 153: thresholds 85 and 1 rise to the lower limit, 255
  // drops to the upper.
  EXPECT_EQ(t.at(0, 0), 128);
  EXPECT_EQ(t.at(1, 1), 128);
  EXPECT_EQ(t.at(0, 1), 153);
}
