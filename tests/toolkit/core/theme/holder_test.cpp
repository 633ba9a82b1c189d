// Installing themes, speaking for a frame, and reading the desktop's visual style.
#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QPushButton>
#include <QStatusBar>

#include "theme_fixture.h"
#include "toolkit/core/command/cmd_icon.h"
#include "toolkit/core/command/cmd_item.h"
#include "toolkit/core/command/cmd_manager.h"
#include "toolkit/core/theme/holder/paint_manager_holder.h"
#include "toolkit/core/theme/paint_manager/paint_manager_office2003.h"
#include "toolkit/core/theme/style/theme_style.h"

namespace velto::toolkit::testing {
namespace {

class HolderTest : public ThemeTest {};

TEST_F(HolderTest, InstallsReplacesAndRefusesUnknownClasses) {
  // The holder stays the same object while the theme behind it is replaced, so holder-> reaches
  // whichever theme is installed at that moment.
  auto& holder = g_PaintManager();
  install("CExtPaintManagerStudio2005");
  EXPECT_EQ(holder->GetThemeId(), 4);
  // A name that is not known changes nothing: the installed theme keeps its place.
  EXPECT_FALSE(holder.ReplacePaintManagerByClass("CExtPaintManagerWin95"));
  EXPECT_EQ(holder->GetThemeId(), 4);
  // Null is a valid request and brings back the default theme.
  ASSERT_TRUE(holder.ReplacePaintManager(nullptr));
  EXPECT_EQ(holder->GetThemeId(), 2);
  EXPECT_STREQ(holder->className(), "CExtPaintManagerXP");
}

TEST_F(HolderTest, InstallingTheInstalledThemeRebuildsNothing) {
  auto& holder = g_PaintManager();
  auto theme = std::make_unique<CExtPaintManagerOffice2003>();
  // The holder owns the theme after the move; this plain pointer stays usable as long as that
  // theme remains installed.
  CExtPaintManager* raw = theme.get();
  ASSERT_TRUE(holder.ReplacePaintManager(std::move(theme)));
  // The extra colour is a marker at the end of the table. A rebuild would drop it, and the size
  // would no longer be its index plus one.
  const int marker = raw->InstallColor(QColor(1, 2, 3));
  // The theme is already owned by the holder, so this second unique_ptr names the same object. The
  // holder has to notice that and must not delete the theme while taking it in.
  ASSERT_TRUE(holder.ReplacePaintManager(std::unique_ptr<CExtPaintManager>(raw)));
  EXPECT_EQ(holder.operator->(), raw);
  EXPECT_EQ(raw->colorTableSize(), marker + 1);
}

TEST_F(HolderTest, OnlyTheStatusBarSpeaksForAFrameThatHasOne) {
  QMainWindow frame;
  auto* button = new QPushButton(&frame);
  frame.setCentralWidget(button);
  EXPECT_TRUE(CExtPaintManagerHolder::speaksForFrame(button));
  // QMainWindow creates its status bar on the first call of statusBar(), so from here on the frame
  // has one and the button loses its say.
  QStatusBar* status = frame.statusBar();
  EXPECT_FALSE(CExtPaintManagerHolder::speaksForFrame(button));
  EXPECT_FALSE(CExtPaintManagerHolder::speaksForFrame(&frame));
  EXPECT_TRUE(CExtPaintManagerHolder::speaksForFrame(status));
  // A floating bar is still the frame's: its status bar speaks for it.
  auto* dock = new QDockWidget(&frame);
  auto* inDock = new QPushButton(dock);
  dock->setWidget(inDock);
  frame.addDockWidget(Qt::LeftDockWidgetArea, dock);
  dock->setFloating(true);
  // A floating dock is a window of its own, so window() no longer leads to the frame; the search
  // has to go on through the parents.
  ASSERT_TRUE(dock->isWindow());
  EXPECT_FALSE(CExtPaintManagerHolder::speaksForFrame(dock));
  EXPECT_FALSE(CExtPaintManagerHolder::speaksForFrame(inDock));
  QPushButton alone;
  EXPECT_TRUE(CExtPaintManagerHolder::speaksForFrame(&alone));
}

TEST_F(HolderTest, ADesktopThemeChangeResynchronisesOncePerFrame) {
  struct CountingTheme : CExtPaintManagerXP {
    int* count;
    explicit CountingTheme(int* c) : count(c) {}
    // Counts the call and still lets the base class do its work.
    void OnThemeChanged() override {
      ++*count;
      CExtPaintManagerXP::OnThemeChanged();
    }
  };
  int count = 0;
  ASSERT_TRUE(ThemeStyle::applyTheme("CExtPaintManagerXP"));
  ASSERT_TRUE(g_PaintManager().ReplacePaintManager(std::make_unique<CountingTheme>(&count)));
  QMainWindow frame;
  frame.setCentralWidget(new QPushButton);
  QStatusBar* status = frame.statusBar();
  frame.show();
  QEvent change(QEvent::ThemeChange);
  QApplication::sendEvent(&frame, &change);
  // Frame and status bar both get the event, but only the status bar's is acted on, so the count
  // is 1 and not 2.
  QApplication::sendEvent(status, &change);
  EXPECT_EQ(count, 1);

  // Without a status bar a tabbed MDI area speaks for its frame.
  count = 0;
  // statusBar() is not called on this frame, since the call itself would create a bar.
  QMainWindow tabbed;
  auto* area = new QMdiArea;
  area->setViewMode(QMdiArea::TabbedView);
  tabbed.setCentralWidget(area);
  tabbed.show();
  QApplication::sendEvent(&tabbed, &change);
  QApplication::sendEvent(area, &change);
  EXPECT_EQ(count, 1);
}

// The command icons hear of a new desktop look from the window that speaks for their frame, and take the theme's
// disabled tint from it.
TEST_F(HolderTest, ADesktopThemeChangeReachesTheCommandIconsThroughTheFramesSpeaker) {
  ASSERT_TRUE(ThemeStyle::applyTheme("CExtPaintManagerXP"));
  const auto tint = g_PaintManager()->GetDisabledIconColor();
  ASSERT_TRUE(tint.has_value());
  QMainWindow frame;
  QStatusBar* status = frame.statusBar();
  ASSERT_TRUE(g_CmdManager().CreateProfile("holder-relay", &frame));
  ASSERT_TRUE(g_CmdManager().SetupCommand("holder-relay", CExtCmdItem(40001)));
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(QColor(0, 0, 128));
  ASSERT_TRUE(g_CmdManager().SetCommandIcon("holder-relay", 40001, image));
  CExtCmdIcon* icon = g_CmdManager().GetCommandIcon("holder-relay", 40001);
  ASSERT_NE(icon, nullptr);
  // Emptied first, so that a colour found later can only have come from the event.
  icon->SetDisabledColor(std::nullopt);

  QEvent change(QEvent::ThemeChange);
  QApplication::sendEvent(&frame, &change);  // the status bar speaks for this frame, not the frame itself
  EXPECT_FALSE(icon->GetDisabledColor().has_value());
  QApplication::sendEvent(status, &change);
  ASSERT_TRUE(icon->GetDisabledColor().has_value());
  // QColor::rgb() sets the alpha byte to 255; the mask leaves the 24 colour bits that the icon
  // stores.
  EXPECT_EQ(*icon->GetDisabledColor(), tint->rgb() & 0xFFFFFF);
  // The command manager is shared by the whole program, so the profile must go before the frame it
  // was created for.
  g_CmdManager().DestroyProfile("holder-relay", true);
}

// Plays a desktop style with fixed names that defines only its first few task band colours.
class ScriptedStyle final : public VisualStyleProbe {
 public:
  ScriptedStyle(QString file, QString colour, int coloursDefined)
      : file_(std::move(file)), colour_(std::move(colour)), defined_(coloursDefined) {}
  bool isAppThemed() const override { return true; }
  std::optional<ThemeName> currentThemeName() const override { return ThemeName{file_, colour_}; }
  std::optional<QColor> taskBandColor(TaskBandColor which) const override {
    if (static_cast<int>(which) >= defined_) return std::nullopt;
    // The red value is ten times the colour's index, so a test can tell which one it was given.
    return QColor(10 * static_cast<int>(which), 0, 0);
  }

 private:
  QString file_, colour_;
  int defined_;
};

TEST_F(HolderTest, RecognisesTheSchemeByItsWholeNameInAnyCase) {
  struct Case {
    const char* file;
    const char* colour;
    int scheme;
  };
  // Folder and letter case do not count, but the names must match whole: "normalcolorx" gives 0,
  // and so does a known colour name in another style file.
  const Case cases[] = {
      {"/styles/luna/LUNA.MSSTYLES", "Metallic", 3},
      {"luna.msstyles", "normalcolor", 1},
      {"luna.msstyles", "HomeStead", 2},
      {"luna.msstyles", "normalcolorx", 0},
      {"royale.msstyles", "normalcolor", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(schemeFromThemeName({QString::fromLatin1(c.file), QString::fromLatin1(c.colour)}), c.scheme)
        << c.file << " " << c.colour;
}

TEST_F(HolderTest, AMissingTaskBandColourKeepsTheOfficeThemeOnSystemColours) {
  auto& holder = g_PaintManager();
  holder.setVisualStyleProbe(std::make_unique<ScriptedStyle>("luna.msstyles", "normalcolor", 5));
  install("CExtPaintManagerOffice2003");
  EXPECT_EQ(holder.lunaScheme(), 1);
  // Five colours are defined, with indices 0 to 4. One missing colour makes the whole set invalid,
  // yet those that were read stay available: EdgeFill, index 4, still gives 40.
  EXPECT_FALSE(holder.taskBandColorsValid());
  EXPECT_EQ(rgb(holder.taskBandColor(TaskBandColor::EdgeFill)), rgb(40, 0, 0));
  EXPECT_FALSE(holder->IsOsThemeColorsUsed());
  EXPECT_FALSE(holder->GetAccentColor().has_value());
  holder.setVisualStyleProbe(std::make_unique<ScriptedStyle>("luna.msstyles", "normalcolor", 7));
  // The theme is already installed, so it is told to read the new probe; with seven colours the
  // set is complete.
  holder->OnThemeChanged();
  EXPECT_TRUE(holder.taskBandColorsValid());
  EXPECT_TRUE(holder->IsOsThemeColorsUsed());
  EXPECT_TRUE(holder->GetAccentColor().has_value());
}

}  // namespace
}  // namespace velto::toolkit::testing
