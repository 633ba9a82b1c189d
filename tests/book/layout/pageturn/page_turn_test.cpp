/*
 * Drives page turning through the mouse, the timer and the navigation calls, and checks the spread
 * reached, the notifications sent and the cursor shown. A press on a corner grabs it, moves drag
 * it, and the release starts a timed sweep; the ticks advance the fold until the window's timer
 * stops, and then the spread changes. The fold geometry is tested alone on the turn tool, without
 * a book. The window is a fake, so timers never fire by themselves: the tests call the tick
 * themselves.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <chrono>
#include <cmath>
#include <thread>

#include "book/annots/edit/book_annotations.h"
#include "book/annots/objects/annot_manager.h"
#include "book/annots/objects/shape_annots.h"
#include "book/layout/bookmarks/book_bookmarks.h"
#include "book/layout/bookmarks/page_view_info.h"
#include "book/layout/bookmarks/user_tag_manager.h"
#include "book/layout/drawing/book_page_drawing.h"
#include "book/layout/drawing/draw_fixture.h"
#include "book/layout/geometry/rect_edges.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/layout/pageturn/book_cursors.h"
#include "book/layout/pageturn/book_page_turn.h"
#include "book/layout/pageturn/page_turn_tool.h"
#include "book/layout/tags/book_tags.h"

using drawtest::DrawnBook;
using drawtest::MarkedPages;

namespace {

QPoint CentreOf(const QRect& r) { return r.center(); }

// Ticks the page-turn timer until the window stops it; how many ticks it took.
int RunToEnd(CPDFBook& book, FakeBookWindow& window) {
  // The limit of 200 ticks ends the loop even if a turn never stops its timer. With no timer
  // running the result is 0.
  int ticks = 0;
  while (window.isTimerActive(book_timer::kPageTurn) && ticks < 200) {
    book.PageTurn().OnTimer();
    ++ticks;
  }
  return ticks;
}

// One entry per notification, in the order sent, so comparing the whole vector checks both the
// number of calls and their arguments.
std::vector<std::int64_t> ArgsOf(const FakeBookWindow& window, BookNotification code) {
  std::vector<std::int64_t> args;
  for (const auto& call : window.calls())
    if (call.code == code) args.push_back(call.arg.number());
  return args;
}

// Six marked pages side by side at half size, shown from pages 2-3, the window running timers.
struct TurningBook {
  explicit TurningBook(const std::string& catalog = {})
      : drawn(MarkedPages(drawtest::Uniform(6, 300, 400), catalog), 2, 50, {900, 600}) {
    // Timers must be on before a turn is started; without them a turn completes at once and no
    // frame could be observed.
    drawn.window().enableTimers(true);
    CPDFBook& book = drawn.book();
    book.SetPageTurnMode(2);
    book.Navigation().GoToPage(2, true);
    drawn.Paint();
    // Forgets what the setup itself caused, so that the tests count only the notifications and
    // repaints of their own turn.
    drawn.window().clear();
  }
  DrawnBook drawn;
};

// Two pages of 300 x 400 points; the first has an address link and a link to the second side by side near its top.
std::string LinkedPages() {
  PdfBuilder pdf;
  // The first page's link refers to the second page and both pages refer to their parent, so the
  // numbers have to be known before the objects are written.
  const int catalog = pdf.reserve();
  const int pages = pdf.reserve();
  const int first = pdf.reserve();
  const int second = pdf.reserve();
  // Page coordinates start at the bottom left, so link rectangles from y 300 to 350 lie near the
  // top of a page 400 high.
  const std::string parent = " /Parent " + std::to_string(pages) + " 0 R /MediaBox [0 0 300 400]";
  pdf.object(first, "<< /Type /Page" + parent +
                        " /Annots [<< /Type /Annot /Subtype /Link /Rect [20 300 120 350] /A << /S /URI /URI "
                        "(https://example.com/) >> >> << /Type /Annot /Subtype /Link /Rect [160 300 260 350] /Dest [" +
                        std::to_string(second) + " 0 R /Fit] >>] >>");
  pdf.object(second, "<< /Type /Page" + parent + " >>");
  pdf.object(pages, "<< /Type /Pages /Kids [" + std::to_string(first) + " 0 R " + std::to_string(second) +
                        " 0 R] /Count 2 >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

}  // namespace

TEST(PageTurnTool, KeepsTheCornerWhereThePageCanReach) {
  // The right page spans 300..600 across and 0..400 down.
  CPageTurnTool tool(2, QRect(0, 0, 600, 400), 17, TurnStyle::kCurl, false);
  // The foot of the spine is (300, 400) and the page is 300 wide, so its corner can be at most 300
  // away from there. This point is about 1324 away.
  QPointF high(550, -900);
  ASSERT_TRUE(tool.ConstrainPoint(high));
  EXPECT_NEAR(std::hypot(high.x() - 300, high.y() - 400), 300, 2) << "pulled onto the circle around the spine";
  // Left of the furthest reach, x = 0, and below the bottom edge, y = 400.
  QPointF beyond(-50, 450);
  ASSERT_TRUE(tool.ConstrainPoint(beyond));
  EXPECT_EQ(beyond, QPointF(0, 400)) << "snapped to the fully turned position";

  // A corner moved less than about 4 pixels shows no fold; a real move folds a triangle off the corner.
  EXPECT_TRUE(tool.MovePoint(597, 397));
  EXPECT_TRUE(tool.Uncovered().empty());
  EXPECT_FALSE(tool.MovePoint(598, 398)) << "closer than the square root of 8 to the first point";
  EXPECT_TRUE(tool.MovePoint(520, 330));
  // The fold crosses the two edges that meet in the corner, so the flap is a triangle.
  EXPECT_EQ(tool.Flap().size(), 3u);
  EXPECT_FALSE(tool.GetDirtyRect().isEmpty());

  // Flat turns slide along the bottom edge: the fold is vertical.
  CPageTurnTool flat(2, QRect(0, 0, 600, 400), 17, TurnStyle::kFlat, false);
  // The height of 100 is ignored and the corner stays at y = 400. It moves from x = 600 to 400,
  // which puts the fold at 500, and the flap is a strip with four corners.
  flat.MovePoint(400, 100);
  ASSERT_EQ(flat.Flap().size(), 4u);
  EXPECT_DOUBLE_EQ(flat.Flap()[0].y(), 400);
  EXPECT_DOUBLE_EQ(flat.Flap()[2].x(), 500) << "the fold halves the way to the corner";
}

// A click on the next corner turns the page in an automatic sweep, drawn in folded frames, and shows the next spread.
TEST(PageTurn, ClickOnTheNextCornerDrawsFoldedFramesAndReachesTheNextSpread) {
  TurningBook turning;
  CPDFBook& book = turning.drawn.book();
  FakeBookWindow& window = turning.drawn.window();
  const QPoint corner = CentreOf(book.PageDrawing().NextHandleRect());
  ASSERT_FALSE(book.PageDrawing().NextHandleRect().isEmpty());
  const QImage before = turning.drawn.Paint();
  // Press and release on the same spot count as a click. The press only grabs the corner; the
  // release starts the timer.
  EXPECT_EQ(book.PageTurn().OnLButtonDown(corner.x(), corner.y()), 1);
  EXPECT_EQ(book.PageTurn().Cursor(), BookCursor::kGrab);
  EXPECT_EQ(book.PageTurn().OnLButtonUp(corner.x(), corner.y()), 1);
  ASSERT_TRUE(window.isTimerActive(book_timer::kPageTurn));
  EXPECT_EQ(window.timerInterval(book_timer::kPageTurn), 100);
  EXPECT_EQ(book.Navigation().SpreadStart(), 2) << "the turn runs first";

  // The sweep moves only with the ticks, so some are needed before there is a flap to look at.
  book.PageTurn().OnTimer();
  book.PageTurn().OnTimer();
  ASSERT_NE(book.PageTurn().Tool(), nullptr);
  ASSERT_FALSE(book.PageTurn().Tool()->Flap().empty());
  const QImage frame = turning.drawn.Paint();
  // Kept in the temporary folder for viewing; the checks use the frame in memory.
  frame.save(QDir::temp().filePath("velto-page-turn-frame.png"));
  EXPECT_NE(frame, before);
  EXPECT_FALSE(window.invalidatedRects().empty());
  // The flap lies over the right page, where the spread was plain before.
  const QRect dirty = book.PageTurn().Tool()->GetDirtyRect().translated(book.GetLayoutBounds().topLeft());
  // The dirty area is relative to the spread and was moved to its place in the layout. It may
  // reach past the painted image, hence the bounds check. Every fourth pixel in both directions is
  // compared, so more than 20 differences stand for a patch of some 300 pixels.
  int changed = 0;
  for (int y = dirty.top(); y <= dirty.bottom(); y += 4)
    for (int x = dirty.left(); x <= dirty.right(); x += 4)
      if (frame.rect().contains(x, y) && frame.pixel(x, y) != before.pixel(x, y)) ++changed;
  EXPECT_GT(changed, 20);

  EXPECT_GT(RunToEnd(book, window), 0);
  // The tool exists only during a turn; at the end it is gone and the spread has moved on by two
  // pages.
  EXPECT_EQ(book.PageTurn().Tool(), nullptr);
  EXPECT_EQ(book.Navigation().SpreadStart(), 4);
  EXPECT_EQ(ArgsOf(window, BookNotification::kBeforeChange), (std::vector<std::int64_t>{0}));
  // The argument tells the outcome: 1 for a page that was turned, 0 for one that fell back, as the
  // next test shows.
  EXPECT_EQ(ArgsOf(window, BookNotification::kAfterChange), (std::vector<std::int64_t>{1}));
}

TEST(PageTurn, DragReleasedInItsStartingCornerLeavesThePage) {
  TurningBook turning;
  CPDFBook& book = turning.drawn.book();
  FakeBookWindow& window = turning.drawn.window();
  const QPoint corner = CentreOf(book.PageDrawing().NextHandleRect());
  ASSERT_EQ(book.PageTurn().OnLButtonDown(corner.x(), corner.y()), 1);
  // These moves make the difference to a click: the corner is dragged away and brought back, so a
  // release in the same place means that the reader changed their mind.
  book.PageTurn().OnMouseMove(corner.x() - 150, corner.y() - 60);
  book.PageTurn().OnMouseMove(corner.x() - 60, corner.y() - 20);
  book.PageTurn().OnMouseMove(corner.x(), corner.y() - 1);
  book.PageTurn().OnLButtonUp(corner.x(), corner.y() - 1);
  RunToEnd(book, window);
  EXPECT_EQ(book.Navigation().SpreadStart(), 2);
  // A turn that is taken back still ends with its notification, so listeners always get one for
  // this drag.
  EXPECT_EQ(ArgsOf(window, BookNotification::kAfterChange), (std::vector<std::int64_t>{0}));

  // Released elsewhere, the same drag finishes the turn.
  book.PageTurn().OnLButtonDown(corner.x(), corner.y());
  // Now the release is 200 pixels away from the corner, outside its handle.
  book.PageTurn().OnMouseMove(corner.x() - 200, corner.y() - 50);
  book.PageTurn().OnLButtonUp(corner.x() - 200, corner.y() - 50);
  RunToEnd(book, window);
  EXPECT_EQ(book.Navigation().SpreadStart(), 4);
}

TEST(PageTurn, RightToLeftTheLeftCornerGoesForward) {
  TurningBook turning("/ViewerPreferences << /Direction /R2L >>");
  CPDFBook& book = turning.drawn.book();
  FakeBookWindow& window = turning.drawn.window();
  ASSERT_TRUE(book.IsRightToLeft());
  const QRect next = book.PageDrawing().NextHandleRect();
  ASSERT_LT(next.x(), book.GetLayoutBounds().center().x()) << "the next handle sits at the left";
  const QPoint corner = CentreOf(next);
  ASSERT_EQ(book.PageTurn().OnLButtonDown(corner.x(), corner.y()), 1);
  // Corners are named by their side on the screen, not by reading direction, so going forward here
  // grabs the left one.
  EXPECT_EQ(book.PageTurn().GrabbedCorner(), kTurnLeftCorner);
  book.PageTurn().OnLButtonUp(corner.x(), corner.y());
  RunToEnd(book, window);
  EXPECT_EQ(book.Navigation().SpreadStart(), 4);
}

TEST(PageTurn, SlowTurnIsCutOffAndStillEndsOnItsSpread) {
  TurningBook turning;
  CPDFBook& book = turning.drawn.book();
  FakeBookWindow& window = turning.drawn.window();
  // Lowers the time allowed for a turn to 1 millisecond; the pause of 5 below is then sure to
  // exceed it before the first tick.
  ViewPreferences::instance().pageTurnStepTimeout = 1;
  book.Navigation().GoPrevPage();
  ASSERT_TRUE(window.isTimerActive(book_timer::kPageTurn));
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  book.PageTurn().OnTimer();
  EXPECT_FALSE(window.isTimerActive(book_timer::kPageTurn));
  // Cutting the turn short skips the animation, not its result: from spread 2 the book arrives at
  // 0 and reports a completed turn.
  EXPECT_EQ(book.Navigation().SpreadStart(), 0);
  EXPECT_EQ(ArgsOf(window, BookNotification::kAfterChange), (std::vector<std::int64_t>{1}));
}

// Without a timer in the window, next and previous still turn: at once, between codes 8 and 9.
TEST(PageTurn, NextInTheSinglePageViewTurnsAtOnceWithoutATimer) {
  // Uses the plain fixture, as the other one switches timers on.
  DrawnBook drawn(MarkedPages(drawtest::Uniform(3, 300, 400)), 1, 50, {600, 500});
  CPDFBook& book = drawn.book();
  book.SetPageTurnMode(1);
  drawn.Paint();
  book.Navigation().GoNextPage();
  EXPECT_EQ(book.Navigation().CurrentPage(), 2);
  // The whole turn took place inside the call, so no tool remains and no ticks are needed.
  EXPECT_EQ(book.PageTurn().Tool(), nullptr);
  EXPECT_EQ(drawn.window().count(BookNotification::kBeforeChange), 1);
  EXPECT_EQ(drawn.window().count(BookNotification::kAfterChange), 1);
  book.Navigation().GoPrevPage();
  EXPECT_EQ(book.Navigation().CurrentPage(), 1);
}

TEST(PageTurn, CursorsAreTheBooksOwnImagesOrTheSystemHand) {
  TurningBook turning;
  CPDFBook& book = turning.drawn.book();
  const QRect next = book.PageDrawing().NextHandleRect();
  book.PageTurn().OnMouseMove(next.center().x(), next.center().y());
  EXPECT_EQ(book.PageTurn().Cursor(), BookCursor::kGrab);
  const QRect spread = book.GetLayoutBounds();
  book.PageTurn().OnMouseMove(spread.center().x(), spread.center().y());
  EXPECT_EQ(book.PageTurn().Cursor(), BookCursor::kNone);
  for (BookCursor cursor : {BookCursor::kGrab, BookCursor::kAnnotation, BookCursor::kLink}) {
    QPoint hot;
    const QImage& image = BookCursorImage(cursor, &hot);
    ASSERT_EQ(image.size(), QSize(32, 32));
    // The hot spot has to lie on a visible pixel, so that the pointer's drawing marks the place
    // that is clicked. The top right corner, checked next, has to be transparent.
    EXPECT_GT(qAlpha(image.pixel(hot)), 0) << static_cast<int>(cursor);
    EXPECT_EQ(qAlpha(image.pixel(31, 0)), 0);
  }
  // For the system's hand there is no image of the book's own; a null image says so.
  EXPECT_TRUE(BookCursorImage(BookCursor::kSystemHand).isNull());
}

// In a scrolled column the mouse, given in layout pixels, finds the address link, the other link and a tag where
// the window shows them.
TEST(PageTurn, CursorsFollowLinksAndTagsOfAScrolledColumn) {
  DrawnBook drawn(LinkedPages(), 3, 100, {600, 400});
  CPDFBook& book = drawn.book();
  auto tag = CPageViewInfo::Create();
  tag->page = 2;
  // The tag is handed over here, so its page has to be set before.
  book.Bookmarks().Tags().AddTag(MakeTagColor(0, 200, 0), nullptr, std::move(tag));
  book.GetView()->SetCachedScroll(CPDFBookView::kNotCached, CPDFBookView::kNotCached);
  const double k = book.PointsToPixels(1.0f);
  const QRect first = book.GetPageWindowRect(1);
  // Turns page points into layout pixels. The page is 400 points high and y counts upwards, so it
  // is flipped: with 4/3 pixels a point, (70, 325) lies 93 pixels right of and 100 below the
  // page's top left corner.
  auto onFirst = [&](double x, double y) {
    return QPoint(first.x() + static_cast<int>(x * k), first.y() + static_cast<int>((400 - y) * k));
  };
  drawn.window().setScrollPosition({0, 40});
  drawn.Paint();
  struct Case {
    QPoint at;
    BookCursor cursor;
  };
  // The first point lies in the address link, the second in the link to a page, the third in
  // neither. The two kinds of link show different cursors.
  for (const Case& c : {Case{onFirst(70, 325), BookCursor::kLink}, Case{onFirst(210, 325), BookCursor::kSystemHand},
                        Case{onFirst(150, 200), BookCursor::kNone}}) {
    book.PageTurn().OnMouseMove(c.at.x(), c.at.y());
    EXPECT_EQ(book.PageTurn().Cursor(), c.cursor) << c.at.x() << "," << c.at.y();
  }

  // The tag sticks out of the second page's right edge in its first slot.
  const QRect second = book.GetPageWindowRect(2);
  // Brings the top of the second page to 100 pixels below the top of the window, so that its tag
  // is in view.
  drawn.window().setScrollPosition({0, second.y() - 100});
  drawn.Paint();
  const int t = 30;
  // 15 pixels inside the right edge and 30 below the top is on the tag; the second point, 120
  // below the top, is past its slot.
  book.PageTurn().OnMouseMove(RightEdge(second) - t / 2, second.y() + t);
  EXPECT_EQ(book.PageTurn().Cursor(), BookCursor::kSystemHand);
  book.PageTurn().OnMouseMove(RightEdge(second) - t / 2, second.y() + 4 * t);
  EXPECT_EQ(book.PageTurn().Cursor(), BookCursor::kNone);
}

namespace {

// Over an annotation object the annotation pointer shows; toggle layers, which the hit test skips, show nothing.
TEST(PageTurn, TheAnnotationPointerShowsOverAnObjectOfTheSpread) {
  TurningBook turning;
  CPDFBook& book = turning.drawn.book();
  const QRect spread = book.GetLayoutBounds();
  const CPDFBookView* view = book.GetView();
  // Hit tests take window positions, so the scroll offset is subtracted here. The mouse calls
  // below take layout pixels and get the centre of the spread as it is.
  const QPoint client = spread.center() - QPoint(view->GetScrollX(), view->GetScrollY());
  int page = -1;
  const QPointF at = book.Coords().WindowToPagePoint(&page, client);
  ASSERT_GE(page, 1);
  auto rectangle = CVeltoRectangleAnnot::Create(at.x() - 30, at.y() - 30, at.x() + 30, at.y() + 30, 1);
  rectangle->page = page;
  rectangle->fillColor = 0xFF;
  // The manager takes ownership in the next step, so the plain pointer has to be fetched before
  // the move.
  CVeltoAnnotation* object = rectangle.get();
  book.GetAnnotManager()->Add(std::move(rectangle));
  EXPECT_EQ(book.Annotations().AnnotationAt(client.x(), client.y()), object);
  EXPECT_TRUE(book.Annotations().ContainsAnnotation(object));
  book.PageTurn().OnMouseMove(spread.center().x(), spread.center().y());
  EXPECT_EQ(book.PageTurn().Cursor(), BookCursor::kAnnotation);
  object->toggleLayer = true;
  book.PageTurn().OnMouseMove(spread.center().x(), spread.center().y());
  EXPECT_EQ(book.PageTurn().Cursor(), BookCursor::kNone);
  EXPECT_EQ(book.Annotations().HitTestAnnotation(client.x(), client.y()), -1);
  // Closing the document empties the manager.
  book.CloseDocument();
  EXPECT_EQ(book.GetAnnotManager()->GetCount(), 0);
  // The object is gone by now and its pointer serves only as an address to search for; it must not
  // be followed any more.
  EXPECT_FALSE(book.Annotations().ContainsAnnotation(object));
}

}  // namespace
