/*
 * Checks the way from a form field's font name to the faces an editor draws with: standard PDF
 * names map to common families, fontconfig finds an installed face, and the resulting description
 * yields the raw faces. The expectations depend on the machine's fonts: the Liberation and Nanum
 * families have to be installed, while Tahoma and Microsoft Sans Serif must be absent.
 */
#include "app/view/editors/field_font.h"

#include <gtest/gtest.h>

namespace {

TEST(FieldFont, MapsTheStandardNamesExactly) {
  bool bold = false, italic = false;
  EXPECT_STREQ(MapBase14FontName("Helvetica-BoldOblique", bold, italic), "Arial");
  EXPECT_TRUE(bold);
  EXPECT_TRUE(italic);
  // Both flags are still true from the call before, so false here proves that a match writes them.
  EXPECT_STREQ(MapBase14FontName("Times-Roman", bold, italic), "Times New Roman");
  EXPECT_FALSE(bold);
  EXPECT_FALSE(italic);
  for (const char* name : {"helvetica-boldoblique", "Symbol", "ZapfDingbats", ""}) {
    // Set to true first, so that any write for an unmapped name would show. The lower-case
    // spelling is among these names: the match is case-sensitive.
    bold = italic = true;
    EXPECT_EQ(MapBase14FontName(name, bold, italic), nullptr) << name;
    EXPECT_TRUE(bold && italic) << name;
  }
}

TEST(FieldFont, CountsFacesThatFontconfigBindsToTheName) {
  const struct {
    const char* face;
    const char* family;  // null: not installed
  } cases[] = {
      {"Arial", "Liberation Sans"},
      {"arial", "Liberation Sans"},
      {"Times New Roman", "Liberation Serif"},
      {"Courier New", "Liberation Mono"},
      {"@Arial", "Liberation Sans"},
      {"Gulim", "NanumGothic"},
      {"돋움", "NanumGothic"},
      {"NanumMyeongjo", "NanumMyeongjo"},
      {"Tahoma", nullptr},
      {"Microsoft Sans Serif", nullptr},
      {"sans-serif", nullptr},
      {"@No Such Face", nullptr},
      {"", nullptr},
  };
  // Fontconfig offers some font for nearly any request, so a face counts as found only when the
  // name is really bound to it; the generic "sans-serif" does not count. A leading @ is dropped
  // from the face.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.face);
    FieldFontDescription font;
    font.face = QString::fromUtf8(c.face);
    // Arbitrary sizes that the search has to hand back unchanged.
    font.height = -120;
    font.width = 7;
    const bool found = FindTrueTypeFace(font);
    ASSERT_EQ(found, c.family != nullptr);
    if (!found) continue;
    EXPECT_EQ(font.family, QString::fromUtf8(c.family));
    EXPECT_EQ(font.face, QString::fromUtf8(c.face).remove(QLatin1Char('@')));
    EXPECT_EQ(font.height, -120);
    EXPECT_EQ(font.width, 7);
    EXPECT_FALSE(font.file.isEmpty());
  }
}

TEST(FieldFont, CreatesStyledFontsAndFallsBackToRegularOnes) {
  const std::optional<FieldFontDescription> bold = CreateFieldFont(true, 0, "Arial", true);
  ASSERT_TRUE(bold);
  // The requested height of 0 comes out as 1.
  EXPECT_EQ(bold->height, 1);
  EXPECT_EQ(bold->weight, kFontWeightBold);
  EXPECT_TRUE(bold->italic);
  EXPECT_TRUE(bold->file.contains("BoldItalic")) << bold->file.toStdString();
  EXPECT_FALSE(CreateFieldFont(false, 120, "No Such Face", false));

  // The program's face and Tahoma are missing here, so the chain ends in Arial, regular.
  const std::optional<FieldFontDescription> fallBack =
      CreateEditorFont("No Such Face", true, true, 120, "Microsoft Sans Serif");
  ASSERT_TRUE(fallBack);
  EXPECT_EQ(fallBack->face, "Arial");
  // Both styles were asked for, but the last fallback drops them and keeps only the height.
  EXPECT_EQ(fallBack->weight, kFontWeightNormal);
  EXPECT_FALSE(fallBack->italic);
  EXPECT_EQ(fallBack->height, 120);

  // Standard names keep their styles, whichever installed face stands for them.
  const struct {
    const char* name;
    int weight;
    bool italic;
  } fields[] = {
      {"Courier-Bold", kFontWeightBold, false},
      {"Helvetica-BoldOblique", kFontWeightBold, true},
      {"NanumGothic", kFontWeightNormal, false},
  };
  for (const auto& f : fields) {
    const std::optional<FieldFontDescription> field = EditorFontForField(f.name, 100);
    ASSERT_TRUE(field) << f.name;
    EXPECT_EQ(field->weight, f.weight) << f.name;
    EXPECT_EQ(field->italic, f.italic) << f.name;
    EXPECT_EQ(field->height, 100) << f.name;
  }
  const std::optional<FieldFontDescription> unknown = EditorFontForField("No Such Face", 100);
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->face, "Arial");
}

TEST(FieldFont, AddsAHangulFaceToLatinFonts) {
  const std::optional<FieldFontDescription> latin = CreateFieldFont(false, 120, "Arial", false);
  ASSERT_TRUE(latin);
  const std::vector<QRawFont> faces = EditorFontFaces(*latin);
  // The order matters: the Latin face comes first, and the second one covers Hangul, tested with
  // U+D55C.
  ASSERT_EQ(faces.size(), 2u);
  EXPECT_TRUE(faces[0].isValid());
  EXPECT_TRUE(faces[0].supportsCharacter(U'A'));
  EXPECT_TRUE(faces[1].supportsCharacter(U'\uD55C'));
  const EditorFont editor = EditorFontOf(*latin);
  EXPECT_FALSE(editor.isNull());
  EXPECT_EQ(editor.face, "Arial");
  EXPECT_EQ(editor.height, 120);
  EXPECT_EQ(editor.faces.size(), 2u);

  const std::optional<FieldFontDescription> korean = CreateFieldFont(false, 120, "Gulim", false);
  ASSERT_TRUE(korean);
  // Gulim is bound to NanumGothic, which has Hangul itself, so no second face is added.
  EXPECT_EQ(EditorFontFaces(*korean).size(), 1u);
}

}  // namespace
