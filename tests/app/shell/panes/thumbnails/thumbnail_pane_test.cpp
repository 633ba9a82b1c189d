/*
 * Tests the thumbnail pane's layout, lazy rendering, selection, marks, menu and scrolling against
 * an open book. Painting the list asks for the thumbnails missing from the visible range, jobs
 * render them into the book's cache, and notices tell the pane to paint again; fill() walks that
 * path once. The helpers convert page positions to viewport points and queue the rest of a drag,
 * because a press on a shown list stays in a loop until the button is released. Page changes made
 * through the book reach the pane when the test passes them on.
 */
#include <gtest/gtest.h>

#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "../pane_documents.h"
#include "../pane_fixture.h"
#include "app/shell/panes/thumbnails/page_thumbnail_view.h"
#include "app/shell/panes/thumbnails/print_page_ranges.h"
#include "app/shell/panes/thumbnails/thumbnail_list_ctrl.h"
#include "book/core/cache/page_image_cache.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/edit/book_page_edits.h"
#include "book/layout/images/book_page_images.h"
#include "book/layout/navigation/book_navigation.h"
#include "toolkit/core/resource/resource_manager.h"

using namespace velto::app;

namespace {

class ThumbnailPaneTest : public ::testing::Test {
 protected:
  // The default width leaves room for two columns at the starting thumbnail size. The book is set
  // before SetBookView, which takes it up.
  void open(const std::string& bytes, QSize paneSize = {220, 420}) {
    book_ = std::make_unique<panetest::OpenBook>(bytes);
    pane_.Create();
    pane_.resize(paneSize);
    pane_.setBook(&book_->book());
    pane_.SetBookView();
  }
  CThumbnailListCtrl& list() { return *pane_.list(); }
  // Looks into the cache by drawing into a tiny scratch image: a result other than zero means
  // there was a picture to draw for the page.
  bool cached(int page) {
    QImage scratch(4, 4, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    return book_->book().PageImages().DrawThumbnail(painter, QRect(0, 0, 4, 4), page) != 0;
  }
  // Paints, lets the render jobs finish and hands their notices to the pane, as the frame does.
  void fill() {
    // repaint() paints at once, where update() would only schedule it, so the missing pages have
    // been asked for before the jobs are waited on.
    list().viewport()->repaint();
    book_->book().WaitJobs();
    book_->deliver([this](const FakeBookWindow::Call& call) {
      if (call.code == BookNotification::kThumbnailReady) pane_.OnThumbnailNotice(call.arg.number());
    });
    // The second paint draws the images that have arrived and brings the list's count of missing
    // ones up to date.
    list().viewport()->repaint();
  }
  // Page rectangles are measured from the top of the whole list, so the scroll position is taken
  // off to get a viewport point.
  QPoint centreOf(int page) {
    return list().GetPageRect(page).center() - QPoint(0, list().verticalScrollBar()->value());
  }
  // A press on a shown list runs the band's tracking loop, so the rest of the drag is queued before it.
  void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {}) {
    QWidget* viewport = list().viewport();
    QTimer::singleShot(0, viewport, [=] {
      // Built by hand to report the left button as held during the move, which QTest::mouseMove
      // has no argument for.
      QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, modifiers);
      QApplication::sendEvent(viewport, &move);
      QTest::mouseRelease(viewport, Qt::LeftButton, modifiers, to);
    });
    QTest::mousePress(viewport, Qt::LeftButton, modifiers, from);
  }
  // A drag of no length, so a plain click goes through the same tracking loop with its release
  // already queued.
  void click(QPoint at, Qt::KeyboardModifiers modifiers = {}) { drag(at, at, modifiers); }
  // Asks the pane's command handler as a menu or toolbar would; the size tests use the answer to
  // find the bounds.
  bool enabled(int command) {
    velto::platform::CommandUpdate update(command);
    pane_.commands().updateCommand(update);
    return update.enabled();
  }
  void TearDown() override {
    // The pane lets go of the book while book_ still owns it.
    pane_.setBook(nullptr);
    pane_.SetBookView();
  }

  std::unique_ptr<panetest::OpenBook> book_;
  CPageThumbnailView pane_;
};

TEST_F(ThumbnailPaneTest, ThumbnailsFillLazilyForTheVisibleRangeOnly) {
  open(booktest::pagesDocument(10000, 612, 792));
  pane_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane_));
  // 220 pixels give two cells of 90 a row.
  EXPECT_EQ(list().columns(), 2);
  EXPECT_EQ(list().rows(), 5000);
  const auto [first, last] = list().VisiblePages();
  EXPECT_EQ(first, 1);
  // A cell is 110 high at the starting size of 80, so a pane 420 high shows about four rows, or
  // eight pages.
  EXPECT_LT(last, 20);
  // The cache must hold the whole visible range; with less room the images would push one another
  // out and be asked for again at each paint.
  EXPECT_GE(book_->book().PrintImageCache()->GetCountLimit(), last);

  fill();
  for (int page = first; page <= last; ++page) EXPECT_TRUE(cached(page)) << page;
  // A page just beyond the range was not rendered ahead.
  EXPECT_FALSE(cached(last + 10));
  EXPECT_EQ(list().missingCount(), 0);
  // With nothing missing the poll timer has stopped.
  EXPECT_FALSE(list().polling());

  // Scrolled far down, only the new range is asked for.
  list().verticalScrollBar()->setValue(list().GetPageRect(5001).top());
  fill();
  EXPECT_TRUE(cached(5001));
  // Page 4000 was passed over by the jump and never came into view.
  EXPECT_FALSE(cached(4000));
  panetest::saveShot(pane_, "thumbnails");
}

// A stamp changes one page: its thumbnail alone is drawn afresh, with the stamp, and the others stay as they were.
TEST_F(ThumbnailPaneTest, AnEditedPagesThumbnailFollowsTheEdit) {
  open(booktest::pagesDocument(4, 612, 792));
  pane_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane_));
  fill();
  CPDFBook& book = book_->book();
  CPageImageCache& fitted = *book.PrintImageCache();
  // Keys are page numbers padded to six digits. Holding both images keeps them for comparison
  // after the cache has dropped its own.
  const SharedImage first = fitted.Lookup("000001"), before = fitted.Lookup("000002");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(before, nullptr);
  QImage picture(200, 200, QImage::Format_RGB32);
  picture.fill(qRgb(0, 0, 255));
  const int image = book.AddImageXObject(picture);
  ASSERT_GT(image, 0);
  ASSERT_GT(book.PageEdits().StampForm(image, 2, 0, 100, 300), 0);

  // The edit drops the stale thumbnail of page 2 at once, while page 1 keeps the very same image.
  EXPECT_FALSE(cached(2));
  EXPECT_EQ(fitted.Lookup("000001"), first);
  int redrawn = 0;
  // The notice is already waiting after the edit, with no render in between. There must be exactly
  // one, for page 2; passing it on makes the pane ask for the page again.
  book_->deliver([&](const FakeBookWindow::Call& call) {
    if (call.code != BookNotification::kThumbnailReady) return;
    EXPECT_EQ(call.arg.number(), 2);
    ++redrawn;
    pane_.OnThumbnailNotice(call.arg.number());
  });
  EXPECT_EQ(redrawn, 1);
  fill();
  const SharedImage after = fitted.Lookup("000002");
  ASSERT_NE(after, nullptr);
  // Compares the pictures themselves, since a new image object alone wouldn't prove that the stamp
  // was drawn.
  EXPECT_NE(*after, *before) << "the thumbnail shows the stamp";
  EXPECT_EQ(fitted.Lookup("000001"), first);
  EXPECT_NE(fitted.Lookup("000003"), nullptr);
}

TEST_F(ThumbnailPaneTest, ARightToLeftBookFillsEachRowFromTheRight) {
  open(booktest::pagesDocument(5, 612, 792, {}, "/ViewerPreferences << /Direction /R2L >>"));
  ASSERT_TRUE(book_->book().IsRightToLeft());
  pane_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane_));
  ASSERT_EQ(list().columns(), 2);
  // Two columns are filled from the right: page 1 starts one cell in, page 2 at the left edge, and
  // page 5 is alone on the right of the third row.
  EXPECT_EQ(list().GetPageRect(1).left(), list().cellWidth());
  EXPECT_EQ(list().GetPageRect(2).left(), 0);
  EXPECT_EQ(list().GetPageRect(5).left(), list().cellWidth());
  EXPECT_EQ(list().PageFromPoint(list().cellWidth() + 5, 5), 1);
  // The last row's left cell is empty: a click there selects nothing and stays on the page.
  click(centreOf(2));
  EXPECT_EQ(book_->book().Navigation().CurrentPage(), 2);
  // Middle of the left column at the height of page 5, where the row has no page.
  const QPoint empty(list().cellWidth() / 2, list().GetPageRect(5).center().y());
  click(empty);
  // The click on nothing also clears the selection of page 2 made just before.
  EXPECT_TRUE(list().selection().empty());
  EXPECT_EQ(book_->book().Navigation().CurrentPage(), 2);
  fill();
  panetest::saveShot(pane_, "thumbnails-rtl");
}

TEST_F(ThumbnailPaneTest, SizesStepByTwentyWithinTheirBounds) {
  open(booktest::pagesDocument(3, 612, 792));
  EXPECT_EQ(list().thumbSize(), 80);
  std::vector<int> sizes;
  // The command turns itself off at the upper bound, which ends the loop: eight steps of 20 lead
  // from 80 to 240.
  while (enabled(thumbnail_command::kEnlarge)) {
    pane_.commands().runCommand(thumbnail_command::kEnlarge);
    sizes.push_back(list().thumbSize());
  }
  EXPECT_EQ(sizes, (std::vector<int>{100, 120, 140, 160, 180, 200, 220, 240}));
  // A cell adds 10 to the thumbnail size in width and 30 in height, the extra height being room
  // for the label.
  EXPECT_EQ(list().cellWidth(), 250);
  EXPECT_EQ(list().cellHeight(), 270);
  // Narrower than a cell still leaves one column.
  EXPECT_EQ(list().columns(), 1);
  // A size out of range is cut to the nearest bound, and the size actually set is returned.
  EXPECT_EQ(list().SetThumbSize(260), 240);
  sizes.clear();
  while (enabled(thumbnail_command::kReduce)) {
    pane_.commands().runCommand(thumbnail_command::kReduce);
    sizes.push_back(list().thumbSize());
  }
  EXPECT_EQ(sizes.back(), 40);
  // From 240 down to 40 takes ten steps of 20.
  EXPECT_EQ(sizes.size(), 10u);
  EXPECT_EQ(list().SetThumbSize(10), 40);
}

TEST_F(ThumbnailPaneTest, ClicksTurnPagesAndSelect) {
  open(booktest::pagesDocument(12, 612, 792));
  // Shift-click before any page carries the current-page mark, which the first paint sets: selected without going
  // there.
  list().resize(220, 400);
  // Uses a plain QTest click: the list isn't shown yet, so the press does not enter the tracking
  // loop that click() is made for.
  QTest::mouseClick(list().viewport(), Qt::LeftButton, Qt::ShiftModifier, centreOf(4));
  EXPECT_EQ(list().selection(), (std::vector<int>{4}));
  EXPECT_EQ(book_->book().Navigation().CurrentPage(), 1);
  pane_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane_));

  click(centreOf(3));
  EXPECT_EQ(book_->book().Navigation().CurrentPage(), 3);
  // Passes the page change on, which moves the current-page mark to 3. The Shift-click below
  // extends from there.
  pane_.OnCurrentPageChanged();
  EXPECT_EQ(list().shownCurrentPage(), 3);
  EXPECT_EQ(list().selection(), (std::vector<int>{3}));

  click(centreOf(6), Qt::ShiftModifier);
  EXPECT_EQ(list().selection(), (std::vector<int>{3, 4, 5, 6}));
  // Ctrl-click takes a page out and stays where it is.
  click(centreOf(5), Qt::ControlModifier);
  EXPECT_EQ(list().selection(), (std::vector<int>{3, 4, 6}));
  EXPECT_EQ(book_->book().Navigation().CurrentPage(), 3);

  // A band over pages 1 to 4.
  drag(centreOf(1), centreOf(4));
  // The band replaces the earlier selection and collects column by column: 1 and 3 on the left,
  // then 2 and 4 on the right. It doesn't turn the page.
  EXPECT_EQ(list().selection(), (std::vector<int>{1, 3, 2, 4}));
  EXPECT_EQ(book_->book().Navigation().CurrentPage(), 3);

  // A band that stays within the drag distance is a click at its centre.
  drag(centreOf(7) - QPoint(1, 1), centreOf(7) + QPoint(1, 1));
  EXPECT_EQ(list().selection(), (std::vector<int>{7}));
  EXPECT_EQ(book_->book().Navigation().CurrentPage(), 7);
  drag(centreOf(1), centreOf(4));

  // Printing the selection leaves its runs for the print dialog and asks the frame to print.
  click(centreOf(9), Qt::ControlModifier);
  EXPECT_TRUE(enabled(thumbnail_command::kPrintSelected));
  pane_.commands().runCommand(thumbnail_command::kPrintSelected);
  // The selection is now 1, 3, 2, 4, 9. It is sorted into runs, and a single page becomes a run
  // whose ends are equal.
  EXPECT_EQ(thePrintPageRanges(), (std::vector<std::pair<int, int>>{{1, 4}, {9, 9}}));
  EXPECT_EQ(book_->window().frameCommands(), (std::vector<int>{thumbnail_command::kFilePrint}));
  // The ranges are shared by the whole program, so they are emptied for whatever runs next.
  thePrintPageRanges().clear();

  // Escape drops a band: the press counts as a click where it started, and its release reaches no one.
  QWidget* viewport = list().viewport();
  // Move, Escape and release are queued together and handled inside the press below. Escape ends
  // the tracking, so the release finds none running.
  QTimer::singleShot(0, viewport, [&] {
    QMouseEvent move(QEvent::MouseMove, centreOf(4), viewport->mapToGlobal(centreOf(4)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::keyClick(viewport, Qt::Key_Escape);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, centreOf(4));
  });
  QTest::mousePress(viewport, Qt::LeftButton, {}, centreOf(2));
  // A completed band would have taken page 4 as well.
  EXPECT_EQ(list().selection(), (std::vector<int>{2}));
  EXPECT_EQ(book_->book().Navigation().CurrentPage(), 2);
}

// The selection's grey is what exclusive-or drawing leaves on the list, and the current page's inverted label
// fills its frame evenly on both sides.
TEST_F(ThumbnailPaneTest, TheMarksStandOutOnTheList) {
  open(booktest::pagesDocument(4, 612, 792));
  pane_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane_));
  click(centreOf(2));
  ASSERT_EQ(list().selection(), (std::vector<int>{2}));
  list().viewport()->repaint();
  const QImage shown = list().viewport()->grab().toImage();
  const QColor ink = list().palette().color(QPalette::Text), paper = list().palette().color(QPalette::Base);
  const QRect cell = list().GetPageRect(2);
  // Three pixels below the cell's top lies in the margin above the page image, so only the paper
  // shows through. On white paper the result is 0xffffff ^ 0xc8c8c8 = 0x373737; the mask leaves
  // alpha alone.
  EXPECT_EQ(shown.pixelColor(cell.center().x(), cell.top() + 3).rgb(), paper.rgb() ^ 0xc8c8c8u);

  // Takes off the cell's margins of 5 and the 25 at the bottom that hold the label.
  const QRect image = cell.adjusted(5, 5, -5, -25);
  const QFontMetrics metrics(list().font());
  const int textWidth = metrics.horizontalAdvance(QStringLiteral(" 2 "));
  // The frame reaches 3 pixels beyond the centred text on either side. It is textWidth + 6 wide,
  // so its last pixel is left + textWidth + 5.
  const int left = image.left() + (image.width() - textWidth) / 2 - 3, right = left + textWidth + 5;
  const int y = image.bottom() + 1 + 4;
  const auto at = [&](int x) { return shown.pixelColor(x, y).name().toStdString(); };
  // Both outermost pixels on each side carry the text colour, and the next ones out are plain
  // paper; a frame shifted by one pixel fails on one side.
  for (const int x : {left, left + 1, right - 1, right}) EXPECT_EQ(at(x), ink.name().toStdString()) << x;
  EXPECT_EQ(at(left - 1), paper.name().toStdString());
  EXPECT_EQ(at(right + 1), paper.name().toStdString());
}

TEST_F(ThumbnailPaneTest, TheSizeMenuSpeaksTheUsersLanguage) {
  // Set before open(), so that the pane's texts are made in Korean; the language applies while
  // this object lives.
  const panetest::InLanguage korean(velto::toolkit::CExtResourceManager::kKorean);
  open(booktest::pagesDocument(2, 612, 792));
  EXPECT_EQ(pane_.optionButton()->text(), QString::fromUtf8("옵션"));
  QMenu* menu = pane_.optionButton()->menu();
  // The menu is filled when it is about to show. Sending the signal directly fills it without a
  // popup that would block.
  emit menu->aboutToShow();
  // The size items, then the page commands below a separator.
  ASSERT_EQ(menu->actions().size(), 13);
  EXPECT_EQ(menu->actions()[0]->text(), QString::fromUtf8("썸네일 크게(&L)"));
  EXPECT_EQ(menu->actions()[1]->text(), QString::fromUtf8("썸네일 작게(&R)"));
  EXPECT_TRUE(menu->actions()[2]->isSeparator());
  EXPECT_EQ(menu->actions()[3]->text(), QString::fromUtf8("빈 페이지 삽입(&I)"));
  EXPECT_EQ(menu->actions()[11]->text(), QString::fromUtf8("페이지 가져오기(&M)..."));
}

TEST_F(ThumbnailPaneTest, TheCurrentPageIsScrolledIntoTheLastWholeRow) {
  open(booktest::pagesDocument(40, 612, 792));
  pane_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane_));
  const int h = list().cellHeight(), view = list().viewport()->height();
  book_->book().Navigation().GoToPage(21, false);
  pane_.OnCurrentPageChanged();
  const QRect cell = list().GetPageRect(21);
  // Page 21 is in row 10 counted from 0, so its bottom is 11 cells down. Integer division counts
  // the whole rows in view: with cells of 110 and a view of 390 that is 3, and the value is 1210 -
  // 330 = 880.
  EXPECT_EQ(list().verticalScrollBar()->value(), cell.bottom() + 1 - h * (view / h));
  book_->book().Navigation().GoToPage(1, false);
  pane_.OnCurrentPageChanged();
  EXPECT_EQ(list().verticalScrollBar()->value(), 0);
}

TEST_F(ThumbnailPaneTest, APageThatNeverRendersIsNotAskedForForEver) {
  open(panetest::tinyPageDocument());
  pane_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane_));
  int rounds = 0;
  // Each round stands for one poll: the jobs finish, the timer handler is called by hand and the
  // list paints again. The limit of ten keeps the test from hanging if polling never stops.
  for (list().viewport()->repaint(); list().polling() && rounds < 10; ++rounds) {
    book_->book().WaitJobs();
    list().OnPollTimer();
    list().viewport()->repaint();
  }
  EXPECT_TRUE(cached(1));
  EXPECT_FALSE(cached(2));
  // Page 2 is asked for until the list's own limit and then given up; it no longer counts as
  // missing, so polling ends.
  EXPECT_EQ(rounds, CThumbnailListCtrl::kMaxRenderRounds);
  EXPECT_FALSE(list().polling());
  EXPECT_EQ(list().missingCount(), 0);
  panetest::saveShot(pane_, "thumbnails-failed-page");
}

TEST(PrintPageRanges, SelectedPagesBecomeRuns) {
  // The input need not be sorted: 9, 4, 5 becomes the run 4 to 5 and the single page 9.
  EXPECT_EQ(PageRuns({9, 4, 5}), (std::vector<std::pair<int, int>>{{4, 5}, {9, 9}}));
  EXPECT_EQ(PageRuns({1, 2, 3, 7}), (std::vector<std::pair<int, int>>{{1, 3}, {7, 7}}));
  EXPECT_TRUE(PageRuns({}).empty());
}

}  // namespace
