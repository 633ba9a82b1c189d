/*
 * Edits the pages of a six-page document through the thumbnail pane: delete, move, swap, rotate,
 * duplicate, insert and export. Each test selects pages in the list, calls the pane and compares
 * the resulting page order. Pages are recognised by the object numbers recorded when the document
 * was opened, because a page keeps its object when it changes place. Dialogs and menus block their
 * caller in a loop of their own, so the code that answers them is queued beforehand.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <vector>

#include "../pane_documents.h"
#include "app/shell/panes/thumbnails/page_thumbnail_view.h"
#include "app/shell/panes/thumbnails/thumbnail_list_ctrl.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/navigation/book_navigation.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/document/pdf_doc.h"

using namespace velto::app;

namespace {

class ThumbnailPageEdits : public ::testing::Test {
 protected:
  void SetUp() override {
    book_ = std::make_unique<panetest::OpenBook>(booktest::pagesDocument(6));
    // The pane creates its list first, then gets the book, and SetBookView comes last to take up
    // the book just set. TearDown repeats the last two steps with null.
    pane_.Create();
    pane_.setBook(&book_->book());
    pane_.SetBookView();
    PDFDoc* doc = book_->book().GetPDFDoc();
    for (int i = 1; i <= 6; ++i) objects_.push_back(doc->getCatalog()->getPageRef(i).num);
  }
  void TearDown() override {
    pane_.setBook(nullptr);
    pane_.SetBookView();
  }
  CPDFBook& book() { return book_->book(); }
  // Pages are added in the order given, so {4, 2} makes an unsorted selection.
  void select(std::initializer_list<int> pages) {
    pane_.list()->ClearSelection();
    for (const int page : pages) pane_.list()->AddToSelection(page, false);
  }
  // The pages in their present order, each by its number in the opened document (0: a new page).
  std::vector<int> order() {
    std::vector<int> out;
    PDFDoc* doc = book().GetPDFDoc();
    for (int i = 1; i <= doc->getCatalog()->getNumPages(); ++i) {
      const int num = doc->getCatalog()->getPageRef(i).num;
      const auto it = std::find(objects_.begin(), objects_.end(), num);
      // The place in objects_ plus one is the page's opening number: a page now first but opened
      // as fourth gives 4.
      out.push_back(it == objects_.end() ? 0 : static_cast<int>(it - objects_.begin()) + 1);
    }
    return out;
  }
  int rotation(int page) { return book().GetPDFDoc()->getCatalog()->getPage(page)->getRotate(); }

  std::unique_ptr<panetest::OpenBook> book_;
  CPageThumbnailView pane_;
  std::vector<int> objects_;
};

TEST_F(ThumbnailPageEdits, DeletingSelectedPagesKeepsTheShownPageCurrent) {
  // Page 5 loses pages 2 and 4 before it, so the same page is current as number 3 afterwards.
  book().Navigation().GoToPage(5, true);
  select({4, 2});
  pane_.DeletePages(true);
  EXPECT_EQ(order(), (std::vector<int>{1, 3, 5, 6}));
  EXPECT_EQ(book().Navigation().CurrentPage(), 3);
  EXPECT_TRUE(book().IsModified());
}

TEST_F(ThumbnailPageEdits, MovedPagesEndUpTogetherInTheirOrderBeforeTheFormerPage) {
  struct Case {
    std::initializer_list<int> selected;
    int before;
    std::vector<int> expected;
  };
  // The target counts in the order before the move. For {2, 5} before 4, taking them out leaves 1,
  // 3, 4, 6, and they go back in ahead of 4: 1, 3, 2, 5, 4, 6. A target of 7, one past the last
  // page, means the end.
  const Case cases[] = {
      {{1, 2}, 5, {3, 4, 1, 2, 5, 6}}, {{5, 6}, 2, {1, 5, 6, 2, 3, 4}}, {{2, 4}, 5, {1, 3, 2, 4, 5, 6}},
      {{2, 5}, 4, {1, 3, 2, 5, 4, 6}}, {{1, 6}, 7, {2, 3, 4, 5, 1, 6}},
  };
  for (const Case& c : cases) {
    // Every case starts from a newly opened document. The object numbers are appended to objects_
    // again; order() takes the first hit, so the result stays within 1 to 6 as long as the rebuilt
    // document numbers its pages alike.
    SetUp();
    select(c.selected);
    pane_.OnBookNotify(BookNotification::kMovePagesBefore, c.before);
    EXPECT_EQ(order(), c.expected) << "before " << c.before;
  }
}

TEST_F(ThumbnailPageEdits, SwapRotateDuplicateAndInsert) {
  // The two selected pages change places and page 3 between them stays. The second swap covers
  // neighbours.
  select({2, 4});
  pane_.SwapPages();
  EXPECT_EQ(order(), (std::vector<int>{1, 4, 3, 2, 5, 6}));
  select({5, 6});
  pane_.SwapPages();
  EXPECT_EQ(order(), (std::vector<int>{1, 4, 3, 2, 6, 5}));

  select({1});
  pane_.RotatePagesLeft(true);
  // A quarter turn left from 0 is kept as 270, not as -90.
  EXPECT_EQ(rotation(1), 270);
  select({2, 3});
  pane_.RotatePagesRight(true);
  EXPECT_EQ(rotation(2), 90);
  EXPECT_EQ(rotation(3), 90);

  // Selections name present positions, not opening numbers. The copy lands right behind position 3
  // and is a new object, hence the 0 in fourth place.
  select({3});
  pane_.DuplicatePages(true);
  EXPECT_EQ(order(), (std::vector<int>{1, 4, 3, 0, 2, 6, 5}));
  // Position 7 is the last one, so the blank page becomes page 8 and also the current page.
  select({7});
  pane_.InsertBlankPage(true);
  EXPECT_EQ(order(), (std::vector<int>{1, 4, 3, 0, 2, 6, 5, 0}));
  EXPECT_EQ(book().Navigation().CurrentPage(), 8);
}

TEST_F(ThumbnailPageEdits, TheOnlyPageStaysAndExportWritesTheRuns) {
  const QString out = book_->path("export.pdf");
  // Supplies the path in place of the file dialog, which would block the test.
  pane_.askExportPath = [&] { return out; };
  select({1, 2, 3, 6});
  pane_.ExportPages();
  PDFDoc exported{GString(out.toStdString())};
  ASSERT_TRUE(exported.isOk());
  // The runs 1 to 3 and 6 make four pages. Exporting reads the book and leaves it unmodified.
  EXPECT_EQ(exported.getCatalog()->getNumPages(), 4);
  EXPECT_FALSE(book().IsModified());

  select({2, 3, 4, 5, 6});
  pane_.DeletePages(true);
  ASSERT_EQ(book().GetPageCount(), 1);
  // A document needs at least one page, so deleting the last one changes nothing.
  select({1});
  pane_.DeletePages(true);
  EXPECT_EQ(book().GetPageCount(), 1);
}

// A name typed without its extension names the file with it: replacing that file is asked first.
TEST_F(ThumbnailPageEdits, AnExportNamedWithoutItsExtensionAsksBeforeReplacingTheFile) {
  const QString existing = book_->path("pages.pdf");
  // The content is plain text, so an export written over it would show in the final comparison.
  ASSERT_TRUE(booktest::writeFile(existing, "keep"));
  select({1, 2});
  QString question;
  // Runs inside the file dialog's own loop, since ExportPages does not return until that dialog
  // closes.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    dialog->setDirectory(QFileInfo(existing).absolutePath());
    dialog->selectFile("pages");
    // Queued before accept, which in turn blocks in the question about replacing the file.
    QTimer::singleShot(0, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        question = box->text();
        box->button(QMessageBox::No)->click();
      }
    });
    // Through the base, as its buttons call it.
    static_cast<QDialog*>(dialog)->accept();
    // Answering No leaves the file dialog open, so it is closed here to let ExportPages return.
    dialog->reject();
  });
  pane_.ExportPages();
  EXPECT_TRUE(question.contains("pages.pdf")) << question.toStdString();
  EXPECT_EQ(booktest::readFile(existing), "keep");
}

TEST_F(ThumbnailPageEdits, ContextMenuOffersThePageCommands) {
  pane_.resize(240, 400);
  pane_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane_));
  select({2, 3});
  std::vector<std::pair<QString, bool>> items;
  // The menu holds up sendEvent below until it closes, so the items are collected from a timer
  // running in the menu's loop.
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    for (QAction* action : menu->actions()) {
      // Separators are left out, so the indexes below count commands only.
      if (!action->isSeparator()) items.emplace_back(action->text(), action->isEnabled());
    }
    panetest::saveShot(*menu, "thumbnail-context-menu");
    menu->close();
  });
  const QPoint at = pane_.list()->geometry().center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, pane_.mapToGlobal(at));
  QApplication::sendEvent(&pane_, &event);
  ASSERT_EQ(items.size(), 11u);
  EXPECT_EQ(items[2].first, "&Insert Blank Page");
  EXPECT_FALSE(items[2].second);  // two pages are selected
  EXPECT_TRUE(items[3].second);   // delete
  EXPECT_EQ(items[5].first, "&Swap Pages");
  EXPECT_TRUE(items[5].second);
  EXPECT_EQ(items[10].first, "&Print Selected Pages...");
}

}  // namespace
