/*
 * Edits page trees in place and checks that they stay consistent: inserting and removing pages,
 * rebuilding a wide tree into groups, and keeping inherited values when a page moves. The trees
 * are either the plain ones of labelledPages or are written by hand where nesting or a loop
 * matters. Results are read from the live document right after an edit, from a saved and reopened
 * file, or both, so page lookups must follow an edit without a reload.
 */
#include <gtest/gtest.h>

#include <string>

#include "../import/page_copy_fixture.h"

namespace {

using PageTreeEditTest = PageCopyTest;

// Object numbers of the pages in page order.
std::vector<int> pageNumbers(PDFDoc& doc) {
  std::vector<int> out;
  for (int i = 1; i <= doc.getCatalog()->getNumPages(); ++i) out.push_back(doc.getCatalog()->getPageRef(i).num);
  return out;
}

// The page counts of the root's kids.
std::vector<int> rootKidCounts(PDFDoc& doc) {
  XRef* xref = doc.getXRef();
  const Object root = xref->fetch(xref->getRootNum(), xref->getRootGen()).dictLookup("Pages");
  std::vector<int> out;
  const Object kids = root.dictLookup("Kids");
  // A kid that is a page has no Count and is reported as 0, which tells a flat tree from a grouped
  // one.
  for (int i = 0; i < kids.arrayGetLength(); ++i) out.push_back(kids.arrayGet(i).dictLookup("Count").getInt());
  return out;
}

TEST_F(PageTreeEditTest, InsertsFirstOrLastAndRemovesButNeverTheOnlyPage) {
  auto book = open("three.pdf", labelledPages(3));
  PDFDoc& doc = *book->writer().getDoc();
  const std::vector<int> before = pageNumbers(doc);
  addBlankPages(*book, 1);
  XEditObj* front = blankPage(*book);
  ASSERT_EQ(book->edit().insertPageNode(0, front->num, front->gen), 1);
  std::vector<int> after = pageNumbers(doc);
  ASSERT_EQ(after.size(), 5u);
  EXPECT_EQ(after[0], front->num);
  // The five pages are the new front page, the three old ones in their order and the blank page
  // added at the end. Index 0 puts a page ahead of the first.
  EXPECT_EQ(std::vector<int>(after.begin() + 1, after.begin() + 4), before);
  EXPECT_EQ(pageEntry(doc, 1, "Parent").dictLookup("Count").getInt(), 5);

  // Removing from the back keeps the numbers of the remaining pages unchanged while the loop runs.
  // It stops at one page, whose removal must then be refused with 0 and leave the count at 1.
  for (int page = 5; page > 1; --page) EXPECT_EQ(book->edit().removePageNode(page), 1);
  EXPECT_EQ(book->edit().removePageNode(1), 0);
  EXPECT_EQ(doc.getCatalog()->getNumPages(), 1);
  const std::string path = save(*book);
  PDFDoc saved{GString(path)};
  EXPECT_EQ(saved.getCatalog()->getNumPages(), 1);
  expectSound(path);
}

TEST_F(PageTreeEditTest, RemovingTheLastPageOfANodeRemovesTheNode) {
  PdfBuilder pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 3 /MediaBox [0 0 200 200] >>");
  pdf.object(3, "<< /Type /Page /Parent 2 0 R >>");
  pdf.object(4, "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R 6 0 R] /Count 2 >>");
  pdf.object(5, "<< /Type /Pages /Parent 4 0 R /Kids [7 0 R] /Count 1 >>");
  pdf.object(6, "<< /Type /Page /Parent 4 0 R >>");
  pdf.object(7, "<< /Type /Page /Parent 5 0 R >>");
  pdf.xrefTable(1);
  auto book = open("nested.pdf", pdf.bytes());
  PDFDoc& doc = *book->writer().getDoc();
  ASSERT_EQ(pageNumbers(doc), (std::vector<int>{3, 7, 6}));
  // Page 2 is object 7, the only kid of node 5. Once it is gone node 5 would be empty, so it has
  // to leave node 4 as well, and the counts above fall from 2 to 1 and from 3 to 2.
  ASSERT_EQ(book->edit().removePageNode(2), 1);
  XRef* xref = book->xref();
  EXPECT_EQ(xref->fetch(2, 0).dictLookup("Count").getInt(), 2);
  const Object node = xref->fetch(4, 0);
  EXPECT_EQ(node.dictLookup("Count").getInt(), 1);
  ASSERT_EQ(node.dictLookup("Kids").arrayGetLength(), 1);
  EXPECT_EQ(node.dictLookup("Kids").arrayGetNF(0).getRefNum(), 6);
  EXPECT_EQ(pageNumbers(doc), (std::vector<int>{3, 6}));
  expectSound(save(*book));
}

TEST_F(PageTreeEditTest, ParentChainsThatLoopEndTheWalks) {
  PdfBuilder pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  // Node 4 names itself as its parent; the count walk and the inherited lookup must still end.
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 200 200] >>");
  pdf.object(3, "<< /Type /Page /Parent 2 0 R >>");
  pdf.object(4, "<< /Type /Pages /Parent 4 0 R /Kids [5 0 R] /Count 1 >>");
  pdf.object(5, "<< /Type /Page /Parent 4 0 R >>");
  pdf.xrefTable(1);
  auto book = open("loop.pdf", pdf.bytes());
  // No node carries Rotate, so the search climbs from node 4 to itself; it has to notice the
  // repeat and report null.
  EXPECT_TRUE(book->edit().findInherited("Rotate", Object::ref(4, 0)).isNull());
  // Page 2 is object 5, whose parent is the looping node, so lowering the counts on the way up
  // meets the same loop.
  EXPECT_EQ(book->edit().removePageNode(2), 1);
  addBlankPages(*book, 1);
}

TEST_F(PageTreeEditTest, RebuildsWideTreesIntoGroupsOfAHundredAndTen) {
  struct Case {
    int pages;
    std::vector<int> kids;
  };
  // Fifteen pages stay directly under the root, hence fifteen zeros. Twenty-five are split into
  // tens with a rest of 5, and 250 need a second level, so the root holds hundreds with a rest of
  // 50.
  for (const Case& c : {Case{15, std::vector<int>(15, 0)}, Case{25, {10, 10, 5}}, Case{250, {100, 100, 50}}}) {
    SCOPED_TRACE(c.pages);
    auto book = open("wide.pdf", labelledPages(c.pages));
    ASSERT_EQ(book->edit().rebuildPageTree(nullptr, 0, 0), 1);
    const std::string path = save(*book);
    PDFDoc saved{GString(path)};
    ASSERT_EQ(saved.getCatalog()->getNumPages(), c.pages);
    EXPECT_EQ(rootKidCounts(saved), c.kids);
    // First, middle and last page are sampled, for 25 pages these are 1, 12 and 25, to show that
    // regrouping keeps the order.
    for (int page : {1, c.pages / 2, c.pages}) EXPECT_EQ(pageText(path, page), "Page " + std::to_string(page));
    if (c.pages == 250) {
      const Object hundred = saved.getXRef()
                                 ->fetch(saved.getXRef()->getRootNum(), saved.getXRef()->getRootGen())
                                 .dictLookup("Pages")
                                 .dictLookup("Kids")
                                 .arrayGet(0);
      // A node of a hundred pages must hold ten groups, not the hundred pages themselves.
      EXPECT_EQ(hundred.dictLookup("Kids").arrayGetLength(), 10);
      expectSound(path);
    }
  }
}

TEST_F(PageTreeEditTest, AMovedPageKeepsTheBoxItInherited) {
  PdfBuilder pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>");
  pdf.object(3,
             "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R] /Count 1 /MediaBox [0 0 300 400] /Rotate 90 "
             "/Resources << /Font << /F1 7 0 R >> >> >>");
  pdf.object(4, "<< /Type /Pages /Parent 2 0 R /Kids [6 0 R] /Count 1 /MediaBox [0 0 612 792] >>");
  pdf.object(5, "<< /Type /Page /Parent 3 0 R >>");
  pdf.object(6, "<< /Type /Page /Parent 4 0 R >>");
  pdf.object(7, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  pdf.xrefTable(1);
  auto book = open("move.pdf", pdf.bytes());
  PDFDoc& doc = *book->writer().getDoc();
  // Page 5 is to go beside page 6, under a parent with a 612 by 792 box and neither rotation nor
  // font. The box of 300 by 400, the turn of 90 and the resources it had from node 3 must
  // therefore be written into the page itself.
  XEditObj* page = book->edit().preserveInheritedOnMove(doc.getCatalog()->getPage(1), 5, 0, 6, 0);
  ASSERT_NE(page, nullptr);
  const Object value = page->currentValue();
  const Object box = value.dictLookup("MediaBox");
  ASSERT_EQ(box.arrayGetLength(), 4);
  EXPECT_EQ(box.arrayGet(2).getNum(), 300);
  EXPECT_EQ(box.arrayGet(3).getNum(), 400);
  EXPECT_EQ(value.dictLookup("Rotate").getInt(), 90);
  EXPECT_TRUE(value.dictLookup("Resources").dictLookup("Font").dictLookup("F1").isDict());
  // Beside a page of the same parent nothing is lost.
  EXPECT_EQ(book->edit().preserveInheritedOnMove(doc.getCatalog()->getPage(2), 6, 0, 6, 0), nullptr);
}

}  // namespace
