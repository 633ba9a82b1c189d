// The themes on real widgets, as a user sees them: grabbed from Qt's own tool buttons, menus and tab bars.
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

#include "showcase_window.h"
#include "theme_fixture.h"
#include "toolkit/core/theme/holder/paint_manager_holder.h"
#include "toolkit/core/theme/paint_manager/paint_manager.h"
#include "toolkit/core/theme/style/theme_style.h"

namespace velto::toolkit::testing {
namespace {

// Every test here starts from the XP theme. A failed ASSERT in SetUp makes gtest skip the test
// body, so no pixel is checked under a theme that was not applied.
class MustShowTest : public ThemeTest {
 protected:
  void SetUp() override { ASSERT_TRUE(ThemeStyle::applyTheme("CExtPaintManagerXP")); }
  // Reads from the theme installed at the moment of the call, so expected colours must be fetched
  // after the applyTheme they belong to and before the next one.
  static QColor G(int index) { return g_PaintManager()->GetColor(index); }
  // Handling one event can post others, such as a layout request followed by a repaint, so a
  // single round may leave the widgets half updated.
  static void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
};

TEST_F(MustShowTest, DefaultThemeFillsAndFramesHoveredToolButtonsAndSelectedMenuItems) {
  ShowcaseWindow show;
  QToolButton* button = show.openButton;
  ASSERT_NE(button, nullptr);
  // Stands in for a real pointer: Qt derives the hover state of a style option from this
  // attribute.
  button->setAttribute(Qt::WA_UnderMouse, true);
  const QImage face = button->grab().toImage();
  // The middle row keeps clear of the corners; x = 0 and width - 1 are the frame, x = 2 is already
  // the fill.
  const int mid = face.height() / 2;
  EXPECT_EQ(pixel(face, 0, mid), rgb(150, 150, 150));
  EXPECT_EQ(pixel(face, face.width() - 1, mid), rgb(150, 150, 150));
  EXPECT_EQ(pixel(face, 2, mid), rgb(239, 239, 239));

  show.openFileMenu();
  QAction* open = show.fileMenu->actions().at(1);
  ASSERT_EQ(show.fileMenu->activeAction(), open);
  const QImage menu = show.fileMenu->grab().toImage();
  const QRect item = show.fileMenu->actionGeometry(open);
  EXPECT_EQ(pixel(menu, item.left(), item.center().y()), rgb(150, 150, 150));
  EXPECT_EQ(pixel(menu, item.right(), item.center().y()), rgb(150, 150, 150));
  EXPECT_EQ(pixel(menu, item.right() - 2, item.top() + 2), rgb(239, 239, 239));
}

TEST_F(MustShowTest, SwitchingThemesChangesTheOpenMenuAtOnce) {
  ShowcaseWindow show;
  show.openFileMenu();
  QMenu* menu = show.fileMenu;
  // Grabs the menu and reads the item's geometry afresh on each call, because a theme switch can
  // change the border width. The array runs inwards from the edge: for a width of 100 it holds
  // columns 99, 98 and 97.
  auto rightEdge = [&] {
    const QImage image = menu->grab().toImage();
    const int y = menu->actionGeometry(menu->actions().at(0)).center().y();
    const int w = image.width();
    return std::array<std::uint32_t, 3>{pixel(image, w - 1, y), pixel(image, w - 2, y), pixel(image, w - 3, y)};
  };

  ASSERT_TRUE(ThemeStyle::applyTheme("CExtPaintManager"));
  settle();
  ASSERT_TRUE(menu->isVisible());
  auto classic = rightEdge();
  EXPECT_EQ(classic[0], rgb(G(1006)));  // outer line
  EXPECT_EQ(classic[1], rgb(G(1008)));  // inner line: two pixels of border
  EXPECT_EQ(classic[2], rgb(G(1000)));

  ASSERT_TRUE(ThemeStyle::applyTheme("CExtPaintManagerXP"));
  settle();
  ASSERT_TRUE(menu->isVisible());
  auto xp = rightEdge();
  EXPECT_EQ(xp[0], rgb(G(2007)));  // one pixel of border
  EXPECT_EQ(xp[1], rgb(G(2001)));
}

TEST_F(MustShowTest, OfficeHasGripDotsAndAGradientIconColumn) {
  ShowcaseWindow show;
  ASSERT_TRUE(ThemeStyle::applyTheme("CExtPaintManagerOffice2003"));
  settle();
  const QImage bar = show.toolBar->grab().toImage();
  const int handle = show.toolBar->style()->pixelMetric(QStyle::PM_ToolBarHandleExtent);
  int light = 0, dark = 0;
  for (int y = 0; y < bar.height(); ++y)
    for (int x = 0; x < handle + 2; ++x) {
      if (pixel(bar, x, y) == rgb(G(3002))) ++light;
      if (pixel(bar, x, y) == rgb(G(3003))) ++dark;
    }
  EXPECT_GE(dark, 3 * 4);  // at least three dots, each a 2 x 2 square
  EXPECT_GE(light, 3);

  show.openFileMenu();
  const QImage menu = show.fileMenu->grab().toImage();
  // Exit has no icon, so its part of the icon column shows the bare gradient.
  const QRect exit = show.fileMenu->actionGeometry(show.fileMenu->actions().last());
  const int y = exit.center().y();
  EXPECT_EQ(pixel(menu, 1, y), rgb(G(3015)));
  EXPECT_NE(pixel(menu, 12, y), pixel(menu, 1, y));
  EXPECT_NE(pixel(menu, 22, y), pixel(menu, 12, y));
}

TEST_F(MustShowTest, StudioTabsHaveCutCorners) {
  ShowcaseWindow show;
  ASSERT_TRUE(ThemeStyle::applyTheme("CExtPaintManagerStudio2005"));
  settle();
  const QImage tabs = show.tabBar->grab().toImage();
  // Tab 1 is not the current one. Its corner runs diagonally: (0, 0) stays free, (1, 1) is frame,
  // and the straight edges begin at (2, 0) and (0, 2).
  const QRect r = show.tabBar->tabRect(1);
  const std::uint32_t frame = rgb(G(16));
  EXPECT_NE(pixel(tabs, r.left(), r.top()), frame);
  EXPECT_EQ(pixel(tabs, r.left() + 1, r.top() + 1), frame);
  EXPECT_EQ(pixel(tabs, r.left() + 2, r.top()), frame);
  EXPECT_EQ(pixel(tabs, r.left(), r.top() + 2), frame);
}

}  // namespace
}  // namespace velto::toolkit::testing
