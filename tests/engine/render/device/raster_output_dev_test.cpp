/*
 * Drives the raster page device through small drawings and compares single pixels, alpha bytes and
 * rasterizer settings with values worked out by hand. Graphics settings travel in two steps: a
 * setter changes the graphics state, and an update call passes the change on to the device. Paths
 * are built in the state, and a paint or clip call takes them from there. Pixels are read with row
 * 0 at the top, while path coordinates in the state run upwards, so device row y is written as 100
 * - y on a 100-unit page. Every test builds the objects it draws with, so none depends on
 * another's order.
 */
#include "engine/render/device/raster_output_dev.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "device_test_support.h"
#include "engine/graphics/font/gfxfont/font_objects.h"
#include "engine/graphics/function/function.h"

using devtest::DevicePage;

// An opacity of 0.5 counts as 128 of 255, so black leaves 255 - 128 = 127 of the white. The page
// itself stays opaque, hence alpha 255 under the translucent square.
TEST(RasterOutputDev, HalfOpaqueBlackOnWhiteGives127) {
  DevicePage page;
  page.state->setFillOpacity(0.5);
  page.dev.updateFillOpacity(page.state.get());
  page.fillRect(10, 10, 30, 30);
  page.dev.endPage();
  std::unique_ptr<RasterBitmap> bitmap = page.dev.takeBitmap();
  RasterColor c;
  bitmap->getPixel(20, 20, c);
  EXPECT_EQ(c, (RasterColor{127, 127, 127}));
  bitmap->getPixel(5, 5, c);
  EXPECT_EQ(c, (RasterColor{255, 255, 255}));
  EXPECT_EQ(bitmap->alphaRow(20)[20], 255);
}

// The squares cover 10 to 40 and 25 to 55 and run the same way round, so their overlap has winding
// number 2: non-zero fills it, even-odd leaves it open. Were they to run in opposite directions,
// the windings would cancel and both rules would show a hole.
TEST(RasterOutputDev, OverlappingSquaresHaveAHoleUnderEvenOddOnly) {
  for (bool eo : {false, true}) {
    SCOPED_TRACE(eo ? "even-odd" : "non-zero");
    DevicePage page;
    page.rect(10, 10, 40, 40);
    page.state->moveTo(25, 100 - 25);
    page.state->lineTo(55, 100 - 25);
    page.state->lineTo(55, 100 - 55);
    page.state->lineTo(25, 100 - 55);
    page.state->closePath();
    eo ? page.dev.eoFill(page.state.get()) : page.dev.fill(page.state.get());
    EXPECT_EQ(page.grey(15, 15), 0);
    EXPECT_EQ(page.grey(50, 50), 0);
    EXPECT_EQ(page.grey(32, 32), eo ? 255 : 0);
  }
}

TEST(RasterOutputDev, ClosedSquareHasFourMitersOrFourBevelsAtLimitOne) {
  // A right-angled corner has a miter ratio of 1 / sin(45°), about 1.41. A limit of 10 lets the
  // miter stand and a limit of 1 turns it into a bevel.
  for (double limit : {10.0, 1.0}) {
    SCOPED_TRACE(limit);
    DevicePage page;
    page.state->setLineWidth(10);
    page.state->setMiterLimit(limit);
    page.dev.updateAll(page.state.get());
    page.rect(20, 20, 80, 80);
    page.dev.stroke(page.state.get());
    // Each outer corner lies 5 pixels out along both axes; a bevel cuts it off.
    const int corner = limit > 1.5 ? 0 : 255;
    // The bevel at (20, 20) runs from (15, 20) to (20, 15), along x + y = 35. Pixel (16, 16)
    // reaches only 17 + 17 = 34, so it lies wholly outside and stays white without antialiasing
    // grey. The other three probes mirror it. All four are needed, since a path left unclosed
    // would lack the join at its starting corner.
    EXPECT_EQ(page.grey(16, 16), corner);
    EXPECT_EQ(page.grey(83, 16), corner);
    EXPECT_EQ(page.grey(16, 83), corner);
    EXPECT_EQ(page.grey(83, 83), corner);
    EXPECT_EQ(page.grey(50, 16), 0);  // the edges themselves
    EXPECT_EQ(page.grey(50, 50), 255);
  }
}

// A page of 0.4 by 0.4 would round to nothing; it gets one pixel each way instead. Starting a page
// without a state gives the same smallest bitmap.
TEST(RasterOutputDev, PagesTakeTheirSizeAndTakeBitmapLeavesAFreshOne) {
  DevicePage page(0.4, 0.4);
  EXPECT_EQ(page.dev.getBitmap()->getWidth(), 1);
  EXPECT_EQ(page.dev.getBitmap()->getHeight(), 1);
  page.dev.startPage(1, nullptr);
  EXPECT_EQ(page.dev.getBitmap()->getWidth(), 1);

  // At 72 dpi a point is a pixel, so the sizes are rounded to the nearest integer: 200.4 becomes
  // 200 and 99.6 becomes 100.
  GfxState big(72, 72, DRect{0, 0, 200.4, 99.6}, 0, true, nullptr);
  page.dev.startPage(2, &big);
  EXPECT_EQ(page.dev.getBitmap()->getWidth(), 200);
  EXPECT_EQ(page.dev.getBitmap()->getHeight(), 100);
  // Taking the bitmap hands its ownership to the caller. The device goes on with a new 1 x 1
  // bitmap, which is what the second call returns.
  std::unique_ptr<RasterBitmap> first = page.dev.takeBitmap();
  std::unique_ptr<RasterBitmap> second = page.dev.takeBitmap();
  EXPECT_EQ(first->getWidth(), 200);
  EXPECT_EQ(second->getWidth(), 1);
  EXPECT_EQ(second->getHeight(), 1);
}

TEST(RasterOutputDev, KeepTransparencyLeavesUntouchedPixelsClear) {
  for (bool keep : {true, false}) {
    SCOPED_TRACE(keep);
    DevicePage page(20, 20);
    // Set before startPage, so that the whole page is begun, drawn and ended under the setting.
    page.dev.setKeepTransparency(keep);
    page.dev.startPage(1, page.state.get());
    page.fillRect(0, 0, 5, 5);
    page.dev.endPage();
    const RasterBitmap& bitmap = *page.dev.getBitmap();
    EXPECT_EQ(bitmap.alphaRow(2)[2], 255);
    EXPECT_EQ(bitmap.alphaRow(10)[10], keep ? 0 : 255);
    // The colour reads as white in both cases; only the alpha tells an untouched pixel from paper.
    EXPECT_EQ(page.pixel(10, 10), (RasterColor{255, 255, 255}));
  }
}

TEST(RasterOutputDev, BackdropBitmapIsDrawnOverAndKeepsItsPixels) {
  DevicePage page(20, 20);
  page.fillRect(0, 0, 10, 20);
  page.dev.endPage();
  // The finished page, black in its left half, moves back into the device as the ground for the
  // next page. The red fill then covers only the right half, so black at (5, 5) can come from the
  // backdrop alone.
  page.dev.setBackdropBitmap(page.dev.takeBitmap());
  page.dev.startPage(1, page.state.get());
  page.setFillRGB(1, 0, 0);
  page.fillRect(10, 0, 20, 20);
  page.dev.endPage();
  EXPECT_EQ(page.pixel(5, 5), (RasterColor{0, 0, 0}));
  EXPECT_EQ(page.pixel(15, 5), (RasterColor{255, 0, 0}));

  // A backdrop of the wrong size is not drawn over: the page starts on the paper.
  auto small = RasterBitmap::create(7, 7, 1, rasterModeRGB8, true);
  // A grey filling, so that any pixel taken from the rejected bitmap would count as ink below.
  std::fill_n(small->getDataPtr(), small->dataSize(), 0x55);
  page.dev.setBackdropBitmap(std::move(small));
  page.dev.startPage(1, page.state.get());
  page.dev.endPage();
  EXPECT_EQ(page.dev.getBitmap()->getWidth(), 20);
  EXPECT_EQ(page.inkTotal(), 0);
  EXPECT_EQ(page.dev.getBitmap()->alphaRow(19)[19], 255);
}

TEST(RasterOutputDev, DashesAreCutToTwentyNonNegativeEntries) {
  DevicePage page;
  // Five entries more than are kept, with a negative one among those that stay.
  std::vector<double> dash(25, 2.0);
  dash[3] = -4;
  page.state->setLineDash(dash, 1.5);
  page.dev.updateLineDash(page.state.get());
  const RasterState& st = page.dev.getRasterizer()->getState();
  // An assertion that ends the test, because the indexing below needs the entries to exist.
  ASSERT_EQ(st.lineDash.size(), 20u);
  // The negative length becomes 0 in its place. Dropping it would move the following 2 to index 3
  // and swap the roles of dashes and gaps from there on.
  EXPECT_EQ(st.lineDash[3], 0);
  EXPECT_EQ(st.lineDash[4], 2);
  EXPECT_EQ(st.lineDashPhase, 1.5);
}

// Round caps turn a zero-length segment into a dot as wide as the line, here of radius 5. A fill
// has no area to paint for the same point.
TEST(RasterOutputDev, PointSubpathsAreDroppedByFillButReachTheStroke) {
  DevicePage page;
  page.state->setLineWidth(10);
  page.state->setLineCap(1);
  page.dev.updateAll(page.state.get());
  page.state->moveTo(20, 20);
  page.dev.fill(page.state.get());
  page.dev.eoFill(page.state.get());
  EXPECT_EQ(page.inkTotal(), 0);
  // The path is still in the state after the two fills, so this closes the gap from a lone moveTo
  // to a segment of length zero.
  page.state->lineTo(20, 20);
  page.state->moveTo(50, 50);
  page.state->lineTo(50, 50);
  page.dev.stroke(page.state.get());
  EXPECT_EQ(page.grey(50, 50), 0);  // a round dot
  // Eight pixels from the centre, outside the dot's radius of 5.
  EXPECT_EQ(page.grey(58, 50), 255);
}

TEST(RasterOutputDev, ClipsFollowTheirRule) {
  DevicePage page;
  page.rect(20, 20, 80, 80);
  page.dev.clip(page.state.get());
  // Covers the entire page, so whatever stays white was held back by the clip.
  page.fillRect(0, 0, 100, 100);
  EXPECT_EQ(page.grey(10, 10), 255);
  EXPECT_EQ(page.grey(50, 50), 0);

  DevicePage stroked;
  stroked.state->setLineWidth(4);
  stroked.dev.updateAll(stroked.state.get());
  stroked.rect(20, 20, 80, 80);
  // With a line width of 4 the clip is a band 2 pixels to either side of the square's outline.
  // Column 20 lies in it, while the square's middle and the area outside do not.
  stroked.dev.clipToStrokePath(stroked.state.get());
  // Drops the square from the state, so that the next fill has only its own rectangle as path.
  stroked.state->resetPath();
  stroked.fillRect(0, 0, 100, 100);
  EXPECT_EQ(stroked.grey(20, 50), 0);
  EXPECT_EQ(stroked.grey(50, 50), 255);
  EXPECT_EQ(stroked.grey(10, 50), 255);
}

TEST(RasterOutputDev, NonMarkingSpacesAndHiddenBoxesDrawNothing) {
  DevicePage page;
  EXPECT_TRUE(page.dev.isRectVisible(0, 0, 10, 10, OutputDev::RectKind::Fill, nullptr, page.state.get()));
  EXPECT_FALSE(page.dev.isRectVisible(200, 200, 300, 300, OutputDev::RectKind::Fill, nullptr, page.state.get()));
  // A stroke widens the box it asks about.
  page.state->setLineWidth(20);
  page.dev.updateLineWidth(page.state.get());
  // Half the line width is 10, so the box from 105 is widened to start at 95, inside the 100-pixel
  // page. The same box as a fill begins 5 pixels past the edge.
  EXPECT_TRUE(page.dev.isRectVisible(105, 50, 110, 60, OutputDev::RectKind::Stroke, nullptr, page.state.get()));
  EXPECT_FALSE(page.dev.isRectVisible(105, 50, 110, 60, OutputDev::RectKind::Fill, nullptr, page.state.get()));
  // The clips go on a copy and leave the page's own state as it was. The two rectangles do not
  // meet, so their intersection is empty and even a box over the full page is invisible.
  GfxState emptyClip(*page.state, false);
  emptyClip.clipToRect(10, 10, 20, 20);
  emptyClip.clipToRect(50, 50, 60, 60);
  EXPECT_FALSE(page.dev.isRectVisible(0, 0, 100, 100, OutputDev::RectKind::Fill, nullptr, &emptyClip));
}

TEST(RasterOutputDev, HostileCoordinatesFinishAndNonFiniteOnesDrawNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // For the finite values the test is that every call returns; pixels are compared only for NaN
  // and infinity.
  for (double v : {1e10, -1e10, 1e300, nan, inf}) {
    SCOPED_TRACE(v);
    DevicePage page;
    page.state->moveTo(10, 10);
    page.state->lineTo(v, 20);
    page.state->lineTo(30, v);
    page.state->closePath();
    page.dev.fill(page.state.get());
    page.dev.stroke(page.state.get());
    // The same value now enters through the matrix, while the path is still in place for another
    // fill and a clip.
    page.state->setCTM(v, 0, 0, v, 0, 0);
    page.dev.updateCTM(page.state.get(), 1, 0, 0, 1, 0, 0);
    page.dev.fill(page.state.get());
    page.dev.clip(page.state.get());
    page.fillRect(0, 0, 1, 1);
    if (!std::isfinite(v)) {
      // Only the finite corners of the first path can have drawn, and nothing after the collapsed matrix.
      EXPECT_EQ(page.grey(90, 90), 255);
    }
  }
}

TEST(RasterOutputDev, TransferFunctionsNeedOneInputAndOneOutput) {
  fontobj::Objects xref;
  using fontobj::array;
  using fontobj::dict;
  using fontobj::num;
  // Builds a PDF exponential function with N = 1, a straight line from C0 to C1. The number of
  // entries in C0 and C1 sets the number of outputs.
  auto exponential = [&](std::initializer_list<Object> c0, std::initializer_list<Object> c1) {
    Object d = dict(xref, {{"FunctionType", num(2)}, {"N", num(1)}});
    d.dictAdd("Domain", array(xref, {num(0), num(1)}));
    Object a0 = Object::array(&xref), a1 = Object::array(&xref);
    for (const Object& o : c0) a0.arrayAdd(o);
    for (const Object& o : c1) a1.arrayAdd(o);
    d.dictAdd("C0", a0);
    d.dictAdd("C1", a1);
    return Function::parse(d, &xref, nullptr);
  };
  const std::shared_ptr<Function> invert = exponential({num(1)}, {num(0)});
  const std::shared_ptr<Function> twoOutputs = exponential({num(1), num(1)}, {num(0), num(0)});
  ASSERT_TRUE(invert && twoOutputs);

  DevicePage page;
  // A function with two outputs cannot serve as a transfer curve, so the tables stay at identity.
  page.state->setTransfer({twoOutputs, nullptr, nullptr, nullptr});
  page.dev.updateTransfer(page.state.get());
  EXPECT_EQ(page.dev.getRasterizer()->getState().rgbTransferR, rasterIdentityTransfer());
  EXPECT_EQ(page.dev.getRasterizer()->getState().grayTransfer, rasterIdentityTransfer());

  // One usable function serves all four tables when the other three are not all usable.
  page.state->setTransfer({invert, invert, twoOutputs, nullptr});
  page.dev.updateTransfer(page.state.get());
  const RasterState& st = page.dev.getRasterizer()->getState();
  EXPECT_EQ(st.rgbTransferR[0], 255);
  EXPECT_EQ(st.rgbTransferB[255], 0);
  // The inverting function gives 255 - 100 = 155, in the grey table as well, which was given no
  // function of its own.
  EXPECT_EQ(st.grayTransfer[100], 155);
  page.fillRect(10, 10, 20, 20);
  // Black goes into the inverted tables as 0 and comes out as 255.
  EXPECT_EQ(page.pixel(15, 15), (RasterColor{255, 255, 255}));
}

TEST(RasterOutputDev, BlendModesGiveTheirHandComputedValues) {
  struct Case {
    int mode;
    RasterColor src, dest, expected;
  };
  const RasterColor red = {255, 0, 0}, grey = {128, 128, 128};
  // Each row holds mode, source, backdrop and result, one sum per component. Multiply: 128 * 200 /
  // 255 = 100. Colour dodge: 100 * 255 / (255 - 50) = 124, and a source of 255, where the divisor
  // would be 0, gives 255. Colour burn: 255 - (255 - 200) * 255 / 128 = 145, held at 0 where it
  // would go negative. Luminosity: red weighs about 0.3 * 255 = 77, and the grey backdrop adds no
  // hue.
  const Case cases[] = {
      {1, {128, 0, 255}, {200, 200, 200}, {100, 0, 200}},    // multiply
      {2, {128, 0, 255}, {200, 200, 200}, {228, 200, 255}},  // screen
      {3, {128, 128, 128}, {200, 100, 0}, {201, 100, 0}},    // overlay
      {4, {128, 50, 0}, {200, 20, 0}, {128, 20, 0}},         // darken
      {5, {128, 50, 0}, {200, 20, 0}, {200, 50, 0}},         // lighten
      {6, {128, 50, 255}, {200, 100, 3}, {255, 124, 255}},   // colour dodge
      {7, {128, 0, 10}, {200, 255, 100}, {145, 255, 0}},     // colour burn
      {8, {100, 200, 0}, {200, 100, 9}, {156, 189, 0}},      // hard light
      {9, {100, 200, 128}, {200, 100, 0}, {191, 133, 0}},    // soft light
      {10, {128, 200, 0}, {200, 128, 0}, {72, 72, 0}},       // difference
      {11, {128, 0, 255}, {200, 7, 255}, {128, 7, 0}},       // exclusion
      {12, red, grey, grey},                                 // hue: grey has no saturation to give
      {13, red, grey, grey},                                 // saturation: grey has no hue to saturate
      {14, red, grey, {255, 74, 74}},                        // colour
      {15, red, grey, {77, 77, 77}},                         // luminosity
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    RasterBlendFunc f = RasterOutputDev::blendFunction(c.mode);
    ASSERT_NE(f, nullptr);
    // Filled with 9, which no expected result contains, so a component the function fails to write
    // shows up.
    RasterColor out = {9, 9, 9};
    f(c.src, c.dest, out, rasterModeRGB8);
    EXPECT_EQ(out, c.expected);
  }
  // Functions exist for modes 1 to 15; the numbers on either side of that range give null.
  EXPECT_EQ(RasterOutputDev::blendFunction(0), nullptr);
  EXPECT_EQ(RasterOutputDev::blendFunction(16), nullptr);
  // The non-separable modes keep the backdrop of a one-component bitmap.
  for (int mode = 12; mode <= 15; ++mode) {
    RasterColor out = {9, 9, 9};
    RasterOutputDev::blendFunction(mode)({200, 0, 0}, {60, 0, 0}, out, rasterModeMono8);
    EXPECT_EQ(out[0], 60);
  }
}

TEST(RasterOutputDev, BlendModeReachesThePage) {
  DevicePage page;
  page.setFillRGB(0.5, 0.5, 0.5);
  page.fillRect(0, 0, 50, 50);
  page.state->setBlendMode(static_cast<int>(RasterBlendMode::multiply));
  page.dev.updateBlendMode(page.state.get());
  page.setFillRGB(1, 0, 0);
  page.fillRect(0, 0, 100, 100);
  // Over the grey, multiply gives 128 * 255 / 255 = 128 in red and 0 elsewhere. Over the paper,
  // white leaves the source colour unchanged, so blending must see the paper as white.
  EXPECT_EQ(page.pixel(25, 25), (RasterColor{128, 0, 0}));
  EXPECT_EQ(page.pixel(75, 75), (RasterColor{255, 0, 0}));
}

// The same expected colours hold for both modes, because getPixel answers in red, green, blue
// order however the bytes are stored.
TEST(RasterOutputDev, PagesEndOnThePaperColourInEveryPixelOrder) {
  for (RasterColorMode mode : {rasterModeRGB8, rasterModeBGR8}) {
    SCOPED_TRACE(mode);
    GfxState state(72, 72, DRect{0, 0, 30, 4}, 0, true, nullptr);
    RasterOutputDev dev(mode, {200, 40, 10}, true, true);
    dev.startDoc(nullptr);
    dev.startPage(1, &state);
    dev.updateAll(&state);
    // A half-opaque black bar over part of the page; its edge pixels are partly covered.
    state.setFillOpacity(0.5);
    dev.updateFillOpacity(&state);
    // The bar starts in the middle of pixel 3, which is therefore half covered, at half opacity:
    // about a quarter of the paper's colour is lost there.
    state.moveTo(3.5, 0);
    state.lineTo(20, 0);
    state.lineTo(20, 4);
    state.lineTo(3.5, 4);
    state.closePath();
    dev.fill(&state);
    dev.endPage();
    const std::unique_ptr<RasterBitmap> bitmap = dev.takeBitmap();
    RasterColor c;
    bitmap->getPixel(25, 1, c);
    EXPECT_EQ(c, (RasterColor{200, 40, 10}));
    bitmap->getPixel(10, 1, c);
    EXPECT_EQ(c, (RasterColor{100, 20, 5}));
    bitmap->getPixel(3, 1, c);  // partly covered: the paper darkened, its hue kept
    EXPECT_GT(c[0], 100);
    EXPECT_LT(c[0], 200);
    // Compares the green and red shares of the paper that remain. One step of green is 1 / 40 =
    // 0.025, so the tolerance allows for rounding but not for a shift in hue.
    EXPECT_NEAR(c[1] / 40.0, c[0] / 200.0, 0.03);
    for (int x = 0; x < 30; ++x) EXPECT_EQ(bitmap->alphaRow(1)[x], 255);
  }
}

TEST(RasterOutputDev, RowsAPageLeavesAloneShowItsPaperAfterAFullPage) {
  DevicePage page(20, 20);
  // Paints every pixel red, so that anything left over from this page is visible on the next.
  page.setFillRGB(1, 0, 0);
  page.fillRect(0, 0, 20, 20);
  page.dev.endPage();
  // The next page of the same size draws into the same bitmap, on a few rows only; one of them goes through a blend
  // mode, which takes the paper out of what the page drew so far.
  page.dev.startPage(2, page.state.get());
  page.dev.updateAll(page.state.get());
  page.setFillRGB(0, 0, 1);
  page.fillRect(0, 4, 20, 6);
  page.state->setBlendMode(static_cast<int>(RasterBlendMode::multiply));
  page.dev.updateBlendMode(page.state.get());
  page.fillRect(0, 10, 10, 11);
  page.dev.endPage();
  const RasterBitmap& bitmap = *page.dev.getBitmap();
  // Rows outside the two bars, which cover rows 4 to 5 and row 10; row 3 borders directly on the
  // first bar.
  for (int y : {0, 3, 8, 15, 19}) {
    EXPECT_EQ(page.pixel(5, y), (RasterColor{255, 255, 255})) << y;
    EXPECT_EQ(bitmap.alphaRow(y)[5], 255) << y;
  }
  EXPECT_EQ(page.pixel(5, 5), (RasterColor{0, 0, 255}));
  EXPECT_EQ(page.pixel(5, 10), (RasterColor{0, 0, 255}));
  // Row 10 is painted only up to column 10, so the rest of a touched row must show paper too.
  EXPECT_EQ(page.pixel(15, 10), (RasterColor{255, 255, 255}));
  EXPECT_EQ(bitmap.alphaRow(5)[5], 255);
}
