#include <gtest/gtest.h>

#include <QPicture>

#include "canvas_test_support.h"
#include "engine/render/device/raster_blend_functions.h"

TEST(CanvasBlend, MultiplyKeepsTextUnderAHighlightAndMatchesTheRasterBlend) {
  auto r = whitePage(30, 10);
  r->fill({0, 0, 0}, rectPath(0, 0, 10, 10), false);  // "text"
  r->state().setBlendMode(RasterBlendMode::multiply);
  r->fill({255, 255, 0}, rectPath(0, 0, 20, 10), false);  // the highlight
  EXPECT_EQ(pixelAt(*r, 5, 5), qRgb(0, 0, 0));
  EXPECT_EQ(pixelAt(*r, 15, 5), qRgb(255, 255, 0));

  // Every separable and non-separable mode agrees with the raster device's routine over an opaque backdrop.
  for (int mode = 1; mode <= 15; ++mode) {
    auto page = whitePage(4, 4);
    page->fill({40, 160, 90}, rectPath(0, 0, 4, 4), false);
    page->state().setBlendMode(static_cast<RasterBlendMode>(mode));
    page->fill({200, 30, 120}, rectPath(0, 0, 4, 4), false);
    RasterColor expect{};
    rasterBlendFunction(mode)({200, 30, 120}, {40, 160, 90}, expect, rasterModeRGB8);
    EXPECT_EQ(pixelAt(*page, 2, 2), qRgb(expect[0], expect[1], expect[2])) << "mode " << mode;
  }
}

TEST(CanvasBlend, WhiteMultiplyFillIsSkippedAndTransparentBackdropIsNotBlended) {
  CanvasRenderer r(10, 10, 2, nullptr, false, 0, true);
  r.fillSurface(0, {255, 255, 255});
  r.state().setBlendMode(RasterBlendMode::multiply);
  r.fill({200, 0, 0}, rectPath(0, 0, 10, 10), false);
  EXPECT_EQ(pixelAt(r, 5, 5), qRgba(200, 0, 0, 255));  // no backdrop to multiply with

  auto page = whitePage(10, 10);
  page->fill({0, 0, 255}, rectPath(0, 0, 10, 10), false);
  page->state().setBlendMode(RasterBlendMode::multiply);
  page->fill({255, 255, 255}, rectPath(0, 0, 10, 10), false);
  EXPECT_EQ(pixelAt(*page, 5, 5), qRgb(0, 0, 255));
  page->setFillOpacity(0.99);
  page->fill({255, 255, 255}, rectPath(0, 0, 10, 10), false);  // drawn: Multiply by white changes nothing
  EXPECT_EQ(pixelAt(*page, 5, 5), qRgb(0, 0, 255));
}

TEST(CanvasSoftMask, ScalesAlphaByTheMaskAndKeepsTheClip) {
  auto r = whitePage(20, 10);
  auto mask = std::make_unique<CanvasImageHolder>(20, 10, CanvasHolderKind::mask);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) mask->bitmap.scanLine(y)[x] = x < 10 ? 0 : 128;
  r->saveState();
  r->clipToPath(rectPath(0, 0, 15, 10), false);
  r->setSoftMask(std::move(mask), 0, 0);
  r->saveState();  // nested saves keep drawing into the mask's layer
  r->fill({0, 0, 0}, rectPath(0, 0, 20, 10), false);
  r->restoreState();
  EXPECT_EQ(pixelAt(*r, 12, 5), qRgb(255, 255, 255));  // not painted until the mask ends
  r->setSoftMask(nullptr, 0, 0);
  EXPECT_EQ(pixelAt(*r, 5, 5), qRgb(255, 255, 255));   // mask 0
  EXPECT_NEAR(qRed(pixelAt(*r, 12, 5)), 127, 1);       // mask 128 halves black over white
  EXPECT_EQ(pixelAt(*r, 17, 5), qRgb(255, 255, 255));  // outside the clip
  r->fill({0, 0, 0}, rectPath(0, 0, 5, 5), false);     // later drawing goes to the page directly
  EXPECT_EQ(pixelAt(*r, 2, 2), qRgb(0, 0, 0));
  r->restoreState();

  // A clip set while the mask was in force still holds once it ends.
  auto page = whitePage(20, 10);
  auto full = std::make_unique<CanvasImageHolder>(20, 10, CanvasHolderKind::mask);
  full->bitmap.fill(255);
  page->setSoftMask(std::move(full), 0, 0);
  page->clipToPath(rectPath(0, 0, 5, 10), false);
  page->setSoftMask(nullptr, 0, 0);
  page->fill({0, 0, 0}, rectPath(0, 0, 20, 10), false);
  EXPECT_EQ(pixelAt(*page, 2, 5), qRgb(0, 0, 0));
  EXPECT_EQ(pixelAt(*page, 10, 5), qRgb(255, 255, 255));
}

TEST(CanvasBlend, PrintedHighlightWithoutBackdropLeavesTextLegible) {
  // A recording surface has no pixels to read, like a printer page.
  QPicture picture;
  {
    QPainter painter(&picture);
    CanvasRenderer r(20, 10, 2, &painter, true, 0, true);
    r.fill({0, 0, 0}, rectPath(0, 0, 10, 10), false);
    r.state().setBlendMode(RasterBlendMode::multiply);
    r.fill({255, 255, 0}, rectPath(0, 0, 20, 10), false);
  }
  QImage sheet(20, 10, QImage::Format_ARGB32);
  sheet.fill(Qt::white);
  {
    QPainter play(&sheet);
    picture.play(&play);
  }
  EXPECT_EQ(sheet.pixel(5, 5), qRgb(0, 0, 0));  // the text shows through
  EXPECT_EQ(sheet.pixel(15, 5), qRgb(255, 255, 0));
}
