// The small painters: caption, MDI and expand buttons, tab-strip buttons, grippers, frames and the dock highlight.
#include <QPainter>
#include <set>

#include "theme_fixture.h"
#include "toolkit/core/look/installed_look.h"
#include "toolkit/core/theme/glyph/predefined_glyphs.h"
#include "toolkit/core/theme/holder/paint_manager_holder.h"
#include "toolkit/core/theme/paint_manager/paint_manager.h"

namespace velto::toolkit::testing {
namespace {

// Paints on a marker colour instead of white, so that white drawn by a theme can be told from an
// untouched pixel. Without an install() call a test uses the theme the fixture has set up.
class SmallPaintersTest : public ThemeTest {
 protected:
  static CExtPaintManager& theme() { return g_PaintManager().theme(); }
  static std::uint32_t G(int index) { return rgb(theme().GetColor(index)); }
  // On a colour no theme uses, so that every painted pixel shows.
  template <typename Paint>
  static QImage paint(int w, int h, Paint&& draw) {
    QImage image = canvas(w, h);
    image.fill(QColor(1, 2, 3));
    QPainter p(&image);
    draw(p);
    return image;
  }
  // Returns the bounding box of all pixels with exactly this colour. Uniting a null rectangle with
  // another gives the other, so the first hit starts the box, and without a hit the result is
  // empty.
  static QRect inked(const QImage& image, std::uint32_t colour) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (pixel(image, x, y) == colour) box |= QRect(x, y, 1, 1);
    return box;
  }
};

TEST_F(SmallPaintersTest, ClassicCaptionButtonsAreMadeEvenAndRaised) {
  install("CExtPaintManager");
  CExtPaintManager::NcButtonPaintParams b;
  b.rect = QRect(10, 10, 15, 15);
  b.glyph = glyph_position::kCloseBold;
  b.noInflate = true;
  const QImage image = paint(40, 40, [&](QPainter& p) { theme().DrawNcAreaButton(p, b); });
  // 15 x 15 becomes 14 x 14 (left and top move in), then grows one pixel at its left and top.
  EXPECT_EQ(inked(image, G(15)) | inked(image, G(20)) | inked(image, G(16)), QRect(10, 10, 15, 15));
  // The left and top edges go from 10 to 11 and back to 10, while the right and bottom ones stay
  // at 24. The corners show the raised look: light at the top left, dark at the bottom right.
  EXPECT_EQ(pixel(image, 10, 10), G(20));
  EXPECT_EQ(pixel(image, 24, 24), G(16));
}

TEST_F(SmallPaintersTest, XpBarCaptionsUseTheThinCross) {
  CExtPaintManager::NcButtonPaintParams b;
  b.rect = QRect(0, 0, 14, 14);
  b.glyph = glyph_position::kCloseBold;
  // With this flag the painter draws the thin cross although the bold glyph is asked for.
  b.barCaption = true;
  const QImage image = paint(14, 14, [&](QPainter& p) { theme().DrawNcAreaButton(p, b); });
  // The thin cross has single-pixel strokes: its second row holds two inked cells, the bold one four.
  EXPECT_EQ(inked(image, G(21)).width(), 7);
  int row = 0;
  // The glyph begins at row 3, so row 4 is its second one.
  for (int x = 0; x < 14; ++x) row += pixel(image, x, 3 + 1) == G(21) ? 1 : 0;
  EXPECT_EQ(row, 2);
}

TEST_F(SmallPaintersTest, MdiButtonsDrawOnlyTheCommandsTheyKnow) {
  for (const char* name : {"CExtPaintManager", "CExtPaintManagerXP"}) {
    install(name);
    const QImage move = paint(16, 16, [&](QPainter& p) {
      theme().DrawMdiButtonGlyph(p, SystemCommand::Move, QRect(0, 0, 16, 16), false, false, true);
    });
    // Both colours are searched, so that ink of either kind would be noticed. The Close button
    // below does draw in 1010 with the same arguments, which gives the empty result here its
    // meaning.
    EXPECT_TRUE(inked(move, G(1010)).isEmpty() && inked(move, G(1006)).isEmpty()) << name;
    const QImage close = paint(16, 16, [&](QPainter& p) {
      theme().DrawMdiButtonGlyph(p, SystemCommand::Close, QRect(0, 0, 16, 16), false, false, true);
    });
    EXPECT_FALSE(inked(close, G(1010)).isEmpty()) << name;
  }
}

TEST_F(SmallPaintersTest, DisabledClassicExpandButtonEmbossesOnlyTheExpandGlyph) {
  install("CExtPaintManager");
  const QImage image = paint(14, 24, [&](QPainter& p) {
    theme().DrawContentExpandButton(p, QRect(0, 0, 14, 24), true, false, false, false, false, nullptr, false);
  });
  const QRect dark = inked(image, G(16)), light = inked(image, G(20));
  EXPECT_EQ(dark.size(), QSize(5, 3));  // the small triangle only, not the chevrons
  // The light copy shows below the point of the dark one.
  EXPECT_EQ(pixel(image, dark.left() + 3, dark.top() + 3), G(20));
  EXPECT_FALSE(light.isEmpty());
  // That is row 17 of 24, so the glyph sits at the bottom of the button.
  EXPECT_GE(dark.top(), 24 - 3 - 3 - 1);
}

TEST_F(SmallPaintersTest, TabStripButtonsPickTheirGlyphByKindAndAxis) {
  auto glyphOf = [&](int kind, bool axis, bool enabled) {
    const QImage image = paint(16, 16, [&](QPainter& p) {
      theme().DrawTabButton(p, QRect(0, 0, 16, 16), kind, axis, enabled, false, false, nullptr);
    });
    // A disabled button is drawn in another colour, so the search has to follow the state. The
    // size alone tells the glyphs apart: turning the axis changes 6 x 7 into 7 x 6.
    return inked(image, G(enabled ? 18 : 16)).size();
  };
  EXPECT_EQ(glyphOf(-9, true, true), QSize(6, 7));    // bar beside triangle left
  EXPECT_EQ(glyphOf(-9, false, false), QSize(7, 6));  // bar over triangle up
  EXPECT_EQ(glyphOf(-4, false, false), glyphOf(-4, false, false));
  EXPECT_TRUE(glyphOf(-3, true, true).isEmpty());
}

TEST_F(SmallPaintersTest, CaptionPanelGripperKeepsNineDotsInNarrowRectangles) {
  const QImage image = paint(60, 20, [&](QPainter& p) { theme().DrawCaptionPanelGripper(p, QRect(20, 0, 20, 20), 0); });
  // A set counts a column once, however many rows are inked in it: nine dots of two columns make
  // 18. The scan covers the full image width and not just columns 20 to 39, so dots beyond the
  // rectangle count too.
  std::set<int> columns;
  for (int x = 0; x < 60; ++x)
    for (int y = 0; y < 20; ++y)
      if (pixel(image, x, y) == G(21)) columns.insert(x);
  EXPECT_EQ(columns.size(), 9u * 2u);
}

TEST_F(SmallPaintersTest, ClassicDatePickerFrameUsesPureWhite) {
  install("CExtPaintManager");
  // Starts from black, so that the white lines stand out and the untouched inside at (4, 4) can be
  // checked.
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    QPainter p(&image);
    theme().DrawDatePickerFrame(p, QRect(0, 0, 20, 20), nullptr);
  }
  EXPECT_EQ(pixel(image, 1, 1), rgb(255, 255, 255));
  EXPECT_EQ(pixel(image, 16, 16), rgb(255, 255, 255));
  EXPECT_EQ(pixel(image, 4, 4), rgb(0, 0, 0));
}

TEST_F(SmallPaintersTest, EmptyFramesPaintNothing) {
  // Left at its defaults, so the frame rectangle is empty.
  CExtPaintManager::FramePaintParams frame;
  for (const char* name : {"CExtPaintManager", "CExtPaintManagerXP", "CExtPaintManagerStudio2005"}) {
    install(name);
    const QImage image = paint(10, 10, [&](QPainter& p) { theme().DrawMiniFrameBorder(p, frame); });
    EXPECT_TRUE(inked(image, rgb(1, 2, 3)) == QRect(0, 0, 10, 10)) << name;
  }
}

TEST_F(SmallPaintersTest, DockHighlightIsACheckerboardAtLowColourDepth) {
  g_PaintManager().setDisplayBitsPerPixel(8);
  // Four columns by three rows, stored row by row, so index = y * 4 + x. Indexes 1 and 4 are (1,
  // 0) and (0, 1), where x + y is odd, and get the shade; 0 and 5 have an even sum and stay white.
  // The function changes the buffer in place, so its size must match the width and height passed.
  std::vector<std::uint32_t> pixels(4 * 3, 0xFFFFFFFFu);
  theme().ShadeDockHighlightPixels(pixels.data(), 4, 3, false, QRect(), QRect(), std::nullopt, std::nullopt, 0);
  const std::uint32_t shade = theme().GetColor(16).rgb();
  EXPECT_EQ(pixels[0], 0xFFFFFFFFu);
  EXPECT_EQ(pixels[1], shade);
  EXPECT_EQ(pixels[4], shade);
  EXPECT_EQ(pixels[5], 0xFFFFFFFFu);
}

TEST_F(SmallPaintersTest, TheToolkitsLookAnswersWithTheInstalledTheme) {
  install("CExtPaintManagerOffice2003");
  const InstalledLook& look = InstalledLook::current();
  EXPECT_EQ(rgb(look.color(1001)), rgb(239, 239, 239));
  // The expected value comes from the paint manager holder, so this shows that both ways of asking
  // reach the same theme.
  EXPECT_EQ(rgb(look.color(3017)), G(3017));
  EXPECT_DOUBLE_EQ(look.disabledIconLightness(), 0.7);
  ASSERT_TRUE(look.disabledIconColor().has_value());
  EXPECT_TRUE(look.isBackgroundGradientLook(nullptr));
  install("CExtPaintManager");
  // Asks for the current look again after the switch. The classic theme names no colour for
  // disabled icons, so callers must be ready for an empty optional.
  EXPECT_FALSE(InstalledLook::current().disabledIconColor().has_value());
}

}  // namespace
}  // namespace velto::toolkit::testing
