/*
 * Exercises the main frame from outside, through book notifications, the delayed first open,
 * simulated keys and clicks, and the command router. A ShownFrame supplies the frame with its
 * view, book and host; a test acts on one of them and then reads the state left in the others.
 * Work that the frame puts off is finished by frametest::settle(), so the call has to stand
 * between an action and its checks. A test that adds its own target to the router takes it off
 * again at the end, because that target is a local destroyed before the frame.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "app/media/players/media_player.h"
#include "app/media/players/media_player_manager.h"
#include "app/shell/buttons/combo_button.h"
#include "app/shell/buttons/edit_button.h"
#include "app/shell/frame/frame_commands.h"
#include "app/shell/panes/thumbnails/page_thumbnail_view.h"
#include "app/view/commands/view_commands.h"
#include "book/layout/navigation/book_navigation.h"
#include "engine/annot/media/media_rendition.h"
#include "frame_fixture.h"
#include "toolkit/bars/menu_bar/menu_control_bar.h"
#include "toolkit/bars/tool_bar/tool_control_bar.h"
#include "toolkit/controls/label/ext_label.h"
#include "toolkit/core/command/cmd_manager.h"
#include "toolkit/core/resource/resource_manager.h"
#include "toolkit/core/theme/holder/paint_manager_holder.h"

using frametest::CommandRecorder;
using frametest::ShownFrame;
namespace frame_id = velto::app::frame_id;

namespace {

// The delayed open must run this command when a print run has no document, and Ctrl+Q in the find
// box leads to it too.
constexpr int kExit = 57665;
// String resource whose text must become the host's title once the merge file is open.
constexpr int kUntitledText = 2904;

TEST(FrameNotify, AnswersNothingWithoutAView) {
  // Qt needs its application object before the first widget is built, so this comes before the
  // frame.
  frametest::ensureFrameApplication();
  booktest::BookSurroundings surroundings;
  frametest::FakeHost host;
  velto::app::CMainFrame frame(host);
  ASSERT_TRUE(frame.create());
  // The frame is built by hand and never given a view, so the answer is 0; the next test gets 1
  // from a frame that has one.
  EXPECT_EQ(frame.OnBookNotify(BookNotification::kCurrentPage, 1), 0);
}

// Opening fills the box with one entry per page, 4 here. The closing notice goes straight to the
// frame while the book stays open, so the emptying must come from the notice itself and not from a
// page count that dropped to zero.
TEST(FrameNotify, EmptiesThePageBoxWhenTheDocumentCloses) {
  ShownFrame shown;
  ASSERT_TRUE(shown.openDocument(frametest::pagesWithLabels(4, false)));
  ASSERT_EQ(shown.frame().pageBox()->count(), 4);
  EXPECT_EQ(shown.frame().OnBookNotify(BookNotification::kDocumentClosing, 0), 1);
  EXPECT_EQ(shown.frame().pageBox()->count(), 0);
  EXPECT_EQ(shown.frame().pageCountLabel()->text(), "");
  // Codes the frame has no use for are answered all the same.
  EXPECT_EQ(shown.frame().OnBookNotify(BookNotification::kDownload, 5), 1);
}

// A player that plays nothing, for clips whose files the test only needs recorded.
class SilentPlayer : public IMediaPlayer {
 public:
  using IMediaPlayer::IMediaPlayer;
  // Create, Start and IsReady report success, since the test below needs GetPlayer to hand back a
  // player that is not null.
  bool Create(PageWindow*, QRect) override { return true; }
  bool Start() override { return true; }
  bool IsReady() override { return true; }
  void Move(QRect) override {}
  void Show(bool, bool) override {}
  double GetPosition() override { return 0; }
  bool IsPlaying() override { return false; }
  void Play() override {}
  void Stop() override {}
  void Pause() override {}
  bool IsVisible() override { return true; }
};

// Three clips share two paths: clip.wav twice and the package folder once. This covers a file that
// two players name but that can be deleted only once, and a folder that has to go with its
// contents.
TEST(FrameNotify, ClosingTheDocumentEndsItsPlayersAndDeletesTheirTemporaryFiles) {
  ShownFrame shown;
  ASSERT_TRUE(shown.openDocument(frametest::pagesWithLabels(2, false)));
  // The same value registers the factory and marks the clips, which is what ties these clips to
  // SilentPlayer.
  constexpr int kWav = 11;
  MediaPlayerManager& players = MediaPlayerManager::instance();
  // The player is made with new and never deleted in this test, so it belongs to the manager from
  // here on.
  players.RegisterFactory(
      kWav, [](MediaRendition* clip, PageWindow*, const QRect*) -> IMediaPlayer* { return new SilentPlayer(clip); });
  const QString file = shown.path("clip.wav"), folder = shown.path("package");
  ASSERT_TRUE(booktest::writeFile(file, "x"));
  ASSERT_TRUE(QDir().mkpath(folder + "/images"));
  // A file one level down means that the folder cannot be removed as an empty directory; the
  // removal has to work through the tree.
  ASSERT_TRUE(booktest::writeFile(folder + "/images/f1.png", "x"));
  // Given its full size at once and never grown, because the address of each element is passed to
  // GetPlayer and a reallocation would move the clips.
  std::vector<MediaRendition> clips(3);
  const QString paths[] = {file, file, folder};
  const QRect rect(0, 0, 10, 10);
  for (std::size_t i = 0; i < clips.size(); ++i) {
    clips[i].kind = kWav;
    // Ids run 1, 2, 3, so the first two clips stay distinct although their path is the same.
    clips[i].clipId = static_cast<int>(i) + 1;
    clips[i].filePath = paths[i].toStdU16String();
    clips[i].isTemporary = true;
    clips[i].trustState = MediaPlayerManager::kTrustTrusted;
    ASSERT_NE(players.GetPlayer(&clips[i], &shown.view(), &rect), nullptr);
  }

  // As the book tells its window when the document goes.
  shown.view().OnBookNotify(BookNotification::kDocumentClosing, 0);
  frametest::settle();
  EXPECT_FALSE(QFileInfo::exists(file));
  EXPECT_FALSE(QFileInfo::exists(folder));
  // First() is asked only while the lock is held. If Lock() fails, the expectation reports it and
  // the query is skipped. A null answer means that the view has no player left.
  const bool first = players.Lock();
  EXPECT_TRUE(first);
  EXPECT_EQ(first ? players.First(&shown.view()) : nullptr, nullptr);
  players.Unlock();
}

TEST(FrameNotify, AFailedOpenLeavesNoZoomInTheZoomBox) {
  ShownFrame shown;
  ASSERT_TRUE(shown.openDocument(frametest::pagesWithLabels(2, false)));
  // Makes sure that the open put a real zoom in the box; without it the final check could pass
  // although nothing had changed.
  ASSERT_NE(shown.frame().zoomBox()->text(), "0 %");
  // As the document does when a damaged file replaces the one shown: the book lets go of both, and the view hears
  // that the document closed.
  const QString damaged = shown.path("damaged.pdf");
  // The file has a PDF header and an end marker but no objects between them, so there is no
  // document to load and OpenFile returns 0.
  ASSERT_TRUE(booktest::writeFile(damaged, "%PDF-1.4\nno objects here\n%%EOF\n"));
  EXPECT_EQ(shown.book().OpenFile(damaged), 0);
  // The failed open may or may not leave a document in the book. Either way the book is closed by
  // the time the view is told.
  if (shown.book().IsOpen()) shown.book().CloseDocument();
  shown.view().OnBookNotify(BookNotification::kDocumentClosing, 0);
  frametest::settle();
  EXPECT_EQ(shown.frame().zoomBox()->text(), "0 %");
}

TEST(DelayedOpen, OpensTheMergeFileOnceAsAnUntitledDocument) {
  // The first show is left to the test, so that the host can be given its merge path before
  // ShowAfterCreate looks for something to open.
  ShownFrame shown(false);
  const QString merge = shown.path("merge.pdf");
  ASSERT_TRUE(booktest::writeFile(merge, frametest::pagesWithLabels(2, false)));
  shown.host().merge = merge;
  shown.frame().ShowAfterCreate();
  frametest::settle();
  // Comparing the whole list checks the number of opens as well as the path: a second open would
  // give two entries.
  EXPECT_EQ(shown.host().opened, std::vector<QString>{merge});
  // Taken once: leaving full screen or changing the look must not open it again.
  EXPECT_TRUE(shown.host().merge.isEmpty());
  EXPECT_TRUE(shown.host().untitled);
  EXPECT_TRUE(shown.host().modified);
  // The host and the book each carry a modified mark, and both must be set for a merged document
  // that has not been saved under a name.
  EXPECT_TRUE(shown.book().IsModified());
  QString untitled;
  velto::toolkit::CExtResourceManager::Get().LoadString(untitled, kUntitledText);
  EXPECT_EQ(shown.host().title, untitled);
  // Two pages were written to the file, so two entries show that its content arrived and not only
  // its name.
  EXPECT_EQ(shown.frame().pageBox()->count(), 2);
}

TEST(DelayedOpen, APrintRunEndsWhenTheOpenFailsOrThereIsNothingToOpen) {
  // Each pass builds a new frame and host, so the run without a target inherits nothing from the
  // run whose open failed.
  for (const bool target : {true, false}) {
    ShownFrame shown(false);
    CommandRecorder exit({kExit});
    // Added before ShowAfterCreate, so that the recorder is in place whenever the exit command
    // comes.
    shown.frame().router().addTarget(&exit, true);
    shown.host().print = true;
    // This file is never written, so the open is certain to fail.
    if (target) shown.host().target = shown.path("missing.pdf");
    shown.frame().ShowAfterCreate();
    frametest::settle();
    EXPECT_EQ(exit.ran, std::vector<int>{kExit}) << (target ? "failed open" : "nothing to open");
    shown.frame().router().removeTarget(&exit);
  }
}

// "/f": the frame stays hidden, opens the document and asks for full screen, once.
TEST(DelayedOpen, AFullScreenStartOpensTheDocumentAndGoesToFullScreen) {
  ShownFrame shown(false);
  // Full screen is only recorded here: the test proves that it was asked for once, not what it
  // looks like.
  CommandRecorder fullScreen({view_command::kFullScreen});
  shown.frame().router().addTarget(&fullScreen, true);
  const QString file = shown.path("start.pdf");
  ASSERT_TRUE(booktest::writeFile(file, frametest::pagesWithLabels(3, false)));
  shown.host().target = file;
  shown.host().fullScreen = true;
  shown.frame().ShowAfterCreate();
  frametest::settle();
  EXPECT_FALSE(shown.frame().isVisible());
  // The first call uses up both the fullScreen flag and the target. That lets the second
  // ShowAfterCreate below take the ordinary path, showing the frame and opening nothing.
  EXPECT_FALSE(shown.host().fullScreen);
  EXPECT_EQ(shown.host().opened, std::vector<QString>{file});
  EXPECT_TRUE(shown.host().target.isEmpty());
  EXPECT_EQ(fullScreen.ran, std::vector<int>{view_command::kFullScreen});
  // Full screen over: the first show of the frame opens nothing again.
  shown.frame().ShowAfterCreate();
  frametest::settle();
  EXPECT_TRUE(shown.frame().isVisible());
  EXPECT_EQ(shown.host().opened.size(), 1u);
  shown.frame().router().removeTarget(&fullScreen);
}

TEST(DelayedOpen, AFailedAddressLeavesAnUnchangedDocumentAsItWas) {
  ShownFrame shown(false);
  // The address leads to the local machine, where the test starts no server, so the open fails
  // without needing a network.
  shown.host().target = "https://127.0.0.1:9/none.pdf";
  // Set beforehand so that a failed open which reset the document would be noticed: the mark must
  // survive and newDocuments must stay 0.
  shown.host().modified = true;
  shown.frame().ShowAfterCreate();
  frametest::settle();
  // The failed attempt is listed as well, so the host's list counts attempts and not successes.
  EXPECT_EQ(shown.host().opened.size(), 1u);
  EXPECT_TRUE(shown.host().modified);
  EXPECT_EQ(shown.host().newDocuments, 0);
  // An address is kept, as the full-screen window reopens it.
  EXPECT_FALSE(shown.host().target.isEmpty());
}

TEST(FrameKeys, KeysInAnEditBoxAreTheBoxsNotTheFramesShortcuts) {
  ShownFrame shown;
  CommandRecorder commands({32938, frame_id::kFind});
  shown.frame().router().addTarget(&commands, true);
  // A hidden widget cannot hold the keyboard focus, so the bar is shown before its box is focused.
  shown.frame().ShowBar(shown.frame().findBar(), true, false);
  velto::app::CEditButton& find = *shown.frame().findBox();
  find.setText("word");
  find.setFocus();
  // With the cursor before the "w" and nothing selected, Delete turns "word" into "ord" and Ctrl+X
  // has nothing to cut. An empty recorder then shows that neither key ran one of the listed
  // commands.
  find.setCursorPosition(0);
  frametest::settle();
  QTest::keyClick(&find, Qt::Key_Delete);
  QTest::keyClick(&find, Qt::Key_X, Qt::ControlModifier);
  frametest::settle();
  EXPECT_EQ(find.text(), "ord");
  EXPECT_TRUE(commands.ran.empty());
  shown.frame().router().removeTarget(&commands);
}

// The box keeps only the keys that editing needs: the frame's others work from it, and a click on the page takes
// the keyboard back for the page's own keys.
TEST(FrameKeys, TheFramesOtherKeysWorkFromTheFindBoxAndAClickGivesThePageTheKeyboard) {
  ShownFrame shown;
  ASSERT_TRUE(shown.openDocument(frametest::pagesWithLabels(3, false)));
  CommandRecorder commands({kExit, frame_id::kFindNext});
  shown.frame().router().addTarget(&commands, true);
  // Finding through the router shows the bar and focuses its box, so the keys below start from
  // where a user would press them.
  shown.frame().router().execute(frame_id::kFind);
  frametest::settle();
  velto::app::CEditButton& find = *shown.frame().findBox();
  ASSERT_TRUE(find.hasFocus());
  find.setText("word");
  find.setCursorPosition(0);
  QTest::keyClick(&find, Qt::Key_F3);
  QTest::keyClick(&find, Qt::Key_End);
  QTest::keyClick(&find, Qt::Key_Q, Qt::ControlModifier);
  frametest::settle();
  // F3 and Ctrl+Q come out as frame commands in the order pressed. End stays in the box: the
  // cursor moves from 0 to 4, behind "word", and the book remains on page 1.
  EXPECT_EQ(commands.ran, (std::vector<int>{frame_id::kFindNext, kExit}));
  EXPECT_EQ(find.cursorPosition(), 4);
  EXPECT_EQ(shown.book().Navigation().CurrentPage(), 1);

  // The viewport is the part of a scroll area that receives the mouse. The key afterwards goes to
  // whichever widget has the focus, so the test does not depend on which one the view picks.
  QWidget* page = shown.view().viewport();
  QTest::mouseClick(page, Qt::LeftButton, {}, page->rect().center());
  frametest::settle();
  ASSERT_FALSE(find.hasFocus());
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  // The same End key that moved the cursor before now turns to the last page, 3 of 3.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
  frametest::settle();
  EXPECT_EQ(shown.book().Navigation().CurrentPage(), 3);
  shown.frame().router().removeTarget(&commands);
}

// With one recent file the File menu lists it and no greyed placeholders for the empty slots.
TEST(FrameCommands, TheFileMenuListsOnlyTheRecentFilesThatExist) {
  // The four slots have the ids 57616 to 57619. The router ranges include both ends, hence the
  // minus 1, while the filter below uses a strict upper bound.
  constexpr int kFirstRecent = 57616, kRecentCount = 4;
  ShownFrame shown;
  velto::platform::CommandHandlers recent;
  // The empty handler makes all four ids known commands; the update handler then enables only the
  // first, as if one recent file existed.
  recent.onRange(kFirstRecent, kFirstRecent + kRecentCount - 1, [](int) {});
  recent.onUpdateRange(kFirstRecent, kFirstRecent + kRecentCount - 1,
                       [](velto::platform::CommandUpdate& u) { u.enable(u.id() == kFirstRecent); });
  shown.frame().router().addTarget(&recent);
  QMenu* file = shown.frame().menuControlBar()->actions().front()->menu();
  ASSERT_NE(file, nullptr);
  // The menu brings its items up to date when it is about to show, so the signal is emitted by
  // hand and no popup has to open.
  emit file->aboutToShow();
  std::vector<int> listed;
  for (QAction* action : file->actions()) {
    // An action without a command id converts to 0, which lies outside the range and is skipped.
    const int id = action->data().toInt();
    if (id >= kFirstRecent && id < kFirstRecent + kRecentCount && action->isVisible()) listed.push_back(id);
  }
  EXPECT_EQ(listed, std::vector<int>{kFirstRecent});
  shown.frame().router().removeTarget(&recent);
}

// The right button on the page shows a menu for the hand tool and for the text tool alike.
TEST(FrameCommands, TheRightButtonOnThePageShowsTheToolsMenu) {
  ShownFrame shown;
  ASSERT_TRUE(shown.openDocument(frametest::pagesWithLabels(2, false)));
  QWidget* page = shown.view().viewport();
  for (const int tool : {32842, 32840}) {
    shown.frame().router().execute(tool);
    frametest::settle();
    QTest::mousePress(page, Qt::RightButton, {}, page->rect().center());
    frametest::settle();
    // The cast gives null both when no popup is open and when the open one is not a menu.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "no menu for tool " << tool;
    EXPECT_FALSE(menu->actions().isEmpty());
    // Closed before the next pass, or activePopupWidget() could return the first tool's menu and
    // hide a missing second one.
    menu->close();
    frametest::settle();
  }
}

// The update check needs its library beside the program; without it the item is greyed rather than dead.
TEST(FrameCommands, TheUpdateCheckIsGreyedWithoutItsLibrary) {
  ShownFrame shown;
  velto::platform::CommandUpdate update(frame_id::kCheckUpdates);
  // Asserting the answer tells an item that is known but greyed from one that no target handles.
  ASSERT_TRUE(shown.frame().router().update(update));
  EXPECT_FALSE(update.enabled());
}

// Back is offered as soon as the page it returns from is shown, without waiting for the next key or click.
TEST(FrameCommands, BackIsEnabledOnceAnotherPageIsShown) {
  constexpr int kBack = 32831;
  ShownFrame shown;
  ASSERT_TRUE(shown.openDocument(frametest::pagesWithLabels(3, false)));
  QAction* back = velto::toolkit::g_CmdManager().Action(shown.frame().profile(), kBack);
  ASSERT_NE(back, nullptr);
  EXPECT_FALSE(back->isEnabled());
  shown.frame().GetActiveView()->TurnToPage(3);
  // Runs the event loop and asks again until the action is enabled, for at most 2000 ms. No key or
  // click is sent, so the change has to come from the page turn.
  EXPECT_TRUE(QTest::qWaitFor([&] { return back->isEnabled(); }, 2000));
}

TEST(FrameCommands, FindShowsTheFindBarAndFocusesItsBox) {
  ShownFrame shown;
  ASSERT_FALSE(shown.frame().findBar()->isVisible());
  shown.frame().router().execute(frame_id::kFind);
  frametest::settle();
  EXPECT_TRUE(shown.frame().findBar()->isVisible());
  EXPECT_TRUE(shown.frame().findBox()->hasFocus());
}

}  // namespace

namespace {

// The router's answer is dropped: for an id without a handler this returns the mark that a fresh
// CommandUpdate starts with.
bool radio(velto::app::CMainFrame& frame, int command) {
  velto::platform::CommandUpdate update(command);
  frame.router().update(update);
  return update.radio();
}

TEST(FrameCommands, AThemeIsInstalledOnlyWhenAnotherKindIsCurrent) {
  ShownFrame shown;
  velto::app::CMainFrame& frame = shown.frame();
  frame.router().execute(frame_id::kThemeXp);
  // Taken before the switch, because the bar is painted with whichever theme is current when it is
  // grabbed.
  const QImage xpBar = frame.toolBar()->grab().toImage();
  frame.router().execute(frame_id::kThemeOffice2003);
  EXPECT_TRUE(radio(frame, frame_id::kThemeOffice2003));
  // The bars wear the theme: the Office 2003 bar has its gradient body.
  EXPECT_NE(frame.toolBar()->grab().toImage(), xpBar);
  EXPECT_FALSE(radio(frame, frame_id::kThemeXp));
  // An Office 2003 theme is an XP theme too, but not of that exact kind: XP is installed.
  frame.router().execute(frame_id::kThemeXp);
  EXPECT_TRUE(radio(frame, frame_id::kThemeXp));
  // Addresses are compared because radio() cannot tell a theme that was kept from a new one of the
  // same kind.
  const velto::toolkit::CExtPaintManager* installed = &velto::toolkit::g_PaintManager().theme();
  frame.router().execute(frame_id::kThemeXp);
  EXPECT_EQ(&velto::toolkit::g_PaintManager().theme(), installed);
  frame.router().execute(frame_id::kDocking2005);
  EXPECT_TRUE(radio(frame, frame_id::kDocking2005));
  // The paint manager is shared by the whole process, so the forced 2005 docking is dropped before
  // later tests run.
  frame.router().execute(frame_id::kDockingByTheme);
}

// The Pages menu edits the current page; deleting it asks first, and the menu offers what the page count allows.
TEST(FrameCommands, ThePageCommandsEditTheCurrentPage) {
  namespace page_command = velto::app::thumbnail_command;
  ShownFrame shown;
  ASSERT_TRUE(shown.openDocument(frametest::pagesWithLabels(2, false)));
  CPDFBook& book = shown.book();
  auto& router = shown.frame().router();
  const auto enabled = [&](int id) {
    velto::platform::CommandUpdate update(id);
    router.update(update);
    return update.enabled();
  };
  // Pages count from 1. Turning only page 2 leaves the angles 0 and 90, which later tell the two
  // pages apart when one is deleted.
  book.Navigation().GoToPage(2, true);
  ASSERT_TRUE(router.execute(page_command::kRotateRight));
  EXPECT_EQ(book.GetPageRotation(2, 0), 90);
  EXPECT_EQ(book.GetPageRotation(1, 0), 0);

  int asked = 0;
  bool answer = false;
  // The frame calls this hook before it deletes. The lambda captures by reference, so changing
  // answer below is enough to switch from refusal to consent.
  shown.frame().askDeletePage = [&] {
    ++asked;
    return answer;
  };
  router.execute(page_command::kDeletePages);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(book.GetPageCount(), 2);
  answer = true;
  router.execute(page_command::kDeletePages);
  ASSERT_EQ(book.GetPageCount(), 1);
  EXPECT_EQ(book.GetPageRotation(1, 0), 0);  // the rotated page went

  // Expected states while the book has exactly one page. Deleting would leave no page, and
  // duplicating is off as well until a second page exists.
  const struct {
    int command;
    bool onOnePage;
  } kRules[] = {{page_command::kInsertBlankPage, true},
                {page_command::kDeletePages, false},
                {page_command::kDuplicatePages, false},
                {page_command::kRotateRight, true},
                {page_command::kRotateLeft, true}};
  for (const auto& rule : kRules) EXPECT_EQ(enabled(rule.command), rule.onOnePage) << rule.command;
  // The new page goes in after the current one and becomes current: 1 page turns into 2 with page
  // 2 shown, and duplicating that gives 3 with page 3 shown.
  router.execute(page_command::kInsertBlankPage);
  EXPECT_EQ(book.GetPageCount(), 2);
  EXPECT_EQ(book.Navigation().CurrentPage(), 2);
  EXPECT_TRUE(enabled(page_command::kDuplicatePages));
  router.execute(page_command::kDuplicatePages);
  EXPECT_EQ(book.GetPageCount(), 3);
  EXPECT_EQ(book.Navigation().CurrentPage(), 3);
}

}  // namespace
