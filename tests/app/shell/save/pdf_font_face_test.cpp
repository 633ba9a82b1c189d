#include "app/shell/save/pdf_font_face.h"

#include <gtest/gtest.h>

#include "book/layout/edit/text_run_info.h"
#include "engine/graphics/font/gfxfont/gfx_font.h"
#include "engine/graphics/text/text_char.h"
#include "engine/graphics/text/text_word.h"

TEST(PdfFontFace, LookupNameDropsTheSubsetTagAndStars) {
  const std::pair<const char*, const char*> cases[] = {
      {"ABCDEF+Helvetica", "Helvetica"},
      {"ABCDEF+Arial*Bold", "ArialBold"},
      {"+Lead", "+Lead"},
      {"Trail+", "Trail+"},
      {"*", ""},
      {"Plain", "Plain"},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(PdfFontLookupName(name), expected) << name;
}

TEST(PdfFontFace, StandardNamesGiveTheirStyleAndUnknownOnesTheDefault) {
  TextRunInfo run;
  run.fontName = "XYZABC+Helvetica-BoldOblique";
  bool bold = false, italic = false;
  EXPECT_FALSE(pdfFontToFaceNameForRun(run, bold, italic).isEmpty());
  EXPECT_TRUE(bold);
  EXPECT_TRUE(italic);

  run.fontName = "NoSuchFaceAnywhere";
  bold = italic = false;
  EXPECT_EQ(pdfFontToFaceNameForRun(run, bold, italic), QStringLiteral("Arial"));
  EXPECT_FALSE(bold);
}

// A word's font whose flags force bold is bold even when its name does not say so; the serif flag, which every
// font without a descriptor carries, is no bold. A word without a font takes the default face.
TEST(PdfFontFace, AWordsForceBoldFlagMakesItBold) {
  TextFontInfo font;
  font.name = GString("Helvetica");
  font.flags = kFontSerif;
  TextChar glyph;
  glyph.font = &font;
  TextWord word(glyph);
  bool bold = false, italic = false;
  EXPECT_FALSE(pdfFontToFaceName(word, bold, italic).isEmpty());
  EXPECT_FALSE(bold);
  font.flags = kFontSerif | kFontBold;
  EXPECT_FALSE(pdfFontToFaceName(word, bold, italic).isEmpty());
  EXPECT_TRUE(bold);
  EXPECT_FALSE(italic);

  word.font = nullptr;
  EXPECT_EQ(pdfFontToFaceName(word, bold, italic), QStringLiteral("Arial"));
}
