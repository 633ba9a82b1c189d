// Each theme on a real window: every theme paints the window differently, and with VELTO_THEME_SCREENSHOTS set to a
// folder the pictures are kept there for a person to look at.
#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMenu>

#include "showcase_window.h"
#include "theme_fixture.h"
#include "toolkit/core/theme/style/theme_style.h"

namespace velto::toolkit::testing {
namespace {

class ThemeScreenshotTest : public ThemeTest {};

TEST_F(ThemeScreenshotTest, EveryThemePaintsTheOpenWindowItsOwnWay) {
  ShowcaseWindow show;
  const QString folder = qEnvironmentVariable("VELTO_THEME_SCREENSHOTS");
  QList<QImage> shots;
  for (const char* name :
       {"CExtPaintManager", "CExtPaintManagerXP", "CExtPaintManagerOffice2003", "CExtPaintManagerStudio2005"}) {
    ASSERT_TRUE(ThemeStyle::applyTheme(name));
    show.closeMenus();
    show.showStates();
    if (!folder.isEmpty())
      show.composite().save(QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral("-closed.png")));
    show.openFileMenu();
    const QImage shot = show.composite();
    if (!folder.isEmpty()) shot.save(QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
    for (const QImage& earlier : shots) EXPECT_NE(earlier, shot) << name;
    shots.push_back(shot);
  }
  // Under a recognised visual style the Office colours come from the style.
  useLunaScheme(1);
  ASSERT_TRUE(ThemeStyle::applyTheme("CExtPaintManagerOffice2003"));
  show.closeMenus();
  show.showStates();
  const QImage blue = show.composite();
  if (!folder.isEmpty()) blue.save(QDir(folder).filePath(QStringLiteral("CExtPaintManagerOffice2003-blue.png")));
  EXPECT_NE(blue, shots[2]);
}

}  // namespace
}  // namespace velto::toolkit::testing
