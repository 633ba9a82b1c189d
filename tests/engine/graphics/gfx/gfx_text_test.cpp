// Text operators and Type 3 glyphs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../font/engine_settings.h"
#include "engine/graphics/text/text_output_dev.h"
#include "gfx_fixture.h"

namespace {

using gfxtest::GfxDoc;
using gfxtest::hasMessage;
using gfxtest::LogDevice;

constexpr const char* kFontResources = "/Font << /F1 10 0 R >>";

TEST(GfxText, AdvancesBySpacingScalingAndArrayNumbers) {
  struct Case {
    const char* content;
    double secondX;  // where the second glyph starts, in points
  };
  const Case cases[] = {
      {"BT /F1 10 Tf (AB) Tj ET", 5},
      {"BT /F1 10 Tf 50 Tz (AB) Tj ET", 2.5},
      {"BT /F1 10 Tf 1 Tc (AB) Tj ET", 6},
      {"BT /F1 10 Tf 3 Tw (A B) Tj ET", 5},  // word spacing applies after the space only
      {"BT /F1 10 Tf [(A) -1000 (B)] TJ ET", 15},
      {"BT /F1 10 Tf 50 Tz [(A) -1000 (B)] TJ ET", 7.5},
      {"BT /F1 10 Tf 20 0 Td (A) Tj 0 0 Td (B) Tj ET", 20},
      {"BT /F1 10 Tf 5 TL (A) Tj T* (B) Tj ET", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    GfxDoc doc(kFontResources, c.content, {gfxtest::kSimpleFont});
    LogDevice dev;
    doc.display(dev);
    ASSERT_GE(dev.glyphs.size(), 2u);
    EXPECT_NEAR(dev.glyphs[1].x, c.secondX, 1e-9);
  }
}

// In a composite font whose CMap has one-byte codes, word spacing follows the byte 32, whatever its CID; a character
// whose CID happens to be 32 gets none.
TEST(GfxText, CompositeFontsSpaceWordsAtTheOneByteCode32) {
  const std::string cmap =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /OneByte def "
      "1 begincodespacerange <00> <FF> endcodespacerange 1 begincidrange <20> <7e> 1 endcidrange "
      "endcmap CMapName currentdict /CMap defineresource pop end end";
  const std::vector<std::string> objects = {
      "<< /Type /Font /Subtype /Type0 /BaseFont /Bars /Encoding 11 0 R /DescendantFonts [12 0 R] >>",
      "stream:/Type /CMap /CMapName /OneByte /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 "
      ">>|" +
          cmap,
      "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Bars /CIDSystemInfo << /Registry (Adobe) /Ordering "
      "(Identity) /Supplement 0 >> /DW 500 >>"};
  struct Case {
    const char* text;
    double secondX;
  };
  // "?" is code 0x3f, which the CMap gives CID 32.
  for (const Case& c : {Case{"( ?)", 8}, Case{"(?\\?)", 5}}) {
    SCOPED_TRACE(c.text);
    GfxDoc doc(kFontResources, std::string("BT /F1 10 Tf 3 Tw ") + c.text + " Tj ET", objects);
    LogDevice dev;
    doc.display(dev);
    ASSERT_GE(dev.glyphs.size(), 2u);
    EXPECT_NEAR(dev.glyphs[1].x, c.secondX, 1e-9);
  }
}

TEST(GfxText, ArrayNumbersReachTheDeviceAndScalingForcesAFontUpdate) {
  GfxDoc doc(kFontResources, "BT /F1 10 Tf (A) Tj [(A) -1000 (B)] TJ 50 Tz (A) Tj ET", {gfxtest::kSimpleFont});
  LogDevice dev;
  doc.display(dev);
  EXPECT_EQ(dev.count("shift -1000"), 1);
  // The page's first update, then before the first string and again after Tz.
  EXPECT_EQ(dev.count("updateFont"), 3);
}

// Text shown before any font was set is reported at each string and shows nothing; the text position stays.
TEST(GfxText, ShowingWithoutAFontReportsAndShowsNothing) {
  struct Case {
    const char* content;
    const char* message;
  };
  const Case cases[] = {
      {"BT (A) Tj (B) Tj ET", "No font in show"},
      {"BT (A) ' (B) ' ET", "No font in move/show"},
      {"BT 1 2 (A) \" 1 2 (B) \" ET", "No font in move/set/show"},
      {"BT [(A)] TJ [(B)] TJ ET", "No font in show/space"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    GfxDoc doc(kFontResources, c.content, {gfxtest::kSimpleFont});
    LogDevice dev;
    ErrorRecorder errors;
    auto gfx = doc.makeGfx(dev);
    gfx->display(doc.page().getContents());
    const auto messages = errors.messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), c.message), 2);
    EXPECT_TRUE(dev.glyphs.empty());
    EXPECT_FALSE(gfx->getState()->getFont());
    EXPECT_EQ(gfx->getState()->getFontSize(), 0);
    EXPECT_EQ(gfx->getState()->getTextY(), 0);
  }
}

// A font name the resources lack, or one naming an object that does not exist, is reported once, and the text
// goes on in the standard sans substitute: neither that string nor the later ones are lost.
TEST(GfxText, TextWithoutAUsableFontGoesOnInTheStandardSubstitute) {
  struct Case {
    const char* content;
    const char* message;
  };
  const Case cases[] = {
      {"BT /F9 12 Tf (AB) Tj /F9 12 Tf [(A) -1000 (B)] TJ /F9 12 Tf (A) ' ET", "Unknown font tag 'F9'"},
      {"BT /F2 12 Tf (AB) Tj [(A) -1000 (B)] TJ (A) ' ET", "font resource is not a dictionary"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    GfxDoc doc("/Font << /F1 10 0 R /F2 99 0 R >>", c.content, {gfxtest::kSimpleFont});
    LogDevice dev;
    ErrorRecorder errors;
    auto gfx = doc.makeGfx(dev);
    gfx->display(doc.page().getContents());
    EXPECT_TRUE(hasMessage(errors, c.message));
    const auto messages = errors.messages();
    EXPECT_LE(std::count(messages.begin(), messages.end(), "Unknown font tag 'F9'"), 1);
    EXPECT_FALSE(hasMessage(errors, "No font in"));
    ASSERT_EQ(dev.glyphs.size(), 5u);
    // Helvetica's widths: A and B are 667 units wide.
    EXPECT_NEAR(dev.glyphs[1].x, 12 * 0.667, 1e-9);
    EXPECT_NEAR(dev.glyphs[3].x, 3 * 12 * 0.667 + 12, 1e-9);  // after AB, A and the array number
    ASSERT_TRUE(gfx->getState()->getFont());
    EXPECT_EQ(gfx->getState()->getFont()->getName()->view(), "Helvetica");
    EXPECT_EQ(gfx->getState()->getFontSize(), 12);
  }
}

TEST(GfxText, HiddenTextCountsAndStillAdvances) {
  GfxDoc doc(kFontResources, "BT /F1 10 Tf (AB) Tj [(A) -1000 (B)] TJ ET", {gfxtest::kSimpleFont});
  LogDevice dev;
  dev.countChars = true;
  auto gfx = doc.makeGfx(dev);
  gfx->setOcVisible(false);
  gfx->display(doc.page().getContents());
  EXPECT_TRUE(dev.glyphs.empty());
  EXPECT_EQ(dev.count("count 2"), 1);
  EXPECT_EQ(dev.count("count 1"), 2);
  // 10 for AB, then 5 + 10 + 5 for the array: visible text after it lands where it belongs.
  EXPECT_NEAR(gfx->getState()->getTextX(), 30, 1e-9);
}

TEST(GfxText, WholeStringsWhenTheDeviceDoesNotWantGlyphs) {
  GfxDoc doc(kFontResources, "BT /F1 10 Tf 1 Tc 2 Tw (A B) Tj ET", {gfxtest::kSimpleFont});
  LogDevice dev;
  dev.drawChars = false;
  auto gfx = doc.makeGfx(dev);
  gfx->display(doc.page().getContents());
  EXPECT_EQ(dev.count("drawString A B"), 1);
  // 12.5 of widths, 3 of character spacing and 2 of word spacing.
  EXPECT_NEAR(gfx->getState()->getTextX(), 17.5, 1e-9);
}

TEST(GfxText, VerticalFontsAdvanceDownwards) {
  fonttest::ScopedSettings settings(fonttest::startupText(fonttest::resourceDir()));
  GfxDoc doc("/Font << /F1 10 0 R >>", "BT /F1 10 Tf <00010002> Tj [<0001> 1000 <0002>] TJ ET",
             {"<< /Type /Font /Subtype /Type0 /BaseFont /V /Encoding /Identity-V /DescendantFonts [11 0 R] >>",
              "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /V /CIDSystemInfo << /Registry (Adobe) /Ordering "
              "(Identity) /Supplement 0 >> /FontDescriptor 12 0 R /DW 1000 >>",
              "<< /Type /FontDescriptor /FontName /V /Flags 4 /FontBBox [0 0 1000 1000] /ItalicAngle 0 /Ascent 800 "
              "/Descent -200 /CapHeight 700 /StemV 80 >>"});
  LogDevice dev;
  doc.display(dev);
  ASSERT_EQ(dev.glyphs.size(), 4u);
  EXPECT_NEAR(dev.glyphs[1].y - dev.glyphs[0].y, -10, 1e-9);
  EXPECT_NEAR(dev.glyphs[3].y - dev.glyphs[2].y, -20, 1e-9);  // the number moves down by another 10
}

// The text position lives in the text matrices alone (ISO 32000-1, 9.4): paths built, painted or ended between
// the strings of a text object leave each string where the text before it ended, whether the content is
// interpreted directly or recorded and replayed.
TEST(GfxText, PathsInsideATextObjectLeaveTheTextPositionAlone) {
  GfxDoc doc(kFontResources,
             "BT /F1 10 Tf 100 700 Td (A) Tj 300 300 m 400 400 l S (B) Tj 0 0 50 50 re n (A) Tj 20 20 m (B) Tj "
             "q 30 30 m 40 40 l Q (A) Tj ET",
             {gfxtest::kSimpleFont});
  for (const int recordingLevel : {-1, 1}) {
    SCOPED_TRACE(recordingLevel);
    LogDevice dev;
    doc.page().display(&dev, 0, false, true, 1, recordingLevel, nullptr, 72, 72);
    ASSERT_EQ(dev.glyphs.size(), 5u);
    for (std::size_t i = 0; i < dev.glyphs.size(); ++i) {
      EXPECT_NEAR(dev.glyphs[i].x, 100 + 5.0 * static_cast<double>(i), 1e-9) << i;
      EXPECT_NEAR(dev.glyphs[i].y, 700, 1e-9) << i;
    }
  }
}

// And text extraction reads the strings around such a path as one word on one line.
TEST(GfxText, PathsInsideATextObjectDoNotSplitTheWordsAroundThem) {
  GfxDoc doc(kFontResources, "BT /F1 10 Tf 100 700 Td (AB) Tj 0 0 m 500 100 l S (BA) Tj ET", {gfxtest::kSimpleFont});
  TextOutputDev dev;
  doc.display(dev);
  const std::unique_ptr<TextPage> words = dev.takeText();
  std::vector<std::u32string> found;
  for (const TextWord* word = words->firstWord(); word; word = word->next)
    found.emplace_back(word->text.begin(), word->text.end());
  EXPECT_EQ(found, std::vector<std::u32string>{U"ABBA"});
}

TEST(GfxText, PatternFilledTextBecomesAClip) {
  GfxDoc doc(kFontResources, "/Pattern cs BT /F1 10 Tf (A) Tj 2 Tr (B) Tj ET", {gfxtest::kSimpleFont});
  LogDevice dev;
  doc.display(dev);
  EXPECT_EQ(dev.count("render 7"), 1);
  EXPECT_EQ(dev.count("render 5"), 1);
  EXPECT_EQ(dev.count("endTextObject"), 3);  // one per string, and ET
}

// A Type 3 font whose glyph A strokes its unit box in glyph space, and whose glyph B shows an A in the same font.
const std::vector<std::string> kType3Objects = {
    "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
    "/CharProcs << /A 11 0 R /B 12 0 R >> /Encoding << /Differences [65 /A /B] >> /FirstChar 65 /LastChar 66 "
    "/Widths [1000 1000] /Resources << /Font << /T3 10 0 R >> >> >>",
    "stream:|1000 0 d0 q 5 w 0 0 m 1000 1000 l S",
    "stream:|1000 0 d0 BT /T3 1 Tf (B) Tj ET 0 0 m 1 1 l S",
};

TEST(GfxType3, GlyphMatrixIsFontMatrixTimesSizeScalingTextMatrixAndCTM) {
  GfxDoc doc("/Font << /T3 10 0 R >>", "2 0 0 2 0 0 cm BT /T3 10 Tf 50 Tz 1 0 0.5 1 100 200 Tm (A) Tj ET",
             kType3Objects);
  LogDevice dev;
  ErrorRecorder errors;
  auto gfx = doc.makeGfx(dev);
  gfx->display(doc.page().getContents());
  const auto strokes = dev.painted("stroke");
  ASSERT_EQ(strokes.size(), 1u);
  const auto& m = strokes[0].ctm;
  // (0.001 x 10 x 0.5, 0, 0, 0.001 x 10) x (1, 0, 0.5, 1) x 2.
  EXPECT_NEAR(m[0], 0.01, 1e-12);
  EXPECT_NEAR(m[1], 0, 1e-12);
  EXPECT_NEAR(m[2], 0.01, 1e-12);
  EXPECT_NEAR(m[3], 0.02, 1e-12);
  EXPECT_NEAR(m[4], 200, 1e-9);
  EXPECT_NEAR(m[5], 400, 1e-9);
  // The glyph's unbalanced q left the outer state alone, and the text moved by the advance of 10 x 0.5.
  EXPECT_EQ(gfx->getState()->getLineWidth(), 1);
  EXPECT_NEAR(gfx->getState()->getTextX(), 105, 1e-9);
  EXPECT_TRUE(errors.messages().empty());
}

TEST(GfxType3, GlyphsThatShowThemselvesEnd) {
  GfxDoc doc("/Font << /T3 10 0 R >>", "BT /T3 10 Tf (B) Tj ET", kType3Objects);
  LogDevice dev;
  auto gfx = doc.makeGfx(dev);
  gfx->display(doc.page().getContents());
  EXPECT_EQ(dev.painted("stroke").size(), static_cast<std::size_t>(Gfx::kMaxType3Depth));
  EXPECT_NEAR(gfx->getState()->getTextX(), 10, 1e-9);
}

}  // namespace
