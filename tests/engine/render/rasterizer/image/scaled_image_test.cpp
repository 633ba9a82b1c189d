/*
 * Checks how scaled images reach a canvas and how a cache entry stands in for the image data. A
 * test builds an image with known quadrants, halves or gradients, draws it through a matrix and
 * reads pixels back. Where an entry is used, the order is lookup, lockRows, draw, unlock, and the
 * entry is released before the cache goes and its directory is deleted. Repeated draws withhold
 * the source, or watch its row count or position, to show where the pixels came from. Other tests
 * compare two ways of drawing the same image, for clipping, large copies and threads.
 */
#include "engine/render/rasterizer/image/scaled_image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <thread>

#include "../raster_test_support.h"
#include "engine/core/stream/mem_stream.h"
#include "image_test_support.h"

namespace {

TEST(ScaledImage, BudgetReduction) {
  // The limits are static and shared by the whole process, so their values are copied here and put
  // back at the end. The checks in between are EXPECT, which carry on after a failure; an ASSERT
  // would return before the restore.
  const auto saved = std::make_tuple(ImageScaleLimits::maxScaledWidth, ImageScaleLimits::maxScaledHeight,
                                     ImageScaleLimits::scaleBudgetMB);
  ImageScaleLimits::raiseForDesktop();
  int w = 20000, h = 20000;
  rasterReduceToBudget(w, h, 3);
  EXPECT_EQ(w, 8255);
  EXPECT_EQ(h, 8255);
  // 9000 is wider than the 8255 allowed above, but with 100 rows the copy is small and the width
  // stays. The budget bounds the area, not just one side.
  int w2 = 9000, h2 = 100;
  rasterReduceToBudget(w2, h2, 3);
  EXPECT_EQ(w2, 9000);
  std::tie(ImageScaleLimits::maxScaledWidth, ImageScaleLimits::maxScaledHeight, ImageScaleLimits::scaleBudgetMB) =
      saved;
}

TEST(ScaledImage, SecondRenderingDecodesNothingAndLargerZoomRefills) {
  const auto dir = std::filesystem::temp_directory_path() / "scaled_image_test_cache";
  std::filesystem::create_directories(dir);
  auto cache = std::make_shared<RasterImageCache>(GString(dir.string()), 0);
  // Four quadrants of 50 x 50 pixels: 0 and 100 on top, 50 and 150 below.
  auto f = [](int x, int y) { return (x / 50) * 100 + (y / 50) * 50; };
  TestImage img = greyImage(100, 100, f);
  for (int pass = 0; pass < 2; ++pass) {
    RasterCanvas canvas(20, 20);
    std::shared_ptr<RasterImageCacheEntry> e = cache->lookup({1, 0}, 100, 100, 8);
    ASSERT_NE(e, nullptr);
    e->lockRows();
    // Rewinding moves the row cursor back but leaves rowsServed alone. The image could serve its
    // rows again in the second pass, so a count still at 100 shows that it was not asked.
    img.rewind();
    ASSERT_EQ(rasterDrawScaledImage(*canvas.raster, {10, 0, 0, 10, 5, 5}, e.get(), &TestImage::source, &img,
                                    rasterModeMono8, false, 100, 100),
              0);
    e->unlock();
    EXPECT_EQ(e->width, 11);  // the box grows outward to whole pixels
    e.reset();
    // The box runs from 5 to 15 both ways, so 6 and 13 lie on either side of its centre at 10, and
    // (2, 2) stays background.
    EXPECT_EQ(canvas.grey(6, 6), 0);
    EXPECT_EQ(canvas.grey(13, 6), 100);
    EXPECT_EQ(canvas.grey(6, 13), 50);
    EXPECT_EQ(canvas.grey(2, 2), 255);
  }
  EXPECT_EQ(img.rowsServed, 100);  // decoded once for both renderings

  RasterCanvas big(60, 60);
  std::shared_ptr<RasterImageCacheEntry> e = cache->lookup({1, 0}, 100, 100, 8);
  e->lockRows();
  // The kept copy is 11 pixels wide and this box needs 51, so the entry cannot serve it and the
  // draw fails without a source. The entry stays usable for the next call under the same lock.
  EXPECT_EQ(rasterDrawScaledImage(*big.raster, {50, 0, 0, 50, 0, 0}, e.get(), nullptr, nullptr, rasterModeMono8, false,
                                  100, 100),
            rasterErrCacheStream);
  // The cursor still stands at row 100 from the first decoding; without the rewind the source
  // would give no rows.
  img.rewind();
  EXPECT_EQ(rasterDrawScaledImage(*big.raster, {50, 0, 0, 50, 0, 0}, e.get(), &TestImage::source, &img, rasterModeMono8,
                                  false, 100, 100),
            0);
  EXPECT_EQ(e->width, 51);
  e->unlock();
  e.reset();
  EXPECT_EQ(big.grey(40, 40), 150);
  // A smaller zoom is served from the larger copy, without the source.
  RasterCanvas small(20, 20);
  e = cache->lookup({1, 0}, 100, 100, 8);
  e->lockRows();
  EXPECT_EQ(rasterDrawScaledImage(*small.raster, {10, 0, 0, 10, 5, 5}, e.get(), nullptr, nullptr, rasterModeMono8,
                                  false, 100, 100),
            0);
  e->unlock();
  e.reset();
  EXPECT_EQ(small.grey(13, 13), 150);
  cache.reset();
  std::filesystem::remove_all(dir);
}

TEST(ScaledImage, RefusesModesAndSingularShears) {
  RasterCanvas canvas(20, 20, rasterModeRGB8);
  TestImage img = greyImage(40, 40, [](int, int) { return 0; });
  EXPECT_EQ(rasterDrawScaledImage(*canvas.raster, {10, 0, 0, 10, 0, 0}, nullptr, &TestImage::source, &img,
                                  rasterModeMono8, false, 40, 40),
            rasterErrModeMismatch);
  RasterCanvas grey(20, 20);
  // The determinant is 0.1 * 0.05 = 0.005, not zero, so this error also covers a sheared box far
  // smaller than a pixel.
  EXPECT_EQ(rasterDrawScaledImage(*grey.raster, {0.1, 0, 0.05, 0.05, 0, 0}, nullptr, &TestImage::source, &img,
                                  rasterModeMono8, false, 40, 40),
            rasterErrSingularMatrix);
  // A fully clipped-out box answers 0 without decoding.
  EXPECT_EQ(rasterDrawScaledImage(*grey.raster, {10, 0, 0, 10, 100, 100}, nullptr, &TestImage::source, &img,
                                  rasterModeMono8, false, 40, 40),
            0);
  // The count spans the three draws of img: neither the two refusals nor the clipped-out box read
  // a row.
  EXPECT_EQ(img.rowsServed, 0);
}

TEST(ScaledImage, RotatedImageLandsTurned) {
  RasterCanvas canvas(40, 40);
  TestImage img = greyImage(40, 40, [](int x, int y) { return x < 20 ? (y < 20 ? 0 : 160) : (y < 20 ? 80 : 240); });
  // The matrix sends point (u, v) of the unit square to x = 30 - 20v, y = 10 + 20u, a quarter turn
  // clockwise with y pointing down. The image's top left quadrant, 0, lands at the top right, and
  // its bottom left one, 160, at the top left.
  ASSERT_EQ(rasterDrawScaledImage(*canvas.raster, {0, 20, -20, 0, 30, 10}, nullptr, &TestImage::source, &img,
                                  rasterModeMono8, false, 40, 40),
            0);
  EXPECT_EQ(canvas.grey(12, 12), 160);
  EXPECT_EQ(canvas.grey(27, 12), 0);
  EXPECT_EQ(canvas.grey(12, 27), 240);
  EXPECT_EQ(canvas.grey(27, 27), 80);
}

}  // namespace

namespace {

// A new stream stands at position 0, which the indexed image test uses to recognise an unread one.
// The vector has to outlive the stream, as a span does not own its bytes.
std::unique_ptr<MemStream> bytesStream(const std::vector<std::uint8_t>& bytes) {
  return std::make_unique<MemStream>(std::span<const std::uint8_t>(bytes), 0, static_cast<std::int64_t>(bytes.size()),
                                     Object());
}

// Gives a test a cache in a temporary directory and removes both at the end of the scope. Tests
// declare it before their entries; locals are destroyed in reverse order, so an entry still held
// at the end is let go before the cache.
struct TempCache {
  TempCache() : dir(std::filesystem::temp_directory_path() / "scaled_image_test_blits") {
    std::filesystem::create_directories(dir);
    cache = std::make_shared<RasterImageCache>(GString(dir.string()), 0);
  }
  // Members are destroyed only after this body has run, so the cache is reset by hand before its
  // directory is deleted.
  ~TempCache() {
    cache.reset();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  std::shared_ptr<RasterImageCache> cache;
};

// A 32 x 32 one-bit image: the left half samples 0, the right half 1.
std::vector<std::uint8_t> halves() {
  std::vector<std::uint8_t> rows;
  // Four bytes make a row of 32 one-bit samples.
  for (int y = 0; y < 32; ++y) rows.insert(rows.end(), {0x00, 0x00, 0xFF, 0xFF});
  return rows;
}

TEST(ScaledImage, IndexedImageThroughLookupTransferAndCache) {
  TempCache tc;
  const std::vector<std::uint8_t> rows = halves();
  // Index 0 is red and index 1 blue. The tables apply after the lookup: inverting the red channel
  // turns red 255 into 0, which leaves black, and gives blue a red of 255, which makes magenta.
  const std::uint8_t lookup[6] = {255, 0, 0, 0, 0, 255};
  RasterTransfer inv{}, id = rasterIdentityTransfer();
  for (int i = 0; i < 256; ++i) inv[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(255 - i);
  const RasterTransferSet set = {&inv, &id, &id, &id};
  for (int pass = 0; pass < 2; ++pass) {
    RasterCanvas canvas(20, 20, rasterModeRGB8);
    // A fresh stream per pass, so that its position tells whether this pass read it.
    auto s = bytesStream(rows);
    std::shared_ptr<RasterImageCacheEntry> e = tc.cache->lookup({5, 1}, 32, 32, 1);
    e->lockRows();
    ASSERT_EQ(rasterBlitIndexedImage(*canvas.raster, *s, 32, 32, {16, 0, 0, 16, 2, 2}, rasterModeRGB8, lookup, 1, &set,
                                     e.get()),
              0);
    e->unlock();
    e.reset();
    EXPECT_EQ(canvas.rgb(4, 8), (RasterColor{0, 0, 0})) << pass;  // red with its transfer inverted
    EXPECT_EQ(canvas.rgb(15, 8), (RasterColor{255, 0, 255})) << pass;
    EXPECT_EQ(canvas.rgb(0, 0), (RasterColor{255, 255, 255}));
    if (pass == 1) {
      EXPECT_EQ(s->getPos(), 0);  // the second rendering never reads the image stream
    }
  }
  RasterCanvas mono(20, 20);
  auto s = bytesStream(rows);
  EXPECT_EQ(rasterBlitIndexedImage(*mono.raster, *s, 32, 32, {16, 0, 0, 16, 2, 2}, rasterModeRGB8, lookup, 1, nullptr,
                                   nullptr),
            rasterErrModeMismatch);
}

TEST(ScaledImage, StreamImageDeclinesTranslucencyAndConvertsCMYK) {
  std::vector<std::uint8_t> cmyk;
  for (int i = 0; i < 40 * 40; ++i) cmyk.insert(cmyk.end(), {0, 255, 255, 0});  // red
  RasterCanvas canvas(20, 20, rasterModeRGB8);
  // Even an opacity just under 1 makes the blit decline. It answers with the code for a singular
  // matrix although the matrix is an ordinary one, and the canvas stays untouched.
  canvas.raster->getState().fillAlpha = 0.999;
  auto s = bytesStream(cmyk);
  EXPECT_EQ(rasterBlitStreamImage(*canvas.raster, {10, 0, 0, 10, 0, 0}, *s, 40, 40, 4, nullptr, nullptr),
            rasterErrSingularMatrix);
  EXPECT_EQ(canvas.rgb(5, 5), (RasterColor{255, 255, 255}));
  canvas.raster->getState().fillAlpha = 1;
  TempCache tc;
  std::shared_ptr<RasterImageCacheEntry> e = tc.cache->lookup({9, 2}, 40, 40, 24);
  e->lockRows();
  auto s2 = bytesStream(cmyk);
  // x = 15 - 10v and y = 2 + 10u put the turned image in columns 5 to 15 and rows 2 to 12, so (10,
  // 6) is inside and (18, 18) outside.
  EXPECT_EQ(rasterBlitStreamImage(*canvas.raster, {0, 10, -10, 0, 15, 2}, *s2, 40, 40, 4, nullptr, e.get()), 0);
  e->unlock();
  e.reset();
  EXPECT_EQ(canvas.rgb(10, 6), (RasterColor{255, 0, 0}));
  EXPECT_EQ(canvas.rgb(18, 18), (RasterColor{255, 255, 255}));
}

TEST(ScaledImage, MaskFillsFromItsEntryAlone) {
  TempCache tc;
  const std::vector<std::uint8_t> rows = halves();
  for (int pass = 0; pass < 2; ++pass) {
    RasterCanvas canvas(20, 20);
    canvas.raster->getState().fillColor = {0, 0, 0};
    auto s = bytesStream(rows);
    std::shared_ptr<RasterImageCacheEntry> e = tc.cache->lookup({11, 3}, 32, 32, 1);
    e->lockRows();
    // The first pass fills the entry from the stream; the second has no stream to fall back on.
    ASSERT_EQ(rasterFillScaledImageMask(*canvas.raster, pass == 0 ? s.get() : nullptr, {16, 0, 0, 16, 2, 2}, 32, 32,
                                        false, e.get()),
              0);
    e->unlock();
    e.reset();
    EXPECT_EQ(canvas.grey(4, 8), 0) << pass;  // sample 0 paints
    EXPECT_EQ(canvas.grey(15, 8), 255) << pass;
  }
  RasterCanvas canvas(20, 20);
  // With neither stream nor entry there is nothing to paint from, and the call again answers with
  // the code for a singular matrix.
  EXPECT_EQ(rasterFillScaledImageMask(*canvas.raster, nullptr, {16, 0, 0, 16, 2, 2}, 32, 32, false, nullptr),
            rasterErrSingularMatrix);
}

// A mask far beyond the budget (a damaged height of 2^31 - 1) is scaled only where the clip shows it, and no copy of
// it is kept: its rows past the end of its data repeat the last one.
TEST(ScaledImage, HugeMaskScalesOnlyItsVisiblePart) {
  TempCache tc;
  const std::vector<std::uint8_t> rows = halves();
  constexpr int kHeight = 2147483647;
  RasterCanvas canvas(20, 20);
  canvas.raster->getState().fillColor = {0, 0, 0};
  auto s = bytesStream(rows);
  std::shared_ptr<RasterImageCacheEntry> e = tc.cache->lookup({12, 3}, 32, kHeight, 1);
  e->lockRows();
  // The box is 16 pixels high, so a scaled row stands for over a hundred million source rows and
  // the 32 real ones fall inside the first. The pixels checked in row 8 therefore come from the
  // repeated last row, which has the same halves.
  ASSERT_EQ(rasterFillScaledImageMask(*canvas.raster, s.get(), {16, 0, 0, 16, 2, 2}, 32, kHeight, false, e.get()), 0);
  // The draw succeeds and still leaves the entry unfilled, so filled is no sign of whether a draw
  // worked.
  EXPECT_FALSE(e->filled);
  e->unlock();
  EXPECT_EQ(canvas.grey(4, 8), 0);
  EXPECT_EQ(canvas.grey(15, 8), 255);
}

// Upright boxes that the clip leaves whole are copied a row at a time; under a clip path the pixels are walked one by
// one. A path around the whole canvas must give the same pixels: scaled down, scaled up, flipped, with and without
// smoothing.
TEST(ScaledImage, UprightCopiesShowThePixelsOfThePixelWalk) {
  // The largest value is 39 * 6 = 234, so nothing wraps and no image pixel is white; the count of
  // painted pixels further down rests on that.
  std::vector<std::uint8_t> rgb;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      rgb.insert(rgb.end(), {static_cast<std::uint8_t>(x * 6), static_cast<std::uint8_t>(y * 8),
                             static_cast<std::uint8_t>((x + y) * 3)});
  // The 40 x 30 image is reduced, then enlarged and flipped by the negative height, then drawn at
  // its own size.
  const RasterMatrix mats[] = {{30, 0, 0, 20, 10.3, 12.6}, {45, 0, 0, -35, 5.5, 45}, {40, 0, 0, 30, 7, 9}};
  for (bool smooth : {false, true}) {
    for (const RasterMatrix& mat : mats) {
      SCOPED_TRACE(testing::Message() << "smooth " << smooth << ", scale " << mat[0]);
      auto draw = [&](bool clipped) {
        auto canvas = std::make_unique<RasterCanvas>(60, 50, rasterModeRGB8, smooth, true);
        if (clipped) {
          // The slanted sides keep the clip from being a plain rectangle. Seen from the centre
          // (30, 25), a canvas corner lies at 30 / 130 + 25 / 125 = 0.43 of the way to the edge,
          // so no pixel is cut off.
          RasterPath diamond;
          diamond.moveTo(30, -100);
          diamond.lineTo(160, 25);
          diamond.lineTo(30, 150);
          diamond.lineTo(-100, 25);
          diamond.close();
          // ASSERT needs a function that returns void, so this lambda, which returns the canvas,
          // uses EXPECT.
          EXPECT_EQ(canvas->raster->clipToPath(diamond, false), rasterOk);
        }
        auto s = bytesStream(rgb);
        EXPECT_EQ(rasterBlitStreamImage(*canvas->raster, mat, *s, 40, 30, 3, nullptr, nullptr), rasterOk);
        return canvas;
      };
      const auto whole = draw(false), cut = draw(true);
      int painted = 0;
      for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 60; ++x) {
          ASSERT_EQ(whole->rgb(x, y), cut->rgb(x, y)) << x << ", " << y;
          ASSERT_EQ(whole->bitmap->alphaRow(y)[x], cut->bitmap->alphaRow(y)[x]) << x << ", " << y;
          painted += whole->rgb(x, y) != RasterColor{255, 255, 255};
        }
      }
      // Two blank canvases would match as well. The smallest box covers about 30 * 20 = 600
      // pixels, so more than 500 have to differ from white.
      EXPECT_GT(painted, 20 * 25);
    }
  }
}

// A large image enlarged upright, as a page-sized photograph is: its copy is streamed into the entry and drawn from
// the entry's rows a band at a time, with the pixels of a drawing straight from the image, at the first draw and when
// the entry is read again, upright and flipped, for the part inside the canvas.
TEST(ScaledImage, LargeUprightImageDrawsFromItsEntryRows) {
  constexpr int kW = 1400, kH = 1100;  // a copy of 4.4 MiB, above what is scaled in memory
  std::vector<std::uint8_t> rgb;
  rgb.reserve(std::size_t{kW} * kH * 3);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      rgb.insert(rgb.end(), {static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 5),
                             static_cast<std::uint8_t>((x ^ y) & 0xFF)});
  // Both boxes reach past the 400 x 300 canvas on all sides: the first spans -300 to 1300 across
  // and -200 to 1050 down, the flipped one -310.5 to 1289.5 and -199.75 to 1050.25.
  const RasterMatrix mats[] = {{1600, 0, 0, 1250, -300, -200}, {1600, 0, 0, -1250, -310.5, 1050.25}};
  TempCache tc;
  int key = 40;
  for (bool smooth : {false, true}) {
    for (const RasterMatrix& mat : mats) {
      SCOPED_TRACE(testing::Message() << "smooth " << smooth << ", flipped " << (mat[3] < 0));
      auto draw = [&](RasterImageCacheEntry* entry) {
        auto canvas = std::make_unique<RasterCanvas>(400, 300, rasterModeRGB8, smooth, true);
        auto s = bytesStream(rgb);
        EXPECT_EQ(rasterBlitStreamImage(*canvas->raster, mat, *s, kW, kH, 3, nullptr, entry), rasterOk);
        return canvas;
      };
      // A new key per case, 41 to 44, gives an entry that no earlier case has filled.
      std::shared_ptr<RasterImageCacheEntry> e = tc.cache->lookup({++key, 0}, kW, kH, 24);
      ASSERT_TRUE(e);
      e->lockRows();
      // The order matters. These initialisers run from left to right, so the first draw goes
      // without the entry, the second fills it and the third finds it filled.
      const auto direct = draw(nullptr), filling = draw(e.get()), reading = draw(e.get());
      e->unlock();
      EXPECT_TRUE(e->filled);
      for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 400; ++x) {
          ASSERT_EQ(direct->rgb(x, y), filling->rgb(x, y)) << x << ", " << y;
          ASSERT_EQ(direct->rgb(x, y), reading->rgb(x, y)) << x << ", " << y;
        }
      }
      // Three blank canvases would agree too, so one pixel inside the box must differ from white.
      EXPECT_NE(direct->rgb(200, 150), (RasterColor{255, 255, 255}));
    }
  }
}

}  // namespace

namespace {

// Eight renderings share one cached image with alpha; each gives the pixels of a rendering on its own.
TEST(ScaledImage, ThreadsSharingACachedImageGiveTheSamePixels) {
  const auto dir = std::filesystem::temp_directory_path() / "scaled_image_test_threads";
  std::filesystem::create_directories(dir);
  auto cache = std::make_shared<RasterImageCache>(GString(dir.string()), 0);
  // Image, alpha and canvas are local to the call, so the threads share just the cache and what it
  // hands out. The new TestImage starts at row 0 and can supply the rows if the entry lacks them.
  auto render = [&](RasterImageCacheEntry* e) {
    TestImage img = greyImage(64, 48, [](int x, int y) { return (x * 5 + y * 3) % 256; });
    img.alpha.assign(64 * 48, 0);
    for (int i = 0; i < 64 * 48; ++i) img.alpha[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i % 251);
    RasterCanvas canvas(40, 40, rasterModeMono8, true);
    if (e) e->lockRows();
    rasterDrawScaledImage(*canvas.raster, {30, 8, -6, 28, 8, 2}, e, &TestImage::source, &img, rasterModeMono8, true, 64,
                          48);
    if (e) e->unlock();
    return std::vector<std::uint8_t>(canvas.bitmap->data, canvas.bitmap->data + canvas.bitmap->dataSize());
  };
  // The reference rendering uses the same key as the threads and is finished, with its entry
  // released, before the first of them starts.
  std::shared_ptr<RasterImageCacheEntry> first = cache->lookup({21, 0}, 64, 48, 16);
  const std::vector<std::uint8_t> want = render(first.get());
  first.reset();
  // The slots exist before the threads start and a thread writes only to its own, so the vector
  // needs no lock.
  std::vector<std::vector<std::uint8_t>> got(8);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 5; ++i) {
        std::shared_ptr<RasterImageCacheEntry> e = cache->lookup({21, 0}, 64, 48, 16);
        got[static_cast<std::size_t>(t)] = render(e.get());
        e.reset();
      }
    });
  }
  // The results are compared after the join, when no thread can still be writing them.
  for (auto& th : threads) th.join();
  for (const auto& g : got) EXPECT_EQ(g, want);
  cache.reset();
  std::filesystem::remove_all(dir);
}

}  // namespace
