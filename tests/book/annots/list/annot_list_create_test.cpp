/*
 * Covers the life of annotations on a page: building their dictionaries, inserting them, deleting
 * them with their dependants, and collecting them by subtype and area. Results are read back from
 * the document as well as from the list, because the page's Annots array and the selected list
 * must keep the same entries in the same order. Index-based calls need a selected page, while
 * calls that handle raw objects run under a DocumentLock. Deletion follows popup and reply links,
 * so the cases include shared appearances and links that form loops.
 */
#include <gtest/gtest.h>

#include <QString>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "annot_list_fixture.h"
#include "book/annots/list/document_lock.h"
#include "engine/annot/annotation/annot.h"
#include "engine/core/object/array.h"

namespace {

// True only when the command exits with 0. A tool that is not installed fails too, so the same
// call serves to probe for a tool and to run a check with it.
bool runs(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

std::vector<double> numbersOf(const Object& array) {
  std::vector<double> out;
  for (int i = 0; i < array.arrayGetLength(); ++i) out.push_back(array.arrayGet(i).getNum());
  return out;
}

// Keys come in the order the dictionary holds them, so comparing the result also pins the order of
// writing. The argument must be a dictionary.
std::vector<std::string> keysOf(const Object& dict) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : *dict.getDict()) keys.push_back(key);
  return keys;
}

// The object numbers of page 1's Annots, as the document now holds them.
std::vector<int> pageAnnots(ListBook& book) {
  // Object 3 is page 1 in these books. A page without an Annots array gives an empty list.
  const Object page = book.fetch(3);
  const Object annots = page.dictLookup("Annots");
  std::vector<int> nums;
  for (int i = 0; annots.isArray() && i < annots.arrayGetLength(); ++i) nums.push_back(numberOf(annots.arrayGetNF(i)));
  return nums;
}

// False also for an object the writer has no record of, so an untouched object does not pass as
// deleted.
bool deleted(ListBook& book, int num) {
  const XEditObj* object = book.writer().findObject(num);
  return object && object->state == XEditObj::kDeleted;
}

const ListBook::Obj kFace = {5, "/Type /XObject /Subtype /Form /BBox [0 0 20 20]", "0 0 1 rg 0 0 20 20 re f"};

TEST(AnnotListCreate, BuildAnnotDictWritesTheKeysEachSubtypeTakes) {
  ListBook book({});
  const QString subject = "S", contents = "C";
  const GString author("Kim");
  // All four coordinates meet in one point, and the Rect is widened to one unit each way, from (5,
  // 5) to (6, 6).
  CPDFAnnotList::NewAnnot point{"Square", 4, &contents, &subject, &author, 5, 5, 5, 5, 1, 0, 0, 0.5};
  const Object square = CPDFAnnotList::BuildAnnotDict(book.xref(), point);
  EXPECT_EQ(numbersOf(square.dictLookup("Rect")), (std::vector<double>{5, 5, 6, 6}));
  EXPECT_EQ(keysOf(square), (std::vector<std::string>{"Type", "Subtype", "F", "Rect", "C", "CA", "CreationDate", "M",
                                                      "Subj", "Contents", "T"}));

  // A widget takes none of the texts, dates or opacity, and has MK where the square has C. The
  // 0x1000 bit does not reach F, which keeps 4, and unlike the square's, an empty Rect stays
  // empty.
  CPDFAnnotList::NewAnnot widget{"Widget", 4 | 0x1000, &contents, &subject, &author, 0, 0, 0, 0, 0, 0, 1, 0.5};
  const Object w = CPDFAnnotList::BuildAnnotDict(book.xref(), widget);
  EXPECT_EQ(keysOf(w), (std::vector<std::string>{"Type", "Subtype", "F", "Rect", "MK"}));
  EXPECT_EQ(w.dictLookup("F").getInt(), 4);
  EXPECT_EQ(numbersOf(w.dictLookup("Rect")), (std::vector<double>{0, 0, 0, 0}));

  CPDFAnnotList::NewAnnot freeText{"FreeText", 4, nullptr, nullptr, nullptr, 0, 0, 10, 10};
  const Object ft = CPDFAnnotList::BuildAnnotDict(book.xref(), freeText);
  EXPECT_EQ(ft.dictLookup("DA").getString().view(), "-1.00 -1.00 -1.00 rg /Helv 12 Tf");
  EXPECT_TRUE(ft.dictLookup("C").isNull());

  CPDFAnnotList::NewAnnot screen{"Screen", 4, nullptr, &subject, &author, 0, 0, 10, 10};
  const Object sc = CPDFAnnotList::BuildAnnotDict(book.xref(), screen);
  EXPECT_TRUE(sc.dictLookup("T").isString());
  EXPECT_FALSE(sc.dictLookup("Subj").isString());
  // For a screen the subject becomes the title T; the author given here is not used and no Subj is
  // written.
  EXPECT_EQ(sc.dictLookup("T").getString().view(), "S");
}

TEST(AnnotListCreate, NewEntriesJoinThePageWithTheirPlaceAndGeometry) {
  ListBook book({{10, "<< /Type /Annot /Subtype /Text /Rect [100 100 120 118] /Name /Comment >>"}}, {10});
  book.list.SetAuthor(GString("Lee"));
  Selected page(book.list, 1);
  const QString text = "reply";
  // A reply names its parent by index: it takes over the parent's Rect and points back to it
  // through IRT.
  const int reply = book.list.AddReply(0, 255, 0, 0, &text, nullptr, 1.0);
  ASSERT_GT(reply, 0);
  // The position is the note's upper left corner: (50, 80) gives a Rect 20 wide and 18 high,
  // reaching down to y = 62.
  const int note = book.list.AddTextNote(0, 0, 255, nullptr, nullptr, 50, 80, 1.0);
  ASSERT_GT(note, 0);
  const int square = book.list.AddMarkupAnnot("Square", 0, 255, 0, nullptr, nullptr, 10, 10, 40, 30, 0.5);
  ASSERT_GT(square, 0);
  EXPECT_EQ(pageAnnots(book), (std::vector<int>{10, reply, note, square}));
  ASSERT_EQ(book.list.GetCount(), 4);

  // Objects created in this session are read with generation -1, unlike the file's own.
  const Object r = book.fetch(reply, -1);
  EXPECT_EQ(numbersOf(r.dictLookup("Rect")), (std::vector<double>{100, 100, 120, 118}));
  EXPECT_EQ(numberOf(r.dictLookupNF("IRT")), 10);
  EXPECT_EQ(r.dictLookup("F").getInt(), 28);
  EXPECT_EQ(r.dictLookup("T").getString().view(), "Lee");
  EXPECT_EQ(numberOf(r.dictLookupNF("P")), 3);
  EXPECT_EQ(numbersOf(book.fetch(note, -1).dictLookup("Rect")), (std::vector<double>{50, 62, 70, 80}));
  const Object s = book.fetch(square, -1);
  EXPECT_EQ(s.dictLookup("F").getInt(), 4);
  EXPECT_TRUE(s.dictLookup("AP").dictLookup("N").isStream());
  // The list grows along with the page, so the last entry added is found at index 3 without
  // selecting the page again.
  EXPECT_EQ(book.list.GetRef(3).num, square);

  const int popup = book.list.SetPopup(0, true, 130, 50, 280, 170);
  ASSERT_GT(popup, 0);
  // Both directions of the link are needed: the note names its popup, and the popup names the note
  // as Parent.
  EXPECT_EQ(numberOf(book.entryValue(0, "Popup")), popup);
  EXPECT_TRUE(book.fetch(popup, -1).dictLookup("Open").getBool());
  EXPECT_EQ(numberOf(book.fetch(popup, -1).dictLookupNF("Parent")), 10);
}

TEST(AnnotListCreate, InsertingAfterAMissingObjectAppends) {
  ListBook book({{10, "<< /Type /Annot /Subtype /Square /Rect [0 0 5 5] >>"},
                 {11, "<< /Type /Annot /Subtype /Square /Rect [0 0 5 5] >>"}},
                {10, 11});
  Selected page(book.list, 1);
  DocumentLock lock(&book.doc());
  CPDFAnnotList::NewAnnot spec{"Circle", 4, nullptr, nullptr, nullptr, 0, 0, 9, 9};
  const Object dict = CPDFAnnotList::BuildAnnotDict(book.xref(), spec);
  // The last argument is the object number to insert after: 0 puts the entry first, 10 puts it
  // behind object 10, and 99, which is not on the page, puts it last. Each call makes a new object
  // from the same dictionary.
  XEditObj* first = book.list.AddAnnotDict(dict, 1, 0);
  XEditObj* after10 = book.list.AddAnnotDict(dict, 1, 10);
  XEditObj* last = book.list.AddAnnotDict(dict, 1, 99);
  ASSERT_TRUE(first && after10 && last);
  EXPECT_EQ(pageAnnots(book), (std::vector<int>{first->num, 10, after10->num, 11, last->num}));
  EXPECT_EQ(book.list.GetRef(2).num, after10->num);
}

TEST(AnnotListDelete, ANoteGoesWithItsPopupPlainRepliesAndAppearancesButNotItsGroup) {
  ListBook book({{5, "/Type /XObject /Subtype /Form /BBox [0 0 20 20]", "0 g"},
                 {6, "/Type /XObject /Subtype /Form /BBox [0 0 20 20]", "0 g"},
                 {10, "<< /Type /Annot /Subtype /Text /Rect [0 0 20 20] /Popup 11 0 R /AP << /N 5 0 R >> >>"},
                 {11, "<< /Type /Annot /Subtype /Popup /Rect [30 0 90 60] /Parent 10 0 R >>"},
                 {12, "<< /Type /Annot /Subtype /Text /Rect [0 0 20 20] /IRT 10 0 R /AP << /N 6 0 R >> >>"},
                 {13, "<< /Type /Annot /Subtype /Text /Rect [0 0 20 20] /IRT 12 0 R >>"},
                 {14, "<< /Type /Annot /Subtype /Square /Rect [0 0 20 20] /IRT 10 0 R /RT /Group >>"}},
                {10, 11, 12, 13, 14});
  Selected page(book.list, 1);
  // The six are the note 10, its popup 11, the reply 12, the reply 13 to that reply, and the
  // appearances 5 and 6. Entry 14 also names 10 in IRT, but RT Group makes it a group member and
  // no reply, so it stays.
  EXPECT_EQ(book.list.DeleteAnnotation(0), 6);
  for (int num : {5, 6, 10, 11, 12, 13}) EXPECT_TRUE(deleted(book, num)) << num;
  EXPECT_EQ(pageAnnots(book), (std::vector<int>{14}));
  ASSERT_EQ(book.list.GetCount(), 1);
  EXPECT_EQ(book.list.GetRef(0).num, 14);

  EXPECT_EQ(book.list.DeleteAnnotation(0), 1);
  // Deleting the last entry removes the Annots key itself and does not leave an empty array.
  EXPECT_TRUE(book.fetch(3).dictLookup("Annots").isNull());
  EXPECT_EQ(book.list.GetCount(), 0);
}

TEST(AnnotListDelete, LoopingPopupsAndRepliesEnd) {
  ListBook book({{10, "<< /Type /Annot /Subtype /Square /Rect [0 0 20 20] /IRT 10 0 R >>"},
                 {11, "<< /Type /Annot /Subtype /Text /Rect [0 0 20 20] /Popup 12 0 R /IRT 12 0 R >>"},
                 {12, "<< /Type /Annot /Subtype /Text /Rect [0 0 20 20] /Popup 11 0 R /IRT 11 0 R >>"}},
                {10, 11, 12});
  Selected page(book.list, 1);
  // Entry 10 replies to itself and must be counted once. After that 11 moves up to index 0; it and
  // 12 name each other as popup and as reply, so the walk has to stop at entries already taken.
  EXPECT_EQ(book.list.DeleteAnnotation(0), 1);
  EXPECT_EQ(book.list.DeleteAnnotation(0), 2);
  EXPECT_TRUE(pageAnnots(book).empty());
}

TEST(AnnotListDelete, AStampKeepsTheAppearanceItSharesWithAnother) {
  ListBook book({kFace,
                 {10, "<< /Type /Annot /Subtype /Stamp /Rect [10 10 30 30] /AP << /N 5 0 R >> >>"},
                 {11, "<< /Type /Annot /Subtype /Stamp /Rect [50 50 70 70] /AP << /N 5 0 R >> >>"}},
                {10, 11});
  {
    Selected page(book.list, 1);
    // Only the stamp is counted. Object 5 is still the appearance of entry 11, so deleting it
    // would leave that stamp blank.
    EXPECT_EQ(book.list.DeleteAnnotation(0), 1);
  }
  EXPECT_TRUE(book.fetch(5).isStream());
  const auto bitmap = book.render();
  // The kept stamp is drawn blue at (60, 60), 140 rows from the top; the deleted one left white behind.
  const std::uint8_t* kept = bitmap->getDataPtr() + 140 * bitmap->getRowSize() + 60 * 3;
  EXPECT_EQ(kept[0], 0);
  EXPECT_EQ(kept[2], 255);
  // The deleted stamp was centred on (20, 20), which is row 200 - 20 = 180; a pixel takes three
  // bytes.
  const std::uint8_t* gone = bitmap->getDataPtr() + 180 * bitmap->getRowSize() + 20 * 3;
  EXPECT_EQ(gone[2], 255);
  EXPECT_EQ(gone[0], 255);

  const std::string path = (std::filesystem::temp_directory_path() / "velto_shared_stamp.pdf").string();
  ASSERT_TRUE(book.saveIncremental(path));
  // The outside checkers are optional: where a tool is missing, its check is skipped and the test
  // can still pass.
  if (runs("qpdf --version")) {
    EXPECT_TRUE(runs("qpdf --check " + path));
  }
  if (runs("mutool -v")) {
    EXPECT_TRUE(runs("mutool draw -o /dev/null " + path));
  }
  std::filesystem::remove(path);
}

TEST(AnnotCollect, ChoosesBySubtypeAreaAndReplyOrder) {
  // Page 1 holds, in order: a reply to a reply, a widget, a direct popup, a reply, a redaction, a note, a square
  // whose Rect has three numbers.
  ListBook book({{10, "<< /Subtype /Text /Rect [0 0 5 5] /IRT 13 0 R >>"},
                 {11, "<< /Subtype /Widget /Rect [100 100 120 120] >>"},
                 {13, "<< /Subtype /Text /Rect [0 0 5 5] /IRT 15 0 R >>"},
                 {14, "<< /Subtype /Redact /Rect [0 0 5 5] >>"},
                 {15, "<< /Subtype /Text /Rect [0 0 5 5] >>"},
                 {16, "<< /Subtype /Square /Rect [0 0 5] >>"}},
                {}, "");
  {
    DocumentLock lock(&book.doc());
    XEditObj* annots = book.list.GetEditablePageAnnots(1);
    // The array is filled by hand because the popup must be a direct dictionary in it, without an
    // object number of its own.
    Object array = Object::array(book.xref());
    array.arrayAdd(Object::ref(10, 0));
    array.arrayAdd(Object::ref(11, 0));
    Object popup = Object::dict(book.xref());
    popup.dictAdd("Subtype", Object::name("Popup"));
    popup.dictAdd("Rect", Object::null());
    array.arrayAdd(popup);
    for (int n : {13, 14, 15, 16}) array.arrayAdd(Object::ref(n, 0));
    annots->setObject(array);
  }
  auto nums = [](const std::vector<Ref>& refs) {
    std::vector<std::pair<int, int>> out;
    for (const Ref& r : refs) out.emplace_back(r.num, r.gen);
    return out;
  };
  int widgets = 0;
  DocumentLock lock(&book.doc());
  using Pairs = std::vector<std::pair<int, int>>;
  // Entries that are no replies come first in page order, then each reply after the one it
  // answers: 10 stands first on the page but answers 13, so it comes last. The direct popup has no
  // number and is named by its place, third, as -3 with generation -1.
  EXPECT_EQ(nums(CPDFAnnotList::CollectPageAnnots(&book.doc(), 1, nullptr, nullptr, "ALL", nullptr, &widgets)),
            (Pairs{{11, 0}, {-3, -1}, {14, 0}, {15, 0}, {16, 0}, {13, 0}, {10, 0}}));
  EXPECT_EQ(widgets, 1);
  // Without ALL the popup is left out, and the redaction appears only because this argument names
  // its subtype.
  EXPECT_EQ(nums(CPDFAnnotList::CollectPageAnnots(&book.doc(), 1, nullptr, nullptr, "Redact ", nullptr, nullptr)),
            (Pairs{{11, 0}, {14, 0}, {15, 0}, {16, 0}, {13, 0}, {10, 0}}));
  // Here the next argument excludes a subtype: the three Text entries go, and the redaction is
  // missing because nothing asked for it.
  EXPECT_EQ(nums(CPDFAnnotList::CollectPageAnnots(&book.doc(), 1, nullptr, nullptr, nullptr, "Text ", nullptr)),
            (Pairs{{11, 0}, {16, 0}}));
  const DRect area{0, 0, 10, 10};
  // The square's Rect has only three numbers, so it cannot be placed and no area finds it,
  // although it was listed when no area was given.
  EXPECT_EQ(nums(CPDFAnnotList::CollectPageAnnots(&book.doc(), 1, &area, nullptr, nullptr, nullptr, nullptr)),
            (Pairs{{15, 0}, {13, 0}, {10, 0}}));
  // Touching one of the areas is enough: the first lies away from everything, the second inside
  // the widget.
  const std::vector<DRect> areas{{200, 200, 300, 300}, {110, 110, 111, 111}};
  EXPECT_EQ(nums(CPDFAnnotList::CollectPageAnnots(&book.doc(), 1, nullptr, &areas, nullptr, nullptr, nullptr)),
            (Pairs{{11, 0}}));
  EXPECT_TRUE(CPDFAnnotList::CollectPageAnnots(&book.doc(), 2, nullptr, nullptr, "ALL", nullptr, nullptr).empty());
}

}  // namespace
