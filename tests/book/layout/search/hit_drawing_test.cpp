#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "../text/text_book.h"
#include "book/layout/clipboard/book_selections.h"
#include "book/layout/drawing/book_page_drawing.h"
#include "book/layout/drawing/draw_fixture.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/layout/pageturn/book_page_turn.h"
#include "book/layout/pageturn/page_turn_tool.h"
#include "book/layout/selection/text_selection.h"
#include "book/layout/text/pdf_text_engine.h"

namespace {

using drawtest::DrawnBook;
using texttest::PageSpec;
using texttest::Run;

// Four pages with one word each, set lower and further right on each page, so that a hit drawn on a wrong page or
// at a wrong offset lands on nothing.
std::string fourPages() {
  std::vector<PageSpec> pages;
  for (int i = 0; i < 4; ++i) pages.push_back({{Run{100.0 + 60 * i, 600.0 - 80 * i, 24, "needle"}}, 612, 792, ""});
  return texttest::textDocument(pages);
}

// The bounding box of the pixels that turned bluer between the two paints; empty when none did.
QRect bluerArea(const QImage& before, const QImage& after) {
  QRect area;
  for (int y = 0; y < after.height(); ++y) {
    for (int x = 0; x < after.width(); ++x) {
      const QColor a = after.pixelColor(x, y), b = before.pixelColor(x, y);
      if (a.blue() > a.red() + 20 && a.red() < b.red()) area |= QRect(x, y, 1, 1);
    }
  }
  return area;
}

// The book's search hit in layout pixels, as the window scrolls it into view.
QRect hitInLayout(CPDFBook& book) {
  std::lock_guard lock(book.Selections().Lock());
  const CTextSelection* hit = book.Selections().OnPage(book.Selections().LockFirst()->GetPage());
  book.Selections().Lock().unlock();
  const DRect box = hit->GetBoundingBox();
  return book.Coords().PageToLayoutRect({hit->GetPage(), box.x1, box.y1, box.x2, box.y2});
}

// The word on the page made the book's search hit; its box in layout pixels.
QRect showHit(CPDFBook& book, int page) {
  std::unique_ptr<CTextSelection> hit = book.GetTextEngine()->SelectText(page, true, false, {0, 0}, {INT_MAX, INT_MAX});
  EXPECT_NE(hit, nullptr);
  if (!hit) return {};
  book.Selections().Reset();
  book.Selections().Add(std::move(hit), true);
  return hitInLayout(book);
}

// Paints of the window without the book's search hit and with it.
std::pair<QImage, QImage> PaintWithAndWithout(DrawnBook& drawn) {
  CPDFBook& book = drawn.book();
  std::unique_ptr<CTextSelection> kept;
  {
    std::lock_guard lock(book.Selections().Lock());
    kept = book.Selections().RemoveAt(0);
  }
  EXPECT_NE(kept, nullptr);
  drawn.Paint();
  const QImage without = drawn.Paint();
  book.Selections().Add(std::move(kept), true);
  return {without, drawn.Paint()};
}

struct ModeCase {
  int mode;
  int page;
  const char* name;
};

// Scrolled so that the hit lies inside the window, each mode draws the hit where the page shows the word: in the
// page modes the painter works in layout pixels, in the scroll modes in client pixels.
TEST(SearchHitDrawing, LandsOnTheWordInEveryModeWhenScrolled) {
  for (const ModeCase& c : {ModeCase{1, 3, "single"}, ModeCase{2, 3, "two pages"}, ModeCase{3, 3, "one column"},
                            ModeCase{4, 4, "two columns"}}) {
    DrawnBook drawn(fourPages(), c.mode, 200);
    CPDFBook& book = drawn.book();
    book.Navigation().GoToPage(c.page, true);
    book.RecalcLayout();
    const QRect target = showHit(book, c.page);
    ASSERT_FALSE(target.isEmpty()) << c.name;
    // The scroll that puts the hit in the middle of the window, as the window does when it brings it into view.
    const QSize client = drawn.window().clientSize();
    const QPoint scroll(std::max(0, target.center().x() - client.width() / 2),
                        std::max(0, target.center().y() - client.height() / 2));
    ASSERT_TRUE(scroll.x() > 0 || scroll.y() > 0) << c.name;
    drawn.window().setScrollPosition(scroll);
    book.GetView()->SetCachedScroll(scroll.x(), scroll.y());
    const auto [before, after] = PaintWithAndWithout(drawn);

    const QRect expected = target.translated(-scroll);
    const QRect drawnArea = bluerArea(before, after);
    ASSERT_FALSE(drawnArea.isEmpty()) << c.name;
    EXPECT_LE(std::abs(drawnArea.left() - expected.left()), 2) << c.name;
    EXPECT_LE(std::abs(drawnArea.top() - expected.top()), 2) << c.name;
    EXPECT_LE(std::abs(drawnArea.right() - expected.right()), 2) << c.name;
    EXPECT_LE(std::abs(drawnArea.bottom() - expected.bottom()), 2) << c.name;
  }
}

// A running page turn draws pages on their way, so the hit waits for the turn's end and then shows where it lies.
TEST(SearchHitDrawing, WaitsForARunningPageTurn) {
  DrawnBook drawn(fourPages(), 2, 50, {900, 600});
  CPDFBook& book = drawn.book();
  FakeBookWindow& window = drawn.window();
  window.enableTimers(true);
  book.SetPageTurnMode(2);
  book.Navigation().GoToPage(1, true);
  drawn.Paint();
  const QPoint corner = book.PageDrawing().NextHandleRect().center();
  ASSERT_EQ(book.PageTurn().OnLButtonDown(corner.x(), corner.y()), 1);
  ASSERT_EQ(book.PageTurn().OnLButtonUp(corner.x(), corner.y()), 1);
  book.PageTurn().OnTimer();
  book.PageTurn().OnTimer();
  ASSERT_NE(book.PageTurn().Tool(), nullptr);
  // The hit on the page that is turning.
  const int landing = book.Navigation().SpreadStart() + 2;
  showHit(book, landing - 1);
  const auto [duringBefore, during] = PaintWithAndWithout(drawn);
  EXPECT_TRUE(bluerArea(duringBefore, during).isEmpty());
  showHit(book, landing);

  for (int ticks = 0; window.isTimerActive(book_timer::kPageTurn) && ticks < 200; ++ticks) book.PageTurn().OnTimer();
  ASSERT_EQ(book.PageTurn().Tool(), nullptr);
  ASSERT_EQ(book.Navigation().SpreadStart(), landing);
  const auto [before, after] = PaintWithAndWithout(drawn);
  const QRect shown = bluerArea(before, after);
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_LE((shown.center() - hitInLayout(book).center()).manhattanLength(), 3);
}

}  // namespace
