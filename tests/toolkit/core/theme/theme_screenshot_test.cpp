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
    if (!folder.isEmpty())
      show.composite().save(QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral("-closed.png")));
    show.openFileMenu();
    const QImage shot = show.composite();
    if (!folder.isEmpty()) shot.save(QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
    for (const QImage& earlier : shots) EXPECT_NE(earlier, shot) << name;
    shots.push_back(shot);
  }
}

}  // namespace
}  // namespace velto::toolkit::testing
