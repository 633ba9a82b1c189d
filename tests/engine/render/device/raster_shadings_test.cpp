#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/graphics/shading/gfx_shading.h"
#include "engine/graphics/support/gfx_objects.h"
#include "raster_page_fixture.h"

namespace {

constexpr int kSize = 100;
// A flat piece spans up to 1/64 of the colour range or, on steep ramps, up to two pixels, and triangles grow a column
// leftward: a sample may be off by a pixel and a half's worth of the ramp.
constexpr int kTolerance = 12;

std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

std::string mesh(const std::string& entries) {
  return entries + " /ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8 /Decode [0 255 0 255 0 1]";
}

// A Coons (type 6) or tensor (type 7) patch over 0..99 x 0..99 with straight edges, grey 0, 255, 255 and 0 at
// (0, 0), (99, 0), (99, 99) and (0, 99).
std::string squarePatch(int type) {
  auto at = [](int i, int j) { return bytes({j * 33, i * 33}); };
  std::string data = bytes({0});
  const int boundary[12][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3},
                               {3, 3}, {3, 2}, {3, 1}, {3, 0}, {2, 0}, {1, 0}};
  for (const auto& p : boundary) data += at(p[0], p[1]);
  if (type == 7) data += at(1, 1) + at(1, 2) + at(2, 2) + at(2, 1);
  return data + bytes({0, 255, 255, 0});
}

struct ShadingCase {
  const char* name;
  std::string text;                                // the shading object, or a stream for meshes
  std::function<double(double x, double y)> grey;  // the shading's own value at a user point, 0..1; NaN: unpainted
};

double clamp01(double v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

std::vector<ShadingCase> cases() {
  const std::string linear = "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>";
  std::vector<ShadingCase> c;
  c.reserve(8);
  auto add = [&c](const char* name, std::string text, std::function<double(double, double)> grey) {
    ShadingCase& sc = c.emplace_back();
    sc.name = name;
    sc.text = std::move(text);
    sc.grey = std::move(grey);
  };
  add("function", "<< /ShadingType 1 /ColorSpace /DeviceGray /Domain [0 100 0 100] /Function 2 0 R >>",
      [](double x, double y) { return (x + y) / 200; });
  add("axial",
      "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [10 0 90 0] /Extend [true true] /Function " + linear + " >>",
      [](double x, double) { return clamp01((x - 10) / 80); });
  add("radial",
      "<< /ShadingType 3 /ColorSpace /DeviceGray /Coords [50 50 0 50 50 90] /Extend [false true] "
      "/Function " +
          linear + " >>",
      [](double x, double y) { return clamp01(std::hypot(x - 50, y - 50) / 90); });
  add("free-form triangles",
      streamText(mesh("/ShadingType 4 /BitsPerFlag 8"),
                 bytes({0, 0, 0, 0}) + bytes({0, 99, 0, 255}) + bytes({0, 0, 99, 0})),
      [](double x, double y) { return x + y <= 95 ? x / 99 : NAN; });
  add("lattice",
      streamText(mesh("/ShadingType 5 /VerticesPerRow 2"),
                 bytes({0, 0, 0}) + bytes({99, 0, 255}) + bytes({0, 99, 0}) + bytes({99, 99, 255})),
      [](double x, double) { return x / 99; });
  add("coons patch", streamText(mesh("/ShadingType 6 /BitsPerFlag 8"), squarePatch(6)),
      [](double x, double) { return x / 99; });
  add("tensor patch", streamText(mesh("/ShadingType 7 /BitsPerFlag 8"), squarePatch(7)),
      [](double x, double) { return x / 99; });
  return c;
}

// Every shading type draws what its functions give at sample points well inside it.
TEST(RasterShadings, EveryTypeMatchesItsFunctionsAtSamplePoints) {
  for (ShadingCase& sc : cases()) {
    TextObjects objects;
    // grey = (x + y) / 200 of the domain point, for the function shading.
    objects.set(2, streamText("/FunctionType 4 /Domain [0 100 0 100] /Range [0 1]", "{ add 200 div }"));
    Object obj;
    if (sc.text.find("stream") == std::string::npos) {
      obj = objects.parse(sc.text);
    } else {
      objects.set(1, sc.text);
      obj = Object::ref(1, 0);
    }
    std::shared_ptr<GfxShading> shading = GfxShading::parse(obj, &objects, nullptr);
    ASSERT_TRUE(shading) << sc.name;

    RasterPage page(kSize, kSize);
    bool handled = false;
    switch (shading->getType()) {
      case 1:
        handled = page.dev.functionShadedFill(&page.state, static_cast<GfxFunctionShading*>(shading.get()));
        break;
      case 2:
        handled = page.dev.axialShadedFill(&page.state, static_cast<GfxAxialShading*>(shading.get()));
        break;
      case 3:
        handled = page.dev.radialShadedFill(&page.state, static_cast<GfxRadialShading*>(shading.get()));
        break;
      case 4:
      case 5:
        handled =
            page.dev.gouraudTriangleShadedFill(&page.state, static_cast<GfxGouraudTriangleShading*>(shading.get()));
        break;
      default:
        handled = page.dev.patchMeshShadedFill(&page.state, static_cast<GfxPatchMeshShading*>(shading.get()));
        break;
    }
    EXPECT_TRUE(handled) << sc.name;
    int checked = 0, wrong = 0;
    std::string first;
    for (int y = 5; y < 95; y += 7)
      for (int x = 5; x < 95; x += 7) {
        const double want = sc.grey(x + 0.5, kSize - (y + 0.5));
        const int got = page.pixel(x, y)[0];
        if (std::isnan(want)) continue;
        ++checked;
        if (std::abs(got - want * 255) > kTolerance && wrong++ == 0)
          first = "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(got) + " for " +
                  std::to_string(want * 255);
      }
    EXPECT_GT(checked, 20) << sc.name;
    EXPECT_EQ(wrong, 0) << sc.name << " first at " << first;
  }
}

// The radial shading paints nothing inside its first circle without the start extension, and the extension fills
// the outside in the end colour.
TEST(RasterShadings, RadialExtensionsFillOnlyWhereAsked) {
  TextObjects objects;
  auto shading = GfxShading::parse(
      objects.parse("<< /ShadingType 3 /ColorSpace /DeviceGray /Coords [50 50 10 50 50 30] /Extend [false true] "
                    "/Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [0.5] /N 1 >> >>"),
      &objects, nullptr);
  ASSERT_TRUE(shading);
  RasterPage page(kSize, kSize);
  page.dev.radialShadedFill(&page.state, static_cast<GfxRadialShading*>(shading.get()));
  EXPECT_EQ(page.pixel(50, 50)[0], 255);      // inside the first circle
  EXPECT_NEAR(page.pixel(50, 30)[0], 64, 6);  // halfway along the sweep: 0.25
  EXPECT_NEAR(page.pixel(2, 2)[0], 128, 1);   // beyond the last circle: the end colour
}

// Opacity applies to the shading as a whole: neighbouring triangles do not darken their shared edges.
TEST(RasterShadings, TranslucentShadingIsCompositedOnce) {
  TextObjects objects;
  auto shading = GfxShading::parse(
      objects.parse("<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 100 0] /Extend [true true] "
                    "/Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [0] /N 1 >> >>"),
      &objects, nullptr);
  ASSERT_TRUE(shading);
  RasterPage page(kSize, kSize);
  page.setFillOpacity(0.5);
  page.dev.axialShadedFill(&page.state, static_cast<GfxAxialShading*>(shading.get()));
  for (int x = 0; x < kSize; x += 3) EXPECT_EQ(page.pixel(x, 50)[0], 127) << x;
}

// An axial function that goes and comes back keeps its waves, also where a stretch of strips begins and ends in
// the same colour: here four periods, one every quarter of the axis.
TEST(RasterShadings, AxialWavesSurviveStretchesWhoseEndsAgree) {
  TextObjects objects;
  objects.set(3, streamText("/FunctionType 4 /Domain [0 1] /Range [0 1]", "{ 1440 mul sin 1 add 2 div }"));
  auto shading = GfxShading::parse(
      objects.parse("<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [10 0 90 0] /Function 3 0 R >>"), &objects,
      nullptr);
  ASSERT_TRUE(shading);
  RasterPage page(kSize, kSize);
  page.dev.axialShadedFill(&page.state, static_cast<GfxAxialShading*>(shading.get()));
  for (int k = 0; k < 4; ++k) {
    EXPECT_GE(page.pixel(15 + 20 * k, 50)[0], 225) << "peak " << k;
    EXPECT_LE(page.pixel(25 + 20 * k, 50)[0], 30) << "trough " << k;
  }
}

// A patch of one colour whose edge bulges is cut until its edges are straight in device space, so the bulge is
// painted rather than its chord.
TEST(RasterShadings, CurvedPatchOfOneColourKeepsItsOutline) {
  TextObjects objects;
  std::string data = bytes({0});
  const int boundary[12][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3},
                               {3, 3}, {3, 2}, {3, 1}, {3, 0}, {2, 0}, {1, 0}};
  for (const auto& p : boundary) {
    const int x = 20 + p[1] * 20, y = p[0] == 3 && (p[1] == 1 || p[1] == 2) ? 100 : 20 + p[0] * 20;
    data += bytes({x, y});
  }
  data += bytes({0, 0, 0, 0});
  objects.set(1, streamText(mesh("/ShadingType 6 /BitsPerFlag 8"), data));
  auto shading = GfxShading::parse(Object::ref(1, 0), &objects, nullptr);
  ASSERT_TRUE(shading);
  RasterPage page(kSize, kSize);
  page.dev.patchMeshShadedFill(&page.state, static_cast<GfxPatchMeshShading*>(shading.get()));
  EXPECT_EQ(page.pixel(50, 50)[0], 0);            // the square part
  EXPECT_EQ(page.pixel(50, kSize - 90)[0], 0);    // the bulge: the top edge reaches y = 95 at its middle
  EXPECT_EQ(page.pixel(50, kSize - 98)[0], 255);  // above it
  EXPECT_EQ(page.pixel(22, kSize - 92)[0], 255);  // beside it, above the corner
}

}  // namespace
