// The book's annotation duty over a small context: each user action on an annotation, from its drawing on, is one
// action of the edit scope, and entries stay named by object number across a deletion.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "../list/annot_list_fixture.h"
#include "../list/list_book_context.h"
#include "book/annots/edit/book_annotations.h"
#include "book/annots/list/document_lock.h"
#include "book/annots/objects/annot_manager.h"
#include "book/annots/objects/shape_annots.h"
#include "book/core/notify/book_view.h"
#include "support/book/fake_book_window.h"
#include "support/book/small_book_context.h"

namespace {

// Lends each test a global parameter object and a private data folder. The object is a member of
// the fixture, so the global pointer must be put back in TearDown, which runs before the members
// are destroyed; otherwise it would dangle into the next test.
class BookAnnotationsEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    // Points the user data folder at the temporary directory, so a default style saved by a test
    // cannot land in the real profile.
    qputenv("XDG_DATA_HOME", dir_.path().toLocal8Bit());
    previous_ = globalParams;
    // Parameters that are already installed are kept; the fixture's own stand in only when there
    // are none.
    if (!previous_) globalParams = &params_;
  }
  void TearDown() override { globalParams = previous_; }

  QTemporaryDir dir_;
  GlobalParams params_{"/nonexistent/config"};
  GlobalParams* previous_ = nullptr;
};

// What one action cost: appearance builds, datings, change records and trips into the document lock.
struct Cost {
  int builds = 0;
  int dates = 0;
  std::size_t changes = 0;
  long trips = 0;
};

// Runs the action and returns what it added. The change list is emptied first, so its size
// afterwards is the action's own; tally and lock trips are running totals, so they are taken as
// differences. Earlier change records are lost, and reading the results must not itself take the
// lock, or the trip counts would rise.
template <class Action>
Cost costOf(ListBook& book, Action&& action) {
  book.list.ResetChanges();
  const CPDFAnnotList::EditTally before = book.list.GetEditTally();
  const long trips = DocumentLock::TripsOnThisThread();
  action();
  const CPDFAnnotList::EditTally after = book.list.GetEditTally();
  return {after.appearanceBuilds - before.appearanceBuilds, after.datesWritten - before.datesWritten,
          book.list.GetChanges().size(), DocumentLock::TripsOnThisThread() - trips};
}

// Builds a 30 by 30 square on page 1 that no list knows yet. Width 3 and opacity 60 are the values
// the tests look for in the entry, as W 3 and CA 0.6. The colour keeps red in its low byte:
// 0x0000FF is read back from the entry as 1, 0, 0.
std::unique_ptr<CVeltoAnnotation> rectangle(double x, std::uint32_t color) {
  std::unique_ptr<CVeltoAnnotation> object = CVeltoAnnotManager::CreateAnnotation(annot_type::kRectangle);
  object->page = 1;
  object->rect = {x, 20, x + 30, 50};
  object->SetShapeRect(x, 20, x + 30, 50);
  object->color = color;
  object->SetLineWidth(3);
  object->opacity = 60;
  return object;
}

// The entry's dictionary as the document holds it now.
Object entryOf(ListBook& book, std::uint32_t num) {
  // Page 1 is where rectangle() puts its objects. The selection has to live until the lookup by
  // number is done, so it is a named local and not a temporary.
  Selected page(book.list, 1);
  return book.entryDict(book.list.FindByObjNum(static_cast<int>(num)));
}

// Reads the colour components from the entry itself, not from the object. A missing or non-array C
// gives an empty vector, which then fails the comparison instead of crashing.
std::vector<double> colorOf(ListBook& book, std::uint32_t num) {
  const Object c = entryOf(book, num).dictLookup("C");
  std::vector<double> out;
  for (int k = 0; c.isArray() && k < c.arrayGetLength(); ++k) out.push_back(c.arrayGet(k).getNum());
  return out;
}

TEST_F(BookAnnotationsEdit, DrawingMovingAndColouringAreOneActionEach) {
  ListBook book(std::vector<ListBook::Obj>{}, {});
  ListBookContext context(book);
  BookAnnotations annotations(context);

  int index = -1;
  // The lambda stores the index outside, because costOf returns only the cost.
  const Cost drawn = costOf(book, [&] { index = annotations.Add(rectangle(20, 0x0000FF), 0, 0); });
  ASSERT_EQ(index, 0);
  CVeltoAnnotation& square = *context.AnnotManager()->GetAt(index);
  ASSERT_GT(square.objectNumber, 0u);
  EXPECT_EQ(drawn.builds, 1);
  EXPECT_EQ(drawn.dates, 1);
  EXPECT_EQ(drawn.changes, 1u);
  EXPECT_EQ(drawn.trips, 1);
  // From here on the checks go to the document's dictionary, which shows that the object's style
  // reached the entry.
  const Object dict = entryOf(book, square.objectNumber);
  EXPECT_EQ(dict.dictLookup("BS").dictLookup("W").getNum(), 3);
  EXPECT_NEAR(dict.dictLookup("CA").getNum(), 0.6, 1e-9);
  EXPECT_EQ(colorOf(book, square.objectNumber), (std::vector<double>{1, 0, 0}));
  EXPECT_TRUE(dict.dictLookup("AP").dictLookup("N").isStream());
  EXPECT_TRUE(context.IsModified());
  // Notifications are queued and arrive only when delivered, so the count of one covers everything
  // that Add posted.
  EXPECT_EQ(context.window.deliverPosted(), 1);
  EXPECT_EQ(context.window.count(BookNotification::kAnnotsChanged), 1);

  // The layer's move: the points shift and the object takes the entry's new date.
  const Cost moved = costOf(book, [&] {
    // The date must already be readable inside the action, straight after the setter, and not only
    // once the action has ended.
    EXPECT_TRUE(annotations.Edit(square, [](CPDFAnnotList& list, int i) {
      list.SetRect(i, false, 100, 100, 130, 130);
      EXPECT_TRUE(list.GetStringEntry(i, "M").has_value());
    }));
  });
  EXPECT_EQ(moved.builds, 1);
  EXPECT_EQ(moved.dates, 1);
  EXPECT_EQ(moved.changes, 1u);
  EXPECT_EQ(moved.trips, 1);

  const Cost coloured =
      costOf(book, [&] { annotations.Edit(square, [](CPDFAnnotList& list, int i) { list.SetColor(i, 0, 1, 0); }); });
  EXPECT_EQ(coloured.builds, 1);
  EXPECT_EQ(coloured.dates, 1);
  EXPECT_EQ(coloured.changes, 1u);
  EXPECT_EQ(coloured.trips, 1);
  // SetColor takes separate components in red, green, blue order, so 0, 1, 0 comes back unchanged,
  // unlike the packed colour of an object.
  EXPECT_EQ(colorOf(book, square.objectNumber), (std::vector<double>{0, 1, 0}));
}

TEST_F(BookAnnotationsEdit, AChangeOfTheUsersMarksAndTellsOnceAsItEnds) {
  ListBook book(std::vector<ListBook::Obj>{}, {});
  ListBookContext context(book);
  BookAnnotations annotations(context);
  CVeltoAnnotManager& manager = *context.AnnotManager();
  ASSERT_GE(annotations.Add(rectangle(10, 0x000000), 0, 0), 0);
  ASSERT_EQ(annotations.Add(rectangle(60, 0x000000), 0, 0), 1);
  // Empties the queue and clears both marks left by the two additions, so that whatever is seen
  // below comes from Change alone.
  context.window.deliverPosted();
  manager.ClearUnsavedChanges();
  context.SetModified(false);

  // A stroke's worth of steps on the second object: colour, width and place, one action.
  const CVeltoAnnotation& second = *manager.GetAt(1);
  // Three setters still cost one appearance build, one date, one change record and one lock trip,
  // because the work is settled once for the whole action.
  const Cost cost = costOf(book, [&] {
    EXPECT_TRUE(annotations.Change(second, notify_reason::kPropertiesChanged, [](CPDFAnnotList& list, int i) {
      list.SetColor(i, 0, 0, 1);
      list.SetOpacity(i, 0.5);
      list.SetRect(i, false, 70, 70, 120, 120);
    }));
  });
  EXPECT_EQ(cost.builds, 1);
  EXPECT_EQ(cost.dates, 1);
  EXPECT_EQ(cost.changes, 1u);
  EXPECT_EQ(cost.trips, 1);
  EXPECT_TRUE(manager.HasUnsavedChanges());
  EXPECT_TRUE(context.IsModified());
  std::vector<NotifyArg> told;
  EXPECT_EQ(context.window.deliverPosted([&](const FakeBookWindow::Call& call) { told.push_back(call.arg); }), 1);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].reason(), notify_reason::kPropertiesChanged);
  // The item told is the object's index in the manager, here 1 for the second rectangle.
  EXPECT_EQ(told[0].item(), 1);

  // An object without an entry is left alone: nothing marked, nothing told.
  manager.ClearUnsavedChanges();
  // This object never went through Add, so it has no entry to find. Change must return false
  // without calling the lambda, whose FAIL would end the test as failed.
  std::unique_ptr<CVeltoAnnotation> loose = rectangle(150, 0x000000);
  EXPECT_FALSE(annotations.Change(*loose, notify_reason::kPropertiesChanged, [](CPDFAnnotList&, int) { FAIL(); }));
  EXPECT_FALSE(manager.HasUnsavedChanges());
  EXPECT_EQ(context.window.deliverPosted(), 0);
}

TEST_F(BookAnnotationsEdit, AMarkedActionSetsTheUnsavedMarkAndTheBookTogether) {
  ListBook book(std::vector<ListBook::Obj>{}, {});
  ListBookContext context(book);
  BookAnnotations annotations(context);
  CVeltoAnnotManager& manager = *context.AnnotManager();
  ASSERT_FALSE(manager.HasUnsavedChanges());
  ASSERT_FALSE(context.IsModified());
  {
    AnnotEditScope page = annotations.EditPage(1);
    // With the scope passed in, only the manager's mark is set now; the book's mark waits for the
    // scope to be destroyed at the closing brace. Without an argument, as further down, nothing is
    // deferred.
    annotations.MarkChanged(&page);
    EXPECT_TRUE(manager.HasUnsavedChanges());
    // The book is marked as the action ends, with its locks let go.
    EXPECT_FALSE(context.IsModified());
  }
  EXPECT_TRUE(context.IsModified());

  // Outside an action both are marked at once.
  manager.ClearUnsavedChanges();
  context.SetModified(false);
  annotations.MarkChanged();
  EXPECT_TRUE(manager.HasUnsavedChanges());
  EXPECT_TRUE(context.IsModified());
}

// The last argument of Add decides whether the saved default replaces the object's own style. With
// the default green and 7 wide, the first rectangle turns green, while the one added with false
// stays 0x0000FF and 3 wide, in the object and in its entry.
TEST_F(BookAnnotationsEdit, APastedObjectKeepsItsOwnStyle) {
  ListBook book(std::vector<ListBook::Obj>{}, {});
  ListBookContext context(book);
  BookAnnotations annotations(context);
  CVeltoAnnotManager& manager = *context.AnnotManager();
  // A default style for rectangles that differs from what the object brings.
  std::unique_ptr<CVeltoAnnotation> style = rectangle(0, 0x00FF00);
  style->SetLineWidth(7);
  manager.SaveAsDefault(*style);

  const int styled = annotations.Add(rectangle(10, 0x0000FF), 0, 0);
  const int own = annotations.Add(rectangle(60, 0x0000FF), 0, 0, false);
  ASSERT_GE(styled, 0);
  ASSERT_GE(own, 0);
  EXPECT_EQ(manager.GetAt(styled)->color, 0x00FF00u);
  EXPECT_EQ(manager.GetAt(own)->color, 0x0000FFu);
  EXPECT_EQ(entryOf(book, manager.GetAt(own)->objectNumber).dictLookup("BS").dictLookup("W").getNum(), 3);
}

// Indexes shift when an entry goes, object numbers do not. Removing the middle of three moves the
// last from index 2 to 1, so an edit that trusted a remembered index would miss it or hit a
// neighbour.
TEST_F(BookAnnotationsEdit, ADeletedNeighbourLeavesTheOthersEditsOnTheirEntries) {
  ListBook book(std::vector<ListBook::Obj>{}, {});
  ListBookContext context(book);
  BookAnnotations annotations(context);
  CVeltoAnnotManager& manager = *context.AnnotManager();
  for (double x : {10.0, 60.0, 110.0}) ASSERT_GE(annotations.Add(rectangle(x, 0x000000), 0, 0), 0);
  CVeltoAnnotation& first = *manager.GetAt(0);
  CVeltoAnnotation& middle = *manager.GetAt(1);
  CVeltoAnnotation& last = *manager.GetAt(2);
  // Each call uses its own green value, so the colour read back tells which call reached which
  // entry last.
  const auto paint = [&](CVeltoAnnotation& object, double g) {
    return annotations.Edit(object, [g](CPDFAnnotList& list, int i) { list.SetColor(i, 0, g, 1); });
  };
  EXPECT_TRUE(paint(last, 0.25));
  // Only the entry goes: the middle object is used again below, so the manager must still hold it
  // after this edit.
  EXPECT_TRUE(annotations.Edit(middle, [](CPDFAnnotList& list, int i) { list.DeleteAnnotation(i); }));
  // The last entry now sits where the middle one was: its number still finds it, and the first stays itself.
  EXPECT_TRUE(paint(last, 0.5));
  EXPECT_TRUE(paint(first, 0.75));
  // The number of the deleted entry is no longer found, so the edit reports false and must leave
  // both neighbours as painted.
  EXPECT_FALSE(paint(middle, 1));
  EXPECT_EQ(colorOf(book, first.objectNumber), (std::vector<double>{0, 0.75, 1}));
  EXPECT_EQ(colorOf(book, last.objectNumber), (std::vector<double>{0, 0.5, 1}));
  Selected page(book.list, 1);
  // Two entries remain, so the refused edit did not bring the deleted one back.
  EXPECT_EQ(page.count, 2);
}

}  // namespace
