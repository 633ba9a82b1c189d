/*
 * Runs the annotation list's editing calls on small in-memory documents and reads the results back
 * from the PDF objects. A typical test builds a ListBook, selects page 1, edits an entry by its
 * index there, then fetches that entry's dictionary through the xref. Integer results of the
 * setters matter: 1 means something was written, 0 that nothing was. Object numbers serve as
 * evidence too, since they show whether an edit kept a shared object, rewrote its own or made a
 * new one.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "annot_list_fixture.h"
#include "engine/annot/action/link_action.h"
#include "engine/annot/annotation/annot.h"

namespace {

// A red 20 by 20 form. The third field is not empty, so ListBook writes object 5 as a stream and
// takes the second field as its dictionary entries.
const ListBook::Obj kFace = {5, "/Type /XObject /Subtype /Form /BBox [0 0 20 20]", "1 0 0 rg 0 0 20 20 re f"};

std::vector<double> numbersOf(const Object& array) {
  std::vector<double> out;
  for (int i = 0; i < array.arrayGetLength(); ++i) out.push_back(array.arrayGet(i).getNum());
  return out;
}

TEST(AnnotListEdit, MovingAStampRewritesOnlyItsRectAndDate) {
  ListBook book({kFace, {10, "<< /Subtype /Stamp /Rect [10 10 30 30] /AP << /N 5 0 R >> /M (D:2000) >>"}}, {10});
  // Declared after the book, so it is destroyed first and ends the page while the list still
  // exists.
  Selected page(book.list, 1);
  ASSERT_EQ(book.list.SetRect(0, false, 50, 60, 70, 80), 1);
  EXPECT_EQ(numbersOf(book.entryValue(0, "Rect")), (std::vector<double>{50, 60, 70, 80}));
  EXPECT_NE(book.entryValue(0, "M").getString().view(), "D:2000");
  EXPECT_EQ(numberOf(book.entryValue(0, "AP").dictLookupNF("N")), 5);
  // One move reports two areas, the place left (x1 = 10) and then the place taken (x1 = 50), so
  // both can be redrawn.
  const auto changes = book.list.GetChanges();
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].x1, 10);
  EXPECT_EQ(changes[1].x1, 50);
}

// A square gets a new appearance on a move, unlike the stamp above. Object 5 may serve other
// annotations, so the new look must not be written into it.
TEST(AnnotListEdit, MovingASquareRebuildsIntoAnObjectOfItsOwn) {
  ListBook book({kFace, {10, "<< /Subtype /Square /Rect [10 10 30 30] /C [0 0 1] /AP << /N 5 0 R >> >>"}}, {10});
  Selected page(book.list, 1);
  ASSERT_EQ(book.list.SetRect(0, false, 50, 60, 70, 80), 1);
  const int normal = numberOf(book.entryValue(0, "AP").dictLookupNF("N"));
  EXPECT_NE(normal, 5);
  // numberOf gives 0 for a direct value, so this also proves that the new appearance is an
  // indirect object.
  EXPECT_GT(normal, 0);
  EXPECT_EQ(streamText(book.fetch(5), book.xref()), "1 0 0 rg 0 0 20 20 re f");
}

TEST(AnnotListEdit, ResizingInkByItsPointsScalesTheStrokes) {
  ListBook book({{10, "<< /Subtype /Ink /Rect [0 0 10 10] /InkList [[0 0 10 10]] /C [1 0 0] >>"}}, {10});
  Selected page(book.list, 1);
  ASSERT_EQ(book.list.SetRect(0, true, 100, 100, 120, 140), 1);
  const std::vector<double> stroke = numbersOf(book.entryDict(0).dictLookup("InkList").arrayGet(0));
  ASSERT_EQ(stroke.size(), 4u);
  // The box grows from 10 by 10 to 20 by 40, so x scales by 2 and y by 4: the first x is 100 + 0 *
  // 2 = 100, the last y 100 + 10 * 4 = 140.
  EXPECT_NEAR(stroke[0], 100, 1e-6);
  EXPECT_NEAR(stroke[3], 140, 1e-6);
  EXPECT_TRUE(book.entryDict(0).dictLookup("AP").dictLookup("N").isStream());
}

TEST(AnnotListEdit, SettersRebuildWhereTheAppearanceShowsTheChange) {
  ListBook book({{10, "<< /Subtype /Square /Rect [10 10 30 30] /IC [1 0 0] >>"},
                 {11, "<< /Subtype /Text /Rect [40 10 60 30] >>"}},
                {10, 11});
  Selected page(book.list, 1);
  // A component of -1 stands for no colour, and the entry is removed rather than stored.
  EXPECT_EQ(book.list.SetICColor(0, -1, 0, 0), 1);
  EXPECT_TRUE(book.entryValue(0, "IC").isNull());
  // The square started without an AP, so a stream here can only come from a rebuild.
  EXPECT_TRUE(book.entryDict(0).dictLookup("AP").dictLookup("N").isStream());
  EXPECT_EQ(book.list.SetOpacity(0, 0.25), 1);
  EXPECT_EQ(book.entryValue(0, "CA").getNum(), 0.25);
  // A note's text is not part of its look.
  EXPECT_EQ(book.list.SetContents(1, QString::fromUtf8("héllo")), 1);
  // The UTF-8 input is stored with one byte per character here: é becomes E9.
  EXPECT_EQ(book.entryValue(1, "Contents").getString().view(), "h\xe9llo");
  EXPECT_TRUE(book.entryValue(1, "AP").isNull());
  // Index 9 is past the two entries; the call returns 0.
  EXPECT_EQ(book.list.SetColor(9, 1, 0, 0), 0);
}

TEST(AnnotListEdit, RepeatAndFriendsLeaveEqualValuesAlone) {
  ListBook book({{10, "<< /Subtype /Square /Rect [0 0 5 5] /Repeat true /M (D:2000) >>"}}, {10});
  Selected page(book.list, 1);
  // Setting the value already held returns 0 and leaves the date alone, so a call without effect
  // does not mark the annotation as modified.
  EXPECT_EQ(book.list.SetRepeat(0, true), 0);
  EXPECT_EQ(book.entryValue(0, "M").getString().view(), "D:2000");
  EXPECT_EQ(book.list.SetRepeat(0, false), 1);
  EXPECT_FALSE(book.entryValue(0, "Repeat").getBool());
  EXPECT_EQ(book.list.SetDropCount(0, 3), 1);
  EXPECT_EQ(book.list.SetDropCount(0, 3), 0);
  EXPECT_EQ(book.list.GetIntEntryOr(0, "VELTO_DRAGNDROP.NUMDROPPED", 0), 3);
  EXPECT_TRUE(book.list.SetNameId(0, "abc"));
  EXPECT_EQ(book.list.FindByName("abc"), 0);
  EXPECT_TRUE(book.list.SetStringEntry(0, "NM", GString()));
  EXPECT_TRUE(book.entryValue(0, "NM").isNull());
}

TEST(AnnotListEdit, IconNamesResizeNotesAndMarkLinkBackgrounds) {
  ListBook book({kFace,
                 {10, "<< /Subtype /Text /Rect [100 100 118 120] /Name /Note >>"},
                 {11, "<< /Subtype /FileAttachment /Rect [10 10 30 40] >>"},
                 {12, "<< /Subtype /Stamp /Rect [0 0 20 20] /AP << /N 5 0 R >> >>"}},
                {10, 11, 12});
  Selected page(book.list, 1);
  // Comment is 20 x 18 and PushPin 14 x 20; the left and top edges stay.
  ASSERT_TRUE(book.list.SetNameEntry(0, "Name", "Comment"));
  // Right edge 100 + 20 = 120, bottom edge 120 - 18 = 102.
  EXPECT_EQ(numbersOf(book.entryValue(0, "Rect")), (std::vector<double>{100, 102, 120, 120}));
  EXPECT_TRUE(book.entryValue(0, "Name").isName("Comment"));
  ASSERT_TRUE(book.list.SetNameEntry(1, "Name", ""));
  // Here the old box is 20 by 30: the right edge becomes 10 + 14 = 24 and the bottom 40 - 20 = 20.
  EXPECT_EQ(numbersOf(book.entryValue(1, "Rect")), (std::vector<double>{10, 20, 24, 40}));
  EXPECT_TRUE(book.entryValue(1, "Name").isNull());

  // This name adds an MK dictionary and sets the link flag on the loaded annotation, yet the stamp
  // keeps its appearance, object 5.
  ASSERT_TRUE(book.list.SetNameEntry(2, "Name", "Velto_Link_Background"));
  EXPECT_TRUE(book.entryDict(2).dictLookup("MK").isDict());
  EXPECT_TRUE(book.list.GetEntry(2)->getFlags() & Annot::kFlagLinkKind);
  EXPECT_EQ(numberOf(book.entryValue(2, "AP").dictLookupNF("N")), 5);
}

TEST(AnnotListEdit, ActionsGoIntoObjectsOfTheirOwn) {
  // Two links share the file's action object 40; the first also has a destination.
  ListBook book({{40, "<< /S /URI /URI (http://old.example/) >>"},
                 {10, "<< /Subtype /Link /Rect [0 0 10 10] /A 40 0 R /Dest [3 0 R /Fit] >>"},
                 {11, "<< /Subtype /Link /Rect [20 0 30 10] /A 40 0 R >>"}},
                {10, 11}, {}, nullptr);
  Selected page(book.list, 1);
  ASSERT_EQ(book.list.SetURIAction(0, QStringLiteral("http://new.example/")), 1);
  const int own = numberOf(book.entryValue(0, "A"));
  // Writing into object 40 would have changed the second link as well.
  EXPECT_NE(own, 40);
  // A link's destination and its action exclude each other, so the old Dest has to go.
  EXPECT_TRUE(book.entryValue(0, "Dest").isNull());
  EXPECT_EQ(book.fetch(40).dictLookup("URI").getString().view(), "http://old.example/");
  EXPECT_EQ(numberOf(book.entryValue(1, "A")), 40);
  ASSERT_NE(book.list.GetAction("", 0), nullptr);
  EXPECT_EQ(book.list.GetAction("", 0)->getKind(), LinkActionKind::URI);

  // The list's own object is rewritten in place.
  ASSERT_EQ(book.list.SetGoToPageAction(0, 0), 1);
  EXPECT_EQ(numberOf(book.entryValue(0, "A")), own);
  const Object dest = book.entryDict(0).dictLookup("A").dictLookup("D");
  // Page argument 0 leads to object 3, the first page, so the argument counts from zero. The
  // unresolved lookup keeps the reference visible.
  EXPECT_EQ(numberOf(dest.arrayGetNF(0)), 3);
  EXPECT_TRUE(dest.arrayGet(1).isName("Fit"));

  ASSERT_EQ(book.list.SetLaunchAction(1, QString::fromUtf8("/tmp/노트.pdf")), 1);
  const Object file = book.entryDict(1).dictLookup("A").dictLookup("F");
  // The path has characters outside Latin-1; it is stored under UF, with no F beside it.
  EXPECT_TRUE(file.dictLookup("UF").isString());
  EXPECT_TRUE(file.dictLookup("F").isNull());
  EXPECT_TRUE(book.entryDict(1).dictLookup("A").dictLookup("NewWindow").getBool());
  // Both links have left object 40 by now, and it still holds its first address.
  EXPECT_EQ(book.fetch(40).dictLookup("URI").getString().view(), "http://old.example/");
}

TEST(AnnotListEdit, EditablePageAnnotsTakesADirectArrayIntoAnObject) {
  ListBook book({{10, "<< /Subtype /Square /Rect [0 0 5 5] >>"}}, {10});
  // No page is selected in this test, which takes the document lock itself. The mutex is
  // recursive, so the same thread can lock it again further down.
  std::lock_guard lock(book.docLock());
  XEditObj* annots = book.list.GetEditablePageAnnots(1);
  ASSERT_NE(annots, nullptr);
  EXPECT_EQ(annots->currentValue().arrayGetLength(), 1);
  // Object 3 is the page. Its Annots was an array written in place and is now a reference to the
  // new object.
  EXPECT_EQ(numberOf(book.fetch(3).dictLookupNF("Annots")), annots->num);
  // A second call finds the object made by the first instead of making another.
  EXPECT_EQ(book.list.GetEditablePageAnnots(1), annots);
  // The document has one page, so page 2 yields null.
  EXPECT_EQ(book.list.GetEditablePageAnnots(2), nullptr);
}

}  // namespace
