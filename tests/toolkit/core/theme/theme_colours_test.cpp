// Colour arithmetic, the colour tables of the four themes and the visual-style schemes.
#include <QFontInfo>

#include "theme_fixture.h"
#include "toolkit/core/theme/colour/colour_math.h"
#include "toolkit/core/theme/colour/system_colours.h"
#include "toolkit/core/theme/holder/paint_manager_holder.h"
#include "toolkit/core/theme/paint_manager/paint_manager_office2003.h"

namespace velto::toolkit::testing {
namespace {

// theme() goes through the holder on every call, so after a second install() the same expression
// already reads the new theme.
class ThemeColoursTest : public ThemeTest {
 protected:
  static CExtPaintManager& theme() { return g_PaintManager().theme(); }
  // Alpha is dropped here, which lets a table entry be compared directly with rgb(r, g, b).
  static std::uint32_t G(int index) { return rgb(theme().GetColor(index)); }
};

constexpr const char* kThemes[] = {"CExtPaintManager", "CExtPaintManagerXP", "CExtPaintManagerOffice2003",
                                   "CExtPaintManagerStudio2005"};

// The third argument is the share of the first colour. White over black at 30 is read as percent,
// 255 * 0.30 = 76.5, giving 77; at 143 it is read as per mille, 255 * 0.143 = 36.5, giving 36.
TEST(ColourMath, MixesByPercentOrPerMille) {
  EXPECT_EQ(rgb(stat_MixColors(QColor(255, 255, 255), QColor(0, 0, 0), 30)), rgb(77, 77, 77));
  EXPECT_EQ(rgb(stat_MixColors(QColor(255, 255, 255), QColor(0, 0, 0), 143)), rgb(36, 36, 36));
  EXPECT_EQ(rgb(stat_InvertColor(QColor(10, 20, 30))), rgb(245, 235, 225));
}

// White text is only 50 per channel away from the 205 grey, so the fallback in the third argument
// is answered; on the blue the wanted white stays.
TEST(ColourMath, ReadableTextFallsBackOnLowContrast) {
  const QColor white(255, 255, 255), black(0, 0, 0);
  EXPECT_EQ(readableOn(white, QColor(205, 205, 205), black), black);
  EXPECT_EQ(readableOn(white, QColor(51, 118, 204), black), white);
}

// A positive factor covers that share of the way to 1, a negative one that share of the way to 0.
// The blue has lightness (200 + 40) / 510 = 0.47, so 0.5 lifts it by half of the remaining 0.53 to
// about 0.735.
TEST(ColourMath, HlsAdjustmentMovesTowardsTheEnds) {
  const QColor blue(40, 80, 200);
  const Hls before = stat_ConvertRgbToHls(blue);
  const Hls lighter = stat_ConvertRgbToHls(stat_AdjustColorHls(blue, 0, 0.5, 0));
  EXPECT_NEAR(lighter.lightness, before.lightness + 0.5 * (1 - before.lightness), 0.01);
  EXPECT_NEAR(lighter.hue, before.hue, 0.01);
  const Hls greyer = stat_ConvertRgbToHls(stat_AdjustColorHls(blue, 0, 0, -1.0));
  EXPECT_NEAR(greyer.saturation, 0.0, 1e-9);
  // With no change the round trip may only lose the conversion's truncation.
  const QColor same = stat_AdjustColorHls(blue, 0, 0, 0);
  // distance() adds up three channels, so 3 leaves room for one unit of loss in each.
  EXPECT_LE(distance(rgb(same), rgb(blue)), 3);
  EXPECT_EQ(rgb(stat_ConvertHlsToRgbDegrees(0.0f, 0.5f, 1.0f)), rgb(255, 0, 0));
  EXPECT_EQ(rgb(stat_ConvertHlsToRgbDegrees(240.0f, 0.5f, 1.0f)), rgb(0, 0, 255));
}

TEST_F(ThemeColoursTest, FixedGreysHoldInEveryTheme) {
  for (const char* name : kThemes) {
    install(name);
    EXPECT_EQ(G(21), rgb(186, 186, 186)) << name;
    EXPECT_EQ(G(1001), rgb(239, 239, 239)) << name;
    EXPECT_EQ(G(2003), rgb(205, 205, 205)) << name;
    EXPECT_EQ(G(2004), rgb(150, 150, 150)) << name;
    EXPECT_EQ(G(2012), rgb(212, 212, 212)) << name;
    // An index no scheme defines, and one outside every table, answer the face colour.
    EXPECT_EQ(G(1500), G(15)) << name;
    EXPECT_EQ(G(-7), G(15)) << name;
    // This holds because no visual style is set here; under the luna scheme the Office theme gives
    // index 15 a colour of its own, as a later test shows.
    EXPECT_EQ(G(15), rgb(systemColor(15))) << name;
  }
}

// At 32 bits index 2001 is 14.3 percent of system colour 15 over system colour 5; at 8 bits the
// mix gives way to plain colour 5.
TEST_F(ThemeColoursTest, XpSchemeFollowsTheColourDepth) {
  install("CExtPaintManagerXP");
  EXPECT_EQ(G(1011), rgb(0, 0, 0));
  EXPECT_EQ(G(2001), rgb(stat_MixColors(systemColor(15), systemColor(5), 143)));
  g_PaintManager().setDisplayBitsPerPixel(8);
  // The theme is already installed when the depth changes, so it has to be told. The low-depth
  // test further down sets the depth before install() and needs no such call.
  theme().OnDisplayChange();
  EXPECT_EQ(G(2001), rgb(systemColor(5)));
  EXPECT_EQ(G(1011), rgb(systemColor(20)));
}

TEST_F(ThemeColoursTest, ResynchronisingAnswersTheNewestColoursWithoutGrowing) {
  install("CExtPaintManagerOffice2003");
  // The first re-synchronisation only sets the baseline, so that size and colour are compared
  // between two tables built the same way.
  theme().OnSysColorChange();
  const int size = theme().colorTableSize();
  const std::uint32_t before = G(3017);
  theme().OnSysColorChange();
  theme().OnThemeChanged();
  EXPECT_EQ(theme().colorTableSize(), size);
  EXPECT_EQ(G(3017), before);
}

TEST_F(ThemeColoursTest, OfficeWithAVisualStyleTakesItsSchemeAndRecoloursTheFace) {
  // The style has to be in place before install(), since no change notification follows before the
  // colours are read.
  useLunaScheme(1);
  install("CExtPaintManagerOffice2003");
  EXPECT_TRUE(theme().IsOsThemeColorsUsed());
  EXPECT_EQ(G(3015), rgb(227, 239, 255));
  EXPECT_EQ(G(2007), rgb(0, 45, 150));
  // The face follows the 3016 colour until the next re-synchronisation, but 21 keeps its fixed grey.
  EXPECT_EQ(G(15), rgb(202, 225, 252));
  EXPECT_EQ(G(2010), G(15));
  EXPECT_EQ(G(21), rgb(186, 186, 186));

  QColor base;
  // The cast relies on install() having just put this very class in the holder. The second output
  // is not wanted and may be null.
  ASSERT_TRUE(static_cast<CExtPaintManagerOffice2003&>(theme()).GetOsThemeColors(&base, nullptr));
  // The expected value is derived from the base the theme reports, so the test checks the
  // adjustment and not the probe's band colours.
  EXPECT_EQ(G(3000), rgb(stat_AdjustColorHls(base, 0, 0.43, 0)));
  useLunaScheme(3);
  theme().OnThemeChanged();
  // The base must be fetched again, as the variable still holds the one of scheme 1. Scheme 3 uses
  // other factors and also raises the saturation by 0.1.
  ASSERT_TRUE(static_cast<CExtPaintManagerOffice2003&>(theme()).GetOsThemeColors(&base, nullptr));
  EXPECT_EQ(G(3000), rgb(stat_AdjustColorHls(base, 0, 0.845, 0.1)));
  EXPECT_EQ(G(3001), rgb(stat_AdjustColorHls(base, 0, 0.45, 0.1)));
}

TEST_F(ThemeColoursTest, StudioOnTheOliveSchemeLooksLikeOfficeWithSystemColours) {
  install("CExtPaintManagerOffice2003");
  // Both values are taken while no visual style is set, so they are the Office colours built from
  // the system colours.
  const std::uint32_t office3000 = G(3000), office3017 = G(3017);
  useLunaScheme(2);
  install("CExtPaintManagerStudio2005");
  EXPECT_FALSE(theme().IsOsThemeColorsUsed());
  EXPECT_EQ(G(3000), office3000);
  EXPECT_EQ(G(3017), office3017);
  // Moving from scheme 2 to scheme 1 under the installed theme switches it over to the style's
  // colours.
  useLunaScheme(1);
  theme().OnThemeChanged();
  EXPECT_TRUE(theme().IsOsThemeColorsUsed());
  EXPECT_EQ(G(1000), rgb(225, 225, 210));
  EXPECT_EQ(G(3017), rgb(186, 186, 160));
}

TEST_F(ThemeColoursTest, AtLowColourDepthTheOfficeColoursFallBackToTheFace) {
  g_PaintManager().setDisplayBitsPerPixel(8);
  for (const char* name : {"CExtPaintManagerOffice2003", "CExtPaintManagerStudio2005"}) {
    install(name);
    EXPECT_EQ(G(3000), G(15)) << name;
    EXPECT_EQ(G(3014), G(16)) << name;
  }
}

TEST_F(ThemeColoursTest, HalftoneBrushesBlendOrDither) {
  install("CExtPaintManager");
  // At 32 bits the brush is one solid colour halfway between face and highlight, with the half of
  // each difference truncated: from 240 to 255 it is 240 + 15 / 2 = 247.
  const QColor half = theme().halftoneBrush(CExtPaintManager::HalftoneBrush::ThemeFaceHighlightHalf).color();
  const QColor face = theme().GetColor(15), light = theme().GetColor(20);
  EXPECT_EQ(rgb(half),
            rgb(face.red() + (light.red() - face.red()) / 2, face.green() + (light.green() - face.green()) / 2,
                face.blue() + (light.blue() - face.blue()) / 2));
  g_PaintManager().setDisplayBitsPerPixel(8);
  theme().OnDisplayChange();
  const QImage pattern = theme().halftoneBrush(CExtPaintManager::HalftoneBrush::ThemeFaceHighlightHalf).textureImage();
  ASSERT_EQ(pattern.size(), QSize(16, 16));
  EXPECT_EQ(pixel(pattern, 0, 0), rgb(face));
  EXPECT_EQ(pixel(pattern, 1, 0), rgb(light));
  // This pixel tells a checkerboard from vertical stripes, which would repeat the light colour of
  // (1, 0) below it.
  EXPECT_EQ(pixel(pattern, 1, 1), rgb(face));
}

}  // namespace
}  // namespace velto::toolkit::testing

namespace velto::toolkit::testing {
namespace {

class ThemeFontsTest : public ThemeTest {
 protected:
  void TearDown() override {
    // The override is static and outlives a theme, so it is cleared before the base class installs
    // the default theme, which then comes up without it.
    CExtPaintManager::setFontFaceOverride(QString());
    ThemeTest::TearDown();
  }
};

// The small size is the normal height capped at 11: 9 stays 9, while 14 becomes 11.
TEST_F(ThemeFontsTest, SmallFontsAreAtMostElevenPixelsTall) {
  // QFontInfo names the family really in use, so the pixel sizes read back below belong to a font
  // the machine has.
  const QString family = QFontInfo(QFont()).family();
  for (const auto& [height, small] : {std::pair{9, 9}, std::pair{14, 11}}) {
    // The height is set before install() so that the new theme builds its fonts from it.
    CExtPaintManager::setFontFaceOverride(family, height);
    install("CExtPaintManagerXP");
    const CExtPaintManager& theme = g_PaintManager().theme();
    EXPECT_EQ(QFontInfo(theme.font(CExtPaintManager::FontSlot::Normal)).pixelSize(), height);
    EXPECT_EQ(QFontInfo(theme.font(CExtPaintManager::FontSlot::Small)).pixelSize(), small);
    EXPECT_EQ(QFontInfo(theme.font(CExtPaintManager::FontSlot::SmallBold)).pixelSize(), small);
    EXPECT_GT(theme.font(CExtPaintManager::FontSlot::Bold).weight(), QFont::Bold);
  }
}

}  // namespace
}  // namespace velto::toolkit::testing
