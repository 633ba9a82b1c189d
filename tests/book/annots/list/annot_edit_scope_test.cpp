// One user action over a page's annotations: one scope, one appearance build, one date and one change record per
// entry, entries named by object number, and both locks held for exactly its length.

#include "book/annots/list/annot_edit_scope.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "annot_list_fixture.h"
#include "book/annots/list/document_lock.h"
#include "book/core/notify/book_view.h"
#include "engine/annot/annotation/annot.h"
#include "list_book_context.h"
#include "support/book/fake_book_window.h"
#include "support/book/small_book_context.h"

namespace {

std::vector<double> numbersOf(const Object& array) {
  std::vector<double> out;
  for (int i = 0; array.isArray() && i < array.arrayGetLength(); ++i) out.push_back(array.arrayGet(i).getNum());
  return out;
}

Object entryOf(ListBook& book, int num) { return book.fetch(num); }

// What one action cost: the list's tally and change records before and after it.
struct Cost {
  int builds = 0;
  int dates = 0;
  std::size_t changes = 0;
};

template <class Action>
Cost costOf(ListBook& book, Action&& action) {
  book.list.ResetChanges();
  const CPDFAnnotList::EditTally before = book.list.GetEditTally();
  action();
  const CPDFAnnotList::EditTally after = book.list.GetEditTally();
  return {after.appearanceBuilds - before.appearanceBuilds, after.datesWritten - before.datesWritten,
          book.list.GetChanges().size()};
}

const std::vector<ListBook::Obj> kSquares = {
    {10, "<< /Subtype /Square /Rect [10 10 30 30] /C [0 0 1] /M (D:2000) >>"},
    {11, "<< /Subtype /Square /Rect [40 10 60 30] /C [0 0 1] /M (D:2000) >>"},
    {12, "<< /Subtype /Square /Rect [70 10 90 30] /C [0 0 1] /M (D:2000) >>"},
};

TEST(AnnotEditScope, EachActionBuildsDatesAndRecordsOnce) {
  ListBook book(kSquares, {10, 11, 12});
  ListBookContext context(book);

  // Drawing with a style of its own: colour, width and opacity through the list's setters.
  const Cost styled = costOf(book, [&] {
    AnnotEditScope scope(context, 1);
    ASSERT_TRUE(scope);
    CPDFAnnotList& list = *scope.list();
    list.SetColor(scope.indexOf(10), 1, 0, 0);
    list.SetBorder(scope.indexOf(10), 1, {}, 4);
    list.SetOpacity(scope.indexOf(10), 0.5);
    scope.markModified();
    scope.notify(BookNotification::kAnnotsChanged, 1);
    scope.notify(BookNotification::kAnnotsChanged, 2);
  });
  EXPECT_EQ(styled.builds, 1);
  EXPECT_EQ(styled.dates, 1);
  EXPECT_EQ(styled.changes, 1u);
  EXPECT_EQ(numbersOf(entryOf(book, 10).dictLookup("C")), (std::vector<double>{1, 0, 0}));
  EXPECT_EQ(entryOf(book, 10).dictLookup("BS").dictLookup("W").getNum(), 4);
  EXPECT_NE(entryOf(book, 10).dictLookup("M").getString().view(), "D:2000");
  EXPECT_TRUE(entryOf(book, 10).dictLookup("AP").dictLookup("N").isStream());
  EXPECT_TRUE(context.IsModified());
  EXPECT_EQ(context.window.deliverPosted(), 1);
  EXPECT_EQ(context.window.count(BookNotification::kAnnotsChanged), 1);
  ASSERT_EQ(context.window.calls().size(), 1u);
  EXPECT_EQ(context.window.calls()[0].arg.number(), 2);

  // A move and a resize: the old and the new place are one record.
  const Cost moved = costOf(book, [&] {
    AnnotEditScope scope(context, 1);
    scope.list()->SetRect(scope.indexOf(10), false, 110, 110, 140, 150);
  });
  EXPECT_EQ(moved.builds, 1);
  EXPECT_EQ(moved.dates, 1);
  ASSERT_EQ(moved.changes, 1u);
  const AnnotChange area = book.list.GetChanges()[0];
  EXPECT_LE(area.x1, 10);
  EXPECT_GE(area.x2, 140);

  // A colour written into the action's one dictionary, with the appearance asked for twice.
  const Cost coloured = costOf(book, [&] {
    AnnotEditScope scope(context, 1);
    Dict* d = scope.dict(10);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(scope.dict(10), d);
    scope.entry(10)->setColor(*d, 0, 1, 0);
    scope.rebuildAppearance(10);
    scope.rebuildAppearance(10);
    // Nothing is stored before the end: a render worker never reads a dictionary being changed.
    EXPECT_EQ(numbersOf(entryOf(book, 10).dictLookup("C")), (std::vector<double>{1, 0, 0}));
  });
  EXPECT_EQ(coloured.builds, 1);
  EXPECT_EQ(coloured.dates, 1);
  EXPECT_EQ(coloured.changes, 1u);
  EXPECT_EQ(numbersOf(entryOf(book, 10).dictLookup("C")), (std::vector<double>{0, 1, 0}));
}

TEST(AnnotEditScope, ADateTheActionWritesStays) {
  ListBook book(kSquares, {10, 11, 12});
  ListBookContext context(book);
  {
    AnnotEditScope scope(context, 1);
    scope.list()->SetColor(scope.indexOf(11), 1, 0, 0);
    scope.list()->SetStringEntry(scope.indexOf(11), "M", GString("D:2015"));
  }
  EXPECT_EQ(entryOf(book, 11).dictLookup("M").getString().view(), "D:2015");
}

TEST(AnnotEditScope, ADeletionBetweenEditsLeavesTheNeighboursEditsOnTheirEntries) {
  ListBook book(kSquares, {10, 11, 12});
  ListBookContext context(book);
  {
    AnnotEditScope scope(context, 1);
    scope.entry(10)->setColor(*scope.dict(10), 1, 0, 0);
    scope.entry(12)->setColor(*scope.dict(12), 0, 1, 0);
    ASSERT_EQ(scope.indexOf(12), 2);
    EXPECT_GT(scope.list()->DeleteAnnotation(scope.indexOf(11)), 0);
    // The entry after the deleted one moved up; its number still reaches it.
    EXPECT_EQ(scope.indexOf(12), 1);
    scope.list()->SetOpacity(scope.indexOf(12), 0.25);
    scope.list()->SetOpacity(scope.indexOf(10), 0.75);
    EXPECT_EQ(scope.entry(11), nullptr);
    EXPECT_EQ(scope.dict(11), nullptr);
  }
  EXPECT_EQ(numbersOf(entryOf(book, 10).dictLookup("C")), (std::vector<double>{1, 0, 0}));
  EXPECT_EQ(entryOf(book, 10).dictLookup("CA").getNum(), 0.75);
  EXPECT_EQ(numbersOf(entryOf(book, 12).dictLookup("C")), (std::vector<double>{0, 1, 0}));
  EXPECT_EQ(entryOf(book, 12).dictLookup("CA").getNum(), 0.25);
  Selected page(book.list, 1);
  EXPECT_EQ(page.count, 2);
  EXPECT_EQ(book.list.FindByObjNum(11), -1);
}

TEST(AnnotEditScope, HoldsBothLocksForItsLengthAndEntersTheDocumentLockOnce) {
  ListBook book(kSquares, {10, 11, 12});
  ListBookContext context(book);
  const auto othersGetIn = [&] {
    return std::async(std::launch::async,
                      [&] {
                        const bool doc = book.docLock().try_lock();
                        if (doc) book.docLock().unlock();
                        return doc;
                      })
        .get();
  };
  const long before = DocumentLock::TripsOnThisThread();
  std::atomic<bool> selected{false};
  std::thread reader;
  {
    AnnotEditScope scope(context, 1);
    for (int num : {10, 11, 12}) {
      scope.list()->SetColor(scope.indexOf(num), 1, 0, 0);
      scope.list()->SetRect(scope.indexOf(num), false, 5.0 * num, 5, 5.0 * num + 20, 25);
    }
    EXPECT_FALSE(othersGetIn());
    // A reader on another thread waits for the page until the action ends.
    reader = std::thread([&] {
      ScopedPageSelection page(&book.list, 1);
      selected = static_cast<bool>(page);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(selected);
  }
  reader.join();
  EXPECT_TRUE(selected);
  EXPECT_EQ(DocumentLock::TripsOnThisThread() - before, 1);
  EXPECT_TRUE(othersGetIn());
}

TEST(AnnotEditScope, APageThatCannotBeSelectedChangesNothing) {
  ListBook book(kSquares, {10, 11, 12});
  ListBookContext context(book);
  {
    AnnotEditScope scope(context, 7);
    EXPECT_FALSE(scope);
    EXPECT_EQ(scope.entry(10), nullptr);
    EXPECT_EQ(scope.dict(10), nullptr);
    EXPECT_EQ(scope.indexOf(10), -1);
  }
  // The list is free for the next action.
  AnnotEditScope next(context, 1);
  EXPECT_TRUE(next);
  EXPECT_EQ(next.count(), 3);
}

}  // namespace
