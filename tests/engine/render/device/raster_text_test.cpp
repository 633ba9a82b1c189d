/*
 * Draws single characters through the raster device and judges them by the ink they leave, since
 * the exact pixels depend on the face in use. Each test adds its fonts to the fixture's document,
 * opens it, and only then looks a font up by the object number it was given. The character is
 * drawn on a new page, and the page's pixels are reduced to a bounding box, an ink total or a few
 * sampled colours. The checks are mostly proportions and lower bounds, with exact values for blank
 * pages and solid colours.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "device_test_support.h"
#include "engine/graphics/font/engine_settings.h"
#include "font_document.h"

using devtest::DevicePage;
using devtest::FontDocument;

namespace {

// The box of the pixels darker than white.
struct InkBox {
  // The box starts inside out, so a page without ink has x1 < x0 and reports width and height 0.
  // Both ends are inclusive: ink in columns 20 to 24 gives a width of 5.
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  int width() const { return x1 < x0 ? 0 : x1 - x0 + 1; }
  int height() const { return y1 < y0 ? 0 : y1 - y0 + 1; }
};

InkBox inkBox(const DevicePage& page) {
  InkBox box;
  const RasterBitmap& b = *page.dev.getBitmap();
  for (int y = 0; y < b.getHeight(); ++y) {
    for (int x = 0; x < b.getWidth(); ++x) {
      const RasterColor c = page.pixel(x, y);
      // The darkest channel decides, so pure red counts as ink through its zero green and blue,
      // while a faint antialiased edge such as (230, 230, 230) is left out.
      if (std::min({c[0], c[1], c[2]}) > 200) continue;
      box.x0 = std::min(box.x0, x);
      box.x1 = std::max(box.x1, x);
      box.y0 = std::min(box.y0, y);
      box.y1 = std::max(box.y1, y);
    }
  }
  return box;
}

struct TextTest : ::testing::Test {
  // Shows one character at (20, 30) of a 100 x 100 page at the given size.
  void show(DevicePage& page, const std::shared_ptr<GfxFont>& font, std::uint32_t code, std::u32string u = U"A",
            double size = 50) {
    // The state has to hold the font before updateFont, which is handed nothing but the state.
    page.state->setFont(font, size);
    page.dev.updateFont(page.state.get());
    page.dev.drawChar(page.state.get(), 20, 30, 10, 0, 0, 0, code, 1, u);
  }

  // Members are built in this order and destroyed in reverse, so the settings are in place before
  // the document exists and outlast it.
  std::unique_ptr<fonttest::ScopedSettings> settings = fonttest::startupSettings();
  FontDocument doc;
};

enum class Shape { Wide, Tall };

}  // namespace

// Every font offers one flat and one upright glyph. A box more than twice as long one way as the
// other shows that the code reached the intended glyph, without any reference picture.
TEST_F(TextTest, EmbeddedProgramsOfEveryKindShowTheRightGlyphs) {
  using fetest::kTallBarCID;
  using fetest::kWideBarCID;
  struct Case {
    const char* name;
    int font;
    std::uint32_t wideCode, tallCode;
  };
  const std::string cff = devtest::bytesText(devtest::barsCff());
  const std::string cidCff = devtest::bytesText(fetest::cidCff());
  const std::string otCidCff = devtest::bytesText(fetest::openTypeCidCff());
  // Type 1 and TrueType: "hyphen" is wide and flat, "I" tall and thin.
  const Case cases[] = {
      {"Type 1", doc.simpleFont("Type1", "FontFile", "", devtest::resourceFile("/Fonts/n019003l.pfb")), '-', 'I'},
      {"CFF", doc.simpleFont("Type1", "FontFile3", "/Subtype /Type1C", cff), '-', 'I'},
      {"TrueType", doc.simpleFont("TrueType", "FontFile2", "", devtest::resourceFile("/Fonts/Helvetica.ttf")), '-',
       'I'},
      {"CID CFF", doc.compositeFont("CIDFontType0", "Bars", "Identity", "FontFile3", "/Subtype /CIDFontType0C", cidCff),
       kWideBarCID, kTallBarCID},
      {"OpenType CID CFF",
       doc.compositeFont("CIDFontType0", "Bars", "Identity", "FontFile3", "/Subtype /OpenType", otCidCff), kWideBarCID,
       kTallBarCID},
  };
  XRef* xref = doc.open();
  ASSERT_NE(xref, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::shared_ptr<GfxFont> font = doc.font(c.font);
    ASSERT_NE(font, nullptr);
    for (Shape shape : {Shape::Wide, Shape::Tall}) {
      // A page for each glyph keeps the ink of the wide one out of the box of the tall one.
      DevicePage page(100, 100, rasterModeRGB8, xref);
      show(page, font, shape == Shape::Wide ? c.wideCode : c.tallCode);
      const InkBox box = inkBox(page);
      ASSERT_GT(box.width(), 0);
      if (shape == Shape::Wide) {
        EXPECT_GT(box.width(), 2 * box.height());
      } else {
        EXPECT_GT(box.height(), 2 * box.width());
      }
      // The glyph sits on the baseline at x = 20, y = 30 from the bottom.
      EXPECT_LE(box.y1, 72);
      // The baseline lies 100 - 30 = 70 pixels below the top, so the limits 72 and 18 each leave
      // two pixels of slack for antialiasing.
      EXPECT_GE(box.x0, 18);
    }
  }
}

TEST_F(TextTest, UnembeddedKoreanAndJapaneseTextShowsRealGlyphs) {
  const int korean = doc.compositeFont("CIDFontType2", "Batang", "Korea1", "", "", "",
                                       devtest::toUnicodeCMap({"<0001> <D55C>", "<0002> <AD6D>"}));
  const int japanese =
      doc.compositeFont("CIDFontType2", "MS-Mincho", "Japan1", "", "", "", devtest::toUnicodeCMap({"<0003> <3042>"}));
  XRef* xref = doc.open();
  ASSERT_NE(xref, nullptr);
  struct Case {
    int font;
    std::uint32_t code;
    char32_t u;
  };
  // The character passed along is the one the ToUnicode map gives for the code, for example U+D55C
  // for code 1, so both routes to a glyph agree.
  for (const Case& c : {Case{korean, 1, U'\uD55C'}, Case{korean, 2, U'\uAD6D'}, Case{japanese, 3, U'\u3042'}}) {
    SCOPED_TRACE(c.code);
    DevicePage page(100, 100, rasterModeRGB8, xref);
    show(page, doc.font(c.font), c.code, std::u32string(1, c.u));
    const InkBox box = inkBox(page);
    EXPECT_GT(page.inkTotal(), 300);
    EXPECT_GT(box.width(), 25);
    EXPECT_GT(box.height(), 25);
  }
}

// A Japanese font that is not embedded may be drawn by an installed face without Latin letters; its Latin text
// then comes from the face of another collection instead of vanishing.
TEST_F(TextTest, LatinLettersOfAnUnembeddedJapaneseFontAreDrawn) {
  const int japanese = doc.compositeFont("CIDFontType2", "KozMinPr6N-Regular", "Japan1", "", "", "",
                                         devtest::toUnicodeCMap({"<0041> <0041>", "<0003> <3042>"}));
  XRef* xref = doc.open();
  ASSERT_NE(xref, nullptr);
  // The kana is drawn from the same font as the Latin letter, so gaining one by losing the other
  // would fail here.
  for (const auto& [code, u] : {std::pair{0x41u, U'A'}, std::pair{3u, U'\u3042'}}) {
    SCOPED_TRACE(code);
    DevicePage page(100, 100, rasterModeRGB8, xref);
    show(page, doc.font(japanese), code, std::u32string(1, u));
    EXPECT_GT(page.inkTotal(), 300);
    EXPECT_GT(inkBox(page).height(), 25);
  }
}

TEST_F(TextTest, RenderModeSevenClipsTheNextFillToTheGlyphs) {
  const int tt = doc.simpleFont("TrueType", "FontFile2", "", devtest::resourceFile("/Fonts/Helvetica.ttf"));
  XRef* xref = doc.open();
  DevicePage page(100, 100, rasterModeRGB8, xref);
  page.state->setRender(7);
  show(page, doc.font(tt), 'I', U"I", 60);
  EXPECT_EQ(page.inkTotal(), 0);
  // By the PDF rules, outlines collected in mode 7 become the clip when the text object ends, so
  // this call must come between the character and the fill.
  page.dev.endTextObject(page.state.get());
  page.fillRect(0, 0, 100, 100);
  const InkBox box = inkBox(page);
  EXPECT_LT(box.width(), 15);  // the stem of the "I", not the page
  EXPECT_GT(box.height(), 35);
  // The fill covered the whole page, so a corner that is still white shows that the clip held it
  // back.
  EXPECT_EQ(page.grey(5, 5), 255);
}

TEST_F(TextTest, RenderModesFillStrokeAndHide) {
  const int tt = doc.simpleFont("TrueType", "FontFile2", "", devtest::resourceFile("/Fonts/Helvetica.ttf"));
  XRef* xref = doc.open();
  const std::shared_ptr<GfxFont> font = doc.font(tt);
  auto inkOf = [&](int mode) {
    DevicePage page(100, 100, rasterModeRGB8, xref);
    // A wide red stroke against the default black fill lets the two be told apart by colour. The
    // state is set first and the device told afterwards, as with the font.
    page.state->setLineWidth(4);
    page.dev.updateLineWidth(page.state.get());
    page.setStrokeRGB(1, 0, 0);
    page.state->setRender(mode);
    show(page, font, 'O', U"O", 60);
    // Only pixels of exactly (255, 0, 0) are counted; edges blended with white or black are not.
    int red = 0;
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 100; ++x) red += page.pixel(x, y) == RasterColor{255, 0, 0};
    }
    return std::pair(page.inkTotal(), red);
  };
  const auto [fillInk, fillRed] = inkOf(0);
  const auto [strokeInk, strokeRed] = inkOf(1);
  const auto [bothInk, bothRed] = inkOf(2);
  EXPECT_GT(fillInk, 200);
  EXPECT_EQ(fillRed, 0);
  EXPECT_GT(strokeRed, 100);
  EXPECT_GT(bothInk, fillInk);  // the stroke widens the filled outline
  EXPECT_GT(bothRed, 100);
  // Mode 3 is invisible text, and mode 7 only adds to the clip, so without a later fill neither
  // leaves ink.
  EXPECT_EQ(inkOf(3).first, 0);
  EXPECT_EQ(inkOf(7).first, 0);
}

TEST_F(TextTest, TextColourOverrideReplacesBlackOrEveryColour) {
  const int tt = doc.simpleFont("TrueType", "FontFile2", "", devtest::resourceFile("/Fonts/Helvetica.ttf"));
  XRef* xref = doc.open();
  const RasterColor blue = {0, 0, 200};
  struct Case {
    int mode;
    bool redText;
    RasterColor expected;
  };
  // Mode 1 replaces black text and leaves red alone; mode 0 replaces red as well.
  for (const Case& c : {Case{1, false, blue}, Case{1, true, {255, 0, 0}}, Case{0, true, blue}}) {
    // The trace number packs both inputs: the three cases read 10, 11 and 1.
    SCOPED_TRACE(c.mode * 10 + c.redText);
    DevicePage page(100, 100, rasterModeRGB8, xref);
    page.dev.setTextColor(blue, c.mode);
    if (c.redText) page.setFillRGB(1, 0, 0);
    show(page, doc.font(tt), 'I', U"I", 60);
    const InkBox box = inkBox(page);
    ASSERT_GT(box.width(), 0);
    // The middle of the box lies within the stem of the "I", away from blended edges, so the
    // colour can be compared exactly.
    EXPECT_EQ(page.pixel((box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2), c.expected);
    // The override lasts for the glyph only.
    page.fillRect(80, 80, 90, 90);
    EXPECT_EQ(page.pixel(85, 85), (c.redText ? RasterColor{255, 0, 0} : RasterColor{0, 0, 0}));
  }
}

// Each glyph of a substitute is fitted to the document's width for its code, narrower or wider: Helvetica's A and B
// are 667 units wide, and the two fonts give them 400 and 667, then 667 and 1200. (Equal widths would make the font
// fixed-width, with another substitute.)
TEST_F(TextTest, SubstitutesAreFittedGlyphByGlyphToTheDocumentsWidths) {
  const std::string descriptor = "/FontDescriptor << /Type /FontDescriptor /FontName /NoSuchSans /Flags 32 >>";
  auto font = [&](const char* widths) {
    return doc.object("<< /Type /Font /Subtype /TrueType /BaseFont /NoSuchSans /FirstChar 65 /LastChar 66 /Widths [" +
                      std::string(widths) + "] /Encoding /WinAnsiEncoding " + descriptor + " >>");
  };
  // The first font narrows A to 400 and keeps B at 667; the second keeps A at 667 and widens B to
  // 1200.
  const int first = font("400 667"), second = font("667 1200");
  XRef* xref = doc.open();
  auto widthOf = [&](int num, char letter) {
    // The page is 200 wide because the widened B advances 1.2 x 90 = 108 pixels from x = 20, which
    // would run off a page of 100 and cut the measured width.
    DevicePage page(200, 100, rasterModeRGB8, xref);
    show(page, doc.font(num), static_cast<std::uint32_t>(letter), std::u32string(1, letter), 90);
    return static_cast<double>(inkBox(page).width());
  };
  // The reference for each letter comes from the font that leaves it at its natural width: A from
  // the second, B from the first.
  const double plainA = widthOf(second, 'A'), plainB = widthOf(first, 'B');
  ASSERT_GT(plainA, 30);
  ASSERT_GT(plainB, 30);
  // The expected ratios are those of the widths: 400 / 667 is about 0.6 and 1200 / 667 about 1.8.
  // The tolerances absorb boxes measured in whole pixels.
  EXPECT_NEAR(widthOf(first, 'A') / plainA, 0.6, 0.05);
  EXPECT_NEAR(widthOf(second, 'B') / plainB, 1.8, 0.08);
}

// A composite font of the Identity collection whose embedded program is damaged or missing has no installed font
// of a collection to fall back on: with a ToUnicode map its text is drawn by a standard substitute through Unicode.
TEST_F(TextTest, IdentityCompositeFontsWithoutAUsableProgramAreDrawnThroughUnicode) {
  const std::string toUnicode = devtest::toUnicodeCMap({"<0001> <0048>"});
  struct Case {
    const char* name;
    int font;
    bool drawn;
  };
  const Case cases[] = {
      {"damaged", doc.compositeFont("CIDFontType2", "Damaged", "Identity", "FontFile2", "", "no font", toUnicode),
       true},
      {"missing", doc.compositeFont("CIDFontType2", "NoSuchCid", "Identity", "", "", "", toUnicode), true},
      {"no map", doc.compositeFont("CIDFontType2", "NoMapCid", "Identity", "", "", ""), false},
  };
  XRef* xref = doc.open();
  ASSERT_NE(xref, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DevicePage page(100, 100, rasterModeRGB8, xref);
    // Every case passes the same U"H", yet the one without a map must stay blank: the text handed
    // over with the character does not stand in for a ToUnicode map.
    show(page, doc.font(c.font), 1, U"H", 60);
    if (c.drawn) {
      EXPECT_GT(page.inkTotal(), 300);
      EXPECT_GT(inkBox(page).height(), 30);
    } else {
      EXPECT_EQ(page.inkTotal(), 0);
    }
  }
}

TEST_F(TextTest, AnEmptyEmbeddedProgramFallsBackToAnInstalledFont) {
  const int font = doc.simpleFont("TrueType", "FontFile2", "", "", "/Encoding /WinAnsiEncoding");
  XRef* xref = doc.open();
  DevicePage page(100, 100, rasterModeRGB8, xref);
  show(page, doc.font(font), 'I', U"I", 60);
  // Only the presence of ink is asked for, as shape and width would depend on the face chosen.
  EXPECT_GT(page.inkTotal(), 100);
}

TEST_F(TextTest, HugeAndDegenerateTextDrawsNothing) {
  const int tt = doc.simpleFont("TrueType", "FontFile2", "", devtest::resourceFile("/Fonts/Helvetica.ttf"));
  XRef* xref = doc.open();
  // A size of 1e12 is far beyond the range of a 32-bit int, so glyph bounds must be checked before
  // they are converted to whole pixels.
  for (double size : {0.0, 1441.0, 1e12}) {
    SCOPED_TRACE(size);
    DevicePage page(100, 100, rasterModeRGB8, xref);
    show(page, doc.font(tt), 'I', U"I", size);
    EXPECT_EQ(page.inkTotal(), 0);
  }
}
