// The painters drawn into images: the geometry and colours the looks are made of.
#include <QPainter>
#include <set>

#include "theme_fixture.h"
#include "toolkit/core/theme/draw/draw_functions.h"
#include "toolkit/core/theme/glyph/predefined_glyphs.h"
#include "toolkit/core/theme/holder/paint_manager_holder.h"
#include "toolkit/core/theme/paint_manager/paint_manager.h"

namespace velto::toolkit::testing {
namespace {

using Button = CExtPaintManager::PushButtonPaintParams;

// Calls the painters directly on images, without widgets or a style in between. Tests that do not
// call install() run with the theme the fixture already has in place.
class PainterTest : public ThemeTest {
 protected:
  // Looked up on every call, so that after an install() in the middle of a test both the painting
  // and the expected colours come from the new theme.
  static CExtPaintManager& theme() { return g_PaintManager().theme(); }
  static std::uint32_t G(int index) { return rgb(theme().GetColor(index)); }

  // Width and height are logical pixels; with a ratio of 2 the image has twice as many device
  // pixels each way, and pixel() then has to be given device coordinates. Pixels the painter
  // leaves alone stay white, which several tests use to prove that nothing was drawn there.
  template <typename Paint>
  static QImage paint(int w, int h, Paint&& draw, qreal ratio = 1.0) {
    QImage image = canvas(w, h, ratio);
    QPainter p(&image);
    draw(p);
    return image;
  }
  // Collects the x positions in one row that match the colour exactly. Comparing the whole set
  // also proves that the colour appears nowhere else in that row.
  static std::set<std::uint32_t> columnsOf(const QImage& image, int y, std::uint32_t colour) {
    std::set<std::uint32_t> xs;
    for (int x = 0; x < image.width(); ++x)
      if (pixel(image, x, y) == colour) xs.insert(static_cast<std::uint32_t>(x));
    return xs;
  }
};

TEST_F(PainterTest, PushButtonStatesPickTheirFillAndFrame) {
  struct Case {
    const char* theme;
    bool hover, pushed, enabled;
    // Both are colour indexes, resolved only after the case's theme is installed. A frame of -1
    // means no frame: the edge pixel must then have the fill colour.
    int fill, frame;
  };
  const Case cases[] = {
      {"CExtPaintManagerXP", true, false, true, 1001, 2004},
      {"CExtPaintManagerXP", true, true, true, 2003, 2004},
      {"CExtPaintManagerXP", false, true, true, 2012, 2004},
      // A disabled button never shows hover, whatever the caller says.
      {"CExtPaintManagerXP", true, false, false, 1000, -1},
      {"CExtPaintManagerStudio2005", true, false, true, 1001, 2004},
  };
  for (const Case& c : cases) {
    install(c.theme);
    Button b;
    b.rect = QRect(0, 0, 24, 22);
    b.hover = c.hover;
    b.pushed = c.pushed;
    b.enabled = c.enabled;
    const QImage image = paint(24, 22, [&](QPainter& p) { theme().DrawPushButton(p, b); });
    EXPECT_EQ(pixel(image, 5, 11), G(c.fill)) << c.theme << c.hover << c.pushed << c.enabled;
    // Column 0 is the button's left edge, while column 5 above is well inside it.
    EXPECT_EQ(pixel(image, 0, 11), c.frame < 0 ? G(c.fill) : G(c.frame)) << c.theme;
  }
}

// The highlight-text colour the XP scheme names for a hovered, pushed button is white, but the fill there is a light
// fixed grey: the text falls back to the button-text colour so that it stays readable.
TEST_F(PainterTest, HoveredPushedButtonTextStaysReadable) {
  Button b;
  b.rect = QRect(0, 0, 60, 22);
  b.hover = b.pushed = true;
  b.text = QStringLiteral("Bold");
  const QImage image = paint(60, 22, [&](QPainter& p) { theme().DrawPushButton(p, b); });
  int darkest = 255;
  // The scan leaves out a margin of two pixels so that the dark frame is not taken for text. White
  // text would leave the light fill as the darkest value; smoothed glyph edges are why a threshold
  // is used instead of an exact colour.
  for (int y = 2; y < 20; ++y)
    for (int x = 2; x < 58; ++x) darkest = std::min(darkest, qGray(image.pixel(x, y)));
  EXPECT_LT(darkest, 90);
}

TEST_F(PainterTest, OfficeButtonsWithVisualStyleColoursUseTheirGradientPairs) {
  useLunaScheme(1);
  install("CExtPaintManagerOffice2003");
  Button b;
  b.rect = QRect(0, 0, 24, 40);
  b.hover = true;
  b.pushed = true;
  const QImage image = paint(24, 40, [&](QPainter& p) { theme().DrawPushButton(p, b); });
  // The gradient runs from the pair's first colour at the top to its second at the bottom.
  auto nearer = [](std::uint32_t c, std::uint32_t a, std::uint32_t b) { return distance(c, a) < distance(c, b); };
  EXPECT_TRUE(nearer(pixel(image, 5, 1), G(3025), G(3026)));
  EXPECT_TRUE(nearer(pixel(image, 5, 38), G(3026), G(3025)));
  // Pushed without hover takes another pair, 3023 and 3024 instead of 3025 and 3026. The lambda
  // captures b by reference, so the change reaches the next paint.
  b.hover = false;
  const QImage pushed = paint(24, 40, [&](QPainter& p) { theme().DrawPushButton(p, b); });
  EXPECT_TRUE(nearer(pixel(pushed, 5, 1), G(3023), G(3024)));
  EXPECT_TRUE(nearer(pixel(pushed, 5, 38), G(3024), G(3023)));
}

TEST_F(PainterTest, TransparentButtonKeepsWhatIsBehindItsFace) {
  Button b;
  b.rect = QRect(0, 0, 24, 22);
  b.hover = true;
  b.transparentBackground = true;
  const QImage image = paint(24, 22, [&](QPainter& p) { theme().DrawPushButton(p, b); });
  // The face still has the canvas white, while the frame at column 0 is drawn as usual.
  EXPECT_EQ(pixel(image, 5, 11), rgb(255, 255, 255));
  EXPECT_EQ(pixel(image, 0, 11), G(2004));
}

TEST_F(PainterTest, SeparatorsSitInTheMiddleOfTheirRectangle) {
  install("CExtPaintManager");
  const QImage classic =
      paint(8, 20, [&](QPainter& p) { theme().DrawSeparator(p, QRect(0, 0, 8, 20), true, true, nullptr); });
  // The classic separator is two columns wide: in a width of 8 it takes columns 3 and 4, with
  // three free columns on either side.
  EXPECT_EQ(pixel(classic, 3, 5), G(1006));
  EXPECT_EQ(pixel(classic, 4, 5), G(1004));
  EXPECT_EQ(pixel(classic, 2, 5), rgb(255, 255, 255));
  install("CExtPaintManagerXP");
  const QImage xp =
      paint(9, 20, [&](QPainter& p) { theme().DrawSeparator(p, QRect(0, 0, 9, 20), true, true, nullptr); });
  // XP draws a single column. In a width of 9 it lies at column 3, one to the left of the exact
  // centre at 4.
  EXPECT_EQ(columnsOf(xp, 5, G(2002)), (std::set<std::uint32_t>{3}));
}

TEST_F(PainterTest, SizeGripsDrawNineLinesOrSixDots) {
  const QRect r(0, 0, 16, 16);
  const QImage lines = paint(16, 16, [&](QPainter& p) { theme().DrawSizeGrip(p, r, nullptr); });
  // Along the bottom row every line starts: two dark and one light per group, groups 4 pixels apart.
  EXPECT_EQ(columnsOf(lines, 15, G(16)), (std::set<std::uint32_t>{5, 6, 9, 10, 13, 14}));
  install("CExtPaintManagerOffice2003");
  const QImage dots = paint(16, 16, [&](QPainter& p) { theme().DrawSizeGrip(p, r, nullptr); });
  int darkPixels = 0;
  for (int y = 0; y < 16; ++y) darkPixels += static_cast<int>(columnsOf(dots, y, G(3003)).size());
  // Six dots of 2 x 2 give 24 dark pixels, so the total also shows that no dot is partly covered
  // by a neighbour's light one.
  EXPECT_EQ(darkPixels, 6 * 4);
}

TEST_F(PainterTest, FocusedEditWithoutHoverGetsOneAccentRingOutsideThreeWindowRings) {
  CExtPaintManager::ControlFramePaintParams frame;
  // The canvas leaves four pixels around this rectangle on each side (4 + 32 + 4 = 40 and 4 + 12 +
  // 4 = 20), which gives the rings outside it room to show.
  frame.rect = QRect(4, 4, 32, 12);
  frame.focus = true;
  const QImage image = paint(40, 20, [&](QPainter& p) { theme().DrawEditFrame(p, frame); });
  const int y = 10;
  EXPECT_EQ(pixel(image, 0, y), G(1000));
  EXPECT_EQ(pixel(image, 1, y), G(2004));
  // Going outwards from the rectangle's own edge at x = 4, columns 4, 3 and 2 are the window
  // rings; the accent ring follows at 1.
  for (int x = 2; x <= 4; ++x) EXPECT_EQ(pixel(image, x, y), G(5)) << x;
}

TEST_F(PainterTest, ClassicMenuJoinedAtItsTopHasNoTopBorder) {
  install("CExtPaintManager");
  // The menu covers rows 10 to 49 and the opener rows 0 to 9, so the two touch without
  // overlapping. The opener spans only columns 0 to 29.
  const QRect menu(0, 10, 60, 40), opener(0, 0, 30, 10);
  QImage image = canvas(60, 60);
  {
    // The inner scope ends the painter before the image is read.
    QPainter p(&image);
    theme().DrawMenuBorder(p, menu, opener, 2, nullptr);
  }
  // No border lines on the joined side, the other sides keep both; the fill reaches one pixel up.
  EXPECT_EQ(pixel(image, 40, 10), G(1000));
  EXPECT_EQ(pixel(image, 40, 11), G(1000));
  EXPECT_EQ(pixel(image, 1, 30), G(1004));
  // With a width of 60 the right border takes columns 59 and 58; this is the inner line, as column
  // 1 is on the left.
  EXPECT_EQ(pixel(image, 58, 30), G(1008));
  // Row 9 is the last row of the opener, and column 10 lies within its width. The fill stops
  // there: row 8 is still canvas.
  EXPECT_EQ(pixel(image, 10, 9), G(1000));
  EXPECT_EQ(pixel(image, 10, 8), rgb(255, 255, 255));
}

TEST_F(PainterTest, StudioTabsCutTheirCornersOnTheFreeEdge) {
  install("CExtPaintManagerStudio2005");
  CExtPaintManager::TabItemParams tab;
  tab.itemRect = QRect(0, 0, 40, 20);
  tab.leadingSide = true;
  const QImage top = paint(44, 24, [&](QPainter& p) { theme().DrawTabItem(p, tab); });
  EXPECT_EQ(pixel(top, 0, 0), rgb(255, 255, 255));
  EXPECT_EQ(pixel(top, 1, 1), G(16));
  // The bottom edge is not the free one here, so its corner stays square and the frame reaches row
  // 19, the last of the 20. With leadingSide false the two ends swap roles.
  EXPECT_EQ(pixel(top, 0, 19), G(16));
  tab.leadingSide = false;
  const QImage bottom = paint(44, 24, [&](QPainter& p) { theme().DrawTabItem(p, tab); });
  EXPECT_EQ(pixel(bottom, 0, 19), rgb(255, 255, 255));
  EXPECT_EQ(pixel(bottom, 0, 0), G(16));
}

// Everything is filled in whole logical pixels: at ratio 2 each pixel becomes a 2 x 2 block of the same colour.
TEST_F(PainterTest, PaintersAreCrispAtPixelRatioTwo) {
  // std::function lets the different lambdas share one array. They call theme() only when they
  // run, so the scene's theme has to be installed before each paint.
  struct Scene {
    const char* theme;
    std::function<void(QPainter&)> draw;
  };
  const Scene scenes[] = {
      {"CExtPaintManagerXP",
       [](QPainter& p) {
         Button b;
         b.rect = QRect(2, 2, 30, 22);
         b.hover = true;
         b.dropDown = true;
         b.splitButton = true;
         theme().DrawPushButton(p, b);
       }},
      {"CExtPaintManagerOffice2003",
       [](QPainter& p) {
         CExtPaintManager::MenuItemPaintParams item;
         item.itemRect = item.innerRect = QRect(0, 0, 60, 22);
         item.iconColumnWidth = 24;
         item.checked = true;
         item.popup = true;
         theme().DrawMenuItem(p, item);
         theme().DrawSizeGrip(p, QRect(40, 20, 16, 16), nullptr);
       }},
      {"CExtPaintManagerStudio2005",
       [](QPainter& p) {
         CExtPaintManager::TabItemParams tab;
         tab.itemRect = QRect(3, 3, 40, 20);
         tab.selected = false;
         theme().DrawTabItem(p, tab);
       }},
      {"CExtPaintManager",
       [](QPainter& p) {
         theme().DrawMenuBorder(p, QRect(0, 0, 50, 30), QRect(), 0, nullptr);
         CExtPaintManager::FramePaintParams grip;
         grip.frameRect = QRect(0, 30, 12, 24);
         grip.horizontalBar = true;
         theme().DrawBarGripper(p, grip);
       }},
  };
  for (const Scene& scene : scenes) {
    install(scene.theme);
    const QImage one = paint(60, 60, scene.draw);
    const QImage two = paint(60, 60, scene.draw, 2.0);
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 60; ++x) {
        const std::uint32_t expected = pixel(one, x, y);
        // Logical pixel (3, 5), for example, must fill the device pixels (6, 10), (7, 10), (6, 11)
        // and (7, 11). ASSERT stops at the first mismatch; otherwise a blurred scene could report
        // up to 60 x 60 x 4 failures.
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx)
            ASSERT_EQ(pixel(two, 2 * x + dx, 2 * y + dy), expected) << scene.theme << " at " << x << "," << y;
      }
  }
}

TEST_F(PainterTest, MenuItemPainterKeepsItsAreas) {
  CExtPaintManager::MenuItemPaintParams item;
  item.itemRect = QRect();
  const QImage nothing = paint(10, 10, [&](QPainter& p) { theme().DrawMenuItem(p, item); });
  // Compares the whole image, so an empty item rectangle must leave every pixel untouched.
  EXPECT_EQ(nothing, canvas(10, 10));

  // A selected split submenu item fills only its arrow area with the pressed colour.
  item.itemRect = item.innerRect = QRect(0, 0, 100, 22);
  item.iconColumnWidth = 24;
  item.popup = item.splitPopup = item.selected = true;
  const QImage split = paint(100, 22, [&](QPainter& p) { theme().DrawMenuItem(p, item); });
  EXPECT_EQ(pixel(split, 90, 5), G(2003));
  EXPECT_EQ(pixel(split, 60, 5), G(1001));

  // The XP theme has no column gradient: the column is the menu's background.
  item.selected = item.popup = item.splitPopup = false;
  const QImage plain = paint(100, 22, [&](QPainter& p) { theme().DrawMenuItem(p, item); });
  EXPECT_EQ(pixel(plain, 2, 2), G(2001));
  EXPECT_EQ(pixel(plain, 60, 2), G(2001));
}

TEST_F(PainterTest, GradientsUseFewerBandsAtLowColourDepth) {
  // Counts the different colours along one row. The gradient asks for 64 bands but is only 10
  // pixels wide, so at full depth each column gets its own colour; at 8 bits per pixel the same
  // call yields two.
  auto bands = [&] {
    const QImage image = paint(10, 4, [&](QPainter& p) {
      stat_PaintGradientRect(p, QRect(0, 0, 10, 4), QColor(0, 0, 0), QColor(200, 200, 200), false, 64);
    });
    std::set<std::uint32_t> colours;
    for (int x = 0; x < 10; ++x) colours.insert(pixel(image, x, 1));
    return colours.size();
  };
  EXPECT_EQ(bands(), 10u);
  g_PaintManager().setDisplayBitsPerPixel(8);
  EXPECT_EQ(bands(), 2u);
}

TEST_F(PainterTest, GlyphCellsOfIndexZeroLeaveTheBackground) {
  // Cell values index this array. Entry 0 is an invalid colour, which is never drawn; entry 1 is
  // the red ink.
  const QColor ink[] = {QColor(), QColor(255, 0, 0)};
  const QImage image = paint(16, 16, [&](QPainter& p) {
    // The gradient covers the white canvas first. A cell of index 0 that is neither red nor white
    // therefore shows the gradient through the glyph.
    stat_PaintGradientRect(p, QRect(0, 0, 16, 16), QColor(0, 0, 255), QColor(0, 255, 0), false);
    theme().DrawGlyphCentered(p, QRect(0, 0, 16, 16), glyphAt(1), ink);
  });
  // Glyph 1 (9 x 9) centred in 16 starts at 3; its top row is empty, its second row has a stroke at column 1.
  EXPECT_EQ(pixel(image, 3 + 1, 3 + 1), rgb(255, 0, 0));
  EXPECT_NE(pixel(image, 3 + 0, 3 + 1), rgb(255, 0, 0));
  EXPECT_NE(pixel(image, 3 + 0, 3 + 1), rgb(255, 255, 255));
}

}  // namespace
}  // namespace velto::toolkit::testing
