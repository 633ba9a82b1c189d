#include <gtest/gtest.h>

#include <QTest>

#include "book/layout/clipboard/book_selections.h"
#include "book/layout/navigation/book_navigation.h"
#include "book/layout/selection/text_selection.h"
#include "view_fixture.h"

using viewtest::ShownView;

namespace {

// The client rectangle of the book's current selection, or an empty one.
QRect selectionOnScreen(CPDFBook& book, int* page) {
  QRect rect;
  if (const CTextSelection* selection = book.Selections().LockFirst()) {
    const DRect box = selection->GetBoundingBox();
    *page = selection->GetPage();
    rect = book.Coords().PageToWindowRect(selection->GetPage(), box.x1, box.y1, box.x2, box.y2).normalized();
  }
  book.Selections().Lock().unlock();
  return rect;
}

}  // namespace

// Find Next runs in the background; when its hit arrives the view scrolls it into the window, with a margin.
TEST(ViewFind, FindNextScrollsTheHitIntoView) {
  for (int mode : {3, 1}) {
    SCOPED_TRACE(mode);
    ShownView shown(viewtest::wordPages(6, 612, 792, "needle", 5), mode);
    CSorvikView& view = shown.view();
    view.FindNext("needle");
    int page = 0;
    QRect hit;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          hit = selectionOnScreen(shown.book(), &page);
          return !hit.isEmpty() && QRect(QPoint(0, 0), view.clientSize()).contains(hit);
        },
        10000));
    EXPECT_EQ(page, 5);
    shown.paint();
    EXPECT_EQ(shown.book().Navigation().CurrentPage(), 5);
    EXPECT_TRUE(QRect(QPoint(0, 0), view.clientSize()).adjusted(19, 19, -19, -19).contains(hit));
  }
}
