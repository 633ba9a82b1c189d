/*
 * Tests the docked column that holds the side panes, in a real shown window. The bar decides the
 * column's width, collapsed to a strip or expanded, while the container inside it decides which
 * pane is current and makes panes on demand. A pane is known by the command number given first to
 * AddPane(), and OnPaneCommand() with that number shows it, widening the column if needed. Layout
 * and focus changes need the event loop, so tests call settle() before they look at the result.
 */
#include "app/shell/pane_container/pane_container.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QPixmap>
#include <QTest>

#include "../frame/frame_fixture.h"
#include "app/shell/buttons/quen_bit_button.h"

using velto::app::CFixedControlBar;
using velto::app::CMainPaneWnd;

namespace {

// A frame with the pane column docked at its left and a centre, as the main frame has them.
struct PaneFrame {
  QMainWindow window;
  CFixedControlBar* bar = new CFixedControlBar(&window);
  CMainPaneWnd* container = new CMainPaneWnd();
  // Declared after the window and so destroyed before it. Each then leaves its parent by itself,
  // and the window does not try to delete a member.
  QWidget outline, search;

  PaneFrame() {
    frametest::ensureFrameApplication();
    window.setCentralWidget(new QWidget);
    bar->Create(QString(), &window, 40013, velto::toolkit::bar_style::kAlignLeft);
    bar->SetContainer(container);
    window.resize(900, 600);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  void settle() { frametest::settle(10); }
};

TEST(PaneContainer, WithoutPanesTheColumnKeepsOnlyItsStrip) {
  PaneFrame frame;
  // The expanded width is asked for on purpose: with no pane to show, the column must refuse it.
  frame.bar->SetDockedWidth(CFixedControlBar::kExpandedWidth);
  frame.settle();
  EXPECT_EQ(frame.bar->DockedWidth(), CFixedControlBar::kCollapsedWidth);
  EXPECT_TRUE(frame.container->collapsed());
  EXPECT_FALSE(frame.container->collapseButton()->isVisible());
  // The strip is framed on both sides, inside the window.
  const QImage picture = frame.container->grab().toImage();
  // Looks at the first and last column of the strip and at one between them, halfway down. The
  // mask drops the alpha byte, leaving the colour.
  const int right = CMainPaneWnd::kStripWidth - 1, middle = picture.height() / 2;
  EXPECT_EQ(picture.pixel(0, middle) & 0xFFFFFF, 0x666666u);
  EXPECT_EQ(picture.pixel(right, middle) & 0xFFFFFF, 0x666666u);
  EXPECT_EQ(picture.pixel(right / 2, middle) & 0xFFFFFF, 0xCDCDCDu);
}

TEST(PaneContainer, ChoosingAPaneWhileCollapsedWidensTheColumn) {
  PaneFrame frame;
  frame.container->AddPane(23368, 2510, 40002, &frame.outline);
  frame.container->AddPane(23341, 2511, 40003, &frame.search);
  frame.container->setCurrent(23368);
  frame.container->SelectPane(23368);
  // A drag that ends at 150 folds the column, which is the starting point this test needs.
  frame.bar->OnFinishRowResizing(150);
  frame.settle();
  ASSERT_EQ(frame.bar->DockedWidth(), CFixedControlBar::kCollapsedWidth);
  EXPECT_FALSE(frame.outline.isVisible());
  // Only the outline and thumbnail panes have a strip button.
  EXPECT_TRUE(frame.container->panes()[0]->button()->isVisibleTo(frame.container));
  EXPECT_FALSE(frame.container->panes()[1]->button()->isVisibleTo(frame.container));
  EXPECT_TRUE(frame.container->OnPaneCommand(23341));
  frame.settle();
  EXPECT_EQ(frame.bar->DockedWidth(), CFixedControlBar::kExpandedWidth);
  EXPECT_TRUE(frame.search.isVisible());
  EXPECT_FALSE(frame.outline.isVisible());
  EXPECT_EQ(frame.container->currentTitle(), frame.container->panes()[1]->GetTitle());
  // Being visible is not enough: the pane must also have been laid out inside the area meant for
  // it.
  EXPECT_TRUE(frame.container->paneRect().contains(frame.search.geometry()));
  // A command of no pane passes through.
  EXPECT_FALSE(frame.container->OnPaneCommand(32864));
  EXPECT_FALSE(frame.container->commands().handlesCommand(32864));
}

TEST(PaneContainer, APaneMadeOnDemandIsMadeOnceWhenFirstShownOrAskedFor) {
  PaneFrame frame;
  frame.container->AddPane(23368, 2510, 40002, &frame.outline);
  // The counters tell a pane made once from one made again at each showing.
  int searchMade = 0, layersMade = 0;
  QWidget* layers = nullptr;
  frame.container->AddPane(23341, 2511, 40003, [&]() -> QWidget* {
    ++searchMade;
    return &frame.search;
  });
  frame.container->AddPane(33327, 2512, 40008, [&]() -> QWidget* {
    ++layersMade;
    return layers = new QWidget(frame.container);
  });
  frame.container->setCurrent(23368);
  frame.container->SelectPane(23368);
  frame.bar->SetDockedWidth(CFixedControlBar::kExpandedWidth);
  frame.settle();
  // Showing the outline in the expanded column must not make the other two panes.
  EXPECT_EQ(searchMade + layersMade, 0);
  EXPECT_EQ(frame.container->panes()[1]->pane(), nullptr);

  EXPECT_TRUE(frame.container->OnPaneCommand(23341));
  frame.settle();
  EXPECT_EQ(searchMade, 1);
  // The search widget had no parent when it was handed over, so the container has adopted it.
  EXPECT_EQ(frame.search.parentWidget(), frame.container);
  EXPECT_TRUE(frame.search.isVisible());
  EXPECT_TRUE(frame.container->paneRect().contains(frame.search.geometry()));

  // Asked for by its owner, a pane is made but stays hidden until it is chosen.
  EXPECT_EQ(frame.container->MakePane(33327), layers);
  EXPECT_EQ(layersMade, 1);
  frame.settle();
  EXPECT_FALSE(layers->isVisible());
  EXPECT_TRUE(frame.search.isVisible());
  // Switches to the ready-made pane and back, then asks for it again; the total stays at one
  // making each.
  EXPECT_TRUE(frame.container->OnPaneCommand(33327));
  EXPECT_TRUE(frame.container->OnPaneCommand(23341));
  EXPECT_EQ(frame.container->MakePane(33327), layers);
  EXPECT_EQ(searchMade + layersMade, 2);
  // A number that belongs to no pane gives null.
  EXPECT_EQ(frame.container->MakePane(32864), nullptr);
}

// The frame sets its page window after making the column, so a pane made on demand would come after the page window
// in the focus order; focus that leaves such a pane goes on to the page window all the same.
TEST(PaneContainer, FocusLeavingAPaneMadeOnDemandGoesOnToTheWidgetAfterTheColumn) {
  PaneFrame frame;
  frame.container->AddPane(23368, 2510, 40002, &frame.outline);
  QLineEdit* field = nullptr;
  frame.container->AddPane(23341, 2511, 40003, [&]() -> QWidget* {
    auto* pane = new QWidget(frame.container);
    field = new QLineEdit(pane);
    return pane;
  });
  auto* page = new QLineEdit;
  // Set after the column's panes were added, the order that the main frame uses. It replaces the
  // plain centre made by PaneFrame.
  frame.window.setCentralWidget(page);
  frame.container->setCurrent(23368);
  frame.container->SelectPane(23368);
  frame.bar->SetDockedWidth(CFixedControlBar::kExpandedWidth);
  // A widget gets the keyboard focus only in the active window, so the focus checks need this
  // wait.
  frame.window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame.window));
  frame.settle();

  ASSERT_TRUE(frame.container->OnPaneCommand(23341));
  frame.settle();
  ASSERT_NE(field, nullptr);
  field->setFocus();
  frame.settle();
  ASSERT_TRUE(field->hasFocus());
  // Choosing the outline hides the pane whose field has the focus, and Qt then moves the focus
  // along the chain. The outline is a plain widget that takes no focus, so it must arrive at the
  // page.
  EXPECT_TRUE(frame.container->OnPaneCommand(23368));
  frame.settle();
  EXPECT_EQ(QApplication::focusWidget(), page);
}

TEST(PaneContainer, ADragNarrowerThanTheStripSnapsShut) {
  PaneFrame frame;
  QWidget pane;
  frame.container->AddPane(23368, 2510, 40002, &pane);
  frame.bar->SetDockedWidth(CFixedControlBar::kExpandedWidth);
  frame.settle();
  // While dragging, 240 is taken as the fixed expanded width and 40 as the collapsed one; the
  // column does not follow the pointer to widths between.
  frame.bar->OnTrackRowResizing(240);
  frame.settle();
  EXPECT_EQ(frame.bar->DockedWidth(), CFixedControlBar::kExpandedWidth);
  frame.bar->OnTrackRowResizing(40);
  frame.settle();
  EXPECT_EQ(frame.bar->DockedWidth(), CFixedControlBar::kCollapsedWidth);
}

}  // namespace
