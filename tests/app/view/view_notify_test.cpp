#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <thread>

#include "app/view/commands/view_commands.h"
#include "app/view/notify/view_notification_codes.h"
#include "recording_parts.h"
#include "view_fixture.h"

using viewtest::RecordingLayer;
using viewtest::RecordingTool;
using viewtest::ShownView;

// The tool hears a notification first, then the layers in order; the first that consumes it ends the offer, the
// frame does not hear it, and the document's modified flag follows the book's all the same.
TEST(ViewNotify, OffersToToolThenLayersAndConsumedCodesStillSyncTheModifiedFlag) {
  std::vector<std::string> log;
  ShownView shown(booktest::pagesDocument(3), 3);
  CSorvikView& view = shown.view();
  auto first = std::make_unique<RecordingLayer>("A", log);
  auto second = std::make_unique<RecordingLayer>("B", log);
  RecordingLayer* consumer = second.get();
  view.appendLayer(std::move(first));
  view.appendLayer(std::move(second));
  view.appendLayer(std::make_unique<RecordingLayer>("C", log));
  view.SetTool(std::make_unique<RecordingTool>(900, log), 0);
  consumer->consumeNotify = true;
  shown.book().SetModified(true);
  shown.host().forwarded.clear();
  log.clear();

  EXPECT_EQ(view.sendNotify(BookNotification::kThumbnailReady, 2), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"tool notify 5", "A notify 5", "B notify 5"}));
  EXPECT_TRUE(shown.host().forwarded.empty());
  EXPECT_TRUE(shown.host().documentModified);

  consumer->consumeNotify = false;
  view.sendNotify(BookNotification::kThumbnailReady, 2);
  EXPECT_EQ(shown.host().count(BookNotification::kThumbnailReady), 1);
}

// While a relayout holds the view, every code but the scroll queries, the bulk-update pair and the book's end is
// dropped; the pair nests with the view's own lock, so the view is never left hidden.
TEST(ViewNotify, LockedViewAnswersQueriesDropsCodesAndStillTakesTheBulkPair) {
  ShownView shown(booktest::pagesDocument(10), 3);
  CSorvikView& view = shown.view();
  view.ScrollTo(0, 700);
  view.LockUpdate();
  shown.host().forwarded.clear();
  EXPECT_EQ(view.sendNotify(BookNotification::kQueryScrollY), 700);
  EXPECT_EQ(view.sendNotify(BookNotification::kQueryScrollX), 0);
  EXPECT_EQ(view.sendNotify(BookNotification::kQueryScrollPos), 700 << 16);
  EXPECT_EQ(view.sendNotify(BookNotification::kThumbnailReady, 1), 0);
  EXPECT_TRUE(shown.host().forwarded.empty());

  view.sendNotify(view_notification::kBeginBulkUpdate);
  view.sendNotify(view_notification::kEndBulkUpdate);
  EXPECT_TRUE(view.isUpdateLocked()) << "the view's own lock is still held";
  view.UnlockUpdate();
  EXPECT_FALSE(view.isUpdateLocked());

  // A bulk update of the book's own, ending on a page position.
  view.sendNotify(view_notification::kBeginBulkUpdate);
  EXPECT_TRUE(view.isUpdateLocked());
  view.sendNotify(view_notification::kEndBulkUpdate, NotifyArg::object(PagePoint{6, 0, 400}));
  EXPECT_FALSE(view.isUpdateLocked());
  EXPECT_NEAR(shown.pointAtTopLeft(6).y(), 400, 1.0);

  // The book going away is never dropped: a locked view would keep a pointer to it.
  view.LockUpdate();
  view.sendNotify(BookNotification::kBookDestroyed);
  EXPECT_EQ(view.book(), nullptr);
  view.UnlockUpdate();
}

// Code 32 hands a tool over: a new id becomes current, the current id drops the newcomer and keeps the tool.
TEST(ViewNotify, HandedOverToolBecomesCurrentUnlessItsIdIsCurrent) {
  std::vector<std::string> log;
  bool firstAlive = false, secondAlive = false;
  ShownView shown(booktest::pagesDocument(2), 1);
  CSorvikView& view = shown.view();
  view.sendNotify(BookNotification::kSetTool,
                  ToolHandOver::wrap(std::make_unique<RecordingTool>(901, log, &firstAlive)));
  EXPECT_EQ(view.toolId(), 901);
  EXPECT_TRUE(firstAlive);
  view.sendNotify(BookNotification::kSetTool,
                  ToolHandOver::wrap(std::make_unique<RecordingTool>(901, log, &secondAlive)));
  EXPECT_FALSE(secondAlive);
  EXPECT_TRUE(firstAlive);
  EXPECT_EQ(view.tool()->commandId(), 901);
}

// Before the document is closed or replaced the view returns to the hand tool, so that no tool works on into the
// next document; a save does the same.
TEST(ViewNotify, ClosingReplacingOrSavingTheDocumentReturnsToTheHand) {
  std::vector<std::string> log;
  bool alive = false;
  ShownView shown(booktest::pagesDocument(2), 1);
  CSorvikView& view = shown.view();
  for (BookNotification code :
       {BookNotification::kDocumentClosing, BookNotification::kDocumentReplaced, BookNotification::kDocumentSaved}) {
    view.SetTool(std::make_unique<RecordingTool>(902, log, &alive), 0);
    ASSERT_TRUE(alive);
    view.sendNotify(code);
    EXPECT_FALSE(alive) << static_cast<int>(code);
    EXPECT_EQ(view.toolId(), view_command::kHandTool);
  }
  view.SetTool(std::make_unique<RecordingTool>(902, log, &alive), 0);
  view.PrepareForDocumentChange();
  EXPECT_FALSE(alive);
  EXPECT_EQ(log.back(), "tool deactivate");
}

// The book closes its document without a word to the window: at the notice of the closing the window paints
// again at once, with the empty view, and its scroll range goes with the pages.
TEST(ViewNotify, ClosingTheDocumentPaintsTheEmptyViewAtOnce) {
  // Pages one below the other, longer together than the window.
  ShownView shown(booktest::pagesDocument(3), 3);
  CSorvikView& view = shown.view();
  shown.paint();
  ASSERT_GT(view.verticalScrollBar()->maximum(), 0);
  shown.book().CloseDocument();
  const int paints = view.clientPaintCount();
  view.sendNotify(BookNotification::kDocumentClosing);
  QApplication::processEvents();
  EXPECT_GT(view.clientPaintCount(), paints) << "the closed document's pages would stay on the screen";
  EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);
  const QImage shot = view.viewport()->grab().toImage();
  const QColor corner = shot.pixelColor(shot.width() / 2, shot.height() / 2);
  EXPECT_NE(corner, QColor(Qt::white)) << "no page is drawn";
}

// Posted work from a worker runs on the GUI thread before its notification, and a cancelled step drops it; a
// repaint asked for from another thread arrives as a paint.
TEST(ViewNotify, PostedStepsRunFirstAndWorkersMayInvalidate) {
  std::vector<std::string> log;
  ShownView shown(booktest::pagesDocument(2), 3);
  CSorvikView& view = shown.view();
  auto layer = std::make_unique<RecordingLayer>("L", log);
  view.appendLayer(std::move(layer));
  std::thread worker([&view, &log] {
    view.post(BookNotification::kThumbnailReady, NotifyArg::object(GuiStep{[&log] {
                                                                     log.push_back("step");
                                                                     return true;
                                                                   }},
                                                                   1));
    view.post(BookNotification::kThumbnailReady, NotifyArg::object(GuiStep{[] { return false; }}, 2));
    view.invalidate();
  });
  worker.join();
  log.clear();
  viewtest::settle();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "step");
  EXPECT_EQ(log[1], "L notify 5");
  EXPECT_EQ(std::count(log.begin(), log.end(), "L notify 5"), 1) << "the cancelled one is dropped";
  EXPECT_NE(std::find(log.begin(), log.end(), "L draw"), log.end()) << "the repaint came";
}

// A worker that sends waits for the GUI thread's answer.
TEST(ViewNotify, SendFromAWorkerIsAnsweredOnTheGuiThread) {
  ShownView shown(booktest::pagesDocument(2), 3);
  CSorvikView& view = shown.view();
  view.ScrollTo(0, 300);
  std::int64_t answer = -1;
  std::thread worker([&] { answer = view.send(BookNotification::kQueryScrollY, {}); });
  EXPECT_TRUE(QTest::qWaitFor([&] { return answer != -1; }, 5000));
  worker.join();
  EXPECT_EQ(answer, 300);
}
