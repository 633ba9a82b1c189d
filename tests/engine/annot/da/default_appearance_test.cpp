/*
 * Checks how DefaultAppearance and RichTextStyle parse their strings, apply edits and write
 * themselves back. The tests build an object from a literal or from null, read it through getters
 * or change it through setters, and compare toString() character for character. Some feed the
 * written text to a second object, which ties the writer and the parser to the same syntax.
 */
#include "engine/annot/da/default_appearance.h"

#include <gtest/gtest.h>

#include "engine/annot/da/rich_text_style.h"

namespace {

// The defaults of -1 lie outside the colour range, so a component left unset fails the EXPECT_NEAR
// checks instead of passing as 0.
struct Rgb {
  double r = -1, g = -1, b = -1;
};

// Turns the bool and out-parameters into an optional, so a missing fill colour can't be mistaken
// for black.
std::optional<Rgb> fill(const DefaultAppearance& da) {
  Rgb c;
  if (!da.getFillColor(c.r, c.g, c.b)) return std::nullopt;
  return c;
}

TEST(DefaultAppearanceTest, ReadsFontSizeAndFillWhereverTheOperatorsStand) {
  // With several fill operators the last one wins: "0 0 1 rg 0.25 g" reads as grey 0.25. RG
  // supplies the fill when no fill operator is present, a slash ends the token before it, and #20
  // in a name decodes to a space.
  struct Case {
    const char* da;
    const char* font;
    double size;
    double r, g, b;
  } cases[] = {
      {"/Helv 12.6 Tf 0 0 1 rg", "Helv", 12.6, 0, 0, 1},
      {"/Helv 10.5 Tf 0 g", "Helv", 10.5, 0, 0, 0},
      {"/Helv 0 Tf 0 g", "Helv", 0, 0, 0, 0},
      {"1 g /Helv 12 Tf", "Helv", 12, 1, 1, 1},
      {"0.5 g/Helv 12 Tf", "Helv", 12, 0.5, 0.5, 0.5},
      {"/Helv 12 Tf 1 0 0 RG", "Helv", 12, 1, 0, 0},
      {"/Cour 9 Tf 0 0 0 1 k", "Cour", 9, 0, 0, 0},
      {"0 0 1 rg 0.25 g /F#20A 10 Tf", "F A", 10, 0.25, 0.25, 0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.da);
    const DefaultAppearance da{std::string_view(c.da)};
    ASSERT_TRUE(da.getFontName());
    EXPECT_EQ(da.getFontName()->view(), c.font);
    EXPECT_EQ(da.getFontSize(), c.size);
    const auto colour = fill(da);
    ASSERT_TRUE(colour);
    EXPECT_NEAR(colour->r, c.r, 0.01);
    EXPECT_NEAR(colour->g, c.g, 0.01);
    EXPECT_NEAR(colour->b, c.b, 0.01);
  }
  // CMYK goes through the engine's ink model, so pure magenta and yellow make a printed red.
  const auto red = fill(DefaultAppearance{std::string_view("/Cour 9 Tf 0 1 1 0 k")});
  ASSERT_TRUE(red);
  EXPECT_GT(red->r, 0.8);
  EXPECT_LT(red->g, 0.2);
  EXPECT_LT(red->b, 0.2);
  // A font without a colour operator gives no fill, and a null string gives no font and size 0.
  EXPECT_FALSE(fill(DefaultAppearance{std::string_view("/Helv 12 Tf")}));
  EXPECT_FALSE(DefaultAppearance{nullptr}.getFontName());
  EXPECT_EQ(DefaultAppearance{nullptr}.getFontSize(), 0);
}

TEST(DefaultAppearanceTest, WritesBackWhatWasChangedAndKeepsTheRest) {
  // A fractional size survives an edit of the colour; a size that is set is written whole.
  DefaultAppearance da{std::string_view("/Helv 12.6 Tf 0 0 1 rg")};
  EXPECT_EQ(da.toString(), "/Helv 12.6 Tf 0 0 1 rg ");
  da.setFillColor(0.25, 0, 1);
  EXPECT_EQ(da.toString(), "/Helv 12.6 Tf 0.25 0 1 rg ");
  // The value equals the size already there, yet setting it still rounds 12.6 to 13.
  da.setFontSize(12.6);
  EXPECT_EQ(da.toString(), "/Helv 13 Tf 0.25 0 1 rg ");

  DefaultAppearance empty{nullptr};
  // 9.4 rounds down to 9, and since there is no font yet the name Helv is filled in.
  empty.setFontSize(9.4);
  EXPECT_EQ(empty.toString(), "/Helv 9 Tf ");
  empty.setFillColor(0.5, 0, 1);
  EXPECT_EQ(empty.toString(), "/Helv 9 Tf 0.5 0 1 rg ");

  // After a grey fill a new rg follows, and it is what reads back.
  DefaultAppearance grey{std::string_view("0 g /Helv 12 Tf")};
  // The old "0 g" stays where it was and the rg goes to the end, where it wins as the later
  // operator.
  grey.setFillColor(1, 0, 0);
  EXPECT_EQ(grey.toString(), "0 g /Helv 12 Tf 1 0 0 rg ");
  EXPECT_EQ(fill(grey)->r, 1);

  // A stroke colour that stands in for the fill keeps its value when the fill is set.
  DefaultAppearance stroke{std::string_view("/Helv 12 Tf 0 0 1 RG")};
  stroke.setFillColor(1, 0, 0);
  double r = 0, g = 0, b = 0;
  ASSERT_TRUE(stroke.getStrokeColor(r, g, b));
  EXPECT_EQ(b, 1);
  EXPECT_EQ(fill(stroke)->r, 1);
}

TEST(DefaultAppearanceTest, FontNamesAreEscapedAndComeBackUnchanged) {
  for (const char* name : {"Helv", "My Font", "A/B(c)#", "/Lead"}) {
    SCOPED_TRACE(name);
    DefaultAppearance da{std::string_view("0 g /Helv 11 Tf")};
    da.setFontName(name);
    const DefaultAppearance back{da.toString().view()};
    ASSERT_TRUE(back.getFontName());
    // A leading slash counts as the name's marker, not as part of it, so "/Lead" comes back as
    // "Lead".
    const std::string_view expected = name[0] == '/' ? name + 1 : name;
    EXPECT_EQ(back.getFontName()->view(), expected);
    EXPECT_EQ(back.getFontSize(), 11);
    // The five tokens are 0, g, the name, 11 and Tf. An unescaped space or slash would split the
    // name and raise the count.
    EXPECT_EQ(back.tokens().size(), 5u);
  }
  DefaultAppearance da{nullptr};
  da.setFontName("My Font");
  // Writing a font without a size puts in 10, although reading a missing size gives 0.
  EXPECT_EQ(da.toString(), "/My#20Font 10 Tf ");
}

TEST(RichTextStyleTest, ReadsDeclarations) {
  RichTextStyle style{std::string_view("font-size:10pt; color:#ff0000")};
  double r = 0, g = 0, b = 0;
  EXPECT_EQ(style.getFontSize(), 10);
  ASSERT_TRUE(style.getColor(r, g, b));
  EXPECT_EQ(r, 1);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(style.value("color")->view(), "#FF0000");

  const RichTextStyle font{std::string_view("font: italic 9pt Arial,sans-serif")};
  EXPECT_EQ(font.getFont()->view(), "Arial");
  EXPECT_EQ(font.getFontSize(), 9);

  RichTextStyle rgb{std::string_view("color:rgb(255, 128, 0)")};
  ASSERT_TRUE(rgb.getColor(r, g, b));
  EXPECT_DOUBLE_EQ(g, 128 / 255.0);

  // An alignment value that is not supported reads as -1, distinct from the valid codes such as 1
  // for center.
  EXPECT_EQ(RichTextStyle{std::string_view("text-align:justify")}.getTextAlign(), -1);
  EXPECT_EQ(RichTextStyle{std::string_view("text-align: center ;")}.getTextAlign(), 1);
  EXPECT_FALSE(RichTextStyle{nullptr}.getFont());
}

TEST(RichTextStyleTest, KeepsOneEntryPerKeyAndWritesEdits) {
  RichTextStyle style{std::string_view("color:#000000; font-size:9pt; color:#00FF00; broken; empty:")};
  style.setColor(1, 0.5, 0);
  // 0.5 * 255 is 127.5, which is cut to 127 and so written as 7F.
  EXPECT_EQ(style.value("color")->view(), "#FF7F00");
  style.setFontSize(12);
  style.setTextAlign(2);
  // The repeated color key keeps its first position with one value, while "broken" and the
  // valueless "empty" are dropped.
  EXPECT_EQ(style.toString(), "color:#FF7F00; font-size:12.0pt; text-align:right ");
  const RichTextStyle back{style.toString().view()};
  EXPECT_EQ(back.toString(), style.toString());
}

}  // namespace
