// Path, clipping, colour and graphics-state operators.

#include <gtest/gtest.h>

#include "engine/graphics/color/gfx_color_space.h"
#include "gfx_fixture.h"

namespace {

using gfxtest::GfxDoc;
using gfxtest::hasMessage;
using gfxtest::LogDevice;

// W and W* only mark a clip, which takes effect after the next operator that ends a path. In "W S
// 0 0 m 5 5 l f" the S finds no path, reports it and leaves the mark standing; f then fills and
// applies the clip, giving one fill and one clip.
TEST(GfxPaths, PaintsOnlyPathsWithSegmentsAndAppliesPendingClips) {
  struct Case {
    const char* content;
    int strokes, fills, clips;
    const char* message;
  };
  const Case cases[] = {
      {"10 10 m S", 0, 0, 0, ""},                           // a lone point paints nothing, silently
      {"W n", 0, 0, 0, ""},                                 // no path: no clip
      {"0 0 m W n", 0, 0, 1, ""},                           // one point still clips
      {"W S 0 0 m 5 5 l f", 0, 1, 1, "No path in stroke"},  // the clip waits for the next painting operator
      {"0 0 10 10 re W* B", 1, 1, 1, ""},                   // fill, stroke, then the even-odd clip
      {"0 0 m 1 0 l 1 1 l b*", 1, 1, 0, ""},                // b* is an even-odd fill, then a stroke
      {"5 5 l", 0, 0, 0, "No current point in lineto"},
      {"h", 0, 0, 0, "No current point in closepath"},
      {"1 1 2 2 v", 0, 0, 0, "No current point in curveto1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    GfxDoc doc("", c.content);
    LogDevice dev;
    // Created anew for each case, so a message from one row cannot satisfy or spoil the next.
    ErrorRecorder errors;
    doc.display(dev);
    EXPECT_EQ(dev.count("stroke"), c.strokes);
    // Both fill rules are added up, as are both clip rules below, so a row states how many there
    // are and not which rule was used.
    EXPECT_EQ(dev.count("fill") + dev.count("eoFill"), c.fills);
    EXPECT_EQ(dev.count("clip") + dev.count("eoClip"), c.clips);
    // An empty message demands silence: the row then fails on any reported error.
    if (*c.message) {
      EXPECT_TRUE(hasMessage(errors, c.message));
    } else {
      EXPECT_TRUE(errors.messages().empty());
    }
  }
}

TEST(GfxPaths, ClosingOperatorsCloseAndCurvesKeepTheirPoints) {
  // The y operator gives one control point and the end point, and the end point doubles as the
  // second control point. "5 5 10 0 y" thus adds three points to the moveto.
  GfxDoc doc("", "0 0 m 10 0 l 10 10 l s 0 0 m 5 5 10 0 y f 0 0 10 10 re W* n");
  LogDevice dev;
  doc.display(dev);
  // The size is asserted first because the next line indexes the first element.
  ASSERT_EQ(dev.painted("stroke").size(), 1u);
  EXPECT_EQ(dev.painted("stroke")[0].points, 4);  // the closing point added
  ASSERT_EQ(dev.painted("fill").size(), 1u);
  EXPECT_EQ(dev.painted("fill")[0].points, 4);  // moveto, two control points, end point
  // The rectangle is ended by n, so it adds no painting, but its W* still reaches the device.
  EXPECT_EQ(dev.count("eoClip"), 1);
}

// Colour components are fixed point with 65536 for 1.0, so 0.5 becomes 32768, 1.5 becomes 98304
// and 0.25 becomes 16384. The log shows the first component.
TEST(GfxColors, ConvertsOperandsToFixedPointAndChecksComponentCounts) {
  struct Case {
    const char* content;
    const char* line;  // expected in the log; empty: none of "fillColor" at all
    const char* message;
  };
  // The component count is checked against the current space. The page starts in gray, which takes
  // one operand, so "1 0 0 sc" is refused until cs selects an RGB space. After the unknown space
  // /Nope, the g that follows still works, since it sets its own space.
  const Case cases[] = {
      {"0.5 g", "fillColor 32768", ""},
      {"1.5 g", "fillColor 98304", ""},  // not clamped
      {"0.25 0 0 rg", "fillColor 16384", ""},
      {"1 0 0 sc", "", "Incorrect number of arguments in 'sc' command"},
      {"/DeviceRGB cs 0.5 0 0 sc", "fillColor 32768", ""},
      {"/DeviceRGB cs 0.5 scn", "", "Incorrect number of arguments in 'scn' command"},
      {"/Nope cs 0.5 g", "fillColor 32768", "Bad color space (fill)"},
      {"/Pattern cs 1 /P1 scn", "", "Incorrect number of arguments in 'scn' command"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    GfxDoc doc("", c.content);
    LogDevice dev;
    ErrorRecorder errors;
    doc.display(dev);
    if (*c.line) {
      EXPECT_EQ(dev.count(c.line), 1);
    } else {
      // Only the initial colours of the page and of a colour space's default.
      for (const std::string& line : dev.log) EXPECT_NE(line, "fillColor 65536");
    }
    if (*c.message) {
      EXPECT_TRUE(hasMessage(errors, c.message));
    } else {
      EXPECT_TRUE(errors.messages().empty());
    }
  }
}

TEST(GfxColors, PatternColourSetsTheColourOfItsUnderlyingSpace) {
  GfxDoc doc("/ColorSpace << /PCS [/Pattern /DeviceRGB] >>", "/PCS cs 0.75 0 0 /P1 scn");
  LogDevice dev;
  // The interpreter is made by hand so that its state can be read after the content has run.
  auto gfx = doc.makeGfx(dev);
  gfx->display(doc.page().getContents(), false);
  EXPECT_EQ(gfx->getState()->getFillColorSpace()->getMode(), GfxColorSpaceMode::Pattern);
  EXPECT_EQ(gfx->getState()->getFillColor().c[0], 49152);
}

TEST(GfxState, SetsLineParametersDashesAndExtendedStates) {
  GfxDoc doc("/ExtGState << /G1 << /LW 3 /D [[] 0] /CA 0.5 >> >>",
             "2 w 1 J 2 j 7 M 50 i [3 (x) 1] 2 d q /G1 gs Q /G2 gs 0.5 0 0 2 10 20 cm");
  LogDevice dev;
  ErrorRecorder errors;
  auto gfx = doc.makeGfx(dev);
  gfx->display(doc.page().getContents(), false);
  const GfxState& state = *gfx->getState();
  // G1 sets the width to 3, the dash to solid and the stroke opacity to 0.5, but between q and Q.
  // The values from before q must therefore be back: width 2 and the dash with three elements.
  EXPECT_EQ(state.getLineWidth(), 2);
  EXPECT_EQ(state.getLineCap(), 1);
  EXPECT_EQ(state.getLineJoin(), 2);
  EXPECT_EQ(state.getMiterLimit(), 7);
  EXPECT_EQ(state.getFlatness(), 50);
  // A dash element that is not a number counts as 0.
  EXPECT_EQ(state.getLineDash(), (std::vector<double>{3, 0, 1}));
  EXPECT_EQ(state.getLineDashStart(), 2);
  EXPECT_EQ(state.getStrokeOpacity(), 1);  // restored by Q
  // The matrix starts with unit scale and no x offset here, so the operands of cm appear in it
  // unchanged.
  EXPECT_EQ(state.getCTM()[0], 0.5);
  EXPECT_EQ(state.getCTM()[3], 2);
  EXPECT_EQ(state.getCTM()[4], 10);
  EXPECT_FALSE(hasMessage(errors, "ExtGState 'G1' is unknown"));
  // The missing state is reported twice, once when the name is not found and once because what was
  // found is no dictionary.
  EXPECT_TRUE(hasMessage(errors, "ExtGState 'G2' is unknown"));
  EXPECT_TRUE(hasMessage(errors, "ExtGState 'G2' is wrong type"));
}

TEST(GfxState, ExtendedStateSetsASolidLineAndItsFontByReference) {
  // The state's font is listed in no Font resource.
  GfxDoc doc("/ExtGState << /G1 << /LW 3 /D [[] 0] /Font [10 0 R 24] >> >>", "[2 2] 0 d /G1 gs",
             {gfxtest::kSimpleFont});
  LogDevice dev;
  ErrorRecorder errors;
  auto gfx = doc.makeGfx(dev);
  gfx->display(doc.page().getContents(), false);
  const GfxState& state = *gfx->getState();
  EXPECT_EQ(state.getLineWidth(), 3);
  // The content sets the dash [2 2] before gs, so an empty array must come from the state's own
  // entry.
  EXPECT_TRUE(state.getLineDash().empty());
  // The font entry refers to object 10 directly and carries its size, 24, so no Tf is needed.
  ASSERT_NE(state.getFont(), nullptr);
  EXPECT_EQ(state.getFontSize(), 24);
  EXPECT_TRUE(errors.messages().empty());
}

// Neither Q has a q to match. The state must survive both, which the gray set afterwards shows by
// reaching the device as 0.5 x 65536 = 32768.
TEST(GfxState, UnbalancedRestoreKeepsTheState) {
  GfxDoc doc("", "Q Q 0.5 g");
  LogDevice dev;
  doc.display(dev);
  EXPECT_EQ(dev.count("fillColor 32768"), 1);
}

}  // namespace
