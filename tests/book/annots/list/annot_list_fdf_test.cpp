#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <map>
#include <string>
#include <vector>

#include "annot_list_fixture.h"
#include "book/annots/list/direct_copy.h"
#include "book/forms/exchange/fdf_doc.h"
#include "book/forms/exchange/fdf_fixture.h"
#include "book/forms/exchange/fdf_writer.h"
#include "engine/core/object/array.h"

namespace {

GString pathOf(const QString& path) { return GString(path.toStdString()); }

// The record's dictionary, fetched through the FDF's table as the importer fetches it.
Object dictOf(const FDFAnnot& record) { return record.xref->fetch(record.num, record.gen); }

// A note with an indirect Contents, its popup, a reply and a reply to the reply; a stamp; a square without NM; and
// on page 2 a circle.
ListBook commented() {
  static const std::vector<int> page2 = {16};
  return ListBook({{10,
                    "<< /Type /Annot /Subtype /Text /NM (n1) /Rect [10 10 30 30] /Contents 20 0 R /Popup 11 0 R "
                    "/C [1 1 0] >>"},
                   {11, "<< /Type /Annot /Subtype /Popup /Rect [40 40 140 90] /Parent 10 0 R /Open true >>"},
                   {12, "<< /Type /Annot /Subtype /Text /NM (r1) /Rect [30 30 50 50] /IRT 10 0 R /Contents (Yes) >>"},
                   {13, "<< /Type /Annot /Subtype /Text /NM (r2) /Rect [30 30 50 50] /IRT 12 0 R /Contents (No) >>"},
                   {14, "<< /Type /Annot /Subtype /Stamp /NM (s1) /Rect [100 100 150 150] >>"},
                   {15, "<< /Type /Annot /Subtype /Square /Rect [60 10 90 40] /C [1 0 0] >>"},
                   {16, "<< /Type /Annot /Subtype /Circle /NM (c1) /Rect [10 10 50 50] >>"},
                   {20, "(Hello)"}},
                  {10, 11, 12, 13, 14, 15}, {}, &page2);
}

ListBook blank() {
  static const std::vector<int> page2 = {};
  return ListBook({}, {}, {}, &page2);
}

// The FDF the list exports, saved and read back.
std::unique_ptr<FDFDoc> exported(ListBook& book, const QString& path, int* count = nullptr) {
  XVeltoFDFWriter writer;
  const int added = book.list.WriteFDF(writer).written;
  if (count) *count = added;
  EXPECT_EQ(writer.saveToFile(pathOf(path)), 0);
  return std::make_unique<FDFDoc>(pathOf(path), nullptr);
}

std::vector<int> annotNums(ListBook& book, int page) {
  Selected s(book.list, page);
  std::vector<int> nums;
  for (int i = 0; i < s.count; ++i) nums.push_back(book.list.GetRef(i).num);
  return nums;
}

TEST(AnnotListFDF, NotesTravelWithPopupsAndRepliesAndComeBack) {
  QTemporaryDir dir;
  ListBook book = commented();
  int count = 0;
  const auto fdf = exported(book, dir.filePath("notes.fdf"), &count);
  ASSERT_TRUE(fdf->isOk());
  ASSERT_NE(fdf->getAnnots(), nullptr);
  EXPECT_EQ(count, 6);
  std::vector<std::string> kinds;
  std::map<std::string, const FDFAnnot*> byName;
  for (const FDFAnnot& r : fdf->getAnnots()->annots()) {
    kinds.push_back(r.subtype.str());
    if (r.nm) byName[r.nm->str()] = &r;
  }
  // Page by page, each popup and each reply behind its note; a reply's replies follow in its turn.
  EXPECT_EQ(kinds, (std::vector<std::string>{"Text", "Popup", "Text", "Square", "Circle", "Text"}));
  const FDFAnnot& note = fdf->getAnnots()->get(0);
  const FDFAnnot& popup = fdf->getAnnots()->get(1);
  EXPECT_EQ(note.page, 1);  // 0 in the file
  EXPECT_EQ(byName.at("c1")->page, 2);
  EXPECT_EQ(dictOf(note).dictLookupNF("Popup").getRefNum(), popup.num);
  EXPECT_EQ(dictOf(popup).dictLookupNF("Parent").getRefNum(), note.num);
  EXPECT_FALSE(dictOf(note).dictLookup("AP").isDict() || dictOf(note).dictLookup("P").isDict());
  // The indirect Contents travels as its text.
  EXPECT_EQ(dictOf(note).dictLookupNF("Contents").getString().str(), "Hello");
  EXPECT_EQ(byName.at("r1")->irt->str(), "n1");
  EXPECT_EQ(byName.at("r2")->irt->str(), "r1");
  EXPECT_EQ(byName.count("s1"), 0u);

  ListBook copy = blank();
  EXPECT_EQ(copy.list.ImportAnnotations(*fdf->getAnnots()), 6);
  const std::vector<int> first = annotNums(copy, 1);
  ASSERT_EQ(first.size(), 5u);
  {
    Selected s(copy.list, 1);
    const int n = copy.list.FindByName("n1"), r1 = copy.list.FindByName("r1"), r2 = copy.list.FindByName("r2");
    ASSERT_GE(n, 0);
    ASSERT_GE(r1, 0);
    ASSERT_GE(r2, 0);
    const Object irt = copy.entryValue(r1, "IRT");
    EXPECT_TRUE(irt.isIndirect());
    EXPECT_EQ(numberOf(irt), copy.list.GetRef(n).num);
    EXPECT_EQ(numberOf(copy.entryValue(r2, "IRT")), copy.list.GetRef(r1).num);
    const int p = copy.list.FindByObjNum(numberOf(copy.entryValue(n, "Popup")));
    ASSERT_GE(p, 0);
    EXPECT_EQ(copy.list.GetSubtype(p)->str(), "Popup");
    EXPECT_EQ(numberOf(copy.entryValue(p, "Parent")), copy.list.GetRef(n).num);
    EXPECT_EQ(copy.entryDict(n).dictLookup("Contents").getString().str(), "Hello");
    EXPECT_FALSE(copy.entryDict(n).dictLookup("Page").isInt());
  }
  EXPECT_EQ(annotNums(copy, 2).size(), 1u);

  // A second import updates the named annotations and the note's popup in place and adds the square again.
  EXPECT_EQ(copy.list.ImportAnnotations(*fdf->getAnnots()), 6);
  const std::vector<int> second = annotNums(copy, 1);
  ASSERT_EQ(second.size(), 6u);
  EXPECT_EQ(std::vector<int>(second.begin(), second.begin() + 5), first);
  EXPECT_EQ(annotNums(copy, 2).size(), 1u);
  EXPECT_EQ(copy.list.GetSelectedPage(), 0);
}

TEST(AnnotListFDF, RecordsWithoutAPlaceAddNothing) {
  // A reply to a name no annotation has, a popup whose parent has no NM, a record on page 9 and one written
  // straight into the array for page 9.
  const auto fdf = readFDFBytes(fdfFile("/Annots[2 0 R 3 0 R 5 0 R <</Subtype/Square/Rect[0 0 5 5]/Page 8>>]",
                                        "2 0 obj\n<</Subtype/Text/Rect[0 0 10 10]/Page 0/IRT(nobody)/NM(x)>>\nendobj\n"
                                        "3 0 obj\n<</Subtype/Popup/Rect[0 0 10 10]/Page 0/Parent 4 0 R>>\nendobj\n"
                                        "4 0 obj\n<</Subtype/Square/Rect[0 0 10 10]/Page 8>>\nendobj\n"
                                        "5 0 obj\n<</Subtype/Circle/Rect[0 0 10 10]/Page 8>>\nendobj\n"));
  ASSERT_TRUE(fdf->isOk());
  ListBook book = blank();
  EXPECT_EQ(book.list.ImportAnnotations(*fdf->getAnnots()), 0);
  EXPECT_TRUE(annotNums(book, 1).empty());
}

TEST(AnnotListFDF, DictionariesWrittenStraightIntoTheArrayAreImported) {
  // A note and its reply, both written inside the Annots array, the reply first; and a popup of the note.
  const auto fdf =
      readFDFBytes(fdfFile("/Annots[<</Subtype/Text/Rect[0 0 10 10]/Page 0/NM(r1)/IRT(n1)/Contents(Agreed)>> "
                           "<</Subtype/Text/Rect[20 20 40 40]/Page 0/NM(n1)/Contents(Direct note)/C[1 0 0]>> "
                           "<</Subtype/Popup/Rect[50 50 150 100]/Page 0/Parent<</NM(n1)>>>>]",
                           ""));
  ASSERT_TRUE(fdf->isOk());
  ASSERT_EQ(fdf->getAnnots()->getLength(), 3);
  EXPECT_EQ(fdf->getAnnots()->get(0).num, -1);
  ListBook book = blank();
  EXPECT_EQ(book.list.ImportAnnotations(*fdf->getAnnots()), 3);
  Selected s(book.list, 1);
  ASSERT_EQ(s.count, 3);
  const int note = book.list.FindByName("n1"), reply = book.list.FindByName("r1");
  ASSERT_GE(note, 0);
  ASSERT_GE(reply, 0);
  EXPECT_EQ(book.entryDict(note).dictLookup("Contents").getString().str(), "Direct note");
  EXPECT_EQ(numberOf(book.entryValue(reply, "IRT")), book.list.GetRef(note).num);
  const int popup = book.list.FindByObjNum(numberOf(book.entryValue(note, "Popup")));
  ASSERT_GE(popup, 0);
  EXPECT_EQ(numberOf(book.entryValue(popup, "Parent")), book.list.GetRef(note).num);
}

TEST(AnnotListFDF, NamedRecordsReplaceTheFirstEntryOfTheirNameAndLaterRecordsSeeEarlierOnes) {
  // Two entries named a on the first page (the first is updated) and one on the second; the file adds z, then
  // updates the z it added; its b adds an entry, as the document's b was renamed c, and its next b updates that one.
  const auto fdf =
      readFDFBytes(fdfFile("/Annots[2 0 R 3 0 R 4 0 R 5 0 R 6 0 R 7 0 R 8 0 R]",
                           "2 0 obj\n<</Subtype/Square/Rect[0 0 10 10]/Page 0/NM(a)/Contents(A)>>\nendobj\n"
                           "3 0 obj\n<</Subtype/Square/Rect[0 0 10 10]/Page 0/NM(z)/Contents(Z1)>>\nendobj\n"
                           "4 0 obj\n<</Subtype/Square/Rect[0 0 10 10]/Page 0/NM(z)/Contents(Z2)>>\nendobj\n"
                           "5 0 obj\n<</Subtype/Square/Rect[0 0 10 10]/Page 1/NM(a)/Contents(A2)>>\nendobj\n"
                           "6 0 obj\n<</Subtype/Square/Rect[0 0 10 10]/Page 0/NM(b)/Contents(B)>>\nendobj\n"
                           "7 0 obj\n<</Subtype/Square/Rect[0 0 10 10]/Page 0/NM(b)/Contents(B2)>>\nendobj\n"
                           "8 0 obj\n<</Subtype/Square/Rect[0 0 10 10]/Page 0/NM(c)/Contents(C)>>\nendobj\n"));
  ASSERT_TRUE(fdf->isOk());
  static const std::vector<int> page2 = {13};
  ListBook book({{10, "<< /Type /Annot /Subtype /Square /NM (a) /Rect [10 10 30 30] /Contents (first) >>"},
                 {11, "<< /Type /Annot /Subtype /Square /NM (a) /Rect [10 10 30 30] /Contents (second) >>"},
                 {12, "<< /Type /Annot /Subtype /Square /NM (b) /Rect [10 10 30 30] /Contents (old) >>"},
                 {13, "<< /Type /Annot /Subtype /Square /NM (a) /Rect [10 10 30 30] /Contents (other page) >>"}},
                {10, 11, 12}, {}, &page2);
  {
    Selected s(book.list, 1);
    ASSERT_TRUE(book.list.SetNameId(2, "c"));
  }
  EXPECT_EQ(book.list.ImportAnnotations(*fdf->getAnnots()), 7);
  const auto contents = [&](int i) { return book.entryDict(i).dictLookup("Contents").getString().str(); };
  {
    Selected s(book.list, 1);
    ASSERT_EQ(s.count, 5);
    EXPECT_EQ(book.list.GetRef(0).num, 10);
    EXPECT_EQ(contents(0), "A");
    EXPECT_EQ(contents(1), "second");
    EXPECT_EQ(contents(2), "C");  // the entry named c, once b
    EXPECT_EQ(contents(3), "Z2");
    EXPECT_EQ(contents(4), "B2");  // the file's b added once, then updated
  }
  Selected s(book.list, 2);
  ASSERT_EQ(s.count, 1);
  EXPECT_EQ(contents(0), "A2");
}

TEST(AnnotListFDF, UpdatesKeepWhatTheRecordLacksAndRepliesFollowTheirParents) {
  // A reply to a reply and a reply come before the note they answer; the note's Contents stands in an object of
  // its own, and so does its border dictionary.
  const auto fdf =
      readFDFBytes(fdfFile("/Annots[2 0 R 3 0 R 4 0 R]",
                           "2 0 obj\n<</Subtype/Text/Rect[0 0 10 10]/Page 0/NM(r2)/IRT(r1)>>\nendobj\n"
                           "3 0 obj\n<</Subtype/Text/Rect[0 0 10 10]/Page 0/NM(r1)/IRT(n1)>>\nendobj\n"
                           "4 0 obj\n<</Subtype/Text/Rect[5 5 25 25]/Page 0/NM(n1)/Contents 6 0 R/BS 7 0 R>>\nendobj\n"
                           "6 0 obj\n(New text)\nendobj\n"
                           "7 0 obj\n<</W 9>>\nendobj\n"));
  ASSERT_TRUE(fdf->isOk());
  ListBook book({{10,
                  "<< /Type /Annot /Subtype /Text /NM (n1) /Rect [10 10 30 30] /Contents (old) /Subj (kept) "
                  "/BS << /W 3 >> >>"}},
                {10});
  EXPECT_EQ(book.list.ImportAnnotations(*fdf->getAnnots()), 3);
  Selected s(book.list, 1);
  ASSERT_EQ(s.count, 3);
  const int note = book.list.FindByName("n1"), r1 = book.list.FindByName("r1"), r2 = book.list.FindByName("r2");
  ASSERT_EQ(note, 0);
  EXPECT_EQ(book.list.GetRef(note).num, 10);
  const Object updated = book.entryDict(note);
  EXPECT_EQ(updated.dictLookup("Contents").getString().str(), "New text");
  EXPECT_EQ(updated.dictLookup("Subj").getString().str(), "kept");
  EXPECT_EQ(updated.dictLookup("BS").dictLookup("W").getInt(), 3);
  ASSERT_GE(r1, 0);
  ASSERT_GE(r2, 0);
  EXPECT_EQ(numberOf(book.entryValue(r1, "IRT")), 10);
  EXPECT_EQ(numberOf(book.entryValue(r2, "IRT")), book.list.GetRef(r1).num);
}

TEST(AnnotListFDF, CopiesResolveValuesAndEndOnCycles) {
  ListBook book({{30, "[1 30 0 R]"}, {31, "<< /A 1 >>"}, {32, "5"}, {33, "[2 34 0 R]"}, {34, "[3 33 0 R]"}});
  Object dict = Object::dict(book.xref());
  dict.dictAdd("Self", Object::ref(30, 0));
  dict.dictAdd("Dict", Object::ref(31, 0));
  dict.dictAdd("Number", Object::ref(32, 0));
  dict.dictAdd("Pair", Object::ref(33, 0));
  Object list = Object::array(book.xref());
  list.arrayAdd(Object::ref(31, 0));
  list.arrayAdd(Object::integer(7));
  dict.dictAdd("List", std::move(list));
  const Object copy = CopyDirectObject(dict, nullptr, [&](const Object& v) { return v.fetch(book.xref()); });
  ASSERT_TRUE(copy.isDict());
  EXPECT_FALSE(copy.getDict()->contains("Dict"));
  EXPECT_EQ(copy.dictLookup("Number").getInt(), 5);
  const Object self = copy.dictLookup("Self");
  ASSERT_EQ(self.arrayGetLength(), 2);
  EXPECT_TRUE(self.arrayGet(1).isNull());
  // 33 -> [2, 34 -> [3, 33: the cycle]]
  const Object pair = copy.dictLookup("Pair");
  EXPECT_EQ(pair.arrayGet(1).arrayGet(0).getInt(), 3);
  EXPECT_TRUE(pair.arrayGet(1).arrayGet(1).isNull());
  const Object kept = copy.dictLookup("List");
  ASSERT_EQ(kept.arrayGetLength(), 2);
  EXPECT_TRUE(kept.arrayGet(0).isNull());
  EXPECT_EQ(kept.arrayGet(1).getInt(), 7);
}

}  // namespace
