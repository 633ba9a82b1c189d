#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

#include "../../view/view_fixture.h"
#include "../fullscreen_window/uncreatable_page_window.h"
#include "app/media/edge_buttons/player_auto_dlg.h"
#include "app/media/edge_buttons/scroller_dlg.h"
#include "app/media/fullscreen_frame/full_screen_presentation.h"
#include "app/media/fullscreen_frame/fullscreen_frame.h"
#include "app/media/fullscreen_window/fullscreen_wnd.h"
#include "app/shell/buttons/hover_button.h"
#include "app/shell/painting/painting_store.h"
#include "app/shell/program/launch_options.h"
#include "app/shell/skin_buttons/image_command.h"
#include "app/shell/skin_tools/full_screen_tool.h"
#include "app/view/commands/view_commands.h"
#include "book/core/archive/zip_archive.h"
#include "book/core/context/book_type.h"
#include "book/core/prefs/view_preferences.h"
#include "book/core/skins/skin_location.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/net/book_download.h"
#include "book/net/net_test_support.h"
#include "book/net/streamed_book.h"
#include "platform/command/command_router.h"
#include "platform/settings/settings_store.h"
#include "support/message_box_answer.h"

namespace {

using viewtest::settle;

std::vector<BookNotification> FullScreenCodes(const viewtest::FakeViewHost& host) {
  std::vector<BookNotification> codes;
  for (BookNotification code : host.forwarded)
    if (code == BookNotification::kFullscreenStarting || code == BookNotification::kFullscreenStarted ||
        code == BookNotification::kFullscreenEnding || code == BookNotification::kFullscreenEnded)
      codes.push_back(code);
  return codes;
}

bool IsChecked(CSorvikView& view, int command) {
  velto::platform::CommandUpdate update(command);
  view.commandTarget().updateCommand(update);
  return update.checkSet() && update.check() == velto::platform::CommandUpdate::Check::kChecked;
}

// The main view on page 5 of 12 with its full-screen mode, and what full screen asked of the program.
struct FullScreenScene {
  FullScreenScene()
      : shown(viewtest::wordPages(12, 300, 400)),
        mode(FullScreenPresentation::Program{[this] {
                                               ++asked;
                                               return mayClose;
                                             },
                                             [this] { ++mainClosed; },
                                             [this](QWidget* parent) { dialogParent = parent; }}) {
    shown.view().setFullScreenMode(&mode);
    shown.book().Navigation().TurnToPage(5);
    shown.paint();
  }
  ~FullScreenScene() {
    mode.Leave();
    shown.view().setFullScreenMode(nullptr);
  }

  CSorvikView& view() { return shown.view(); }
  CPDFBook& book() { return shown.book(); }
  CFullScreenFrame* frame() { return mode.frame(); }
  void enter() {
    view().executeCommand(view_command::kFullScreen);
    settle();
  }

  viewtest::ShownView shown;
  FullScreenPresentation mode;
  int asked = 0;
  int mainClosed = 0;
  bool mayClose = false;
  QWidget* dialogParent = nullptr;
};

// Full screen shows the same book in one window over the whole screen, with the side buttons, the title and the
// book's notifications; closing it gives the book back to the main view on the page it reached.
TEST(FullScreen, EntersOverTheScreenAndReturnsOnThePageReached) {
  FullScreenScene scene;
  CPaintingToolData paintings(scene.shown.surroundings().path("Painting"));
  scene.view().SetPaintingStore(&paintings);
  ViewPreferences::instance().fullScreenScroller = true;
  scene.enter();
  ASSERT_TRUE(scene.mode.IsOn());
  CFullScreenFrame& frame = *scene.frame();
  EXPECT_TRUE(frame.isVisible());
  EXPECT_TRUE(frame.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(frame.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(frame.geometry(), scene.view().screen()->geometry());
  EXPECT_EQ(frame.pageWindow().geometry(), frame.rect());
  EXPECT_FALSE(ViewPreferences::instance().fullScreenScroller);
  EXPECT_EQ(frame.windowTitle(), scene.book().GetDisplayTitle() + " - Velto Reader");
  EXPECT_EQ(scene.book().GetView()->GetWindow(), &frame.pageWindow());
  EXPECT_EQ(scene.book().Navigation().CurrentPage(), 5);
  // Strokes made there go to the document's own paintings.
  EXPECT_EQ(frame.pageWindow().paintingStore(), &paintings);
  // Questions about the document show above the full-screen window.
  EXPECT_EQ(scene.dialogParent, &frame);
  const auto& buttons = frame.pageWindow().edgeButtons();
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0]->command(), view_command::kPreviousPage);
  EXPECT_EQ(buttons[1]->command(), view_command::kNextPage);
  EXPECT_EQ(buttons[0]->horizontal(), u'L');
  EXPECT_EQ(buttons[1]->horizontal(), u'R');
  EXPECT_EQ(buttons[0]->offsetX(), 10);
  EXPECT_EQ(buttons[0]->offsetY(), 0);  // at mid-height
  EXPECT_FALSE(buttons[0]->autoRepeat());
  EXPECT_TRUE(buttons[0]->hoverTracking());

  EXPECT_TRUE(frame.executeCommand(view_command::kNextPage));
  EXPECT_TRUE(frame.executeCommand(view_command::kNextPage));
  EXPECT_EQ(scene.book().Navigation().CurrentPage(), 7);

  // The first close only asks the main view to end full screen, which then destroys the frame.
  frame.close();
  settle();
  EXPECT_FALSE(scene.mode.IsOn());
  EXPECT_EQ(scene.dialogParent, nullptr);
  EXPECT_EQ(scene.book().GetView()->GetWindow(), &scene.view());
  EXPECT_EQ(scene.book().Navigation().CurrentPage(), 7);
  const std::vector<BookNotification> expected = {
      BookNotification::kFullscreenStarting, BookNotification::kFullscreenStarted, BookNotification::kFullscreenEnding,
      BookNotification::kFullscreenEnded};
  EXPECT_EQ(FullScreenCodes(scene.shown.host()), expected);

  // Full Screen again enters again. A book attached meanwhile (as "/f" opens one) goes to the full-screen window, on
  // the page asked for at start-up; Full Screen while on leaves.
  scene.enter();
  ASSERT_TRUE(scene.mode.IsOn());
  scene.shown.host().startPage = 9;
  scene.view().AttachBook(&scene.book());
  settle();
  EXPECT_EQ(scene.book().GetView()->GetWindow(), &scene.frame()->pageWindow());
  EXPECT_EQ(scene.book().Navigation().CurrentPage(), 9);
  scene.view().executeCommand(view_command::kFullScreen);
  EXPECT_FALSE(scene.mode.IsOn());
  scene.view().SetPaintingStore(nullptr);
}

TEST(FullScreen, ARunningSlideShowGoesOnThereAndEndsWithFullScreen) {
  FullScreenScene scene;
  scene.view().executeCommand(view_command::kSlideShow);
  ASSERT_TRUE(scene.view().isSlideShowRunning());
  scene.enter();
  ASSERT_TRUE(scene.mode.IsOn());
  EXPECT_FALSE(scene.view().isSlideShowRunning());
  EXPECT_FALSE(IsChecked(scene.view(), view_command::kSlideShow));
  EXPECT_TRUE(scene.frame()->pageWindow().isSlideShowRunning());
  scene.view().executeCommand(view_command::kReturn);
  EXPECT_FALSE(scene.mode.IsOn());
  EXPECT_FALSE(scene.view().isSlideShowRunning());
}

// The main view's auto-play box: one at a time, a tool window of the view, gone once closed.
TEST(FullScreen, TheAutoPlayBoxOpensOnceAndGoesWhenClosed) {
  FullScreenScene scene;
  EXPECT_TRUE(scene.view().executeCommand(view_command::kAutoPlayBox));
  QPointer<QWidget> box = scene.view().autoPlayBox();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->parentWidget(), &scene.view());
  scene.view().executeCommand(view_command::kAutoPlayBox);
  EXPECT_EQ(scene.view().autoPlayBox(), box.data());
  box->close();
  settle();
  EXPECT_EQ(scene.view().autoPlayBox(), nullptr);
}

// Playing that ends (the link layer's code 57) reaches the auto-play box through its window's own notification
// handling, the main view's as much as the full-screen window's: the next Play plays again instead of pausing.
TEST(FullScreen, TheEndOfPlayingReachesTheAutoPlayBoxOfEitherWindow) {
  FullScreenScene scene;
  const auto endsPlaying = [](PageWindowBase& window, QWidget* made) {
    auto* box = dynamic_cast<velto::app::CPlayerAutoDlg*>(made);
    ASSERT_NE(box, nullptr);
    box->playButton()->click();
    ASSERT_EQ(box->state(), velto::app::CPlayerAutoDlg::kPlaying);
    window.sendNotify(BookNotification::kAutoplayEnded, 0);
    EXPECT_EQ(box->state(), velto::app::CPlayerAutoDlg::kStopped);
    box->playButton()->click();
    EXPECT_EQ(box->state(), velto::app::CPlayerAutoDlg::kPlaying);
    box->close();
    settle();
  };
  {
    SCOPED_TRACE("main view");
    scene.view().executeCommand(view_command::kAutoPlayBox);
    endsPlaying(scene.view(), scene.view().autoPlayBox());
    EXPECT_EQ(scene.view().autoPlayBox(), nullptr);
  }
  {
    SCOPED_TRACE("full-screen window");
    scene.enter();
    ASSERT_TRUE(scene.mode.IsOn());
    CFullScreenWnd& window = scene.frame()->pageWindow();
    window.executeCommand(view_command::kAutoPlayBox);
    endsPlaying(window, window.autoPlayBox());
    EXPECT_EQ(window.autoPlayBox(), nullptr);
  }
}

// A frame whose page window cannot be made answers false: the main view says so and keeps its window.
TEST(FullScreen, APageWindowThatCannotBeMadeKeepsTheMainWindow) {
  FullScreenScene scene;
  fullscreentest::ScopedUncreatablePageWindows failing;
  const QString message = velto::testing::closeMessageBoxOf([&] { scene.enter(); });
  EXPECT_EQ(message, "Failed to Create Full Screen Window)");
  EXPECT_FALSE(scene.mode.IsOn());
  EXPECT_EQ(scene.book().GetView()->GetWindow(), &scene.view());
  // The main frame, hidden for full screen, is told that full screen is over.
  const std::vector<BookNotification> expected = {BookNotification::kFullscreenStarting,
                                                  BookNotification::kFullscreenEnding};
  EXPECT_EQ(FullScreenCodes(scene.shown.host()), expected);

  CFullScreenFrame clip(false);
  EXPECT_FALSE(
      clip.CreateFrame(&scene.view(), nullptr, nullptr, FrameStyle::kClipChild, QRect(0, 0, 200, 100), nullptr));
}

// Exit asks the document first; only when it may close does the main window close. Ctrl+Q reaches it from the
// pages; in the page box it is only a key of the box.
TEST(FullScreen, ExitAsksTheDocumentAndTheBoxKeepsItsKeys) {
  FullScreenScene scene;
  scene.enter();
  ASSERT_TRUE(scene.mode.IsOn());
  CFullScreenFrame& frame = *scene.frame();
  frame.activateWindow();
  QTest::keyClick(&frame.pageWindow(), Qt::Key_Q, Qt::ControlModifier);
  settle();
  EXPECT_EQ(scene.asked, 1);
  EXPECT_EQ(scene.mainClosed, 0);
  EXPECT_TRUE(scene.mode.IsOn());
  scene.mayClose = true;
  frame.executeCommand(CFullScreenFrame::kExit);
  EXPECT_EQ(scene.asked, 2);
  EXPECT_EQ(scene.mainClosed, 1);

  // The sliding tool's page box.
  frame.ShowToolWindow(true);
  auto* box = frame.toolWindow() ? frame.toolWindow()->findChild<QLineEdit*>() : nullptr;
  ASSERT_NE(box, nullptr);
  box->setFocus();
  box->setText("12");
  box->setCursorPosition(2);
  QTest::keyClick(box, Qt::Key_Home);
  EXPECT_EQ(box->cursorPosition(), 0);
  QTest::keyClick(box, Qt::Key_Q, Qt::ControlModifier);
  settle();
  EXPECT_EQ(scene.asked, 2);
}

// A document streamed in while full screen is on downloads once the full-screen window shows it, and is reloaded
// once, there; the main view only takes the file it was stored into.
TEST(FullScreen, AStreamedDocumentCompletesInTheFullScreenWindowThreads) {
  viewtest::ensureApplication();
  booktest::BookSurroundings surroundings;
  net_test::StreamedBook streamed;
  ASSERT_TRUE(streamed.open());
  CPDFBook* book = streamed.book.get();
  viewtest::FakeViewHost host;
  CSorvikView view;
  view.setHost(&host);
  view.resize(600, 400);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  // Shown only in full screen, as "/f" shows it: the full-screen window starts the download.
  view.AttachBook(book);
  FullScreenPresentation mode;
  view.setFullScreenMode(&mode);
  view.executeCommand(view_command::kFullScreen);
  ASSERT_TRUE(mode.IsOn());
  mode.frame()->pageWindow().viewport()->repaint();
  EXPECT_TRUE(QTest::qWaitFor([&] { return book->GetHttpStreamState() == HttpStreamState::kDownloaded; }, 10000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !host.documentPath.isEmpty(); }, 5000));
  settle();
  EXPECT_EQ(host.documentPath, book->GetFilePath());
  EXPECT_TRUE(book->IsOpen());
  EXPECT_EQ(book->GetView()->GetWindow(), &mode.frame()->pageWindow());
  // The window's own notice of the reloaded document reached the frame, and nothing more reached the view.
  EXPECT_EQ(host.count(BookNotification::kDownload), 1);
  book->StopBackgroundWork();
  mode.Leave();
  view.setFullScreenMode(nullptr);
  view.AttachBook(nullptr);
}

// Without a skin the tool waits hidden at the top centre and slides in while the pointer is in its band.
TEST(FullScreenFrame, TheSlidingToolFollowsThePointerAtTheTop) {
  FullScreenScene scene;
  scene.enter();
  CFullScreenFrame& frame = *scene.frame();
  ASSERT_EQ(frame.docked(), CFullScreenFrame::kDockedSliding);
  ASSERT_NE(frame.toolWindow(), nullptr);
  EXPECT_FALSE(frame.toolShown());
  EXPECT_FALSE(frame.toolWindow()->isVisible());
  EXPECT_TRUE(frame.TrackToolHover(QPoint(frame.pageWindow().clientSize().width() - 5, 0)));
  QTest::qWait(300);
  EXPECT_TRUE(frame.toolWindow()->isVisible());
  EXPECT_EQ(frame.toolWindow()->geometry().top(), 0);
  EXPECT_EQ(frame.toolWindow()->geometry().center().x(), frame.rect().center().x());
  // The pages keep the whole screen either way.
  EXPECT_EQ(frame.pageWindow().geometry(), frame.rect());
  // Its buttons reach the page window: Double Page shows a spread.
  const auto click = [&](int command) {
    velto::app::CImageCommandButton* element = frame.toolWindow()->element(command);
    ASSERT_NE(element, nullptr) << command;
    QTest::mouseClick(frame.toolWindow(), Qt::LeftButton, {}, element->placed().center());
    settle();
  };
  click(view_command::kTwoPages);
  EXPECT_EQ(scene.book().GetViewMode(), 2);
  EXPECT_FALSE(frame.TrackToolHover(QPoint(10, 400)));
  QTest::qWait(300);
  EXPECT_FALSE(frame.toolWindow()->isVisible());
  // Return, from the tool, ends full screen.
  frame.TrackToolHover(QPoint(10, 0));
  QTest::qWait(300);
  click(CFullScreenFrame::kReturn);
  settle();
  EXPECT_FALSE(scene.mode.IsOn());
}

// A skin's bar docked at the top with a page box: the pages start below it as the setting asks, the box turns the
// book, and hiding the bar gives the pages the whole screen and is remembered.
TEST(FullScreenFrame, ADockedToolTakesItsEdgeAsTheSettingSays) {
  QTemporaryDir skins;
  const QString savedFolder = SkinLocation::folder();
  SkinLocation::folder() = skins.path();
  // The bar's picture, named by the digest of its content as a skin's pictures must be.
  QImage picture(QSize(400, 40), QImage::Format_RGB32);
  picture.fill(0xff405060);
  ASSERT_TRUE(picture.save(skins.filePath("scratch.png"), "PNG"));
  std::string digest;
  DigestFile(skins.filePath("scratch.png"), digest);
  const QString bar = QString::fromStdString(digest) + ".png";
  ASSERT_TRUE(QFile::rename(skins.filePath("scratch.png"), skins.filePath(bar)));
  QFile file(skins.filePath("fullscreen.skn"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(("[Images]\nPlain=" + bar +
              "\n[Buttons]\nNumOfButtons=3\n01=PAGE_NO, 10, 10, 40, 20\n02=TOTAL_PAGE, 60, 10, 50, 20\n"
              "03=VIEW_OUTLINE, 120, 5, 30, 30\n[View]\nDocked=2\n")
                 .toUtf8());
  file.close();
  LaunchOptions::instance().fullScreenToolBar = true;
  {
    viewtest::ShownView shown(viewtest::wordPages(12, 300, 400));
    CFullScreenFrame frame(true);
    const QString skin = QStringLiteral("fullscreen.skn");
    ASSERT_TRUE(frame.CreateFrame(&shown.view(), &shown.book(), &skin, FrameStyle::kFullScreen, {}, nullptr));
    settle();
    ASSERT_EQ(frame.docked(), 2);
    ASSERT_TRUE(frame.toolShown());
    ASSERT_NE(frame.toolWindow(), nullptr);
    const QRect tool = frame.toolWindow()->geometry();
    EXPECT_EQ(tool.topLeft(), QPoint(0, 0));
    EXPECT_EQ(tool.width(), frame.width());
    EXPECT_EQ(frame.pageWindow().geometry(), QRect(0, tool.height(), frame.width(), frame.height() - tool.height()));

    auto* box = frame.toolWindow()->findChild<QLineEdit*>();
    ASSERT_NE(box, nullptr);
    box->setText("9");
    EXPECT_TRUE(frame.executeCommand(CFullScreenFrame::kGotoPage));
    EXPECT_EQ(shown.book().Navigation().CurrentPage(), 9);
    settle();
    EXPECT_EQ(frame.toolWindow()->pageBoxText(), "9");

    // The bar's outline button opens the outline pane and closes it again.
    velto::app::CImageCommandButton* outline = frame.toolWindow()->element(CFullScreenFrame::kContentsView);
    ASSERT_NE(outline, nullptr);
    QTest::mouseClick(frame.toolWindow(), Qt::LeftButton, {}, outline->placed().center());
    settle();
    ASSERT_NE(frame.pane(FramePane::kOutline), nullptr);
    EXPECT_TRUE(frame.pane(FramePane::kOutline)->isVisible());
    QTest::mouseClick(frame.toolWindow(), Qt::LeftButton, {}, outline->placed().center());
    settle();
    EXPECT_FALSE(frame.pane(FramePane::kOutline)->isVisible());

    EXPECT_TRUE(frame.executeCommand(CFullScreenFrame::kToolbar));
    EXPECT_FALSE(frame.toolShown());
    EXPECT_FALSE(LaunchOptions::instance().fullScreenToolBar);
    EXPECT_EQ(frame.pageWindow().geometry(), frame.rect());
    frame.hide();
    shown.book().StopBackgroundWork();
  }
  LaunchOptions::instance().fullScreenToolBar = true;
  SkinLocation::folder() = savedFolder;
}

// A pane is made once, toggled, and placed at its edge of the pages unless its stored place is on the desktop.
TEST(FullScreenFrame, PanesToggleAtTheirEdgesAndComeBackFromOffTheDesktop) {
  {
    FullScreenScene scene;
    // The test's own settings store, which goes with the scene.
    velto::platform::SettingsStore::application().setValue(
        QStringLiteral("Placement/VeltoReader-resizable-dialog-positions"),
        QStringLiteral("COutlineView-Saved-Position"), QStringLiteral("-9000,-9000,-8700,-8600,1,0"));
    scene.enter();
    CFullScreenFrame& frame = *scene.frame();
    EXPECT_TRUE(frame.executeCommand(CFullScreenFrame::kContentsView));
    QWidget* outline = frame.pane(FramePane::kOutline);
    ASSERT_NE(outline, nullptr);
    EXPECT_TRUE(outline->isVisible());
    EXPECT_TRUE(outline->isWindow());
    const QRect pages(frame.pageWindow().mapToGlobal(QPoint(0, 0)), frame.pageWindow().size());
    EXPECT_EQ(outline->geometry().left(), pages.left());
    EXPECT_EQ(outline->geometry().bottom() + 1, pages.top() + pages.height() / 2);
    frame.executeCommand(CFullScreenFrame::kContentsView);
    EXPECT_EQ(frame.pane(FramePane::kOutline), outline);
    EXPECT_FALSE(outline->isVisible());
    frame.executeCommand(CFullScreenFrame::kContentsView);
    EXPECT_TRUE(outline->isVisible());

    frame.executeCommand(CFullScreenFrame::kPageView);
    QWidget* thumbnails = frame.pane(FramePane::kThumbnails);
    ASSERT_NE(thumbnails, nullptr);
    EXPECT_EQ(thumbnails->geometry().right(), pages.right());
    EXPECT_EQ(thumbnails->geometry().top(), pages.top() + pages.height() / 2);
  }
}

TEST(FullScreenFrame, ABookWithoutBookmarksHasNoBookmarkPane) {
  viewtest::ShownView shown(viewtest::wordPages(3, 300, 400));
  CPropertyMap* properties = shown.book().GetProperties();
  ASSERT_NE(properties, nullptr);
  properties->Set("enablebookmark", "0");
  CFullScreenFrame frame(true);
  ASSERT_TRUE(frame.CreateFrame(&shown.view(), &shown.book(), nullptr, FrameStyle::kFullScreen, {}, nullptr));
  velto::platform::CommandUpdate update(CFullScreenFrame::kBookmarkView);
  frame.router().update(update);
  EXPECT_FALSE(update.enabled());
  frame.TogglePane(FramePane::kBookmarks);
  EXPECT_EQ(frame.pane(FramePane::kBookmarks), nullptr);
  frame.hide();
  shown.book().StopBackgroundWork();
}

// A clip's frame closes at once and tells its owner which clip ended.
TEST(FullScreenFrame, AClipFrameClosesAtOnceAndNamesItsClip) {
  viewtest::ShownView host(viewtest::wordPages(3, 300, 400));
  std::unique_ptr<CPDFBook> clipBook = CPDFBook::Create(nullptr);
  ASSERT_NE(clipBook->OpenFile(host.path()), 0);
  CFullScreenFrame frame(false);
  frame.setClipId(7);
  frame.setDocked(0);
  ASSERT_TRUE(frame.CreateFrame(&host.view(), clipBook.get(), nullptr, FrameStyle::kClipChild, QRect(20, 20, 200, 150),
                                nullptr));
  EXPECT_EQ(frame.parentWidget(), &host.view());
  frame.show();
  EXPECT_TRUE(frame.close());
  settle();
  EXPECT_FALSE(frame.isVisible());
  EXPECT_EQ(host.host().lastNumber(BookNotification::kFullscreenEnded), 7);
  clipBook->StopBackgroundWork();
}

// In a clip the frame decides what a drag on its tool moves: a bar docked at an edge takes the clip along, inside
// the page as much as over it, while a floating tool moves on its own.
TEST(FullScreenFrame, AClipsDockedBarDragsTheClipAndAFloatingToolItself) {
  viewtest::ShownView host(viewtest::wordPages(3, 300, 400));
  std::unique_ptr<CPDFBook> clipBook = CPDFBook::Create(nullptr);
  ASSERT_NE(clipBook->OpenFile(host.path()), 0);
  CFullScreenFrame frame(false);
  frame.setDocked(0);
  ASSERT_TRUE(frame.CreateFrame(&host.view(), clipBook.get(), nullptr, FrameStyle::kClipChild, QRect(20, 20, 400, 200),
                                nullptr));
  const std::vector<velto::app::ToolButtonRow> rows = velto::app::CFullScreenTool::ClipToolRows();
  auto made = std::make_unique<velto::app::CFullScreenTool>(
      &frame, nullptr, 4, QString(velto::app::tool_bitmaps::kClipTool),
      QString(velto::app::tool_bitmaps::kClipToolHover), QString(velto::app::tool_bitmaps::kClipToolPressed), &rows);
  made->Create(&frame);
  frame.setDocked(4);
  frame.setToolWindow(std::move(made));
  frame.ShowToolWindow(true);
  frame.show();
  settle();
  velto::app::CFullScreenTool& bar = *frame.toolWindow();
  EXPECT_TRUE(bar.m_dragMovesParent);
  EXPECT_FALSE(bar.m_dragMovesSelf);
  // A press on the bar between its buttons, a move and the release take the clip 30 to the right and 10 down.
  std::optional<QPoint> free;
  for (int x = 2; x < bar.width() - 2 && !free; ++x) {
    const QPoint p(x, bar.height() / 2);
    if (std::none_of(rows.begin(), rows.end(), [&](const velto::app::ToolButtonRow& row) {
          const velto::app::CImageCommandButton* element = bar.element(row.command);
          return element && element->placed().contains(p);
        }))
      free = p;
  }
  ASSERT_TRUE(free.has_value());
  const QPoint start = frame.pos();
  QTest::mousePress(&bar, Qt::LeftButton, {}, *free);
  QMouseEvent move(QEvent::MouseMove, QPointF(*free + QPoint(30, 10)), QPointF(bar.mapToGlobal(*free + QPoint(30, 10))),
                   Qt::NoButton, Qt::LeftButton, {});
  QCoreApplication::sendEvent(&bar, &move);
  QTest::mouseRelease(&bar, Qt::LeftButton, {}, *free + QPoint(30, 10));
  EXPECT_EQ(frame.pos(), start + QPoint(30, 10));

  // The same frame with a floating tool: the tool moves, the frame stays.
  frame.setDocked(0);
  EXPECT_TRUE(bar.m_dragMovesSelf);
  EXPECT_FALSE(bar.m_dragMovesParent);
  frame.hide();
  clipBook->StopBackgroundWork();
}

}  // namespace
