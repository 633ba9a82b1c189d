/*
 * Builds mesh shadings byte by byte and checks the vertices, triangles and patches decoded from
 * them, then parses tiling and shading patterns. The mesh fields are 8 bits wide and Decode maps
 * coordinates from 0 to 255, so a coordinate byte is the coordinate itself. Colours are compared
 * in 16.16 fixed point, where 0x10000 is 1.0. A refused shading or pattern comes back as a null
 * pointer, and the recorded messages give the reason.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/graphics/resources/gfx_resources.h"
#include "engine/graphics/shading/gfx_pattern.h"
#include "engine/graphics/shading/gfx_shading.h"
#include "engine/graphics/state/gfx_caches.h"
#include "engine/graphics/support/gfx_objects.h"
#include "support/error_recorder.h"

namespace {

// Bytes from small integers, for 8-bit mesh fields.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  // Values above 127 turn negative where char is signed but keep their bit pattern, so 0 to 255
  // can be written.
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// A gray mesh of 8-bit fields after the given entries.
std::string mesh8(std::string_view entries) {
  std::string text;
  text.reserve(256);
  text.append(entries);
  // The last Decode pair maps a component byte onto 0 to 1, so 255 becomes full white. The
  // caller's entries must supply the shading type and whatever that type needs besides, such as
  // BitsPerFlag.
  text.append(" /ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8 /Decode [0 255 0 255 0 1]");
  return text;
}

TEST(GfxMeshShading, FreeFormTrianglesFollowTheirFlags) {
  TextObjects objects;
  std::string data;
  // Each vertex is a flag, x, y and a gray value. The first three, with flag 0, make a triangle of
  // their own, and each later one adds a triangle that shares an edge with the one before.
  for (int flag : {0, 0, 0, 1, 2}) data += bytes({flag, 10, 20, 255});
  data += bytes({0, 1});  // a vertex cut short is dropped
  objects.set(1, streamText(mesh8("/ShadingType 4 /BitsPerFlag 8"), data));
  auto shading = GfxShading::parse(Object::ref(1, 0), &objects, nullptr);
  ASSERT_TRUE(shading);
  auto& mesh = static_cast<GfxGouraudTriangleShading&>(*shading);
  ASSERT_EQ(mesh.getNVertices(), 5);
  EXPECT_EQ(mesh.getVertex(0).x, 10);
  EXPECT_EQ(mesh.getVertex(0).color.c[0], 0x10000);
  ASSERT_EQ(mesh.getNTriangles(), 3);
  EXPECT_EQ(mesh.getTriangleIndices(0), (std::array<int, 3>{0, 1, 2}));
  // Flag 1 keeps the second and third corners of the previous triangle, 1 and 2, and adds vertex
  // 3.
  EXPECT_EQ(mesh.getTriangleIndices(1), (std::array<int, 3>{1, 2, 3}));
  // Flag 2 keeps the first and third corners of (1, 2, 3), so vertex 4 joins 1 and 3.
  EXPECT_EQ(mesh.getTriangleIndices(2), (std::array<int, 3>{1, 3, 4}));
}

TEST(GfxMeshShading, LatticesUseWholeRowsOnly) {
  TextObjects objects;
  // n is both the vertex count and the object number. Nine vertices make three rows of three, so 2
  // x 2 cells of two triangles give 8. The tenth begins a row that is never filled and adds
  // nothing.
  for (int n : {9, 10}) {
    std::string data;
    for (int i = 0; i < n; ++i) data += bytes({i, i, 0});
    objects.set(n, streamText(mesh8("/ShadingType 5 /VerticesPerRow 3"), data));
    auto shading = GfxShading::parse(Object::ref(n, 0), &objects, nullptr);
    ASSERT_TRUE(shading) << n;
    EXPECT_EQ(static_cast<GfxGouraudTriangleShading&>(*shading).getNTriangles(), 8) << n;
  }
  ErrorRecorder errors;
  objects.set(20, streamText(mesh8("/ShadingType 5 /VerticesPerRow 0"), ""));
  EXPECT_FALSE(GfxShading::parse(Object::ref(20, 0), &objects, nullptr));
  // Mesh data lives in a stream, so a type 6 shading given as a bare dictionary is refused.
  objects.set(21, "<< /ShadingType 6 /ColorSpace /DeviceGray >>");
  EXPECT_FALSE(GfxShading::parse(Object::ref(21, 0), &objects, nullptr));
  EXPECT_EQ(errors.messages(), (std::vector<std::string>{"Missing or invalid VerticesPerRow in shading dictionary",
                                                         "Invalid Type 6 shading object"}));
}

TEST(GfxMeshShading, ParameterizedTrianglesEvaluateTheFunction) {
  TextObjects objects;
  std::string data;
  // With a Function, a vertex carries one parameter t in place of its colour components. The bytes
  // 0, 128 and 255 decode to 0, about 0.502 and 1.
  for (int t : {0, 128, 255}) data += bytes({0, t, t, t});
  objects.set(1, streamText("/ShadingType 4 /BitsPerFlag 8 /ColorSpace /DeviceGray /BitsPerCoordinate 8 "
                            "/BitsPerComponent 8 /Decode [0 255 0 255 0 1] "
                            "/Function << /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>",
                            data));
  auto shading = GfxShading::parse(Object::ref(1, 0), &objects, nullptr);
  ASSERT_TRUE(shading);
  auto& mesh = static_cast<GfxGouraudTriangleShading&>(*shading);
  ASSERT_TRUE(mesh.isParameterized());
  double x[3], y[3], t[3];
  GfxColor colors[3];
  mesh.getTriangle(0, x, y, t);
  EXPECT_DOUBLE_EQ(t[2], 1.0);
  // The overload taking doubles gives the raw parameters, while this one runs them through the
  // function.
  mesh.getTriangle(0, x, y, colors);
  EXPECT_EQ(colors[0].c[0], 0x10000);  // 1 - t
  EXPECT_EQ(colors[2].c[0], 0);
  GfxColor middle;
  // The function is 1 - t, so 0.25 gives 0.75, which is 0xC000 of 0x10000.
  mesh.getParameterizedColor(0.25, middle);
  EXPECT_EQ(middle.c[0], 0xC000);
}

TEST(GfxMeshShading, CoonsPatchesShareEdgesAndGetInnerPoints) {
  TextObjects objects;
  // A unit square from (0,0) to (3,3) with points on thirds, then a patch sharing its right edge (flag 2).
  auto point = [](int x, int y) { return bytes({x, y}); };
  std::string data = bytes({0});
  for (auto [x, y] : std::initializer_list<std::pair<int, int>>{
           {0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 3}, {3, 2}, {3, 1}, {3, 0}, {2, 0}, {1, 0}}) {
    data += point(x, y);
  }
  // Corner colours in the order p00, p03, p33, p30. Decode runs to 255 here, so the components
  // keep these values and each corner can be recognised.
  data += bytes({10, 20, 30, 40});
  data += bytes({2});
  // A patch that shares an edge brings only eight points and two colours. All eight lie at (9, 9),
  // so a shared point wrongly read from the data would show up as 9.
  for (int i = 0; i < 8; ++i) data += point(9, 9);
  data += bytes({50, 60});
  data += bytes({1, 5});  // a patch cut short is dropped
  objects.set(1, streamText("/ShadingType 6 /BitsPerFlag 8 /ColorSpace /DeviceGray /BitsPerCoordinate 8 "
                            "/BitsPerComponent 8 /Decode [0 255 0 255 0 255]",
                            data));
  auto shading = GfxShading::parse(Object::ref(1, 0), &objects, nullptr);
  ASSERT_TRUE(shading);
  auto& mesh = static_cast<GfxPatchMeshShading&>(*shading);
  ASSERT_EQ(mesh.getNPatches(), 2);
  const auto& first = mesh.getPatch(0);
  // Type 6 data holds only the twelve boundary points, and the four inner ones are computed from
  // them. In this square x equals the first index and y the second, so p11 has x = 1 and p12 has y
  // = 2.
  EXPECT_NEAR(first.x[1][1], 1, 1e-9);  // a flat grid stays flat inside
  EXPECT_NEAR(first.y[1][2], 2, 1e-9);
  EXPECT_NEAR(first.x[2][1], 2, 1e-9);
  EXPECT_EQ(first.color[1][1].c[0], 30 * 65536);  // the colour at p33
  const auto& second = mesh.getPatch(1);
  EXPECT_EQ(second.x[0][0], 3);  // p33 of the first patch
  EXPECT_EQ(second.y[0][0], 3);
  EXPECT_EQ(second.y[0][3], 0);  // p30 of the first patch
  // The shared edge brings its colours along: 30 from p33 and 40 from p30. The new colours 50 and
  // 60 go to the two remaining corners.
  EXPECT_EQ(second.color[0][0].c[0], 30 * 65536);
  EXPECT_EQ(second.color[0][1].c[0], 40 * 65536);
  EXPECT_EQ(second.color[1][1].c[0], 50 * 65536);
}

TEST(GfxPattern, TilingAndShadingPatterns) {
  ErrorRecorder errors;
  TextObjects objects;
  GfxCaches caches;
  objects.set(1, streamText("/PatternType 1 /BBox [0 0 5] /Matrix [2 0 0 2 0 0]", "0 0 1 1 re f"));
  objects.set(2, "<< /PatternType 2 /Shading 4 0 R >>");
  objects.set(3, "<< /PatternType 2 /Shading << /ShadingType 9 >> >>");
  objects.set(4,
              "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] "
              "/Function << /FunctionType 2 /Domain [0 1] /N 1 /C0 [0 0 0] /C1 [1 0 0] >> >>");
  GfxDocContext doc{&objects, nullptr, nullptr, nullptr};
  auto tiling = GfxPattern::parse(Object::ref(1, 0), doc);
  ASSERT_TRUE(tiling);
  auto& cell = static_cast<GfxTilingPattern&>(*tiling);
  EXPECT_EQ(cell.getPaintType(), 1);
  EXPECT_EQ(cell.getBBox(), (std::array<double, 4>{0, 0, 1, 1}));  // not four entries: the default
  EXPECT_EQ(cell.getMatrix()[0], 2);
  // Missing Resources give an object without a dictionary, not a null pointer.
  EXPECT_TRUE(cell.getResources() && !cell.getResources()->hasDict());
  EXPECT_TRUE(cell.getContentStream().isStream());
  auto shaded = GfxPattern::parse(Object::ref(2, 0), doc);
  ASSERT_TRUE(shaded);
  EXPECT_EQ(static_cast<GfxShadingPattern&>(*shaded).getShading()->getType(), 2);
  // Shading type 9 is unknown, and a pattern whose shading is refused is refused with it.
  EXPECT_FALSE(GfxPattern::parse(Object::ref(3, 0), doc));
  auto messages = errors.messages();
  // The messages are searched, not compared as a list, because other entries are missing or wrong
  // here too and may add messages of their own.
  EXPECT_NE(std::find(messages.begin(), messages.end(), "Invalid or missing Resources in pattern"), messages.end());
  EXPECT_NE(std::find(messages.begin(), messages.end(), "Invalid or missing BBox in pattern"), messages.end());
}

}  // namespace
