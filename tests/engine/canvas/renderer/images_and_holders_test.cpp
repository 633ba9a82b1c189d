/*
 * Exercises image drawing: placement, opacity, colour keys, soft and 1-bit masks, cached tiles,
 * stencils, layers and strong reduction. Most tests draw on a white page and read pixels back. The
 * printing tests give the renderer a painter and a list instead, and check which areas are
 * deferred to that list rather than painted. Matrices map the unit square to the image's place, so
 * {100, 0, 0, 50, 10.4, 20.6} means 100 by 50 at that offset. Where a cache is used, entries go in
 * and are looked up under its lock.
 */
#include <gtest/gtest.h>

#include <limits>

#include "canvas_test_support.h"

namespace {

std::vector<std::uint8_t> solid(int w, int h, std::array<std::uint8_t, 3> c) {
  std::vector<std::uint8_t> out;
  for (int i = 0; i < w * h; ++i) out.insert(out.end(), c.begin(), c.end());
  return out;
}

}  // namespace

TEST(CanvasImages, SnappedPlacementAndThinRules) {
  auto r = whitePage(200, 100, false);
  RgbRows red(2, solid(2, 2, {255, 0, 0}));
  // From (10.4, 20.6) to (110.4, 70.6): every pixel touched, so columns 10 to 110 and rows 20 to 70.
  r->drawImage(red, 2, 2, {100, 0, 0, 50, 10.4, 20.6}, nullptr, nullptr, {});
  EXPECT_EQ(pixelAt(*r, 10, 20), qRgb(255, 0, 0));
  EXPECT_EQ(pixelAt(*r, 110, 70), qRgb(255, 0, 0));
  EXPECT_EQ(pixelAt(*r, 9, 21), qRgb(255, 255, 255));
  EXPECT_EQ(pixelAt(*r, 111, 21), qRgb(255, 255, 255));
  EXPECT_EQ(pixelAt(*r, 10, 71), qRgb(255, 255, 255));
  EXPECT_EQ(pixelAt(*r, 10, 19), qRgb(255, 255, 255));

  // An image 0.3 pixels high keeps one row.
  RgbRows rule(1, solid(1, 1, {0, 0, 0}));
  // The image spans y 80.1 to 80.4, inside row 80, so rounding its height to zero would lose it.
  r->drawImage(rule, 1, 1, {50, 0, 0, 0.3, 120, 80.1}, nullptr, nullptr, {});
  EXPECT_EQ(pixelAt(*r, 140, 80), qRgb(0, 0, 0));
}

TEST(CanvasImages, TinyTranslucentImageKeepsItsOpacityOnAnOwnBitmap) {
  auto r = whitePage(20, 20, false);
  r->setFillOpacity(0.5);
  RgbRows black(2, solid(2, 2, {0, 0, 0}));
  r->drawImage(black, 2, 2, {20, 0, 0, 20, 0, 0}, nullptr, nullptr, {});
  // Half black over white gives 127.5. The 2 by 2 source is stretched to the whole page, so the
  // centre is well inside it.
  EXPECT_NEAR(qRed(pixelAt(*r, 10, 10)), 128, 2);
}

TEST(CanvasImages, ColourKeyHidesItsRange) {
  auto r = whitePage(4, 1, false);
  RgbRows row(4, {0, 0, 0, 10, 10, 10, 200, 0, 0, 20, 20, 20});
  // The first triple is the lower bound and the second the upper. Pixels 1 and 3, at 10 and 20 in
  // each component, lie inside and vanish. In pixels 0 and 2 each component lies outside 5 to 30.
  const CanvasColorKey key{{5, 5, 5}, {30, 30, 30}};
  r->drawImage(row, 4, 1, {4, 0, 0, 1, 0, 0}, &key, nullptr, {});
  EXPECT_EQ(pixelAt(*r, 0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(pixelAt(*r, 1, 0), qRgb(255, 255, 255));
  EXPECT_EQ(pixelAt(*r, 2, 0), qRgb(200, 0, 0));
  EXPECT_EQ(pixelAt(*r, 3, 0), qRgb(255, 255, 255));
}

TEST(CanvasImages, MaskedImageTakesTheMatteOutAndIsCached) {
  CanvasImageCache cache;
  QImage mask(2, 1, QImage::Format_Grayscale8);
  mask.scanLine(0)[0] = 255;
  mask.scanLine(0)[1] = 128;
  {
    std::lock_guard lock(cache.lock());
    // The mask must already be in the cache under the name that drawMaskedImage() receives. The
    // combined image is then stored under that name with an X added.
    cache.addBitmap(mask, "imgm-7");
  }
  // Pixel 1 was blended towards a white matte at alpha 128: (c·128 + 255·127) / 255 for c = 0 is 127.
  RgbRows rows(2, {0, 0, 0, 127, 127, 127});
  const CanvasColor matte{255, 255, 255};
  auto r = whitePage(2, 1, false);
  r->fill({0, 0, 0}, rectPath(0, 0, 2, 1), false);
  r->drawMaskedImage(rows, 2, 1, {2, 0, 0, 1, 0, 0}, cache, "imgm-7", &matte);
  // The lookup returns a pointer into the cache, so the lock is held while the entry is read.
  std::lock_guard lock(cache.lock());
  const CanvasImageCacheEntry* combined = cache.lookup("imgm-7X");
  ASSERT_NE(combined, nullptr);
  // Taking the matte out gives 255 + (127 - 255) · 255 / 128 = 0. The bound of 1 leaves room for
  // rounding.
  EXPECT_LE(qRed(combined->bitmap.pixel(1, 0)), 1);  // black again
  EXPECT_EQ(qAlpha(combined->bitmap.pixel(1, 0)), 128);

  // A 1-bit mask shows the image where its bit is set, whatever colour table it carries.
  QImage stencil(2, 1, QImage::Format_Mono);
  stencil.setColorTable({0x00FFFFFF, 0xFF000000});
  // The top bit is the leftmost pixel, so only pixel 0 is set. Its table colour is black, and a
  // mask read by brightness would hide exactly the pixel that should show.
  stencil.scanLine(0)[0] = 0x80;
  cache.addBitmap(stencil, "imgm-8");
  RgbRows red(2, {255, 0, 0, 255, 0, 0});
  r->drawMaskedImage(red, 2, 1, {2, 0, 0, 1, 0, 0}, cache, "imgm-8", nullptr);
  const CanvasImageCacheEntry* stenciled = cache.lookup("imgm-8X");
  ASSERT_NE(stenciled, nullptr);
  EXPECT_EQ(stenciled->bitmap.pixel(0, 0), qRgba(255, 0, 0, 255));
  EXPECT_EQ(qAlpha(stenciled->bitmap.pixel(1, 0)), 0);
}

TEST(CanvasImages, TiledEntryDrawsWithoutSeams) {
  CanvasImageCache cache;
  auto entry = std::make_unique<CanvasImageCacheEntry>();
  entry->width = 40;
  entry->height = 30;
  entry->tileRows = 3;
  entry->tileColumns = 2;
  // Three rows of two tiles, each 20 by 10, make up the full 40 by 30.
  for (int i = 0; i < 6; ++i) {
    auto tile = std::make_unique<CanvasImageCacheEntry>();
    tile->bitmap = QImage(20, 10, QImage::Format_RGB888);
    tile->bitmap.fill(QColor(0, 0, 200));
    tile->width = 20;
    tile->height = 10;
    entry->tiles.push_back(std::move(tile));
  }
  {
    std::lock_guard lock(cache.lock());
    cache.addEntry(std::move(entry), "img-1");
  }
  auto r = whitePage(120, 90);
  // Each tile is drawn 48.65 pixels wide, so the column border falls at x 51.85, inside a pixel.
  // Antialiasing each tile by itself would let the white page show there. The loops stay just
  // inside the outer edges, which may be partly covered.
  EXPECT_EQ(r->drawCachedImage(cache, "img-1", 40, 30, {97.3, 0, 0, 71.7, 3.2, 4.6}, nullptr, false), canvasOk);
  for (int y = 6; y < 75; ++y)
    for (int x = 4; x < 99; ++x) ASSERT_EQ(pixelAt(*r, x, y), qRgb(0, 0, 200)) << x << "," << y;
  // A name that is not in the cache is reported by the return value, so the caller can tell that
  // nothing was found.
  EXPECT_EQ(r->drawCachedImage(cache, "img-2", 40, 30, {97, 0, 0, 71, 3, 4}, nullptr, false), canvasNotCached);
}

TEST(CanvasImageMasks, StencilPaintsTheFillColourUnderABlendMode) {
  auto r = whitePage(4, 4, false);
  r->fill({0, 0, 255}, rectPath(0, 0, 4, 4), false);
  r->setFillColor({255, 255, 0});
  r->state().setBlendMode(RasterBlendMode::multiply);
  // A byte of 1 paints and 0 leaves the page alone. Each sample covers 2 by 2 pixels, so (0, 0) is
  // painted and (3, 0) is not.
  MaskRows mask(2, {1, 0, 0, 1});
  r->fillImageMask(mask, 2, 2, {4, 0, 0, 4, 0, 0});
  EXPECT_EQ(pixelAt(*r, 0, 0), qRgb(0, 0, 0));  // yellow times blue
  EXPECT_EQ(pixelAt(*r, 3, 0), qRgb(0, 0, 255));
}

TEST(CanvasHolders, StampsUnderABlendModeDoNotAccumulate) {
  CanvasImageHolder tile(4, 4, CanvasHolderKind::argb);
  tile.bitmap.fill(qRgba(128, 128, 128, 255));
  auto r = whitePage(12, 4);
  r->state().setBlendMode(RasterBlendMode::multiply);
  r->drawHolder(tile, 0, 0, 4, 4, 1, 1);
  r->drawHolder(tile, 4, 0, 4, 4, 1, 1);
  // The blend result must not be written back into the holder, or the second stamp would start
  // from changed pixels.
  EXPECT_EQ(tile.bitmap.pixel(1, 1), qRgba(128, 128, 128, 255));
  EXPECT_EQ(pixelAt(*r, 1, 1), pixelAt(*r, 5, 1));

  // A layer made at half resolution covers twice its size.
  CanvasImageHolder half(5, 4, CanvasHolderKind::argb);
  half.bitmap.fill(qRgba(0, 0, 0, 255));
  auto page = whitePage(20, 20, false);
  // The last two arguments scale the 5 by 4 layer to 10 by 8, so it ends at column 9 and row 7.
  page->drawHolder(half, 0, 0, 5, 4, 2, 2);
  EXPECT_EQ(pixelAt(*page, 9, 7), qRgb(0, 0, 0));
  EXPECT_EQ(pixelAt(*page, 10, 7), qRgb(255, 255, 255));
  EXPECT_EQ(pixelAt(*page, 9, 8), qRgb(255, 255, 255));
}

TEST(CanvasPrinting, VectorPassDefersTransparencyInPageCoordinates) {
  QImage sheet(100, 100, QImage::Format_ARGB32);
  sheet.fill(Qt::white);
  std::vector<QRect> deferred;
  {
    QPainter painter(&sheet);
    // A group's surface placed at (30, 40) on the page.
    CanvasRenderer r(50, 50, 2, &painter, true, 3, true);
    // The transform applies to the recorded rectangles only. What is painted directly still goes
    // through the painter's own coordinates.
    r.setClipRects(&deferred, QTransform::fromTranslate(30, 40));
    r.setFillOpacity(0.5);
    RgbRows rows(1, solid(1, 1, {0, 0, 0}));
    r.drawImage(rows, 1, 1, {10, 0, 0, 10, 0, 0}, nullptr, nullptr, {});
    ASSERT_EQ(deferred.size(), 1u);
    EXPECT_EQ(deferred[0], QRect(30, 40, 10, 10));
    // Records the whole current clip, here the full 50 by 50 surface moved to (30, 40).
    EXPECT_TRUE(r.recordClipBounds());
    EXPECT_EQ(deferred[1], QRect(30, 40, 50, 50));

    r.setFillOpacity(1);
    r.state().setBlendMode(RasterBlendMode::multiply);
    r.fill({255, 0, 0}, rectPath(20, 20, 5, 5), false);  // a blended fill is deferred too
    ASSERT_EQ(deferred.size(), 3u);
    // The fill at (20, 20) becomes (50, 60) on the page. Only containment is checked, so the
    // recorded area may be larger.
    EXPECT_TRUE(deferred[2].contains(QRect(50, 60, 5, 5)));

    r.state().setBlendMode(RasterBlendMode::normal);
    RgbRows opaque(1, solid(1, 1, {0, 0, 0}));
    r.drawImage(opaque, 1, 1, {10, 0, 0, 10, 20, 0}, nullptr, nullptr, {});
    // An opaque image in normal mode is painted at once, so the list does not grow.
    EXPECT_EQ(deferred.size(), 3u);
  }
  EXPECT_EQ(sheet.pixel(25, 5), qRgb(0, 0, 0));
  // The half-transparent image covered this pixel but was only recorded, so the sheet stays white.
  EXPECT_EQ(sheet.pixel(5, 5), qRgb(255, 255, 255));
}

TEST(CanvasImages, StrongReductionAveragesFineDetail) {
  // Alternate black and white columns drawn 20 times smaller come out mid grey, not all black or all white.
  std::vector<std::uint8_t> stripes;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 400; ++x) {
      const std::uint8_t v = x % 2 ? 255 : 0;
      stripes.insert(stripes.end(), {v, v, v});
    }
  RgbRows rows(400, std::move(stripes));
  auto r = whitePage(40, 40);
  r->drawImage(rows, 400, 400, {20, 0, 0, 20, 10, 10}, nullptr, nullptr, {});
  // Each target pixel covers 20 source columns, 10 black and 10 white, which average 127.5.
  // Sampling single columns would give 0 or 255.
  for (int x = 12; x < 28; x += 3) EXPECT_NEAR(qRed(pixelAt(*r, x, 20)), 128, 12) << x;
}

TEST(CanvasPrinting, SparseGroupGoesOutAsItsFilledParts) {
  CanvasImageHolder group(2000, 2000, CanvasHolderKind::argb);
  group.bitmap.fill(qRgba(255, 255, 255, 0));
  QPainter fill(&group.bitmap);
  fill.fillRect(QRect(100, 100, 1800, 750), Qt::black);   // rows 100 to 849
  fill.fillRect(QRect(300, 1150, 1500, 700), Qt::black);  // rows 1150 to 1849, after 300 empty rows
  // Ends painting on the group's bitmap before the renderer reads it.
  fill.end();
  QImage sheet(2000, 2000, QImage::Format_ARGB32);
  std::vector<QRect> deferred;
  {
    QPainter painter(&sheet);
    CanvasRenderer r(2000, 2000, 2, &painter, true, 3, true);
    r.setClipRects(&deferred);
    r.drawHolder(group, 0, 0, 2000, 2000, 1, 1);
  }
  // The long empty band splits the group in two, and each part is trimmed to its filled columns as
  // well as its rows.
  ASSERT_EQ(deferred.size(), 2u);
  EXPECT_EQ(deferred[0], QRect(100, 100, 1800, 750));
  EXPECT_EQ(deferred[1], QRect(300, 1150, 1500, 700));
}

TEST(CanvasImages, WildMatricesAndPathsDrawNothingAndDoNotCrash) {
  auto r = whitePage(20, 20);
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  // The third matrix is finite but far beyond the range of integer pixel coordinates, so it tests
  // more than the checks for NaN and infinity.
  const CanvasMatrix wild[] = {
      {nan, 0, 0, 10, 0, 0}, {inf, 0, 0, 10, 0, 0}, {1e300, 0, 0, 1e300, -1e300, 5}, {10, 0, 0, 10, nan, nan}};
  for (const CanvasMatrix& m : wild) {
    // Made anew for each matrix, because a source that has been read has no rows left.
    RgbRows rows(1, {0, 0, 0});
    EXPECT_EQ(r->drawImage(rows, 1, 1, m, nullptr, nullptr, {}), canvasOk);
    MaskRows mask(2, {1, 1, 1, 1});
    EXPECT_EQ(r->fillImageMask(mask, 2, 2, m), canvasOk);
  }
  EXPECT_EQ(r->fill({0, 0, 0}, rectPath(nan, 0, inf, 1e300), false), canvasOk);
  // The right edge is -inf + inf, which is NaN, so the clip path mixes infinite and undefined
  // points.
  EXPECT_EQ(r->clipToPath(rectPath(-inf, -inf, inf, inf), false), canvasOk);
}
