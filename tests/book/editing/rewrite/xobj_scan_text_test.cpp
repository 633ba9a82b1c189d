/*
 * Runs small page contents through the rewrite and compares what comes out with exact expected
 * text. Surviving glyphs come back as runs, each with its own Td, and font, spacing and matrix are
 * written only once a surviving glyph needs them. Other tests follow state into a form, the
 * rounding of long chains of offsets, and the removal of ActualText around erased words. Each
 * check opens a document in a fixture, rewrites it, and only then reads the content or resources.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/editing/rewrite/rewrite_fixture.h"
#include "book/editing/rewrite/xobj_scan_output_dev.h"
#include "engine/core/edit/edit_obj.h"

using rewritetest::kFonts;
using rewritetest::onePage;
using rewritetest::rectQuad;
using Result = XObjScanOutputDev::PageResult;

namespace {

struct TextCase {
  const char* what;
  const char* content;
  // Areas in page space; an empty list erases nothing, but the page is still rewritten.
  std::vector<TQuad> erase;
  const char* expected;
};

// Td offsets count from the start of the previous run, not from its end. With B erased, C starts
// at 110 and the last run at 100, which gives "10 0 Td". In the TJ case A is 5 wide and -1000 at
// size 10 adds 10, so B lands at 15. With the first glyph erased, the offset is taken from the
// text matrix: B follows it by 5.
TEST(XObjScanTextTest, WritesSurvivingGlyphsAsRuns) {
  // "ABC" at (100, 100) in 10 points: A spans x 100 to 105, B 105 to 110, C 110 to 115.
  const std::vector<TextCase> cases = {
      {"a string that survives is one run",
       "BT /F1 10 Tf 100 100 Td (ABC) Tj ET",
       {},
       "BT\n/F1 10 Tf\n100 100 Td (ABC)Tj\nET\n"},
      {"an erased middle glyph splits the run at the third glyph",
       "BT /F1 10 Tf 100 100 Td (ABC) Tj ET",
       {rectQuad(105.5, 99, 109.5, 111)},
       "BT\n/F1 10 Tf\n100 100 Td (A)Tj\n10 0 Td (C)Tj\nET\n"},
      {"a wholly erased text object writes nothing, its spacing neither",
       "BT /F1 10 Tf 2 Tc 100 100 Td (ABC) Tj ET",
       {rectQuad(90, 90, 130, 120)},
       ""},
      {"CID text is upper-case hex",
       "BT /F2 10 Tf 0 0 Td <00ab00cd> Tj ET",
       {},
       "BT\n/F2 10 Tf\n0 0 Td <00AB00CD>Tj\nET\n"},
      {"text after a Q gets the font and spacing it has there",
       "BT /F1 10 Tf 2 Tc ET q BT /F1 12 Tf 5 Tc 10 10 Td (A) Tj ET Q BT 10 50 Td (B) Tj ET",
       {},
       "q\nBT\n5 Tc\n/F1 12 Tf\n10 10 Td (A)Tj\nET\nQ\nBT\n2 Tc\n/F1 10 Tf\n10 50 Td (B)Tj\nET\n"},
      {"scaling keeps its fraction",
       "BT /F1 10 Tf 99.99 Tz (A) Tj ET",
       {},
       "BT\n99.99 Tz\n/F1 10 Tf\n0 0 Td (A)Tj\nET\n"},
      {"the double-quote operator's spacing is written",
       "BT /F1 10 Tf 0 50 Td 3 1 (A) \" ET",
       {},
       "BT\n1 Tc\n3 Tw\n/F1 10 Tf\n0 50 Td (A)Tj\nET\n"},
      {"a text matrix is written before the first surviving glyph",
       "BT /F1 10 Tf 1 0 0 1 50 60 Tm (AB) Tj ET",
       {rectQuad(49, 59, 54, 71)},
       "BT\n1 0 0 1 50 60 Tm\n/F1 10 Tf\n5 0 Td (B)Tj\nET\n"},
      {"a small text matrix and font size keep their digits",
       "BT /F1 0.0123456 Tf 0.0001234 0 0 0.0001234 10 10 Tm (A) Tj ET",
       {},
       "BT\n0.0001234 0 0 0.0001234 10 10 Tm\n/F1 0.0123456 Tf\n0 0 Td (A)Tj\nET\n"},
      {"a text object left open is closed",
       "q BT /F1 10 Tf 0 0 Td (A) Tj",
       {},
       "q\nBT\n/F1 10 Tf\n0 0 Td (A)Tj\nET\nQ\n"},
      {"each element of a TJ array ends its run",
       "BT /F1 10 Tf [(A) -1000 (B)] TJ ET",
       {},
       "BT\n/F1 10 Tf\n0 0 Td (A)Tj\n15 0 Td (B)Tj\nET\n"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh document for each case, so no objects or use counts carry over from the one before.
    rewritetest::RewriteFixture fixture;
    ASSERT_TRUE(fixture.open(onePage(c.content)));
    ASSERT_EQ(fixture.rewrite(c.erase), Result::Rewritten);
    EXPECT_EQ(fixture.content(), c.expected);
  }
}

// Each run moves from where the output's last run began, so the rounding of its offset must not add up: in a text
// space a thousand points wide, a run in every element of a long TJ keeps the last one in place.
TEST(XObjScanTextTest, RunOffsetsDoNotAddUpTheirRounding) {
  // Glyphs 0.005 wide and moved 0.00000333 apart: each offset is 0.00500333, written with five decimals.
  std::string content = "BT /F1 0.01 Tf 1000 0 0 1000 0 0 Tm [";
  // Enough runs to make an error visible: losing 0.00000333 at each of 300 steps adds up to about
  // 0.001 in text space, which the matrix enlarges to one point on the page.
  constexpr int kRuns = 300;
  // A negative number in a TJ array moves the next glyph forward, here by 0.333 / 1000 of the font
  // size 0.01.
  for (int i = 0; i < kRuns; ++i) content += "(A) -0.333 ";
  content += "(B)] TJ ET";
  rewritetest::RewriteFixture fixture;
  ASSERT_TRUE(fixture.open(onePage(content)));
  ASSERT_EQ(fixture.rewrite({}), Result::Rewritten);
  const std::string text = fixture.content();
  double x = 0;
  int runs = 0;
  for (std::size_t at = text.find(" Td "); at != std::string::npos; at = text.find(" Td ", at + 1)) {
    // The first operand of Td starts its line, so "10 0 Td (C)Tj" yields 10. Without an earlier
    // newline, npos + 1 wraps to 0, the start of the content.
    const std::size_t line = text.rfind('\n', at) + 1;
    x += std::stod(text.substr(line, text.find(' ', line) - line));
    ++runs;
  }
  // One run for each A and one for the closing B.
  ASSERT_EQ(runs, kRuns + 1);
  // The first offset is 0, so the sum is the start of B, 300 advances along. The tolerance of
  // 0.00001 is a hundredth of a point on the page, far below the drift that plain rounding would
  // cause.
  EXPECT_NEAR(x, kRuns * (0.005 + 0.333 / 1000 * 0.01), 1e-5);
}

// The form names no font and has no resources of its own. The parent therefore has to write the Tf
// before its Do, although it shows no text itself, while the character spacing is written inside
// the form, where the glyph needs it.
TEST(XObjScanTextTest, AFormShowingItsInheritedFontGetsItFromItsParent) {
  rewritetest::RewriteFixture fixture;
  const std::string resources = "<< /Font << /F1 5 0 R >> /XObject << /X1 10 0 R >> >>";
  ASSERT_TRUE(fixture.open(onePage(
      "BT /F1 10 Tf 3 Tc ET /X1 Do", resources,
      {rewritetest::streamObject(10, "/Type /XObject /Subtype /Form /BBox [0 0 200 200]", "BT 20 20 Td (A) Tj ET")})));
  ASSERT_EQ(fixture.rewrite({}), Result::Rewritten);
  const Object page = fixture.pageDict();
  const Object xobjects = page.dictLookup("Resources").dictLookup("XObject");
  ASSERT_TRUE(xobjects.isDict());
  // The old form is no longer drawn: only its rewritten copy is named.
  ASSERT_EQ(xobjects.dictGetLength(), 1);
  // The rewrite picks the name of the copy, so the test reads it from the resources and builds the
  // expected content from it.
  const std::string name(xobjects.dictGetKey(0));
  EXPECT_EQ(name.rfind("Fm", 0), 0u);
  EXPECT_EQ(fixture.content(), "/F1 10 Tf\n/" + name + " Do\n");
  EXPECT_EQ(rewritetest::streamText(xobjects.dictGetValNF(0), fixture.xref()), "BT\n3 Tc\n20 20 Td (A)Tj\nET\n");
  // Object 10 is the old form, object 5 the font. The font must stay in use, since the page still
  // selects it for the copy.
  EXPECT_EQ(fixture.xobjects().lookup(10)->useCount, 0);
  EXPECT_GT(fixture.fonts().lookup(5)->useCount, 0);
}

// ActualText can repeat a word whose glyphs are gone, so with the option set, a span that loses a
// glyph must lose its text too. That holds for the outer of two nested spans and for one that is
// never closed.
TEST(XObjScanTextTest, ErasedWordsLeaveNoActualTextBehind) {
  const std::string resources = "<< /Font << /F1 5 0 R >> /Properties << /P1 << /ActualText (SECRET) >> >> >>";
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"a direct property list", "/Span << /ActualText (SECRET) >> BDC BT /F1 10 Tf 100 100 Td (AB) Tj ET EMC"},
      {"a named property list", "/Span /P1 BDC BT /F1 10 Tf 100 100 Td (AB) Tj ET EMC"},
      {"an outer span around an inner one",
       "/Span << /ActualText (SECRET) >> BDC /Span << /ActualText (B) >> BDC BT /F1 10 Tf 100 100 Td (AB) Tj ET EMC "
       "EMC"},
      {"a span the content never closes", "/Span << /ActualText (SECRET) >> BDC BT /F1 10 Tf 100 100 Td (AB) Tj ET"},
  };
  for (const auto& [what, content] : cases) {
    SCOPED_TRACE(what);
    rewritetest::RewriteFixture fixture;
    ASSERT_TRUE(fixture.open(onePage(content, resources)));
    // B goes, A stays.
    ASSERT_EQ(fixture.rewrite({rectQuad(105, 99, 110, 111)}, {.neutraliseActualText = true}), Result::Rewritten);
    const std::string text = fixture.content();
    EXPECT_EQ(text.find("SECRET"), std::string::npos) << text;
    // The erased area begins at x 105, exactly where A ends: a shared edge does not erase a glyph.
    EXPECT_NE(text.find("(A)Tj"), std::string::npos) << text;
  }
  // A named list that only the neutralised span used leaves the resources.
  {
    rewritetest::RewriteFixture fixture;
    // Takes the second entry of the table above, the one that reaches its text through /P1, so the
    // order of the entries matters here.
    ASSERT_TRUE(fixture.open(onePage(cases[1].second, resources)));
    ASSERT_EQ(fixture.rewrite({rectQuad(105, 99, 110, 111)}, {.neutraliseActualText = true}), Result::Rewritten);
    EXPECT_FALSE(rewritetest::hasKey(fixture.pageDict().dictLookup("Resources").dictLookup("Properties"), "P1"));
  }
  // A form's EMC does not close its parent's span: the span is the parent's to neutralise, and the form's output
  // stays as it was written.
  {
    rewritetest::RewriteFixture fixture;
    ASSERT_TRUE(fixture.open(onePage("/Span << /ActualText (SECRET) >> BDC /X1 Do EMC",
                                     "<< /Font << /F1 5 0 R >> /XObject << /X1 10 0 R >> >>",
                                     {rewritetest::streamObject(10, "/Type /XObject /Subtype /Form /BBox [0 0 200 200]",
                                                                "EMC BT /F1 10 Tf 100 100 Td (AB) Tj ET")})));
    ASSERT_EQ(fixture.rewrite({rectQuad(105, 99, 110, 111)}, {.neutraliseActualText = true}), Result::Rewritten);
    const std::string text = fixture.content();
    EXPECT_EQ(text.find("SECRET"), std::string::npos) << text;
    const Object xobjects = fixture.pageDict().dictLookup("Resources").dictLookup("XObject");
    ASSERT_EQ(xobjects.dictGetLength(), 1);
    // The form's stray EMC is not written out, and the glyph erased inside the form still counts
    // against the span that its parent opened.
    EXPECT_EQ(rewritetest::streamText(xobjects.dictGetValNF(0), fixture.xref()),
              "BT\n/F1 10 Tf\n100 100 Td (A)Tj\nET\n");
  }
  // Without the option the span stays as it was.
  rewritetest::RewriteFixture fixture;
  ASSERT_TRUE(fixture.open(onePage("/Span /P1 BDC BT /F1 10 Tf 100 100 Td (AB) Tj ET EMC", resources)));
  // The option is off by default: B is erased here as well, yet the span keeps its reference to
  // /P1.
  ASSERT_EQ(fixture.rewrite({rectQuad(105, 99, 110, 111)}), Result::Rewritten);
  EXPECT_EQ(fixture.content(), "/Span /P1 BDC\nBT\n/F1 10 Tf\n100 100 Td (A)Tj\nET\nEMC\n");
}

}  // namespace
