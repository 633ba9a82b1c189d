/*
 * Exercises the annotation list's page selection, its flag and change records, and its read
 * accessors on small documents. BeginPage takes a lock that other threads wait for until the
 * matching EndPage, and the threaded tests show this by timing out on a future while the lock is
 * held. Begin and End must be paired even when Begin fails, because End then has to undo that
 * attempt and not an outer selection. Flag changes append records that GetChanges returns until
 * ResetChanges clears them, and the reads work on the entries of the selected page.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "annot_list_fixture.h"
#include "engine/annot/annotation/annot.h"

namespace {

using namespace std::chrono_literals;

// Another thread selecting page 1 and ending its selection at once.
std::future<void> selectElsewhere(CPDFAnnotList& list) {
  // launch::async forces a thread of its own; a deferred task would run on the waiting thread and
  // never compete for the lock. The returned future must be kept, because its destructor waits for
  // the task.
  return std::async(std::launch::async, [&list] {
    list.BeginPage(1);
    list.EndPage();
  });
}

TEST(AnnotListSelection, HoldsTheLockFromBeginToEndEvenWithoutEntries) {
  ListBook book({});
  // An empty page is selected, with no entries; a page out of range is not.
  const PageSelection empty = book.list.BeginPage(1);
  // A selection's truth says whether the page was selected, apart from its count: an empty page is
  // true with a count of 0.
  EXPECT_TRUE(empty);
  EXPECT_EQ(empty.count, 0);
  auto other = std::async(std::launch::async, [&book] {
    const PageSelection selected = book.list.BeginPage(1);
    book.list.EndPage();
    return selected;
  });
  // A timeout is the expected result: the other thread is still stuck in BeginPage. A selection
  // without entries that skipped the lock would be ready at once.
  EXPECT_EQ(other.wait_for(100ms), std::future_status::timeout);
  // EndPage returns 1 here for ending a selection that took effect; the tests below get 0 after a
  // failed BeginPage.
  EXPECT_EQ(book.list.EndPage(), 1);
  EXPECT_TRUE(other.get());
}

TEST(AnnotListSelection, AFailedBeginLeavesAnotherSelectionAlone) {
  ListBook book({{10, "<< /Subtype /Square /Rect [0 0 20 20] >>"}}, {10});
  ASSERT_EQ(book.list.BeginPage(1).count, 1);
  // A second thread asks for a page that does not exist and ends its selection: the first keeps page 1 and the
  // lock.
  std::thread([&book] {
    EXPECT_FALSE(book.list.BeginPage(5));
    // The first call answers the failed BeginPage and the second has no BeginPage at all; neither
    // may release the lock held by the other thread.
    EXPECT_EQ(book.list.EndPage(), 0);
    EXPECT_EQ(book.list.EndPage(), 0);
  }).join();
  EXPECT_EQ(book.list.GetSelectedPage(), 1);
  EXPECT_EQ(book.list.GetCount(), 1);
  // Shows that the lock itself survived, which the page and the count above cannot tell.
  std::future<void> waiting = selectElsewhere(book.list);
  EXPECT_EQ(waiting.wait_for(100ms), std::future_status::timeout);
  // Nested on one thread: the failed inner selection ends without ending the outer one.
  EXPECT_FALSE(book.list.BeginPage(0));
  // This pairs with the failed BeginPage(0) and returns 0; the entries stay loaded until the next
  // EndPage ends the outer selection.
  EXPECT_EQ(book.list.EndPage(), 0);
  EXPECT_EQ(book.list.GetCount(), 1);
  EXPECT_EQ(book.list.EndPage(), 1);
  // Returns only because the outer selection is over; before that the other thread was still
  // waiting.
  waiting.get();
  EXPECT_EQ(book.list.GetCount(), 0);
}

TEST(AnnotListSelection, DetachedOrClosedListSelectsNothing) {
  ListBook book({{10, "<< /Subtype /Square /Rect [0 0 20 20] >>"}}, {10});
  EXPECT_EQ(book.list.CountAllAnnots(), 1);
  // From here on calls find no document: reads give 0 and a recorded change is dropped.
  book.list.Detach();
  EXPECT_FALSE(book.list.BeginPage(1));
  EXPECT_EQ(book.list.EndPage(), 0);
  EXPECT_EQ(book.list.CountAllAnnots(), 0);
  book.list.AddChange(1, AnnotChange::kOverlay, 0, 0, 0, 0);
  EXPECT_TRUE(book.list.GetChanges().empty());
  // Would hang if the failed selection above had left the lock taken.
  selectElsewhere(book.list).get();
}

TEST(AnnotListSelection, EndingASelectionWhoseDocumentWentReleasesTheLock) {
  ListBook book({});
  book.list.BeginPage(1);
  book.list.Detach();
  // The 0 reports that the document is gone, but the lock taken by BeginPage must be given back
  // all the same, as the other thread shows next.
  EXPECT_EQ(book.list.EndPage(), 0);
  EXPECT_EQ(selectElsewhere(book.list).wait_for(1s), std::future_status::ready);
}

// The import of notes looks entries up by name without holding the document lock: the lookup takes it itself, so
// it waits while another thread edits the document.
TEST(AnnotListReads, FindByNameWaitsForTheDocumentLock) {
  ListBook book({{10, "<< /Subtype /Text /Rect [0 0 5 5] /NM (note) >>"}}, {10});
  { Selected loaded(book.list, 1); }
  std::unique_lock editing(book.docLock());
  auto lookup = std::async(std::launch::async, [&book] {
    Selected page(book.list, 1);
    return book.list.FindByName("note");
  });
  EXPECT_EQ(lookup.wait_for(100ms), std::future_status::timeout);
  // Has to come before get(), which would otherwise wait for a thread that waits for this one.
  editing.unlock();
  EXPECT_EQ(lookup.get(), 0);
}

TEST(AnnotListFlags, SetFlagsWritesFAndRecordsTheRightKind) {
  // Hiding repaints by how the entry is drawn; any other flag change forces a repaint of the overlay.
  struct Case {
    const char* name;
    const char* subtype;
    // Set for an entry marked through MarkDrawnByObjects, whose hiding then needs only the overlay
    // and not the page image.
    bool drawnByObjects;
    int flags;
    // The AnnotChange kind expected in the one record that SetFlags makes.
    int kind;
  } cases[] = {
      {"hidden square", "/Square", false, Annot::kFlagHidden, AnnotChange::kPageImage},
      {"hidden link", "/Link", false, Annot::kFlagHidden, AnnotChange::kLinkLike},
      {"NoView drawn by objects", "/Square", true, Annot::kFlagNoView, AnnotChange::kOverlay},
      {"print only", "/Square", false, Annot::kFlagPrint, AnnotChange::kOverlay},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The old /M date is there to be replaced, so the test can tell that SetFlags stamped the
    // entry. The four different /Rect numbers let x2 = 3 prove which corner was recorded.
    ListBook book({{10, std::string("<< /Subtype ") + c.subtype + " /Rect [1 2 3 4] /M (D:2000) >>"}}, {10});
    Selected page(book.list, 1);
    // Must precede SetFlags, which settles the kind of the change as it records it.
    if (c.drawnByObjects) book.list.MarkDrawnByObjects(0);
    EXPECT_EQ(book.list.SetFlags(0, c.flags), 1);
    EXPECT_EQ(book.entryValue(0, "F").getInt(), c.flags);
    EXPECT_NE(book.entryValue(0, "M").getString().view(), "D:2000");
    const auto changes = book.list.GetChanges();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].kind, c.kind);
    EXPECT_EQ(changes[0].page, 1);
    EXPECT_EQ(changes[0].x2, 3);
    EXPECT_EQ(book.list.GetFlags(0), c.flags);
  }
}

TEST(AnnotListFlags, UnchangedPdfFlagsWriteNothing) {
  ListBook book({{10, "<< /Subtype /Square /Rect [0 0 20 20] /F 4 /M (D:2000) >>"}}, {10});
  Selected page(book.list, 1);
  // 0x10004 is 4 plus a bit above those kept in /F. The part that would be written equals the
  // present 4, so nothing is stored, the date stays and no change is recorded.
  EXPECT_EQ(book.list.SetFlags(0, 0x10004), 0);
  EXPECT_EQ(book.entryValue(0, "M").getString().view(), "D:2000");
  EXPECT_TRUE(book.list.GetChanges().empty());
}

TEST(AnnotListFlags, PopupsRepliesAndFilteredEntriesRecordNothingButTheFilterItself) {
  ListBook book({{10, "<< /Subtype /Popup /Rect [0 0 5 5] >>"},
                 {11, "<< /Subtype /Text /Rect [0 0 5 5] /IRT 12 0 R >>"},
                 {12, "<< /Subtype /Text /Rect [0 0 5 5] >>"}},
                {10, 11, 12});
  Selected page(book.list, 1);
  EXPECT_EQ(book.list.RecordChange(book.list.GetEntry(0), false), 0);
  EXPECT_EQ(book.list.RecordChange(book.list.GetEntry(1), true), 0);
  // The first call records the hiding itself and returns 1. Setting the same state again returns
  // 0, and later changes to the filtered entry are not recorded, which leaves exactly one record.
  EXPECT_EQ(book.list.SetHiddenFlag(2, true), 1);
  EXPECT_EQ(book.list.SetHiddenFlag(2, true), 0);
  EXPECT_EQ(book.list.RecordChange(book.list.GetEntry(2), false), 0);
  EXPECT_EQ(book.list.GetChanges().size(), 1u);
  EXPECT_FALSE(book.list.IsVisible(0));
  // Still true although the filter hides entry 2: IsVisible does not take that flag into account.
  EXPECT_TRUE(book.list.IsVisible(2));
  book.list.ResetChanges();
  EXPECT_TRUE(book.list.GetChanges().empty());
}

TEST(AnnotListReads, EntriesAndTheirDictionaries) {
  ListBook book({{10,
                  "<< /Subtype /FreeText /Rect [0 0 50 20] /Rotate 180 /NM (note-1) /IC [1 0 0] /CA 0.5 /Open true "
                  "/A << /S /URI /URI (http://example.org/) >> /BS << /S /D /W 3 /D [2 1] >> >>"},
                 {11, "<< /Subtype /Text /Rect [0 0 5 5] /NM (note-2) >>"},
                 {12, "<< /Subtype /Text /Rect [0 0 5 5] /IRT 11 0 R >>"},
                 {13, "<< /Subtype /Text /Rect [0 0 5 5] /IRT 11 0 R >>"},
                 {14, "<< /Subtype /Text /Rect [0 0 5 5] /IRT 11 0 R /State (Accepted) >>"}},
                {10, 11, 12, 13, 14}, "/Rotate 90");
  Selected page(book.list, 1);
  ASSERT_EQ(page.count, 5);
  EXPECT_EQ(book.list.GetRelativeRotation(0), 270);
  EXPECT_EQ(book.list.FindByName("note-2"), 1);
  // An empty name matches nothing, and "note" is only the start of two names, so whole names are
  // compared.
  EXPECT_EQ(book.list.FindByName(""), -1);
  EXPECT_EQ(book.list.FindByName("note"), -1);
  EXPECT_EQ(book.list.FindByObjNum(13), 3);
  ASSERT_NE(book.list.GetAction("", 0), nullptr);
  // An empty key and a bare slash both lead to the entry's /A action.
  EXPECT_EQ(book.list.GetAction("/", 0), book.list.GetAction("", 0));
  EXPECT_EQ(book.list.GetAction("", 1), nullptr);
  EXPECT_EQ(book.list.GetBorderStyle(0), 2);
  EXPECT_EQ(book.list.GetBorderWidth(0), 3);
  std::vector<double> dash;
  EXPECT_EQ(book.list.GetBorderDash(0, &dash), 2);
  EXPECT_EQ(dash, (std::vector<double>{2, 1}));
  EXPECT_EQ(book.list.GetBoolEntry(0, "Open"), 1);
  // -1 covers both an entry of another type, as /NM is a string, and an index beyond the page's
  // five entries.
  EXPECT_EQ(book.list.GetBoolEntry(0, "NM"), -1);
  EXPECT_EQ(book.list.GetBoolEntry(9, "Open"), -1);
  EXPECT_EQ(book.list.GetIntEntryOr(0, "Rotate", 7), 180);
  EXPECT_EQ(book.list.GetIntEntryOr(9, "Rotate", 7), 7);
  EXPECT_EQ(book.list.GetRefEntry(2, "IRT"), 11);
  EXPECT_EQ(book.list.GetStringEntry(0, "NM")->view(), "note-1");
  // The same /NM that reads as a string has no value as a name; the accessors do not convert.
  EXPECT_FALSE(book.list.GetNameEntry(0, "NM").has_value());
  double r = 0, g = 0, b = 0;
  EXPECT_TRUE(book.list.GetICColor(0, r, g, b));
  EXPECT_EQ(r, 1);
  EXPECT_FALSE(book.list.GetICColor(1, r, g, b));
  EXPECT_EQ(book.list.GetOpacity(0), 0.5);
  // Without /CA an entry is fully opaque, while an index out of range gives 0.
  EXPECT_EQ(book.list.GetOpacity(1), 1.0);
  EXPECT_EQ(book.list.GetOpacity(9), 0.0);
  // Two comment replies (the third has a state); a capacity of one still counts both.
  int replies[1] = {0};
  // The return value counts the replies found and not those stored, so a caller with a short array
  // can see that more exist.
  EXPECT_EQ(book.list.GetReplies(1, replies), 2);
  EXPECT_EQ(replies[0], 12);
  EXPECT_EQ(book.list.GetSubtype(9), nullptr);
  EXPECT_EQ(book.list.GetRef(9).num, 0);
}

}  // namespace
