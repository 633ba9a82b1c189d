/*
 * Checks the renderer's graphics state by setting values, saving and restoring them, and reading
 * back either the state itself or the pixels that result. The first test works on the state stack,
 * the setters and the packing of colours; the other two look at pixels and clip bounds after
 * fills. What is set between a save and its restore has to vanish with the restore.
 */
#include <gtest/gtest.h>

#include "canvas_test_support.h"

TEST(CanvasRendererState, StackSettersAndColours) {
  CanvasRenderer r(10, 10, 2, nullptr, false, 0, true);
  EXPECT_EQ(r.restoreState(), canvasNothingToRestore);
  r.setFlatness(0.2);
  EXPECT_EQ(r.state().flatness, 1);

  // Under a blend mode an opacity is stored as given, not blended with the one before.
  r.state().setBlendMode(RasterBlendMode::difference);
  r.setFillOpacity(1);
  EXPECT_EQ(r.state().fillOpacity, 1);
  r.setStrokeOpacity(0.5);
  EXPECT_EQ(r.state().strokeOpacity, 0.5);

  r.saveState();
  r.setFillColor({1, 2, 3});
  const double dash[] = {3, 2, 1};
  r.setLineDash(dash, 4);
  EXPECT_EQ(r.restoreState(), canvasOk);
  EXPECT_EQ(r.state().fillColor, (CanvasColor{0, 0, 0}));
  EXPECT_TRUE(r.state().lineDash.empty());

  // The opacity is scaled to 255 and cut, not rounded: 0.5 · 255 = 127.5 gives 127.
  EXPECT_EQ(r.makeArgb(0.5, 2, {255, 0, 0}), qRgba(255, 0, 0, 127));
  // Identity tables leave red red; a real table changes every colour space's colours, as the raster device does.
  r.state().hasTransfer = true;
  for (std::size_t k = 0; k < 4; ++k)
    for (int i = 0; i < 256; ++i)
      r.state().transferTable[k][static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  EXPECT_EQ(r.makeArgb(1, 2, {255, 0, 0}), qRgba(255, 0, 0, 255));
  for (int i = 0; i < 256; ++i)
    r.state().transferTable[0][static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(255 - i);
  // Table 0 now sends red 255 to 0 while the other tables stay identity, so red turns black.
  EXPECT_EQ(r.makeArgb(1, 0, {255, 0, 0}), qRgba(0, 0, 0, 255));
}

TEST(CanvasRendererState, FillSurfaceTransparentOnlyOnAnOwnBitmap) {
  CanvasRenderer own(4, 4, 2, nullptr, false, 0, true);
  own.fillSurface(255, {0, 0, 0});
  own.fillSurface(0, {255, 255, 255});
  // White with alpha 0 replaces the opaque black; blended over it, it would have left black.
  EXPECT_EQ(pixelAt(own, 1, 1), qRgba(255, 255, 255, 0));

  QImage page(4, 4, QImage::Format_ARGB32);
  page.fill(qRgba(10, 20, 30, 255));
  {
    // The inner scope destroys the renderer before its painter and ends the painting before the
    // page is read.
    QPainter painter(&page);
    CanvasRenderer onTarget(4, 4, 2, &painter, true, 0, true);
    EXPECT_EQ(onTarget.holder(), nullptr);
    onTarget.fillSurface(0, {255, 255, 255});
  }
  EXPECT_EQ(page.pixel(2, 2), qRgba(10, 20, 30, 255));
}

TEST(CanvasRendererState, ClipBoundsFollowPathsAndRestores) {
  auto r = whitePage(40, 40);
  r->saveState();
  EXPECT_EQ(r->clipToPath(rectPath(5, 5, 10, 10), false), canvasOk);
  EXPECT_EQ(r->clipBounds(), QRect(5, 5, 10, 10));
  r->state().fillOpacity = 1;
  r->fill({0, 0, 0}, rectPath(0, 0, 40, 40), false);
  EXPECT_EQ(pixelAt(*r, 10, 10), qRgb(0, 0, 0));
  EXPECT_EQ(pixelAt(*r, 20, 20), qRgb(255, 255, 255));
  r->clipToPath(CanvasPath(), false);
  EXPECT_TRUE(r->clipIsEmpty());
  r->restoreState();
  EXPECT_EQ(r->clipBounds(), QRect(0, 0, 40, 40));
  r->fill({0, 0, 255}, rectPath(20, 20, 5, 5), false);
  EXPECT_EQ(pixelAt(*r, 22, 22), qRgb(0, 0, 255));
}
