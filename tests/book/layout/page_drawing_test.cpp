#include <gtest/gtest.h>

#include "book/layout/drawing/book_page_drawing.h"
#include "book/layout/drawing/draw_fixture.h"
#include "book/layout/images/book_page_images.h"
#include "book/layout/images/page_image_keys.h"
#include "book/layout/navigation/book_navigation.h"

using drawtest::DrawnBook;
using drawtest::MarkedPages;

namespace {

bool IsBackground(QColor c) { return c == QColor(40, 40, 40); }
bool IsRed(QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }
bool IsWhite(QColor c) { return c.red() > 240 && c.green() > 240 && c.blue() > 240; }

}  // namespace

// One column of a 600 and a 400 pixel wide page (450 and 300 points at 100 %) in a window as wide as the layout.
TEST(PageDrawing, CentresTheNarrowPageOnTheDarkBackground) {
  DrawnBook drawn(MarkedPages({{450, 300}, {300, 300}}), 3, 100, {608, 900});
  CPDFBook& book = drawn.book();
  EXPECT_EQ(book.GetLayoutWidth(), 608);
  const QImage shown = drawn.Paint();
  const int y = book.GetPageWindowRect(2).y() + 10;
  EXPECT_TRUE(IsBackground(drawtest::At(shown, 103, y)));
  EXPECT_FALSE(IsBackground(drawtest::At(shown, 104, y)));
  EXPECT_TRUE(IsBackground(drawtest::At(shown, 504, y)));
  EXPECT_TRUE(IsBackground(drawtest::At(shown, 2, 2)));
  // The red quarter sits at the page's lower left: drawn upright.
  const QRect page2 = book.GetPageWindowRect(2);
  EXPECT_TRUE(IsRed(drawtest::At(shown, page2.x() + 10, page2.y() + page2.height() - 10)));
  EXPECT_TRUE(IsWhite(drawtest::At(shown, page2.x() + page2.width() - 10, page2.y() + 10)));
}

// The first paint renders what it needs; after a zoom the next paint returns at once with the old images
// stretched, queues the renders, and once they are in the repaint is the sharp picture.
TEST(PageDrawing, AfterAZoomShowsAStretchedBackdropUntilTheTilesArrive) {
  DrawnBook drawn(MarkedPages(drawtest::Uniform(3, 600, 800)), 3, 50, {900, 1700});
  CPDFBook& book = drawn.book();
  drawn.Paint();
  EXPECT_EQ(book.PageDrawing().GetPlaceholderCount(), 0);
  book.WaitJobs();
  drawn.Paint();
  EXPECT_EQ(book.PageDrawing().GetPlaceholderCount(), 0) << "every image cached: no repaint timer";

  book.SetZoomPercent(150);
  book.RecalcLayout();
  const QImage stand_in = drawn.Paint();
  EXPECT_GE(book.PageDrawing().GetPlaceholderCount(), 2) << "a stand-in was drawn and its render queued";
  const QRect page1 = book.GetPageWindowRect(1);
  // The page at 50 % stretched to 150 %: its red quarter is already where the sharp one will be.
  EXPECT_TRUE(IsRed(drawtest::At(stand_in, page1.x() + 20, page1.y() + page1.height() - 20)));

  // Zooming again before those tiles came in cancels them: few if any reach the cache.
  const int queued = book.PageDrawing().GetPlaceholderCount() - 1;
  book.SetZoomPercent(200);
  book.RecalcLayout();
  book.WaitJobs();
  QStringList oldZoomTiles;
  book.PageImageCache()->CollectKeysWithPrefix(page_image_keys::TilesOf(1), oldZoomTiles);
  oldZoomTiles = oldZoomTiles.filter(QString("-%1-").arg(page_image_keys::ScaleField(144.0f)));
  EXPECT_LT(oldZoomTiles.size(), queued);

  drawn.Paint();
  book.WaitJobs();
  const QImage sharp = drawn.Paint();
  EXPECT_EQ(book.PageDrawing().GetPlaceholderCount(), 0);
  book.PageDrawing().SetImagesCurrent(false);
  book.PageImages().PurgePageImages(0, true, 0, 0, 0, 0);
  const QImage rendered_now = drawn.Paint();
  EXPECT_EQ(sharp, rendered_now);
}

// A spread with the cover alone in tile mode: the empty left slot is background, the cover white until it is drawn.
TEST(PageDrawing, LeavesTheEmptySlotBesideTheCoverDark) {
  DrawnBook drawn(MarkedPages(drawtest::Uniform(4, 600, 800)), 2, 100, {2000, 1400});
  CPDFBook& book = drawn.book();
  book.SetPageTurnMode(0);
  book.Navigation().GoToPage(1, true);
  ASSERT_FALSE(book.IsWholePageImage());
  EXPECT_EQ(book.Navigation().SpreadStart(), 0);
  book.PageDrawing().SetImagesCurrent(true);
  const QImage shown = drawn.Paint();
  const QRect left = book.GetPageWindowRect(0), right = book.GetPageWindowRect(1);
  EXPECT_TRUE(IsBackground(drawtest::At(shown, left.x() + 20, left.y() + 20)));
  EXPECT_TRUE(IsWhite(drawtest::At(shown, right.x() + right.width() - 20, right.y() + 20)));
  EXPECT_GE(book.PageDrawing().GetPlaceholderCount(), 2);
}

// In the scroll modes a page too large for one image is drawn from tiles, even when the current page is small.
TEST(PageDrawing, DrawsAPageOverTheImageBudgetFromTiles) {
  // 1333 x 1333 pixels at 100 % are 5.2 MiB of 24-bit pixels, just over the budget of 5.
  DrawnBook drawn(MarkedPages({{300, 200}, {1000, 1000}}), 3, 100, {1400, 2000});
  CPDFBook& book = drawn.book();
  ASSERT_TRUE(book.IsWholePageImage()) << "the current page fits one tile";
  EXPECT_EQ(book.PageImages().RenderPageImage(2, 0, nullptr, nullptr), nullptr);
  const QImage shown = drawn.Paint();
  const QRect page2 = book.GetPageWindowRect(2);
  ASSERT_LE(page2.y() + page2.height(), 2000);
  EXPECT_TRUE(IsRed(drawtest::At(shown, page2.x() + 10, page2.y() + page2.height() - 10)));
  QStringList keys;
  book.PageImageCache()->CollectKeysWithPrefix(page_image_keys::TilesOf(2), keys);
  EXPECT_FALSE(keys.isEmpty());
  keys.clear();
  book.PageImageCache()->CollectKeysWithPrefix(page_image_keys::WholePagesOf(2), keys);
  EXPECT_TRUE(keys.isEmpty());
  EXPECT_NE(book.PageImages().LookupPageImage(1), nullptr);
}

// Whole-page images in a two-page spread lean on the spine: a narrower even page touches its slot's right edge.
TEST(PageDrawing, DrawsTheTurnHandlesAndTheSpineShadowOfASpread) {
  DrawnBook drawn(MarkedPages(drawtest::Uniform(6, 300, 400)), 2, 100, {1200, 900});
  CPDFBook& book = drawn.book();
  book.SetPageTurnMode(2);
  book.Navigation().GoToPage(3, true);
  ASSERT_TRUE(book.IsWholePageImage());
  const QImage shown = drawn.Paint();
  const QRect l = book.GetLayoutBounds();
  EXPECT_FALSE(book.PageDrawing().PrevHandleRect().isEmpty());
  EXPECT_FALSE(book.PageDrawing().NextHandleRect().isEmpty());
  EXPECT_EQ(book.PageDrawing().NextHandleRect().right() + 1, l.x() + l.width());
  // The shadow darkens the white just left of the spine.
  const QRect a = book.GetPageWindowRect(2);
  const QColor nearSpine = drawtest::At(shown, a.x() + a.width() - 2, a.y() + 20);
  EXPECT_LT(nearSpine.red(), 240);
}

// A partial repaint, as the window makes one for a small invalid area, draws there exactly what a full paint draws
// and nothing beside it, and hands the painter back as it came: the exclusive-or feedback that the layers draw next
// inverts the page's own pixels. The page modes paint in layout coordinates, the scroll modes in client ones.
TEST(PageDrawing, APartialRepaintDrawsOnlyItsAreaAndLeavesThePainterAsItCame) {
  const QColor untouched(255, 0, 255);
  for (const int viewMode : {1, 3}) {
    SCOPED_TRACE(viewMode);
    DrawnBook drawn(MarkedPages(drawtest::Uniform(2, 600, 800)), viewMode, 100, {1000, 700});
    CPDFBook& book = drawn.book();
    drawn.window().setScrollPosition({0, 300});
    const QImage full = drawn.Paint();
    ASSERT_TRUE(book.PageDrawing().AreImagesCurrent());

    const bool pageMode = viewMode < 3;
    const QPoint scroll = drawn.window().scrollPosition();
    // Across the page's left edge, over its red quarter; the feedback covers a part of that.
    const QRect part(60, 400, 400, 200);
    const QRect feedback(150, 450, 100, 100);
    bool stateKept = false;
    const QImage shown = drawn.window().paint(
        [&](QPainter& painter, const QRect&) {
          painter.setClipRect(part);
          if (pageMode) painter.translate(-scroll);
          painter.setRenderHint(QPainter::Antialiasing);
          const QTransform transform = painter.transform();
          const QRegion clip = painter.clipRegion();
          const QPainter::RenderHints hints = painter.renderHints();
          book.PageDrawing().SetPlaceholderCount(1);
          book.PageDrawing().Draw(painter, pageMode ? part.translated(scroll) : part);
          stateKept = painter.transform() == transform && painter.clipRegion() == clip &&
                      painter.renderHints() == hints &&
                      painter.compositionMode() == QPainter::CompositionMode_SourceOver;
          painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
          painter.fillRect(pageMode ? feedback.translated(scroll) : feedback, Qt::white);
        },
        untouched);
    EXPECT_TRUE(stateKept);
    EXPECT_LT(book.PageDrawing().GetPlaceholderCount(), 2) << "every image was there";
    const QRect page = book.GetPageWindowRect(1).translated(pageMode ? -scroll : QPoint());
    ASSERT_TRUE(page.contains(QPoint(part.x() + 100, part.bottom())) && !page.contains(part.topLeft()));
    int wrong = 0;
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x) {
        const QColor drawn = full.pixelColor(x, y);
        QColor expected = part.contains(x, y) ? drawn : untouched;
        if (feedback.contains(x, y)) expected = QColor(255 - drawn.red(), 255 - drawn.green(), 255 - drawn.blue());
        if (shown.pixelColor(x, y) != expected && ++wrong <= 3)
          ADD_FAILURE() << "at " << x << "," << y << ": " << shown.pixelColor(x, y).name().toStdString() << " for "
                        << expected.name().toStdString();
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}
