/*
 * Shows a book with its bookmark layer next to the bookmark pane and checks that pane, tag manager
 * and stored PDF bookmark list agree after adding, renaming, recolouring and deleting. The
 * BookmarkPane fixture ties both widgets to one book; addOn() turns the page first, because the
 * pane bookmarks the page being shown. A derived fixture runs the same setup on a document that
 * forbids annotating, and a separate test measures the button texts in two languages.
 */
#include "app/shell/panes/bookmarks/bookmark_view.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "../../../view/view_fixture.h"
#include "../pane_fixture.h"
#include "app/shell/panes/bookmarks/bookmark_color.h"
#include "app/view/bookmark_layer/bookmark_commands.h"
#include "app/view/bookmark_layer/bookmark_layer.h"
#include "book/layout/bookmarks/book_bookmarks.h"
#include "book/layout/bookmarks/pdf_user_bookmark_list.h"
#include "book/layout/bookmarks/user_tag_manager.h"
#include "book/layout/navigation/book_navigation.h"
#include "support/book/book_documents.h"
#include "toolkit/core/resource/resource_manager.h"

namespace {

// A shown book of twelve pages with the bookmark layer in its view, and the pane beside it.
class BookmarkPane : public ::testing::Test {
 protected:
  explicit BookmarkPane(const std::string& document = viewtest::wordPages(12, 300, 300)) : shown_(document) {
    shown_.view().appendLayer(std::make_unique<CLayerBookmark>(&shown_.book(), &shown_.view()));
    // The comma expression counts the question and then answers Yes, so deletions go ahead and a
    // test can tell how often it was asked.
    pane_.setDeleteQuestion([this](QWidget*) { return ++questions_, true; });
    pane_.resize(300, 400);
    pane_.show();
    pane_.setBook(&shown_.book());
    pane_.Refresh();
  }

  // The page turn has to settle before the bookmark is added. The title editor on the new row is
  // closed unused, which leaves the default title, such as "Page 3".
  void addOn(int page) {
    shown_.view().TurnToPage(page);
    viewtest::settle();
    pane_.AddBookmark();
    pane_.list()->closePersistentEditor(pane_.list()->currentIndex());
    viewtest::settle();
  }
  QString rowText(int row, int column = 0) { return pane_.rows().index(row, column).data().toString(); }
  void selectAll() { pane_.list()->selectAll(); }
  CUserTagManager& tags() { return shown_.book().Bookmarks().Tags(); }

  viewtest::ShownView shown_;
  CBookmarkView pane_;
  int questions_ = 0;
};

TEST_F(BookmarkPane, BookmarksAddedOnPagesTenAndThreeListByPageAndAClickTurnsThere) {
  addOn(10);
  // Page 10 is still shown and has its bookmark, so a second one can't be added there.
  EXPECT_FALSE(pane_.addButton()->isEnabled());
  addOn(3);
  ASSERT_EQ(pane_.rows().rowCount(), 2);
  EXPECT_EQ(rowText(0), "Page 3");
  EXPECT_EQ(rowText(1), "Page 10");
  EXPECT_EQ(rowText(1, 1), "   10 ");
  EXPECT_TRUE(tags().IsModified());
  EXPECT_TRUE(shown_.book().IsModified());
  // FindByPage gives an index, negative when the page has no entry. The bookmark must be in the
  // document's stored list as well as among the tags.
  EXPECT_GE(shown_.book().Bookmarks().PdfList().FindByPage(3), 0);
  EXPECT_GE(shown_.book().Bookmarks().PdfList().FindByPage(10), 0);

  // Moves away from both bookmarked pages, so that reaching page 3 can only come from the click.
  shown_.view().TurnToPage(7);
  viewtest::settle();
  const QRect cell = pane_.list()->visualRect(pane_.rows().index(0, 0));
  QTest::mouseClick(pane_.list()->viewport(), Qt::LeftButton, {}, cell.center());
  viewtest::settle();
  EXPECT_EQ(shown_.book().Navigation().CurrentPage(), 3);

  // The layer's notice of a clicked tag selects its row in the pane.
  pane_.list()->clearSelection();
  EXPECT_EQ(pane_.OnBookNotify(BookNotification::kBookmarksChanged, NotifyArg::packed(bookmark_reason::kClicked, 0)),
            1);
  ASSERT_EQ(pane_.list()->selectionModel()->selectedRows().size(), 1);
  // The notice names tag 0, the bookmark added first, on page 10. The rows are sorted by page, so
  // it stands in row 1: tag index and row aren't interchangeable.
  EXPECT_EQ(pane_.list()->selectionModel()->selectedRows().front().row(), 1);
  panetest::keepPicture(pane_, "bookmark-pane");
}

TEST_F(BookmarkPane, RenamingChangesTheStoredTitleOnlyWhenTheTextDiffers) {
  addOn(5);
  CPageViewInfo& tag = *tags().GetTagAt(0);
  // Adding has set the flag; it is cleared so that the checks below see only the effect of
  // renaming.
  tags().SetModified(false);
  EXPECT_FALSE(pane_.RenameBookmark(tag, "Page 5"));
  EXPECT_FALSE(tags().IsModified());
  // Goes through the model, the way an edit in the table does, and must reach both the tag and the
  // stored list.
  EXPECT_TRUE(pane_.rows().setData(pane_.rows().index(0, 0), "Chapter", Qt::EditRole));
  EXPECT_EQ(tag.title, "Chapter");
  CPDFUserBookmarkList& stored = shown_.book().Bookmarks().PdfList();
  EXPECT_EQ(stored.GetEntry(stored.FindByPage(5)).title, "Chapter");
  EXPECT_TRUE(tags().IsModified());
}

TEST_F(BookmarkPane, DeletingSeveralRowsAsksOnceAndRemovesThemAll) {
  addOn(2);
  addOn(4);
  addOn(6);
  selectAll();
  pane_.DeleteSelected();
  EXPECT_EQ(questions_, 1);
  EXPECT_EQ(tags().GetCount(), 0);
  EXPECT_EQ(pane_.rows().rowCount(), 0);
  EXPECT_LT(shown_.book().Bookmarks().PdfList().FindByPage(4), 0);
}

TEST_F(BookmarkPane, TheAutomaticColourGivesTheNextColourOfTheCycle) {
  // The cycle's position outlives a single test, so it is reset to make the colours predictable.
  ResetBookmarkColorCycle();
  EXPECT_EQ(NextBookmarkColor(), 0x0000ffu);
  const std::uint32_t second = NextBookmarkColor();
  ResetBookmarkColorCycle();
  // Uses up the first colour. Since the automatic choice below yields the second, adding the two
  // bookmarks in between doesn't advance the cycle.
  NextBookmarkColor();
  addOn(8);
  addOn(9);
  selectAll();
  // -1 asks for the automatic colour. One choice takes one step of the cycle, and both selected
  // bookmarks get that same colour.
  pane_.OnColorChosen(-1, CBookmarkView::kColorButton);
  EXPECT_EQ(pane_.currentColor(), second);
  EXPECT_EQ(tags().GetTagAt(0)->color, second);
  EXPECT_EQ(tags().GetTagAt(1)->color, second);
  // A colour reported for another button's number is ignored.
  pane_.OnColorChosen(0x00ff00, 9999);
  EXPECT_EQ(pane_.currentColor(), second);
}

TEST_F(BookmarkPane, AHiddenPaneRefillsWhenShown) {
  pane_.hide();
  auto tag = CPageViewInfo::Create();
  tag->page = 11;
  const QString title = "eleven";
  tags().AddTag(0xff, &title, std::move(tag));
  // A hidden pane reports success but leaves its rows alone; showing it fills them.
  EXPECT_TRUE(pane_.Refresh());
  EXPECT_EQ(pane_.rows().rowCount(), 0);
  pane_.show();
  EXPECT_EQ(pane_.rows().rowCount(), 1);
  EXPECT_EQ(rowText(0), "eleven");
}

// The menu and the buttons are in the user's language, and the four buttons have the room their texts ask for
// inside the width that the frame's pane column gives.
TEST(BookmarkPaneTexts, EveryTextFitsInEnglishAndKorean) {
  using velto::toolkit::CExtResourceManager;
  for (const int language : {CExtResourceManager::kEnglish, CExtResourceManager::kKorean}) {
    const panetest::InLanguage shown(language);
    // The column places the pane by hand, at its own width, whatever the pane's layout would ask for.
    QWidget column;
    CBookmarkView pane(&column);
    column.resize(236, 300);
    pane.setGeometry(0, 0, 236, 300);
    column.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&column));
    for (QAbstractButton* button : pane.findChildren<QAbstractButton*>()) {
      EXPECT_GE(button->width(), button->sizeHint().width()) << language << " " << button->text().toStdString();
      // The column does not widen for the pane: a button past its edge would lose its text or its arrow.
      EXPECT_LE(button->mapTo(&pane, QPoint(button->width(), 0)).x(), pane.width() - 4)
          << language << " " << button->text().toStdString();
    }
    // The size checks run for both languages, the exact wording is compared for Korean alone.
    if (language != CExtResourceManager::kKorean) continue;
    QStringList texts;
    for (QAction* action : pane.optionMenu()->actions())
      if (!action->isSeparator()) texts << action->text();
    EXPECT_EQ(texts, QStringList({QString::fromUtf8("모두 보기(&S)"), QString::fromUtf8("모두 숨기기(&H)"),
                                  QString::fromUtf8("책갈피 내보내기(&E)..."),
                                  QString::fromUtf8("책갈피 가져오기(&I)..."), QString::fromUtf8("책갈피 편집(&D)")}));
    EXPECT_EQ(pane.addButton()->text(), QString::fromUtf8("추가"));
  }
}

// Makes the locked document in files and returns its bytes. The permission value -4 & ~32 is -36:
// all bits set but the lowest two and the one worth 32, which in PDF stands for annotating.
std::string noAnnotating() {
  booktest::BookSurroundings surroundings;
  const QString plain = surroundings.path("plain.pdf"), locked = surroundings.path("locked.pdf");
  booktest::writeFile(plain, viewtest::wordPages(3, 300, 300));
  // Everything but adding and changing annotations.
  EXPECT_TRUE(booktest::encryptDocument(plain, locked, "", "owner", 3, -4 & ~32));
  return booktest::readFile(locked);
}

class LockedBookmarkPane : public BookmarkPane {
 protected:
  LockedBookmarkPane() : BookmarkPane(noAnnotating()) {}
};

// Recolouring and renaming change the document's bookmarks, so they need the same permission as adding.
TEST_F(LockedBookmarkPane, NeitherRenamesNorRecoloursWithoutTheRightToAnnotate) {
  // Confirms that the document really is restricted; otherwise the refusals below would prove
  // nothing.
  ASSERT_FALSE(shown_.book().CanAnnotate());
  EXPECT_FALSE(pane_.addButton()->isEnabled());
  pane_.AddBookmark();
  EXPECT_EQ(tags().GetCount(), 0);
  // As the pane refuses to add, the bookmark is put straight into the tag manager. kKeepColor
  // preserves the tag's own 0xff, which the last checks compare with.
  auto tag = CPageViewInfo::Create();
  tag->page = 2;
  tag->color = 0xff;
  const QString title = "two";
  tags().AddTag(CUserTagManager::kKeepColor, &title, std::move(tag));
  pane_.Refresh();
  selectAll();
  EXPECT_FALSE(pane_.rows().flags(pane_.rows().index(0, 0)).testFlag(Qt::ItemIsEditable));
  EXPECT_FALSE(pane_.rows().setData(pane_.rows().index(0, 0), "renamed", Qt::EditRole));
  EXPECT_FALSE(pane_.RenameBookmark(*tags().GetTagAt(0), "renamed"));
  EXPECT_FALSE(pane_.canEditSelected());
  pane_.OnColorChosen(0x00ff00, CBookmarkView::kColorButton);
  EXPECT_EQ(tags().GetTagAt(0)->title, "two");
  EXPECT_EQ(tags().GetTagAt(0)->color, 0xffu);
  // Adding the tag directly didn't set the flag, so it would be set here only if a refused edit
  // had gone through.
  EXPECT_FALSE(tags().IsModified());
}

}  // namespace
