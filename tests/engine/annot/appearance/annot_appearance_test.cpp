/*
 * Parses small annotation dictionaries from PDF text, hands them to generateAnnotAppearance and
 * checks the drawing that comes back. Each dictionary goes through parse; most then go through
 * generate, which flattens the result into a Generated holding the content text, the stream and
 * the rectangle. The checks look for exact operator sequences, so they depend on number formatting
 * and operator order as well as on geometry. Most requests carry no edit context, and the one that
 * does has no font writer, so text output is not exercised here.
 */
#include "engine/annot/appearance/annot_appearance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/compose/context/doc_edit.h"
#include "engine/core/object/array.h"
#include "engine/core/object/dict.h"
#include "engine/core/parser/parser.h"
#include "engine/core/stream/mem_stream.h"
#include "engine/core/stream/stream.h"

namespace {

// A dictionary from PDF syntax.
Object parse(const std::string& text) {
  // getObj is called once, so the first object in the text is the result and anything after it is
  // ignored.
  auto bytes = std::make_shared<const std::vector<std::uint8_t>>(text.begin(), text.end());
  auto stream = std::make_unique<MemStream>(bytes, 0, static_cast<std::int64_t>(text.size()), Object::null());
  Parser parser(nullptr, std::make_unique<Lexer>(std::move(stream)), false);
  return parser.getObj();
}

// Reads through a copy of the stream, so the caller's own stream object is not the one being
// consumed. Each block is appended with its byte count, which keeps zero bytes in the content.
std::string contentOf(const Object& stream) {
  std::unique_ptr<Stream> reader = stream.getStream()->copy();
  std::string out;
  reader->reset();
  std::uint8_t block[4096];
  for (int n; (n = reader->getBlock(block)) > 0;) out.append(reinterpret_cast<const char*>(block), n);
  return out;
}

// The result of one generation. If nothing was generated the content is empty and entry has no
// stream dictionary to look in, so call it where a drawing is expected.
struct Generated {
  std::string content;
  Object stream;
  AppearanceRect rect;

  Object entry(std::string_view key) const { return stream.streamGetDict()->lookup(key); }
};

// The annotation is passed by mutable reference because generation may write its Rect back. A
// refused annotation gives an empty Generated: a search for an operator then fails as it should,
// but a check that something is absent would pass.
Generated generate(Object& annot, AppearanceRequest request = {}) {
  const auto result = generateAnnotAppearance(*annot.getDict(), request);
  if (!result) return {};
  return {contentOf(result->stream), result->stream, result->rect};
}

// The search resumes one character after each hit, so overlapping matches count: "aa" occurs twice
// in "aaa".
int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(AnnotAppearanceTest, TranslucentHighlightMultipliesAndFitsItsQuads) {
  Object annot = parse(
      "<< /Subtype /Highlight /Rect [0 0 1 1] /C [1 1 0] /CA 0.5 /QuadPoints [100 120 200 120 100 100 200 100] >>");
  const Generated g = generate(annot);
  EXPECT_TRUE(g.content.starts_with("q 1 0 0 1 ")) << g.content;
  // The blend state R1 is set before the opacity state R0, and both come before the colour and the
  // path, so they are in force when the shape is painted.
  EXPECT_NE(g.content.find(" cm\n/R1 gs\n/R0 gs\n1.000 1.000 0.000 rg\n100.000 120.000 m\n"), std::string::npos)
      << g.content;
  const Object states = g.entry("Resources").dictLookup("ExtGState");
  EXPECT_EQ(states.dictLookup("R0").dictLookup("CA").getNum(), 0.5);
  EXPECT_TRUE(states.dictLookup("R1").dictLookup("BM").isName("Multiply"));
  // The rounded ends reach past the quadrilateral's sides; the Rect is written back.
  EXPECT_LT(g.rect.xMin, 100);
  EXPECT_GT(g.rect.xMax, 200);
  EXPECT_EQ(g.rect.yMin, 100);
  EXPECT_EQ(annot.dictLookup("Rect").arrayGet(0).getNum(), g.rect.xMin);

  // With zero opacity an appearance is still produced, but it is an empty save and restore pair
  // that paints nothing.
  Object hidden = parse("<< /Subtype /Square /Rect [0 0 10 10] /C [1 0 0] /CA 0 >>");
  EXPECT_EQ(generate(hidden).content, "q\nQ\n");
}

TEST(AnnotAppearanceTest, MarkupLinesFollowTheQuadsHeight) {
  Object underline = parse("<< /Subtype /Underline /Rect [0 0 1 1] /QuadPoints [0 10 50 10 0 0 50 0] >>");
  EXPECT_NE(generate(underline).content.find("0.63 w\n"), std::string::npos);

  // Degenerate quadrilaterals are skipped, and a tall, short one is drawn in a bounded number of steps.
  Object squiggly = parse(
      "<< /Subtype /Squiggly /Rect [0 0 1 1] /QuadPoints [0 10 50 10 0 10 50 10  5 0 5 10 5 0 5 10 "
      "0 1000000 0.001 1000000 0 0 0.001 0] >>");
  // The first quadrilateral has all its y values at 10, and the second has its upper corners on
  // its lower ones. Zero divided by such a height would print as "nan". The third alone is drawn,
  // giving one move and one stroke colour; it is a million units tall and 0.001 wide, so steps
  // sized by its width would run into the millions.
  const Generated g = generate(squiggly);
  EXPECT_EQ(g.content.find("nan"), std::string::npos);
  EXPECT_EQ(count(g.content, " m\n"), 1);
  EXPECT_EQ(count(g.content, " RG\n"), 1);
  EXPECT_LT(count(g.content, " l\n"), 5000);
}

TEST(AnnotAppearanceTest, ShapesFillOnlyWithoutABorderColour) {
  // In PDF, f fills, s closes and strokes, and b closes, fills and strokes. The table pairs the
  // presence of IC and C with the operator expected at the end.
  struct Case {
    const char* annot;
    const char* paint;
  } cases[] = {
      {"<< /Subtype /Polygon /Rect [0 0 1 1] /IC [0 0 1] /Vertices [10 10 50 10 30 40] >>", "f\n"},
      {"<< /Subtype /Polygon /Rect [0 0 1 1] /IC [0 0 1] /C [1 0 0] /Vertices [10 10 50 10 30 40] >>", "b\n"},
      {"<< /Subtype /Polygon /Rect [0 0 1 1] /C [1 0 0] /Vertices [10 10 50 10 30 40] >>", "s\n"},
      {"<< /Subtype /Square /Rect [0 0 20 20] /IC [0 1 0] >>", "f\n"},
      {"<< /Subtype /Circle /Rect [0 0 20 20] /IC [0 1 0] /C [0] >>", "b\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.annot);
    Object annot = parse(c.annot);
    const Generated g = generate(annot);
    std::string content = g.content;
    // Content wrapped in an outer save and restore ends in " Q" and a newline. Those three
    // characters are cut off so that the paint operator comes last.
    if (content.ends_with(" Q\n")) content.resize(content.size() - 3);
    EXPECT_TRUE(content.ends_with(c.paint)) << g.content;
    // The search text "/C [" does not match inside "/IC [", so it detects the border colour alone.
    // The circle's one-component /C [0] is expected as RG too, not as the grey operator G.
    EXPECT_EQ(g.content.find(" RG\n") != std::string::npos,
              std::string_view(c.annot).find("/C [") != std::string::npos);
  }
  Object polygon = parse(cases[0].annot);
  // The vertices span 10 to 50 across and 10 to 40 up, and the result lies 2 units outside them on
  // each side. The dictionary's 1 by 1 Rect plays no part.
  EXPECT_EQ(generate(polygon).rect, (AppearanceRect{8, 8, 52, 42}));
}

TEST(AnnotAppearanceTest, LineEndingsPullTheLineBackOnlyWhenItRunsForward) {
  Object backward = parse("<< /Subtype /Line /Rect [0 0 1 1] /C [0] /L [200 100 100 100] /LE [/ClosedArrow /None] >>");
  // The arrow sits at the start of the line, x = 200, and the stroke begins exactly there because
  // the line runs towards smaller x.
  EXPECT_NE(generate(backward).content.find("200.000 100.000 m\n100.000 100.000 l\n"), std::string::npos);
  Object forward =
      parse("<< /Subtype /Line /Rect [0 0 1 1] /C [0] /L [100 100 200 100] /LE [/ClosedArrow /None] /IC [1 0 0] >>");
  const Generated g = generate(forward);
  // Running towards larger x, the stroke starts at 101 instead of 100, making room for the arrow's
  // tip.
  EXPECT_NE(g.content.find("101.000 100.000 m\n200.000 100.000 l\n"), std::string::npos) << g.content;
  EXPECT_NE(g.content.find("b\n"), std::string::npos);

  Object ink = parse("<< /Subtype /Ink /Rect [0 0 1 1] /C [0] /BS << /W 2 >> /InkList [[10 10 20 30 40 20]] >>");
  AppearanceRequest grow;
  grow.recomputeRect = true;
  // The ink spans 10 to 40 across and 10 to 30 up. With a width of 2 the rectangle reaches 4 units
  // further on each side: 10 - 4 = 6, 40 + 4 = 44 and 30 + 4 = 34.
  EXPECT_EQ(generate(ink, grow).rect, (AppearanceRect{6, 6, 44, 34}));
}

TEST(AnnotAppearanceTest, IconsAndImageStamps) {
  Object note = parse("<< /Subtype /Text /Rect [10 10 28 30] /C [1 1 0] >>");
  const Generated g = generate(note);
  // The dictionary has no Name, so the note icon is drawn. Its path stays in the icon's own
  // coordinates and is not shifted to the Rect's corner at 10 10.
  EXPECT_NE(g.content.find("0.97 19.13 m"), std::string::npos);
  EXPECT_EQ(g.entry("BBox").arrayGet(3).getNum(), 20);

  // The image is not in any table here, so the Rect's size stands in for a missing Width and Height.
  struct Case {
    const char* rect;
    int rotation;
    AppearanceRect expected;
  } cases[] = {
      {"[0 0 100 100]", 0, {0, 0, 100, 100}},
      {"[0 0 0 0]", 0, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    Object stamp = parse(std::string("<< /Subtype /Stamp /Rect ") + c.rect + " /VELTO_IMAGE 7 0 R >>");
    AppearanceRequest request;
    request.pageRotation = c.rotation;
    const Generated s = generate(stamp, request);
    EXPECT_EQ(s.rect, c.expected) << c.rect;
    // The empty Rect must become 1 by 1: scaling by a zero width or height would leave infinities
    // or NaN in the BBox.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(std::isfinite(s.entry("BBox").arrayGet(i).getNum()));
  }
}

TEST(AnnotAppearanceTest, ButtonFacesTurnByPageAndOwnRotationTogether) {
  // The two angles are added and reduced to one turn. 270 + 180 = 450 gives 90, whose matrix is 0
  // 1 -1 0; 90 - 90 gives 0, the identity; 180 + 720 = 900 gives 180, which is -1 0 0 -1.
  struct Case {
    int page, own;
    const char* frame;
  } cases[] = {
      {270, 180, "q 0 1 -1 0 "},
      {0, 0, "q 1 0 0 1 "},
      {90, -90, "q 1 0 0 1 "},
      {180, 720, "q -1 0 0 -1 "},
  };
  for (const Case& c : cases) {
    Object link =
        parse("<< /Subtype /Link /Rect [0 0 40 20] /MK << /R " + std::to_string(c.own) + " /BG [1 0 0] /BC [0] >> >>");
    AppearanceRequest request;
    request.pageRotation = c.page;
    const Generated g = generate(link, request);
    EXPECT_NE(g.content.find(c.frame), std::string::npos) << c.page << " " << c.own << "\n" << g.content;
  }
}

TEST(AnnotAppearanceTest, RedactionMarksItsAreaInItsColours) {
  Object plain = parse("<< /Subtype /Redact /Rect [0 0 40 30] /OC [1 0 0] /AFC [0] >>");
  // The request names no appearance, so this is the marked area and not the overlay drawn under
  // "RO". The final b both fills and outlines it.
  const Generated n = generate(plain);
  EXPECT_NE(n.content.find("2 J 1.50 w\n"), std::string::npos);
  EXPECT_TRUE(n.content.ends_with("b\n")) << n.content;
}

TEST(AnnotAppearanceTest, WithoutAFontWriterBoxesAreDrawnWithoutText) {
  // An edit context with no document attached has no font writer.
  XDocEdit edit;
  AppearanceRequest request;
  request.editContext = &edit;
  // One request serves all three cases; "RO" selects the overlay face of the redaction.
  request.appearanceName = "RO";
  struct Case {
    const char* annot;
    const char* box;
  } cases[] = {
      {"<< /Subtype /FreeText /Rect [0 0 100 40] /C [1 1 0] /DA (/Helv 12 Tf 0 g) /Contents (Hi) >>", " re b\n"},
      {"<< /Subtype /Redact /Rect [0 0 100 40] /IC [0 0 0] /OverlayText (Hi) /DA (/Helv 12 Tf 1 g) >>", " re\nf\n"},
      {"<< /Subtype /Stamp /Rect [0 0 100 40] /MK << /CA (Hi) /BC [0 0 1] >> /DA (/Helv 0 Tf 0 g) >>", " re\ns\n"},
  };
  for (const Case& c : cases) {
    Object annot = parse(c.annot);
    const Generated g = generate(annot, request);
    EXPECT_NE(g.content.find(c.box), std::string::npos) << g.content;
    EXPECT_EQ(g.content.find("Tj"), std::string::npos) << g.content;
    // A Font entry without any text would point to a missing writer's work, so the resources must
    // be free of it as well.
    EXPECT_FALSE(g.entry("Resources").dictLookup("Font").isDict()) << c.annot;
  }
}

TEST(AnnotAppearanceTest, LeavesWhatItDoesNotDraw) {
  // The Text note carries IRT, which marks it as a reply, unlike the note drawn earlier. The Stamp
  // has neither an image nor a caption, and the FreeText has no contents.
  for (const char* text : {"<< /Subtype /Popup /Rect [0 0 1 1] >>", "<< /Subtype /Text /IRT 5 0 R /Rect [0 0 1 1] >>",
                           "<< /Subtype /Widget /Rect [0 0 1 1] >>", "<< /Rect [0 0 1 1] >>",
                           "<< /Subtype /Stamp /Rect [0 0 1 1] >>", "<< /Subtype /FreeText /Rect [0 0 1 1] >>"}) {
    Object annot = parse(text);
    EXPECT_FALSE(generateAnnotAppearance(*annot.getDict(), {})) << text;
  }
}

}  // namespace
