#include "app/view/article_layer/article_layer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "app/view/commands/view_commands.h"
#include "book/core/facade/pdf_book.h"
#include "book/core/prefs/view_preferences.h"
#include "book/layout/navigation/book_navigation.h"
#include "support/pdf_builder.h"
#include "view_fixture.h"

using velto::platform::CommandUpdate;
using viewtest::articleDocument;
using viewtest::BeadSpec;
using viewtest::ShownView;
namespace cmd = view_command;

namespace {

CLayerArticle* articleLayer(CSorvikView& view) {
  for (const auto& layer : view.layers())
    if (layer->name() == CLayerArticle::kName) return static_cast<CLayerArticle*>(layer.get());
  return nullptr;
}

CommandUpdate stateOf(CSorvikView& view, int command) {
  CommandUpdate update(command);
  view.commandTarget().updateCommand(update);
  return update;
}

// The bead's rectangle on screen: in the client area, centred in it.
void expectBeadCentred(ShownView& shown, const BeadSpec& bead) {
  CPDFBook& book = shown.book();
  const QRect r = book.Coords().PageToWindowRect(bead.page, bead.x1, bead.y1, bead.x2, bead.y2);
  const QSize client = shown.view().clientSize();
  EXPECT_NEAR(r.center().x(), client.width() / 2, 3) << "page " << bead.page;
  EXPECT_NEAR(r.center().y(), client.height() / 2, 3) << "page " << bead.page;
  EXPECT_LE(r.width(), client.width());
  EXPECT_LE(r.height(), client.height());
  // The bead fills the window in one direction, less the margins.
  EXPECT_GT(std::max(double(r.width()) / client.width(), double(r.height()) / client.height()), 0.8);
}

const std::vector<std::vector<BeadSpec>> kTwoThreads = {
    {{1, 72, 400, 300, 700}, {2, 320, 100, 560, 500}, {3, 50, 50, 250, 250}},
    {{4, 100, 300, 500, 600}, {5, 72, 72, 540, 300}},
};

}  // namespace

// F9 zooms and centres on the first bead of the first thread; Next Page steps through the beads and stops at the
// thread's last one, Last Page moves on to the next thread, and F9 again returns to the view mode that was shown.
TEST(ArticleLayer, ReadsBeadByBeadAndRestoresTheViewMode) {
  ShownView shown(articleDocument(6, kTwoThreads), 3);
  CSorvikView& view = shown.view();
  CPDFBook& book = shown.book();
  CLayerArticle* layer = articleLayer(view);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(view.layers()[1].get(), layer);
  EXPECT_EQ(stateOf(view, cmd::kReadArticle).check(), CommandUpdate::Check::kUnchecked);

  ASSERT_TRUE(view.executeCommand(cmd::kReadArticle));
  shown.paint();
  EXPECT_EQ(book.GetViewMode(), 0);
  EXPECT_EQ(book.Navigation().CurrentPage(), 1);
  EXPECT_EQ(stateOf(view, cmd::kReadArticle).check(), CommandUpdate::Check::kChecked);
  expectBeadCentred(shown, kTwoThreads[0][0]);
  EXPECT_FALSE(view.executeCommand(cmd::kPreviousPage));

  for (int i = 1; i < 3; ++i) {
    ASSERT_TRUE(view.executeCommand(cmd::kNextPage));
    shown.paint();
    EXPECT_EQ(layer->beadIndex(), i);
    EXPECT_EQ(book.Navigation().CurrentPage(), kTwoThreads[0][i].page);
    expectBeadCentred(shown, kTwoThreads[0][i]);
  }
  // The last bead of a thread: Next Page is disabled, and Last Page goes to the next thread's first bead.
  EXPECT_FALSE(stateOf(view, cmd::kNextPage).enabled());
  EXPECT_FALSE(view.executeCommand(cmd::kNextPage));
  EXPECT_EQ(book.Navigation().CurrentPage(), 3);
  ASSERT_TRUE(view.executeCommand(cmd::kLastPage));
  shown.paint();
  EXPECT_EQ(layer->threadIndex(), 1);
  EXPECT_EQ(layer->beadIndex(), 0);
  expectBeadCentred(shown, kTwoThreads[1][0]);
  ASSERT_TRUE(view.executeCommand(cmd::kFirstPage));
  EXPECT_EQ(layer->threadIndex(), 0);

  ASSERT_TRUE(view.executeCommand(cmd::kReadArticle));
  viewtest::settle();
  shown.paint();
  EXPECT_EQ(book.GetViewMode(), 3);
  EXPECT_FALSE(book.GetArticleBead().has_value());
  EXPECT_EQ(book.GetArticleBeadKey(), 0);
  // Outside the article view the navigation commands are the view's own again.
  const int page = book.Navigation().CurrentPage();
  ASSERT_TRUE(view.executeCommand(cmd::kNextPage));
  viewtest::settle();
  EXPECT_EQ(layer->beadIndex(), 0);
  EXPECT_EQ(book.Navigation().CurrentPage(), page + 1);
}

// The wheel and Page Down in the article view step to the next bead, through the view's own keys.
TEST(ArticleLayer, PageDownAndTheWheelStepThroughBeads) {
  ShownView shown(articleDocument(6, kTwoThreads), 1);
  CSorvikView& view = shown.view();
  CLayerArticle* layer = articleLayer(view);
  ASSERT_TRUE(view.executeCommand(cmd::kReadArticle));
  shown.paint();
  view.setFocus();
  QTest::keyClick(view.viewport(), Qt::Key_PageDown, Qt::ControlModifier);
  viewtest::settle();
  EXPECT_EQ(layer->beadIndex(), 1);
  QTest::keyClick(view.viewport(), Qt::Key_PageUp, Qt::ControlModifier);
  viewtest::settle();
  EXPECT_EQ(layer->beadIndex(), 0);
  ASSERT_TRUE(view.executeCommand(cmd::kReadArticle));
  viewtest::settle();
  EXPECT_EQ(shown.book().GetViewMode(), 1);
}

// Without threads Read Article is disabled and Next Page turns pages.
TEST(ArticleLayer, ADocumentWithoutThreadsKeepsItsPageCommands) {
  ShownView shown(booktest::pagesDocument(3), 1);
  CSorvikView& view = shown.view();
  EXPECT_FALSE(view.executeCommand(cmd::kReadArticle));
  EXPECT_EQ(shown.book().GetViewMode(), 1);
  ASSERT_TRUE(view.executeCommand(cmd::kNextPage));
  EXPECT_EQ(shown.book().Navigation().CurrentPage(), 2);
}

// A bead with an empty rectangle cannot be shown: reading starts at the next one and Previous Page does not go
// back to it. A document whose beads are all empty never enters the article view.
TEST(ArticleLayer, SkipsBeadsThatCannotBeShown) {
  const std::vector<std::vector<BeadSpec>> threads = {
      {{1, 100, 100, 100, 100}, {2, 72, 400, 300, 700}, {2, 300, 300, 300, 500}, {3, 72, 72, 300, 300}},
  };
  ShownView shown(articleDocument(3, threads), 1);
  CSorvikView& view = shown.view();
  CLayerArticle* layer = articleLayer(view);
  ASSERT_TRUE(view.executeCommand(cmd::kReadArticle));
  shown.paint();
  EXPECT_EQ(layer->beadIndex(), 1);
  expectBeadCentred(shown, threads[0][1]);
  EXPECT_FALSE(stateOf(view, cmd::kPreviousPage).enabled());
  ASSERT_TRUE(view.executeCommand(cmd::kNextPage));
  EXPECT_EQ(layer->beadIndex(), 3);
  EXPECT_EQ(shown.book().Navigation().CurrentPage(), 3);

  ShownView empty(articleDocument(2, {{{1, 50, 50, 50, 300}, {2, 10, 10, 200, 10}}}), 1);
  EXPECT_FALSE(empty.view().executeCommand(cmd::kReadArticle));
  articleLayer(empty.view())->ToggleArticleMode();
  EXPECT_EQ(empty.book().GetViewMode(), 1);
  EXPECT_FALSE(empty.book().GetArticleBead().has_value());
}

// The bead slide show stays in its thread: with repeat off it stops after the thread's last bead. Deselecting stops it.
TEST(ArticleLayer, SlideShowAdvancesBeadByBeadWithinItsThread) {
  ShownView shown(articleDocument(6, kTwoThreads), 1);
  CSorvikView& view = shown.view();
  CLayerArticle* layer = articleLayer(view);
  ViewPreferences& prefs = ViewPreferences::instance();
  const ViewPreferences saved = prefs;
  prefs.slideShowRepeat = false;
  ASSERT_TRUE(view.executeCommand(cmd::kReadArticle));
  ASSERT_TRUE(view.executeCommand(cmd::kSlideShow));
  EXPECT_TRUE(layer->isSlideShowRunning());
  EXPECT_EQ(stateOf(view, cmd::kSlideShow).check(), CommandUpdate::Check::kChecked);
  for (int expected : {1, 2, 2}) {
    EXPECT_TRUE(layer->OnTimer(CLayerArticle::kSlideShowTimer));
    EXPECT_EQ(layer->threadIndex(), 0);
    EXPECT_EQ(layer->beadIndex(), expected);
  }
  EXPECT_FALSE(layer->isSlideShowRunning());
  EXPECT_FALSE(layer->OnTimer(CLayerArticle::kSlideShowTimer));

  prefs.slideShowRepeat = true;
  ASSERT_TRUE(view.executeCommand(cmd::kSlideShow));
  EXPECT_TRUE(layer->OnTimer(CLayerArticle::kSlideShowTimer));
  EXPECT_EQ(layer->beadIndex(), 0);
  EXPECT_TRUE(layer->isSlideShowRunning());
  view.executeCommand(cmd::kEscape);
  EXPECT_FALSE(layer->isSlideShowRunning());
  prefs = saved;
}

// Closing the document leaves the article view for the mode it came from; the end of full screen shows the bead it
// kept again, or leaves for single page when the bead is gone.
TEST(ArticleLayer, DocumentClosingAndFullScreenEndRestoreTheirState) {
  ShownView shown(articleDocument(6, kTwoThreads), 2);
  CSorvikView& view = shown.view();
  CPDFBook& book = shown.book();
  CLayerArticle* layer = articleLayer(view);
  ASSERT_TRUE(view.executeCommand(cmd::kReadArticle));
  ASSERT_TRUE(view.executeCommand(cmd::kLastPage));
  ASSERT_TRUE(view.executeCommand(cmd::kNextPage));
  const int key = book.GetArticleBeadKey();
  EXPECT_GT(key, 0);

  layer->Reset();
  view.OnBookNotify(BookNotification::kFullscreenEnded, 0);
  EXPECT_EQ(layer->threadIndex(), 1);
  EXPECT_EQ(layer->beadIndex(), 1);
  EXPECT_EQ(book.GetViewMode(), 0);

  book.SetArticleBeadKey(99999);
  view.OnBookNotify(BookNotification::kFullscreenEnded, 0);
  viewtest::settle();
  EXPECT_EQ(book.GetViewMode(), 1);

  ASSERT_TRUE(view.executeCommand(cmd::kReadArticle));
  EXPECT_EQ(book.GetViewMode(), 0);
  view.OnBookNotify(BookNotification::kDocumentClosing, 0);
  EXPECT_EQ(book.GetViewMode(), 1);
}

// What the article view looks like, for a person to look at: the second bead, zoomed and centred.
TEST(ArticleLayer, ScreenshotOfTheArticleView) {
  ShownView shown(articleDocument(6, kTwoThreads), 1);
  CSorvikView& view = shown.view();
  ASSERT_TRUE(view.executeCommand(cmd::kReadArticle));
  ASSERT_TRUE(view.executeCommand(cmd::kNextPage));
  shown.paint();
  const QImage grab = view.grab().toImage();
  const QString out = qEnvironmentVariable("VELTO_SCREENSHOT_DIR");
  if (!out.isEmpty()) grab.save(out + "/article_view.png");
  // The bead's block fills the middle of the window.
  const QColor middle = grab.pixelColor(grab.width() / 2, grab.height() / 2);
  EXPECT_LT(middle.red(), 100);
  EXPECT_GT(middle.blue(), 150);
}
