#include <gtest/gtest.h>

#include "canvas_test_support.h"
#include "engine/canvas/renderer/canvas_mask_fill.h"

TEST(CanvasMaskFill, MagnifiedStencilGetsSoftEdgesAndKeepsTheClip) {
  auto r = whitePage(60, 60);
  r->saveState();
  r->clipToPath(rectPath(0, 0, 30, 60), false);
  MaskRows solid(10, std::vector<std::uint8_t>(100, 1));
  r->setFillColor({0, 0, 0});
  r->fillImageMask(solid, 10, 10, {40, 0, 0, 40, 10, 10});
  r->restoreState();
  EXPECT_EQ(pixelAt(*r, 20, 20), qRgb(0, 0, 0));  // interior
  const int edge = qRed(pixelAt(*r, 10, 20));
  EXPECT_GT(edge, 0);  // the 3 × 3 mean softens the border
  EXPECT_LT(edge, 255);
  EXPECT_EQ(pixelAt(*r, 35, 20), qRgb(255, 255, 255));  // outside the clip
  EXPECT_EQ(qAlpha(pixelAt(*r, 20, 20)), 255);
}

TEST(CanvasMaskFill, TranslucentColourMixesWithTheOldPixel) {
  QImage target(4, 4, QImage::Format_ARGB32);
  target.fill(qRgba(0, 0, 0, 255));
  QImage clip(4, 4, QImage::Format_ARGB32_Premultiplied);
  clip.fill(Qt::black);
  CanvasMaskBytes mask{4, 4, std::vector<std::uint8_t>(16, 255)};
  ASSERT_TRUE(
      canvasFillMaskDirect(target, clip, mask, {4, 0, 0, 4, 0, 0}, qRgba(255, 255, 255, 128), QRect(0, 0, 4, 4)));
  EXPECT_EQ(target.pixel(1, 1), qRgba(128, 128, 128, 255));  // (255·128 + 0·127) / 255
  EXPECT_FALSE(canvasFillMaskDirect(target, clip, mask, {0, 0, 0, 0, 0, 0}, 0xFF000000, QRect(0, 0, 4, 4)));

  // On a transparent surface (a group) partial coverage stays partly transparent and takes no hidden white.
  QImage group(4, 4, QImage::Format_ARGB32);
  group.fill(qRgba(255, 255, 255, 0));
  ASSERT_TRUE(canvasFillMaskDirect(group, clip, mask, {4, 0, 0, 4, 0, 0}, qRgba(0, 0, 0, 128), QRect(0, 0, 4, 4)));
  EXPECT_EQ(group.pixel(1, 1), qRgba(0, 0, 0, 128));
}

TEST(CanvasMaskFill, ReductionAveragesByArea) {
  // A checkerboard of 2 × 2 cells reduced by 2 each way is grey everywhere; halved once more, still grey.
  CanvasMaskBytes board{8, 8, {}};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) board.bytes.push_back(((x / 2 + y / 2) % 2) ? 255 : 0);
  const CanvasMaskBytes half = canvasDownsampleMask(board, 4, 4);
  ASSERT_EQ(half.width, 4);
  for (std::uint8_t v : half.bytes) EXPECT_TRUE(v == 0 || v == 255);  // aligned cells stay whole
  const CanvasMaskBytes quarter = canvasDownsampleMask(board, 2, 2);
  for (std::uint8_t v : quarter.bytes) EXPECT_NEAR(v, 128, 1);
  // Far stronger reductions take plain box sums over rounded positions: rows 0 to 49 land on the first output row,
  // 50 to 199 on the second.
  CanvasMaskBytes big{200, 200, std::vector<std::uint8_t>(40000, 0)};
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) big.bytes[static_cast<std::size_t>(y) * 200 + static_cast<std::size_t>(x)] = 255;
  const CanvasMaskBytes tiny = canvasDownsampleMask(big, 2, 2);
  EXPECT_EQ(tiny.at(0, 0), 255);
  EXPECT_EQ(tiny.at(1, 1), 255 * 50 / 150);

  const std::vector<int> index = canvasResampleIndex(5, 2);
  EXPECT_EQ(index, (std::vector<int>{0, 0, 1, 1, 1}));
}

TEST(CanvasMaskFill, StronglyReducedStencilShowsItsCoverage) {
  // A 2000 × 2000 stencil, every other column set, drawn into 100 × 100 pixels: a mid grey, not moiré (an output
  // pixel gathers 19 or 20 columns, so 10 of 19 set is the most it strays).
  std::vector<std::uint8_t> stripes(2000 * 2000);
  for (std::size_t i = 0; i < stripes.size(); ++i) stripes[i] = (i % 2) ? 1 : 0;
  MaskRows mask(2000, std::move(stripes));
  auto r = whitePage(120, 120);
  r->fillImageMask(mask, 2000, 2000, {100, 0, 0, 100, 10, 10});
  for (int x = 15; x < 105; x += 7) EXPECT_NEAR(qRed(pixelAt(*r, x, 50)), 128, 8) << x;
}

TEST(CanvasMaskFill, TiledStencilIsReducedAcrossItsTiles) {
  // Two 1-bit tiles side by side: the left one fully set, the right one with every other column set.
  CanvasImageCache cache;
  auto entry = std::make_unique<CanvasImageCacheEntry>();
  entry->width = 400;
  entry->height = 200;
  entry->tileRows = 1;
  entry->tileColumns = 2;
  for (int j = 0; j < 2; ++j) {
    auto tile = std::make_unique<CanvasImageCacheEntry>();
    tile->bitmap = QImage(200, 200, QImage::Format_Mono);
    tile->bitmap.fill(j == 0 ? 1 : 0);
    if (j == 1)
      for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; x += 2) tile->bitmap.setPixel(x, y, 1);
    tile->width = tile->height = 200;
    entry->tiles.push_back(std::move(tile));
  }
  {
    std::lock_guard lock(cache.lock());
    cache.addEntry(std::move(entry), "imgm-3");
  }
  auto r = whitePage(60, 40);
  r->fillCachedImageMask(cache, "imgm-3", 400, 200, {40, 0, 0, 20, 10, 10});
  EXPECT_EQ(pixelAt(*r, 20, 20), qRgb(0, 0, 0));
  EXPECT_NEAR(qRed(pixelAt(*r, 40, 20)), 128, 8);
  EXPECT_EQ(pixelAt(*r, 55, 20), qRgb(255, 255, 255));
}
