/*
 * Draws the same picture on four threads at once, each into its own bitmap, then once more alone
 * on the main thread, and compares the results byte for byte. The screen is the only drawing
 * object the threads share.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "raster_test_support.h"

// Rasterizers of one page share its screen; each draws on its own thread into its own bitmap.
TEST(RasterizerThreads, SharedScreenGivesTheSamePixels) {
  RasterScreenParams params;
  params.type = rasterScreenClustered;
  params.size = 8;
  auto screen = std::make_shared<const RasterScreen>(&params);
  auto draw = [&](RasterBitmap* bitmap) {
    Rasterizer r(bitmap, true, screen);
    r.fillBitmap({255, 0, 0});
    r.getState().fillColor = {100, 0, 0};
    RasterPath p;
    p.moveTo(3, 2);
    p.curveTo(90, -20, 120, 80, 10, 60);
    p.close();
    for (int i = 0; i < 50; ++i) r.fill(p, i % 2 == 0);
    r.getState().lineWidth = 3;
    r.stroke(p);
  };
  std::vector<std::unique_ptr<RasterBitmap>> bitmaps;
  for (int i = 0; i < 4; ++i) bitmaps.push_back(RasterBitmap::create(100, 64, 1, rasterModeMono1, false));
  std::vector<std::thread> threads;
  for (auto& b : bitmaps) threads.emplace_back(draw, b.get());
  // All threads are joined before the reference is drawn, so it is made without any concurrency
  // and no bitmap is read while a thread still writes to it.
  for (auto& t : threads) t.join();
  auto single = RasterBitmap::create(100, 64, 1, rasterModeMono1, false);
  draw(single.get());
  for (auto& b : bitmaps) EXPECT_EQ(std::memcmp(b->data, single->data, single->dataSize()), 0);
}
