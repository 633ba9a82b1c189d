/*
 * Takes the outline pane from PDF bytes to the tree and back: reading entries on demand, jumping
 * to pages, finding the entry for a page, editing, and turning an outline into text and text into
 * an outline. In the fixture a handler on the fake window stands in for the page view, so a
 * destination sent by the pane shows up as the book's current page. Whole trees are compared
 * through OutlineToText(), which writes one line per entry with one leading space per level. Edits
 * are also saved and read back through a second book and pane. The text parser and the choice of
 * the current pane are tested without a book.
 */
#include "app/shell/panes/outline/outline_view.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QTreeView>

#include "../pane_documents.h"
#include "app/shell/panes/outline/outline_model.h"
#include "app/shell/panes/outline/outline_text.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/navigation/book_navigation.h"
#include "engine/annot/action/link_dest.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/edit/outline/outline.h"

using namespace velto::app;
using panetest::Entry;

namespace {

// Chapter 1 (page 2, open) with Section 1.1 (page 3) and Section 1.2 (page 5, closed, with Detail on page 6);
// Chapter 2 (page 8).
std::vector<Entry> bookOutline() {
  // Entries that give only a title and page take the defaults, open and without children, so
  // Section 1.2 is the only closed one.
  return {{"Chapter 1", 2, true, {{"Section 1.1", 3}, {"Section 1.2", 5, false, {{"Detail", 6}}}}}, {"Chapter 2", 8}};
}

class OutlinePaneTest : public ::testing::Test {
 protected:
  void open(const std::string& bytes) {
    book_ = std::make_unique<panetest::OpenBook>(bytes);
    // What the page view does with a destination.
    CPDFBook* book = &book_->book();
    // The handler keeps a plain pointer to the book; that holds because book_ owns both the book
    // and the window that stores the handler. It is set before the pane is bound, so no
    // destination can arrive without a receiver.
    book_->window().setSendHandler([book](BookNotification code, const NotifyArg& arg) -> std::int64_t {
      // Other notifications, and ones that carry no destination, are simply answered with 1.
      if (const LinkDest* dest = arg.object<LinkDest>(); code == BookNotification::kGoToDest && dest)
        book->Navigation().GoToPage(book->Navigation().FindPageByRef(dest), true);
      return 1;
    });
    pane_.Create();
    pane_.resize(260, 400);
    pane_.SetBookView(&book_->book());
  }
  COutlineModel& model() { return *pane_.model(); }
  // Each index becomes the parent of the next lookup. An empty path leaves the index invalid,
  // which means the root.
  QModelIndex at(std::initializer_list<int> rows) {
    QModelIndex index;
    for (int row : rows) index = model().index(row, 0, index);
    return index;
  }
  QString text(const QModelIndex& index) { return index.data().toString(); }
  void TearDown() override { pane_.SetBookView(nullptr); }

  std::unique_ptr<panetest::OpenBook> book_;
  COutlineView pane_;
};

TEST_F(OutlinePaneTest, OpenEntriesAreShownAndClosedOnesLoadOnExpanding) {
  open(panetest::outlineDocument(10, bookOutline()));
  ASSERT_EQ(model().rowCount(), 2);
  EXPECT_EQ(text(at({0})), "Chapter 1");
  // The open chapter shows its sections; the closed section has not read its child yet.
  EXPECT_TRUE(pane_.tree()->isExpanded(at({0})));
  ASSERT_EQ(model().rowCount(at({0})), 2);
  const QModelIndex closed = at({0, 1});
  EXPECT_FALSE(pane_.tree()->isExpanded(closed));
  // The model reports children without having read them, so the tree can offer to expand the entry
  // while its row count is still 0.
  EXPECT_TRUE(model().hasChildren(closed));
  EXPECT_EQ(model().rowCount(closed), 0);
  EXPECT_FALSE(model().entryOf(closed)->kidsRead());

  // Expanding reads the children at once; the row count is checked without running the event loop
  // in between.
  pane_.tree()->expand(closed);
  ASSERT_EQ(model().rowCount(closed), 1);
  EXPECT_EQ(text(at({0, 1, 0})), "Detail");
  pane_.show();
  panetest::saveShot(pane_, "outline");
}

TEST_F(OutlinePaneTest, ClickingAnEntryGoesToItsPageButSelectingByKeyDoesNot) {
  open(panetest::outlineDocument(10, bookOutline()));
  pane_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane_));
  // The book starts on page 1, so page 8 below can only come from the click.
  ASSERT_EQ(book_->book().Navigation().CurrentPage(), 1);

  const QModelIndex chapter2 = at({1});
  QTest::mouseClick(pane_.tree()->viewport(), Qt::LeftButton, {}, pane_.tree()->visualRect(chapter2).center());
  // Runs the event loop for a moment so that a delayed jump takes effect. After the key press and
  // the selection below, the same wait gives an unwanted jump time to show itself.
  QTest::qWait(20);
  EXPECT_EQ(pane_.tree()->currentIndex(), chapter2);
  EXPECT_EQ(book_->book().Navigation().CurrentPage(), 8);

  pane_.tree()->setFocus();
  QTest::keyClick(pane_.tree(), Qt::Key_Up);
  QTest::qWait(20);
  // Section 1.2 is the visible row above Chapter 2, as its child Detail is still hidden. It leads
  // to page 5, so a jump would show as 5 instead of 8.
  EXPECT_EQ(pane_.tree()->currentIndex(), at({0, 1}));
  EXPECT_EQ(book_->book().Navigation().CurrentPage(), 8);

  // Selecting the entry of a page, as the search pane does, runs nothing either.
  pane_.SelectItemForPage(3, true);
  QTest::qWait(20);
  // Page 3 belongs to Section 1.1, so here a jump would show as 3.
  EXPECT_EQ(pane_.tree()->currentIndex(), at({0, 0}));
  EXPECT_EQ(book_->book().Navigation().CurrentPage(), 8);
}

TEST_F(OutlinePaneTest, FindsTheEntryThatCoversAPage) {
  // "None" stands last in the document but answers for page 1, which shows that the search goes by
  // page number and not by position.
  open(panetest::outlineDocument(10, {{"First", 2}, {"Twin A", 4}, {"Twin B", 4, false, {{"Deep", 6}}}, {"None", 0}}));
  struct Case {
    int page;
    bool exact;
    QString expected;  // empty: none
  } cases[] = {
      {1, false, "None"},    // no page sorts first, and comes before every page
      {1, true, ""},         //
      {2, true, "First"},    //
      {3, false, "First"},   // the nearest entry before
      {3, true, ""},         //
      {4, false, "Twin B"},  // among equal pages the later one
      {5, false, "Twin B"},  // its child lies beyond
      {7, false, "Deep"},    // descends into the closed entry
      {6, true, "Deep"},
  };
  for (const Case& c : cases) {
    const QModelIndex found = pane_.FindItemForPage(c.page, c.exact);
    // No match is compared as a null string, so one column of the table covers both outcomes.
    EXPECT_EQ(found.isValid() ? text(found) : QString(), c.expected) << c.page << " " << c.exact;
  }
}

TEST_F(OutlinePaneTest, TextBecomesAnOutlineThatSurvivesSavingAndReopening) {
  open(panetest::outlineDocument(10, {}));
  EXPECT_EQ(model().rowCount(), 0);
  // The dots are dropped, the last number becomes the page, and the leading space makes Scope a
  // child of Intro.
  ASSERT_TRUE(pane_.ApplyOutlineText("Intro ..... 3\r\n Scope 4\r\n"));
  ASSERT_EQ(model().rowCount(), 1);
  EXPECT_EQ(text(at({0})), "Intro");
  ASSERT_EQ(model().rowCount(at({0})), 1);
  EXPECT_EQ(text(at({0, 0})), "Scope");
  EXPECT_TRUE(book_->book().IsModified());
  // The text written is a normal form, not the input: the dots are gone and five spaces separate
  // each title from its page.
  EXPECT_EQ(model().OutlineToText(), "Intro     3\r\n Scope     4\r\n");

  const QString saved = book_->path("saved.pdf");
  ASSERT_EQ(book_->book().SaveAs(saved), 1);
  {
    // A second book and a new pane read the saved file, so nothing kept in memory by the first
    // pair can make the comparison pass.
    panetest::OpenBook reopened(booktest::readFile(saved), "reopened.pdf");
    COutlineView other;
    other.Create();
    other.SetBookView(&reopened.book());
    EXPECT_EQ(other.model()->OutlineToText(), "Intro     3\r\n Scope     4\r\n");
    // TearDown unbinds only pane_, so this second pane is released by hand while its book is still
    // open.
    other.SetBookView(nullptr);
  }
  // mutool serves as an independent reader of the saved file. It has to be on the search path: if
  // it cannot be started, waitForFinished() answers false and the test fails.
  QProcess mutool;
  mutool.start("mutool", {"show", saved, "outline"});
  ASSERT_TRUE(mutool.waitForFinished(10000));
  const QString listed = QString::fromUtf8(mutool.readAllStandardOutput());
  EXPECT_TRUE(listed.contains("Intro")) << listed.toStdString();
  EXPECT_TRUE(listed.contains("Scope")) << listed.toStdString();
  // The child stands one level further in.
  const QStringList lines = listed.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2) << listed.toStdString();
  // Compares the columns at which the titles begin, so it does not matter what mutool prints in
  // front of them as long as a deeper level gets more of it.
  EXPECT_GT(lines[1].indexOf("Scope"), lines[0].indexOf("Intro"));
}

TEST_F(OutlinePaneTest, UnchangedTextLeavesTheOutlineAndItsDestinationsAlone) {
  open(panetest::outlineDocument(10, bookOutline()));
  // The pointer is kept to tell the same entry from an equal one in a rebuilt outline.
  const OutlineItem* before = model().entryOf(at({0}));
  const QString text = model().OutlineToText();
  EXPECT_EQ(text,
            "Chapter 1     2\r\n Section 1.1     3\r\n Section 1.2     5\r\n  Detail     6\r\nChapter 2     8\r\n");
  // As the dialog gives it back: plain line feeds.
  EXPECT_FALSE(pane_.ApplyOutlineText(QString(text).replace("\r\n", "\n")));
  // The text holds only depth, title and page. Anything else in a destination could not be
  // restored from it, so unchanged text must leave the existing entries in place.
  EXPECT_EQ(model().entryOf(at({0})), before);
  EXPECT_FALSE(book_->book().IsModified());

  // A change rebuilds it.
  EXPECT_TRUE(pane_.ApplyOutlineText("Only 7\n"));
  // The new text replaces the whole outline: all five earlier entries are gone, not just those
  // that differ.
  EXPECT_EQ(model().OutlineToText(), "Only     7\r\n");
}

TEST_F(OutlinePaneTest, AnIndentedFirstLineStaysAtTheTopLevel) {
  open(panetest::outlineDocument(10, {}));
  // The first line is indented: nothing lies above it to hold it.
  EXPECT_TRUE(pane_.ApplyOutlineText("   Deep first 2\nNext 3\n Under 4\n        Too deep 5\n"));
  // Three leading spaces still give "Deep first" the top level. "Too deep" has eight, which skips
  // levels, and it ends up beside "Under" rather than below it.
  EXPECT_EQ(model().OutlineToText(), "Deep first     2\r\nNext     3\r\n Under     4\r\n Too deep     5\r\n");
}

// Depth starts at 1 for a line without indent and is 2 after one space. A tab followed by two
// spaces gives 3, not 4, so indentation is not a plain count of white characters.
TEST(OutlineText, ReadsTitlesPagesAndDepths) {
  struct Case {
    QString text;
    std::vector<std::tuple<int, QString, int>> entries;
  } cases[] = {
      {"Intro ..... 3\n Scope 4", {{1, "Intro", 3}, {2, "Scope", 4}}},
      // Leaders of every kind go; the first character is never part of the number.
      {"Title -\u00b7\u2026/ 12\r\n123\r\n", {{1, "Title", 12}, {1, "1", 23}}},
      // A footer ends a title; a long line without a number starts one that the next line completes.
      {"- XXVIII -\nA title that runs over\n  two lines 9\nLeft over", {{1, "A title that runs over two lines", 9}}},
      {"\n\n\t  Tabbed 5\n\n", {{3, "Tabbed", 5}}},
  };
  for (const Case& c : cases) {
    // A title still waiting for its number when the text ends makes no entry, so "Left over" adds
    // nothing and that case yields a single one.
    const std::vector<OutlineTextEntry> entries = ParseOutlineText(c.text);
    // Must stop on a mismatch, because the loop uses the same index for both lists.
    ASSERT_EQ(entries.size(), c.entries.size()) << c.text.toStdString();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].depth, std::get<0>(c.entries[i])) << c.text.toStdString();
      EXPECT_EQ(entries[i].title, std::get<1>(c.entries[i]));
      EXPECT_EQ(entries[i].page, std::get<2>(c.entries[i]));
    }
  }
}

TEST_F(OutlinePaneTest, AnOutlineThatLeadsBackToItselfEnds) {
  open(panetest::cyclicOutlineDocument());
  ASSERT_EQ(model().rowCount(), 1);
  // Has to come to an end although the file's links form a ring.
  pane_.tree()->expandAll();
  // "Inner" is listed once; its child, "Loop" again, is not.
  ASSERT_EQ(model().rowCount(at({0})), 1);
  EXPECT_EQ(model().rowCount(at({0, 0})), 0);
  EXPECT_EQ(model().OutlineToText(), "Loop     2\r\n Inner     1\r\n");
  // Loop, on page 2, is the nearest top entry, and the search then goes on to its child: Inner's
  // page 1 is not past 2, so Inner wins. For page 1 Loop already lies beyond, so its children are
  // not considered, although Inner is on that very page.
  EXPECT_EQ(text(pane_.FindItemForPage(2, false)), "Inner");
  EXPECT_FALSE(pane_.FindItemForPage(1, false).isValid());
}

TEST_F(OutlinePaneTest, InsertsRenamesDeletesAndMovesEntriesInTheDocument) {
  open(panetest::outlineDocument(10, {}));
  // Sets the page that the new entry is expected to point to.
  book_->book().Navigation().GoToPage(4, false);
  // Ins on an empty outline makes the first entry, for the current page.
  pane_.show();
  pane_.tree()->setFocus();
  QTest::keyClick(pane_.tree(), Qt::Key_Insert);
  ASSERT_EQ(model().rowCount(), 1);
  EXPECT_EQ(model().OutlineToText(), "Untitled     4\r\n");
  EXPECT_TRUE(book_->book().IsModified());
  // The new entry's title is edited at once; what is typed renames it.
  auto* editor = pane_.tree()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, "Alpha");
  QTest::keyClick(editor, Qt::Key_Return);
  // Lets the event loop finish the commit that the Return key started, before the title is read.
  QTest::qWait(10);
  EXPECT_EQ(text(at({0})), "Alpha");
  EXPECT_FALSE(model().RenameEntry(at({0}), ""));
  // An invalid parent index means the top level. Rows 1 and 2 place the new entries behind Alpha.
  ASSERT_TRUE(model().InsertEntry({}, 1, "Beta", 6).isValid());
  ASSERT_TRUE(model().InsertEntry({}, 2, "Gamma", 8).isValid());

  // Dragging refuses the entry itself and places that would change nothing.
  EXPECT_FALSE(model().CanDropOn(at({0}), at({0}), true));
  // The last argument picks the place: true drops into the target as a child, false right behind
  // it.
  EXPECT_FALSE(model().CanDropOn(at({1}), at({0}), false));  // already right after it
  EXPECT_TRUE(model().CanDropOn(at({2}), at({0}), true));
  // Gamma moves from row 2 to be Alpha's first child. Indices are looked up again through at()
  // afterwards, because {0, 0} now names Gamma and {2} no longer exists.
  ASSERT_TRUE(model().MoveEntry(at({2}), at({0}), 0).isValid());
  EXPECT_EQ(model().OutlineToText(), "Alpha     4\r\n Gamma     8\r\nBeta     6\r\n");
  // The target is opened by the move, so the moved entry stays in sight.
  EXPECT_TRUE(pane_.tree()->isExpanded(at({0})));
  // Into its own subtree is refused.
  EXPECT_FALSE(model().CanDropOn(at({0}), at({0, 0}), true));
  // MoveEntry() refuses this by itself with an invalid index and does not rely on CanDropOn()
  // having been asked.
  EXPECT_FALSE(model().MoveEntry(at({0}), at({0, 0}), 0).isValid());

  QString asked;
  // Answers the question in the user's place; false must keep the entry. The handler refers to the
  // local variable asked, so it matters that it is replaced below: the pane outlives this
  // function.
  pane_.setDeleteConfirmation([&](const QString& title) {
    asked = title;
    return false;
  });
  pane_.tree()->setCurrentIndex(at({0}));
  QTest::keyClick(pane_.tree(), Qt::Key_Delete);
  EXPECT_EQ(asked, "Alpha");
  EXPECT_EQ(model().rowCount(), 2);
  pane_.setDeleteConfirmation([](const QString&) { return true; });
  QTest::keyClick(pane_.tree(), Qt::Key_Delete);
  // Deleting Alpha takes its child Gamma along, so only Beta is left.
  EXPECT_EQ(model().OutlineToText(), "Beta     6\r\n");

  const QString saved = book_->path("edited.pdf");
  ASSERT_EQ(book_->book().SaveAs(saved), 1);
  panetest::OpenBook reopened(booktest::readFile(saved), "edited-again.pdf");
  COutlineView other;
  other.Create();
  other.SetBookView(&reopened.book());
  EXPECT_EQ(other.model()->OutlineToText(), "Beta     6\r\n");
  other.SetBookView(nullptr);
}

TEST_F(OutlinePaneTest, CommandsFollowTheBook) {
  open(panetest::outlineDocument(3, bookOutline()));
  velto::platform::CommandUpdate edit(outline_command::kEditAsText), insert(outline_command::kNewEntry);
  pane_.commands().updateCommand(edit);
  pane_.commands().updateCommand(insert);
  EXPECT_TRUE(edit.enabled());
  EXPECT_FALSE(insert.enabled());  // reached by Ins alone
  pane_.SetBookView(nullptr);
  // A fresh update object, so that the enabled state set by the earlier query cannot carry over.
  velto::platform::CommandUpdate closed(outline_command::kEditAsText);
  pane_.commands().updateCommand(closed);
  EXPECT_FALSE(closed.enabled());
  EXPECT_EQ(pane_.OnBookNotify(BookNotification::kOutlineAction, {}), 0);
}

// theOutlineView() answers the pane created last. When that one is destroyed it falls back to the
// pane that remains, and to null once there is none.
TEST(OutlinePanes, TheRemainingPaneServesOnWhenAnotherGoes) {
  auto main = std::make_unique<COutlineView>();
  main->Create();
  EXPECT_EQ(theOutlineView(), main.get());
  {
    // The inner block ends this pane's life while the main one still exists, which is the case
    // under test.
    COutlineView fullScreen(nullptr, true);
    fullScreen.Create();
    EXPECT_EQ(theOutlineView(), &fullScreen);
    EXPECT_EQ(fullScreen.windowTitle(), "Contents");
  }
  EXPECT_EQ(theOutlineView(), main.get());
  main.reset();
  EXPECT_EQ(theOutlineView(), nullptr);
}

}  // namespace
