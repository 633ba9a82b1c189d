// Shadings and pattern fills.

#include <gtest/gtest.h>

#include <cstdlib>

#include "call_log_device.h"
#include "gfx_fixture.h"

namespace {

using gfxtest::CallLogDevice;
using gfxtest::GfxDoc;
using gfxtest::hasMessage;

void draw(GfxDoc& doc, OutputDev& out) { doc.page().display(&out, 0, false, true, 1, -1, nullptr, 72, 72); }

// A painted piece: where its path starts and its colour.
struct Piece {
  double x, y;
  int r, g, b;
};

std::vector<Piece> pieces(const CallLogDevice& dev) {
  std::vector<Piece> out;
  for (const std::string& line : dev.lines("fill ")) {
    Piece p{};
    const std::size_t colon = line.find(':');
    std::sscanf(line.c_str() + colon + 1, "%lf,%lf", &p.x, &p.y);
    std::sscanf(line.c_str() + line.rfind(' ') + 1, "%d,%d,%d", &p.r, &p.g, &p.b);
    out.push_back(p);
  }
  return out;
}

// Red at t = 0 to blue at t = 1.
const char* const kRedToBlue = "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >>";

void expectRedToBlueAlongX(const std::vector<Piece>& painted, double width) {
  ASSERT_GT(painted.size(), 16u);
  int bluest = 0, reddest = 255;
  for (const Piece& p : painted) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    // The colour of the parameter where the piece starts, t = x / width; never t itself taken as a colour.
    const double t = p.x / width;
    EXPECT_NEAR(p.r, 255 * (1 - t), 1.5);
    EXPECT_EQ(p.g, 0);
    EXPECT_NEAR(p.b, 255 * t, 1.5);
    bluest = std::max(bluest, p.b);
    reddest = std::min(reddest, p.b);
  }
  EXPECT_GT(bluest, 200);
  EXPECT_LT(reddest, 50);
}

TEST(GfxShadings, APatchWithAFunctionEvaluatesItForEachPaintedPiece) {
  // One Coons patch over (0, 0)-(90, 90), t = 0 along x = 0 and 1 along x = 90.
  const std::string data = "00 0000 001e 003c 005a 1e5a 3c5a 5a5a 5a3c 5a1e 5a00 3c00 1e00 00 00 ff ff>";
  GfxDoc doc("/Shading << /Sh 10 0 R >>", "/Sh sh",
             {std::string("stream:/ShadingType 6 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 "
                          "/BitsPerFlag 8 /Decode [0 255 0 255 0 1] /Filter /ASCIIHexDecode ") +
              kRedToBlue + "|" + data});
  CallLogDevice dev;
  draw(doc, dev);
  EXPECT_EQ(dev.lines("shading").size(), 1u);
  expectRedToBlueAlongX(pieces(dev), 90);
}

TEST(GfxShadings, ATriangleMeshWithAFunctionInterpolatesItsParameter) {
  // Vertices (0, 0) t = 0, (90, 0) t = 1, (0, 90) t = 0.
  GfxDoc doc("/Shading << /Sh 10 0 R >>", "/Sh sh",
             {std::string("stream:/ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 "
                          "/BitsPerFlag 8 /Decode [0 255 0 255 0 1] /Filter /ASCIIHexDecode ") +
              kRedToBlue + "|00 00 00 00  00 5a 00 ff  00 00 5a 00>"});
  CallLogDevice dev;
  draw(doc, dev);
  expectRedToBlueAlongX(pieces(dev), 90);
}

TEST(GfxShadings, AxialStepsFollowTheAxisLengthAndOneColourTakesFourBands) {
  struct Case {
    const char* coords;
    const char* c1;
    int minFills, maxFills;
  };
  const Case cases[] = {
      {"[0 0 100 0]", "[1 0 0]", 4, 4},  // the same colour at both ends
      {"[0 0 20 0]", "[0 0 1]", 2, 20},  // 20 units long: at most 20 steps
      {"[0 0 4 0]", "[0 0 1]", 2, 8},    // shorter than 8: still 8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.coords);
    GfxDoc doc("/Shading << /Sh 10 0 R >>", "0 0 100 100 re W n /Sh sh",
               {std::string("<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords ") + c.coords +
                " /Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 " + c.c1 + " /N 1 >> >>"});
    CallLogDevice dev;
    draw(doc, dev);
    const int fills = dev.count("fill ");
    EXPECT_GE(fills, c.minFills);
    EXPECT_LE(fills, c.maxFills);
    EXPECT_EQ(dev.count("endShading"), 1);
  }
}

TEST(GfxShadings, RadialAndFunctionShadingsPaintTheirColours) {
  GfxDoc doc("/Shading << /R 10 0 R /F 11 0 R >>", "0 0 100 100 re W n /R sh /F sh",
             {std::string("<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [50 50 0 50 50 40] ") + kRedToBlue + " >>",
              "<< /ShadingType 1 /ColorSpace /DeviceGray /Domain [0 10 0 10] /Function 12 0 R >>",
              "stream:/FunctionType 4 /Domain [0 10 0 10] /Range [0 1]|{ pop pop 0.5 }"});
  CallLogDevice dev;
  draw(doc, dev);
  const std::vector<Piece> painted = pieces(dev);
  ASSERT_GT(painted.size(), 8u);
  EXPECT_EQ(dev.count("shading"), 2);
  // The radial bands go from red at the centre to blue at the rim; the function shading is one gray.
  EXPECT_GT(painted.front().r, 200);
  int grays = 0;
  for (const Piece& p : painted) grays += p.r == 128 && p.g == 128 && p.b == 128;
  EXPECT_GT(grays, 0);
}

TEST(GfxPatterns, TilesCoverTheAreaAndAZeroStepDrawsTheCellOnceAlongItsSide) {
  const std::string pattern = "stream:/PatternType 1 /PaintType 1 /TilingType 1 /Resources << >> ";
  struct Case {
    const char* entries;
    int tiles;
  };
  // The area (0, 0)-(20, 10) meets 4 x 3 cells of 10 x 10, their edges included; a step of 0 leaves one cell along
  // its side, and a cell without size is still run once, never without end.
  const Case cases[] = {{"/BBox [0 0 10 10] /XStep 10 /YStep 10", 12},
                        {"/BBox [0 0 10 10] /XStep 0 /YStep -10", 3},
                        {"/BBox [0 0 10 10] /XStep 10 /YStep 0", 4},
                        {"/BBox [0 0 10 10] /XStep 0 /YStep 0", 1},
                        {"/BBox [0 0 0 0] /XStep 0 /YStep 0", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    GfxDoc doc("/Pattern << /P 10 0 R >>", "1 0 0 rg /Pattern cs /P scn 0 0 20 10 re f",
               {pattern + c.entries + "|0 0 2 2 re f"});
    CallLogDevice dev;
    draw(doc, dev);
    const std::vector<Piece> painted = pieces(dev);
    EXPECT_EQ(static_cast<int>(painted.size()), c.tiles);
    // Coloured cells start black, whatever colour the page had set before.
    for (const Piece& p : painted) EXPECT_EQ(p.r + p.g + p.b, 0);
  }
}

TEST(GfxPatterns, ACancelStopsTheTilesAfterTheCurrentOne) {
  GfxDoc doc("/Pattern << /P 10 0 R >>", "/Pattern cs /P scn 0 0 100 100 re f",
             {"stream:/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 "
              "/Resources << >>|0 0 2 2 re f"});
  CallLogDevice dev;
  int polls = 0;
  // Interpretation polls every eleven operators; the first polls come from the tiles.
  auto gfx = doc.makeGfx(dev, [&] { return ++polls >= 3; });
  gfx->display(doc.page().getContents());
  EXPECT_EQ(dev.count("fill "), 3);
}

TEST(GfxPatterns, UncolouredPatternsTakeTheColourOfTheSideTheyPaint) {
  GfxDoc doc("/ColorSpace << /PCS [/Pattern /DeviceRGB] >> /Pattern << /P 10 0 R >>",
             "/PCS cs 0 1 0 /P scn /PCS CS 1 0 0 /P SCN 0 0 10 10 re S 0 0 10 10 re f",
             {"stream:/PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 "
              "/Resources << >>|0 0 2 2 re f"});
  CallLogDevice dev;
  draw(doc, dev);
  const std::vector<Piece> painted = pieces(dev);
  ASSERT_FALSE(painted.empty());
  int red = 0, green = 0;
  for (const Piece& p : painted) {
    red += p.r == 255 && p.g == 0;
    green += p.g == 255 && p.r == 0;
  }
  // The stroke's cells are red, the fill's green.
  EXPECT_GT(red, 0);
  EXPECT_GT(green, 0);
  EXPECT_EQ(red + green, static_cast<int>(painted.size()));
  EXPECT_GT(dev.count("clipToStroke"), 0);
}

// A fill's tiling cells start at line width 0 by this engine's rule, where ISO 32000-1 8.7 would start them at the
// parent stream's 1.0.
TEST(GfxPatterns, AFillsTilingCellsStartAtLineWidthZero) {
  struct WidthDevice : gfxtest::LogDevice {
    void stroke(GfxState* state) override {
      widths.push_back(state->getLineWidth());
      LogDevice::stroke(state);
    }
    std::vector<double> widths;
  };
  GfxDoc doc("/Pattern << /P 10 0 R >>", "3 w /Pattern cs /P scn 0 0 40 40 re f",
             {"stream:/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 20 20] /XStep 20 /YStep 20 "
              "/Resources << >>|0 0 m 20 20 l S"});
  WidthDevice dev;
  draw(doc, dev);
  ASSERT_FALSE(dev.widths.empty());
  for (const double w : dev.widths) EXPECT_EQ(w, 0);
}

TEST(GfxPatterns, SingularMatricesPaintNothingAndRestoreTheState) {
  GfxDoc doc("/Pattern << /T 10 0 R /S 11 0 R >>",
             "/Pattern cs /T scn 0 0 10 10 re f q 0 0 0 0 0 0 cm /S scn 0 0 10 10 re f Q",
             {"stream:/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 1 1] /XStep 1 /YStep 1 "
              "/Matrix [0 0 0 0 0 0] /Resources << >>|0 0 1 1 re f",
              "<< /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 0] "
              "/Function << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >> >> >>"});
  ErrorRecorder errors;
  CallLogDevice dev;
  draw(doc, dev);
  EXPECT_TRUE(hasMessage(errors, "Singular matrix in tiling pattern fill"));
  EXPECT_TRUE(hasMessage(errors, "Singular matrix in shading pattern fill"));
  EXPECT_EQ(dev.count("fill "), 0);
  EXPECT_EQ(dev.count("save"), dev.count("restore"));
}

}  // namespace
