/*
 * Exercises docked bars inside a real frame: docking queries, show and hide commands, column
 * resizing, and saving and loading the layout. Each ControlBarTest builds a BarFrame, whose
 * constructor enables docking, creates a pane and a tool bar, and gives the frame a central
 * widget. The restart test adds SettingsRun, which swaps the application-wide settings store for
 * one over a temporary file, so two scopes behave as two runs that share only that file. The last
 * test needs no frame; it covers idle steps and the disposal of windows.
 */
#include "toolkit/bars/control_bar/control_bar.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>

#include "../controls/test_frame.h"
#include "platform/settings/settings_store.h"
#include "toolkit/bars/bar_globals/bar_globals.h"
#include "toolkit/bars/tool_bar/tool_control_bar.h"

namespace velto::toolkit::testing {
namespace {

// A bar's id is also the command that shows or hides it, so the same number goes to Create,
// FindBar, the toggle and CommandUpdate. The ids must differ from each other and from 0, which
// Create refuses.
constexpr int kPaneBar = 0xE900;
constexpr int kToolBar = 0xE901;

// A frame with a docked pane and the test tool bar, as the program builds its main frame.
struct BarFrame {
  explicit BarFrame(const QString& profile) : frame(profile) {
    CExtControlBar::stat_EnableFrameDocking(&frame);
    pane = new CExtControlBar;
    EXPECT_TRUE(pane->Create("Bookmarks", &frame, kPaneBar, bar_style::kAlignAny));
    pane->setWidget(new QLabel("pane"));
    tools = new CExtToolControlBar;
    EXPECT_TRUE(tools->Create("Standard", &frame, kToolBar));
    EXPECT_TRUE(tools->LoadToolBarResource("IDR_TEST", 0xF2F2F2));
    frame.setCentralWidget(new QLabel("page"));
  }
  CountingFrame frame;
  // BarFrame does not delete these two: Create hands the bars to the frame, so the pointers are
  // good only while the frame lives.
  CExtControlBar* pane;
  CExtToolControlBar* tools;
};

TEST(ControlBarTest, DockingQueriesFollowWhereTheBarIs) {
  BarFrame f("bars-dock");
  f.frame.showActive();
  // The refusals are tried on throwaway bars: the first has no frame, the second has a frame but
  // the id 0.
  EXPECT_FALSE(CExtControlBar().Create("x", nullptr, kPaneBar));
  EXPECT_FALSE(CExtControlBar().Create("x", &f.frame, 0));
  EXPECT_EQ(BarId(f.pane), kPaneBar);
  EXPECT_EQ(FindBar(&f.frame, kToolBar), f.tools);

  struct Case {
    Qt::DockWidgetArea area;
    int dockBar;
    bool horizontal;
  };
  // The pane is moved with Qt's own addDockWidget, so the answers have to follow the frame's
  // layout and not only calls made on the bar. Left and right count as vertical, top and bottom as
  // horizontal.
  for (const Case& c :
       {Case{Qt::LeftDockWidgetArea, kDockBarLeft, false}, Case{Qt::TopDockWidgetArea, kDockBarTop, true},
        Case{Qt::RightDockWidgetArea, kDockBarRight, false}, Case{Qt::BottomDockWidgetArea, kDockBarBottom, true}}) {
    f.frame.addDockWidget(c.area, f.pane);
    EXPECT_EQ(f.pane->DockBarId(), c.dockBar);
    EXPECT_TRUE(f.pane->IsDocked());
    EXPECT_FALSE(f.pane->IsFloating());
    EXPECT_EQ(f.pane->IsDockedHorizontally(), c.horizontal);
    EXPECT_EQ(f.pane->IsDockedVertically(), !c.horizontal);
  }
  f.pane->setFloating(true);
  // Floating gives dock bar 0 and false for both directions, so "not horizontal" must not be read
  // as "vertical".
  EXPECT_EQ(f.pane->DockBarId(), 0);
  EXPECT_TRUE(f.pane->IsFloating());
  EXPECT_FALSE(f.pane->IsDockedHorizontally());
  EXPECT_FALSE(f.pane->IsDockedVertically());

  // Outside a frame the style decides.
  CExtControlBar loose;
  loose.Create("loose", &f.frame, 0xE902, bar_style::kAlignTop);
  // Create needs a frame, so the bar is given one and then taken out of it. With no dock area left
  // to ask, kAlignTop alone makes it docked and horizontal.
  loose.setParent(nullptr);
  EXPECT_TRUE(loose.IsDocked());
  EXPECT_TRUE(loose.IsDockedHorizontally());
  EXPECT_FALSE(loose.IsDockedVertically());
}

TEST(ControlBarTest, BarCommandsShowHideAndCheckTheirBars) {
  BarFrame f("bars-toggle");
  f.frame.showActive();
  // The command flips whatever state it finds, so the checks below hold only if the pane starts
  // out visible.
  ASSERT_TRUE(f.pane->isVisible());
  // The returned true means that a bar with this id was found, not that it is now visible: the
  // call that hides and the later one that shows both return it.
  EXPECT_TRUE(CExtControlBar::stat_ToggleFrameBarCommand(&f.frame, kPaneBar));
  EXPECT_FALSE(f.pane->isVisible());
  platform::CommandUpdate hidden(kPaneBar);
  CExtControlBar::stat_UpdateFrameBarCommandUI(&f.frame, hidden);
  // A hidden bar's command stays enabled, or the user could not bring the bar back with it.
  EXPECT_TRUE(hidden.enabled());
  EXPECT_EQ(hidden.check(), platform::CommandUpdate::Check::kUnchecked);
  EXPECT_TRUE(CExtControlBar::stat_ToggleFrameBarCommand(&f.frame, kPaneBar));
  platform::CommandUpdate shown(kPaneBar);
  CExtControlBar::stat_UpdateFrameBarCommandUI(&f.frame, shown);
  EXPECT_EQ(shown.check(), platform::CommandUpdate::Check::kChecked);

  // A delayed toggle happens once the current event is done.
  EXPECT_TRUE(CExtControlBar::stat_ToggleFrameBarCommand(&f.frame, kToolBar, true));
  // The call has already answered true, yet the bar is still there; only processEvents carries the
  // change out.
  EXPECT_TRUE(f.tools->isVisible());
  QCoreApplication::processEvents();
  EXPECT_FALSE(f.tools->isVisible());

  EXPECT_FALSE(CExtControlBar::stat_ToggleFrameBarCommand(&f.frame, 0xEEEE));
  platform::CommandUpdate missing(0xEEEE);
  CExtControlBar::stat_UpdateFrameBarCommandUI(&f.frame, missing);
  EXPECT_FALSE(missing.enabled());

  // The bar list names the bars that ask for it.
  QMenu list;
  CExtControlBar::stat_FillBarListMenu(&f.frame, &list);
  EXPECT_EQ(list.actions().size(), 2);
  // The option is read while a list is being filled, so clearing it affects the next menu and not
  // the one already built.
  f.pane->m_dwOptions &= ~CExtControlBar::kOptionInBarListMenu;
  QMenu shorter;
  CExtControlBar::stat_FillBarListMenu(&f.frame, &shorter);
  ASSERT_EQ(shorter.actions().size(), 1);
  EXPECT_EQ(shorter.actions()[0]->text(), "Standard");
}

TEST(ControlBarTest, AColumnKeepsTheWidthItWasResizedTo) {
  BarFrame f("bars-resize");
  f.frame.resize(800, 500);
  f.frame.showActive();
  f.pane->OnTrackRowResizing(150);
  // The tracked 150 is only a position during the drag; the finishing 220 is the width that must
  // remain once the layout has been processed.
  f.pane->OnFinishRowResizing(220);
  QCoreApplication::processEvents();
  EXPECT_NEAR(f.pane->width(), 220, 2);
  // The caption's buttons are not part of the room for its text.
  const QRect caption(0, 0, f.pane->width(), 20);
  // For a pane 220 wide the caption's right edge is 0 + 220 - 1 = 219, and the clipped rectangle
  // must end before that.
  EXPECT_LT(f.pane->ClipCaptionRectByNcButtons(caption).right(), caption.right());
}

// The settings of one run of the program: made over a file, and read again from that file by the next run.
class SettingsRun {
 public:
  // The path has to be read before the swap, since afterwards application() is the new store.
  explicit SettingsRun(const QString& path) : previous_(platform::SettingsStore::application().path()) {
    // The test program's own store is written out first, so that reading it again later loses nothing.
    EXPECT_TRUE(platform::SettingsStore::application().sync());
    platform::SettingsStore::setApplication(std::make_shared<platform::SettingsStore>(path));
  }
  ~SettingsRun() {
    // What the run has stored must reach its file before the store is replaced, because the next
    // run on the same path sees nothing but that file.
    EXPECT_TRUE(platform::SettingsStore::application().sync());
    platform::SettingsStore::setApplication(std::make_shared<platform::SettingsStore>(previous_));
  }

 private:
  QString previous_;
};

TEST(ControlBarTest, TheBarLayoutSurvivesARestart) {
  QTemporaryDir dir;
  const QString path = dir.filePath("settings.conf");
  {
    // Declared before the frame and so destroyed after it: the frame goes away while this run's
    // store is still in force.
    SettingsRun run(path);
    BarFrame f("bars-save");
    f.frame.showActive();
    EXPECT_FALSE(CExtControlBar::stat_LoadBarStateFromRegistry(&f.frame, "Dalmori", "Velto", "BarPos-Normal"));
    f.frame.addDockWidget(Qt::RightDockWidgetArea, f.pane);
    f.frame.addToolBar(Qt::LeftToolBarArea, f.tools);
    // A fresh frame shows its tool bar, so finding it hidden in the second run proves that the
    // saved layout was applied.
    f.tools->hide();
    f.frame.move(40, 60);
    EXPECT_TRUE(CExtControlBar::stat_SaveBarStateToRegistry(&f.frame, "Dalmori", "Velto", "BarPos-Normal", true));
    // With both trailing flags off the save answers false, and the layout saved just before must
    // still load in the second run.
    EXPECT_FALSE(
        CExtControlBar::stat_SaveBarStateToRegistry(&f.frame, "Dalmori", "Velto", "BarPos-Normal", true, false, false));
  }
  {
    SettingsRun run(path);
    BarFrame f("bars-load");
    // Loading comes before the frame is first shown, and showing it must not bring the hidden tool
    // bar back.
    EXPECT_TRUE(CExtControlBar::stat_LoadBarStateFromRegistry(&f.frame, "Dalmori", "Velto", "BarPos-Normal", true));
    f.frame.showActive();
    EXPECT_EQ(f.pane->DockBarId(), kDockBarRight);
    EXPECT_EQ(f.frame.toolBarArea(f.tools), Qt::LeftToolBarArea);
    EXPECT_FALSE(f.tools->isVisible());
    EXPECT_TRUE(f.pane->isVisible());
    // Another section holds nothing; a damaged layout is refused and leaves the bars where they are.
    EXPECT_FALSE(CExtControlBar::stat_LoadBarStateFromRegistry(&f.frame, "Dalmori", "Velto", "BarPos-SKINNED"));
    // The group is the three strings joined by slashes. If it or the key differed from what the
    // load reads, the next check would merely repeat the empty section.
    platform::SettingsStore::application().setValue("Dalmori/Velto/BarPos-SKINNED", "BarLayout",
                                                    QByteArray("not a layout"));
    EXPECT_FALSE(CExtControlBar::stat_LoadBarStateFromRegistry(&f.frame, "Dalmori", "Velto", "BarPos-SKINNED"));
    EXPECT_EQ(f.pane->DockBarId(), kDockBarRight);
  }
}

TEST(BarGlobalsTest, IdleStepsAndTheDockingStyle) {
  EXPECT_EQ(theDockingStyle(), -1);
  QPointer<QObject> doomed = new QObject;
  doomed->deleteLater();
  // True asks for another idle step and false ends the round; by then the object given to
  // deleteLater must be gone.
  EXPECT_TRUE(stat_RunThreadIdle(0));
  EXPECT_FALSE(stat_RunThreadIdle(1));
  EXPECT_TRUE(doomed.isNull());
  std::vector<std::unique_ptr<QWidget>> windows;
  windows.push_back(std::make_unique<QWidget>());
  windows.back()->show();
  stat_DestroyAndDeleteWindows(windows);
  EXPECT_TRUE(windows.empty());
}

}  // namespace
}  // namespace velto::toolkit::testing
