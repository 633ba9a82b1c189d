#include "book/editing/rewrite/xobj_scan_areas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/state/gfx_state.h"
#include "engine/render/rasterizer/bitmap/raster_bitmap.h"

namespace {

using Kind = XObjScanAreas::RectKind;
using Matrix = XObjScanAreas::Matrix;

constexpr Matrix kIdentity{1, 0, 0, 1, 0, 0};

TQuad rectQuad(double x1, double y1, double x2, double y2) {
  const DPoint points[4] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
  TQuad quad;
  quad.Init(points);
  return quad;
}

TPath polygon(std::vector<DPoint> points) {
  TPath path;
  path.MoveTo(points[0].x, points[0].y);
  for (std::size_t i = 1; i < points.size(); ++i) path.LineTo(points[i].x, points[i].y);
  path.ClosePath();
  return path;
}

// A page of 200 x 200 points whose device space is its user space, as the rewriter displays it.
class AreasTest : public ::testing::Test {
 protected:
  AreasTest() : state_(72, 72, DRect{0, 0, 200, 200}, 0, false, nullptr) {}

  void start(XObjScanAreas& areas) { areas.startPage(state_, DRect{0, 0, 200, 200}, nullptr); }
  bool visible(const XObjScanAreas& areas, DRect r, Kind kind, const GfxState* state = nullptr) {
    return areas.isRectVisible(r.x1, r.y1, r.x2, r.y2, kind, nullptr, state, kIdentity);
  }

  GfxState state_;
};

TEST_F(AreasTest, EraseAreasDropGlyphsByTheirCentralHalfAndAnythingElseOnlyWhenWhollyInside) {
  XObjScanAreas areas(true);
  areas.setEraseQuads({rectQuad(0, 0, 100, 100)});
  start(areas);
  struct Case {
    const char* what;
    DRect box;
    Kind kind;
    bool kept;
  };
  // The glyphs are 40 wide from x = 80: the area covers 20 (half), or 8 (a fifth, short of the central half).
  const Case cases[] = {
      {"glyph covered to its middle", {80, 10, 120, 30}, Kind::Glyph, false},
      {"glyph covered by a fifth", {92, 10, 132, 30}, Kind::Glyph, true},
      {"fill partly inside", {80, 10, 120, 30}, Kind::Fill, true},
      {"fill wholly inside", {10, 10, 50, 50}, Kind::Fill, false},
      {"form wholly inside", {10, 10, 50, 50}, Kind::Form, false},
      {"annotation wholly inside", {10, 10, 50, 50}, Kind::Annotation, false},
      {"image wholly inside", {10, 10, 50, 50}, Kind::Image, true},
      {"fill far away", {150, 150, 160, 160}, Kind::Fill, true},
  };
  for (const Case& c : cases) EXPECT_EQ(visible(areas, c.box, c.kind), c.kept) << c.what;

  // A stroke of negative width is drawn as the thinnest line: its box does not shrink into the area.
  GfxState negative(state_, false);
  negative.setLineWidth(-6);
  EXPECT_TRUE(visible(areas, {80, 10, 103, 30}, Kind::Stroke, &negative));

  // The erase areas take precedence over the clip test: content outside the clip is kept.
  GfxState clipped(state_, false);
  clipped.clipToRect(0, 0, 10, 10);
  EXPECT_TRUE(visible(areas, {150, 150, 160, 160}, Kind::Fill, &clipped));

  areas.setEraseQuads({});
  EXPECT_TRUE(visible(areas, {10, 10, 50, 50}, Kind::Fill));
}

TEST_F(AreasTest, AreasFollowThePageTransformationAndAreMappedAfreshOnEveryPage) {
  XObjScanAreas areas(true);
  areas.setEraseQuads({rectQuad(0, 0, 50, 50)});
  areas.setKeepRects({DRect{0, 0, 50, 50}});
  GfxState turned(72, 72, DRect{0, 0, 200, 200}, 90, false, nullptr);
  for (int page = 0; page < 2; ++page) {
    areas.startPage(turned, DRect{0, 0, 200, 200}, nullptr);
    ASSERT_EQ(areas.deviceEraseQuads().size(), 1U);
    // Mapped from the areas as given, not from the last page's device-space copy.
    EXPECT_EQ(areas.deviceEraseQuads()[0].box, transformRectBounds(DRect{0, 0, 50, 50}, turned.getCTM())) << page;
  }
  // A glyph at the area's user-space place goes, whichever way the page turns.
  EXPECT_FALSE(areas.isRectVisible(10, 10, 20, 20, Kind::Glyph, nullptr, &turned, kIdentity));
  EXPECT_TRUE(areas.isRectVisible(110, 110, 120, 120, Kind::Glyph, nullptr, &turned, kIdentity));
}

TEST_F(AreasTest, TheClipTestDropsWhatLiesWhollyOutsideTheClip) {
  XObjScanAreas areas(true);
  start(areas);
  GfxState clipped(state_, false);
  clipped.clipToRect(0, 0, 50, 50);
  EXPECT_FALSE(visible(areas, {100, 100, 120, 120}, Kind::Fill, &clipped));
  EXPECT_TRUE(visible(areas, {40, 40, 120, 120}, Kind::Fill, &clipped));
  // Without a state there is no clip to test against.
  EXPECT_TRUE(visible(areas, {100, 100, 120, 120}, Kind::Fill));

  XObjScanAreas withoutClipTest(false);
  start(withoutClipTest);
  EXPECT_TRUE(visible(withoutClipTest, {100, 100, 120, 120}, Kind::Fill, &clipped));
}

TEST_F(AreasTest, KeepRectanglesKeepWhatMeetsThemAndAStrokeReachesThemByItsLineWidth) {
  XObjScanAreas areas(true);
  areas.setKeepRects({DRect{100, 100, 150, 150}});
  start(areas);
  GfxState stroke(state_, false);
  stroke.setLineWidth(6);
  EXPECT_TRUE(visible(areas, {110, 110, 120, 120}, Kind::Fill, &stroke));
  EXPECT_FALSE(visible(areas, {10, 10, 96, 96}, Kind::Fill, &stroke));
  EXPECT_TRUE(visible(areas, {10, 10, 96, 96}, Kind::Stroke, &stroke));
  EXPECT_FALSE(visible(areas, {10, 10, 90, 90}, Kind::Stroke, &stroke));
  // An annotation is tested without a state, through the default CTM.
  EXPECT_FALSE(visible(areas, {10, 10, 20, 20}, Kind::Fill));
  EXPECT_TRUE(visible(areas, {140, 140, 160, 160}, Kind::Fill));
}

TEST_F(AreasTest, AKeepPolygonKeepsOnlyWhatMeetsItsInside) {
  XObjScanAreas areas(true);
  // Two overlapping triangles: their union, with nothing cut out where they overlap.
  areas.setKeepPaths({polygon({{0, 0}, {200, 0}, {0, 200}}), polygon({{50, 50}, {150, 50}, {150, 150}})});
  start(areas);
  ASSERT_NE(areas.keepMask(), nullptr);
  EXPECT_EQ(areas.keepMask()->getWidth(), 200);
  EXPECT_TRUE(visible(areas, {20, 20, 30, 30}, Kind::Fill, &state_)) << "inside the first";
  EXPECT_TRUE(visible(areas, {85, 55, 95, 65}, Kind::Fill, &state_)) << "where they overlap";
  EXPECT_TRUE(visible(areas, {140, 100, 145, 105}, Kind::Fill, &state_)) << "inside the second alone";
  EXPECT_FALSE(visible(areas, {95, 135, 100, 140}, Kind::Fill, &state_))
      << "inside a bounding box, outside both triangles";
  EXPECT_FALSE(visible(areas, {160, 160, 190, 190}, Kind::Fill, &state_)) << "outside every box";
  areas.endPage();
  EXPECT_EQ(areas.keepMask(), nullptr);
}

TEST_F(AreasTest, AKeepPolygonAnswersForContentReachingFarBeyondThePage) {
  XObjScanAreas areas(true);
  areas.setKeepPaths({polygon({{50, 50}, {150, 50}, {150, 150}})});
  start(areas);
  ASSERT_NE(areas.keepMask(), nullptr);
  // Corners beyond the range of int in mask pixels: the box still covers the triangle, or lies beside it.
  EXPECT_TRUE(visible(areas, {-1e12, -1e12, 1e12, 1e12}, Kind::Fill, &state_));
  EXPECT_TRUE(visible(areas, {140, 60, 1e15, 70}, Kind::Fill, &state_));
  EXPECT_FALSE(visible(areas, {-1e15, 70, 60, 1e15}, Kind::Fill, &state_));
}

TEST_F(AreasTest, TheKeepMaskOfALargePageHasALongerSideOf2048Pixels) {
  XObjScanAreas areas(true);
  areas.setKeepPaths({polygon({{0, 0}, {2384, 0}, {2384, 3370}})});
  const DRect a0{0, 0, 2384, 3370};
  GfxState page(72, 72, a0, 0, false, nullptr);
  areas.startPage(page, a0, nullptr);
  ASSERT_NE(areas.keepMask(), nullptr);
  EXPECT_NEAR(areas.keepMask()->getWidth(), 1449, 1);
  EXPECT_EQ(areas.keepMask()->getHeight(), 2048);
  EXPECT_FALSE(areas.isRectVisible(100, 3000, 200, 3100, Kind::Fill, nullptr, &page, kIdentity));
  EXPECT_TRUE(areas.isRectVisible(2000, 100, 2100, 200, Kind::Fill, nullptr, &page, kIdentity));
}

TEST_F(AreasTest, TheKeepMaskTurnsWithThePage) {
  XObjScanAreas areas(true);
  // The left half of a 200 x 100 page, cut along its diagonal: a triangle above the line from (0, 0) to (100, 100).
  areas.setKeepPaths({polygon({{0, 0}, {100, 100}, {0, 100}})});
  const DRect box{0, 0, 200, 100};
  GfxState turned(72, 72, box, 90, false, nullptr);
  areas.startPage(turned, box, nullptr);
  ASSERT_NE(areas.keepMask(), nullptr);
  EXPECT_EQ(areas.keepMask()->getWidth(), 100);
  EXPECT_EQ(areas.keepMask()->getHeight(), 200);
  EXPECT_TRUE(areas.isRectVisible(10, 60, 20, 70, Kind::Fill, nullptr, &turned, kIdentity));
  EXPECT_FALSE(areas.isRectVisible(60, 10, 70, 20, Kind::Fill, nullptr, &turned, kIdentity));
}

TEST_F(AreasTest, AnImageHitIsTheEraseAreaInTheImagesUnitSquare) {
  XObjScanAreas areas(true);
  areas.setEraseQuads({rectQuad(60, 0, 200, 200), rectQuad(190, 190, 200, 200)});
  start(areas);
  // An image 40 x 20 at (40, 50): the first area covers its right half, the second misses it.
  const std::vector<TQuad> hits = areas.imageEraseHits(Matrix{40, 0, 0, 20, 40, 50});
  ASSERT_EQ(hits.size(), 1U);
  EXPECT_DOUBLE_EQ(hits[0].box.x1, 0.5);
  EXPECT_LE(hits[0].box.y1, 0);
  EXPECT_GE(hits[0].box.y2, 1);
  EXPECT_TRUE(areas.imageEraseHits(Matrix{0, 0, 0, 0, 40, 50}).empty()) << "a flat image";
}

TEST(RewriteGeometry, MatricesConcatenateInvertAndMapBoxes) {
  const Matrix scale{2, 0, 0, 2, 0, 0}, shift{1, 0, 0, 1, 10, 20};
  const Matrix both = concatMatrix(scale, shift);
  EXPECT_EQ(both, (Matrix{2, 0, 0, 2, 10, 20}));
  EXPECT_EQ(concatMatrix(Matrix{1e9, 0, 0, 1, 0, 0}, Matrix{100, 0, 0, 1, 0, 0})[0], 1e10);
  const std::optional<Matrix> inverse = invertMatrix(both);
  ASSERT_TRUE(inverse);
  EXPECT_EQ(concatMatrix(both, *inverse), kIdentity);
  EXPECT_FALSE(invertMatrix(Matrix{1e-4, 0, 0, 1e-3, 5, 5}));

  const Matrix turn{0, 1, -1, 0, 0, 0};
  EXPECT_EQ(transformRectBounds(DRect{1, 2, 3, 5}, turn), (DRect{-5, 1, -2, 3}));
  EXPECT_EQ(unitSquareBounds(Matrix{40, 0, 0, -20, 5, 100}), (DRect{5, 80, 45, 100}));
  const TQuad mapped = transformQuad(rectQuad(0, 0, 1, 1), both);
  EXPECT_EQ(mapped.box, (DRect{10, 20, 12, 22}));
}

}  // namespace
