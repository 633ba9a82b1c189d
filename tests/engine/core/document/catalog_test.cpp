/*
 * Builds small PDF files in memory, opens them and checks how the catalog counts, finds and loads
 * pages when the page tree is correct, miscounted, looped, shared, very deep or damaged.
 * PdfBuilder writes the numbered objects, openMemoryDocument makes a document of the bytes, and
 * the tests question its Catalog. Where messages are checked, the ErrorRecorder is created before
 * the document is opened, so that it also records what is reported during the open. Page numbers
 * start at 1.
 */
#include "engine/core/document/catalog/catalog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/document/pdf_doc.h"
#include "memory_document.h"
#include "support/error_recorder.h"
#include "support/pdf_builder.h"

namespace {

// A catalog (object 1) over a page tree (object 2) whose kids and count the test writes.
std::string pageTree(const std::string& kids, const std::string& count, int pages, const std::string& extra = {}) {
  PdfBuilder pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + count + " >>");
  // Page objects are numbered from 10, so "11 0 R" in kids names the second one. They are written
  // whether or not kids lists them.
  for (int i = 0; i < pages; ++i) pdf.object(10 + i, "<< /Type /Page /Parent 2 0 R >>");
  pdf.raw(extra);
  pdf.xrefTable(1);
  return pdf.bytes();
}

TEST(Catalog, PageCountsFollowThePagesFound) {
  struct Case {
    const char* name;
    std::string kids, count;
    int expected;
    bool countMessage;
  };
  // The same three pages are listed in each case, so the answer stays 3 whatever the count says. A
  // wrong count adds a message but does not fail the open.
  for (const Case& c : {Case{"right count", "10 0 R 11 0 R 12 0 R", "3", 3, false},
                        Case{"count too high", "10 0 R 11 0 R 12 0 R", "10", 3, true},
                        Case{"negative count", "10 0 R 11 0 R 12 0 R", "-5", 3, true},
                        Case{"huge count", "10 0 R 11 0 R 12 0 R", "2000000000", 3, true}}) {
    ErrorRecorder errors;
    const auto doc = openMemoryDocument(pageTree(c.kids, c.count, 3));
    ASSERT_TRUE(doc->isOk()) << c.name;
    EXPECT_EQ(doc->getNumPages(), c.expected) << c.name;
    // Comparing with the flag checks both ways: the message must be there for a wrong count and
    // must be absent for a right one.
    EXPECT_EQ(contains(errors.messages(), "Page count in top-level pages object is incorrect"), c.countMessage)
        << c.name;
  }
}

TEST(Catalog, PagesAreFoundByTheCountsAndATreeThatLiesIsReadWhole) {
  // Pages 10 to 13 under a top node (2) and one intermediate node (3), whose counts the case writes.
  struct Case {
    const char* name;
    std::string top, node;
    int pages;
    std::vector<int> refs;
    bool countMessage;
  };
  for (const Case& c :
       {Case{"counts hold", "/Kids [3 0 R 12 0 R] /Count 3", "/Kids [10 0 R 11 0 R] /Count 2", 3, {10, 11, 12}, false},
        // The top has as many kids as its count, but the node it leads to first holds two pages.
        Case{"first page's node lies",
             "/Kids [3 0 R 12 0 R] /Count 2",
             "/Kids [10 0 R 11 0 R] /Count 1",
             3,
             {10, 11, 12},
             true},
        // The top has as many kids as its count, but its last kid is a node of two pages: every page is found.
        Case{"later node lies",
             "/Kids [10 0 R 11 0 R 3 0 R] /Count 3",
             "/Kids [12 0 R 13 0 R] /Count 1",
             4,
             {10, 11, 12, 13},
             true}}) {
    PdfBuilder pdf;
    pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.object(2, "<< /Type /Pages " + c.top + " >>");
    pdf.object(3, "<< /Type /Pages /Parent 2 0 R " + c.node + " >>");
    // All four pages are written in each case, though only the last case lists 13. The box height
    // tells them apart: object 12 gets 100 + 2 = 102, which is the 90 + ref expected below, so a
    // loaded page shows which object it came from.
    for (int i = 0; i < 4; ++i)
      pdf.object(10 + i, "<< /Type /Page /MediaBox [0 0 100 " + std::to_string(100 + i) + "] >>");
    pdf.xrefTable(1);
    ErrorRecorder errors;
    const auto doc = openMemoryDocument(pdf.bytes());
    ASSERT_TRUE(doc->isOk()) << c.name;
    ASSERT_EQ(doc->getNumPages(), c.pages) << c.name;
    // The last page is asked for first, so each page has to be found before this loop has looked
    // up any page in front of it.
    for (int page = c.pages; page >= 1; --page) {
      const int ref = c.refs[static_cast<std::size_t>(page - 1)];
      EXPECT_EQ(doc->getCatalog()->getPageRef(page), (Ref{ref, 0})) << c.name << " page " << page;
      EXPECT_DOUBLE_EQ(doc->getCatalog()->getPage(page)->getMediaBox().y2, 90 + ref) << c.name << " page " << page;
      EXPECT_EQ(doc->getCatalog()->getPage(page)->getNum(), page) << c.name;
    }
    EXPECT_EQ(contains(errors.messages(), "Page count in top-level pages object is incorrect"), c.countMessage)
        << c.name;
  }
}

TEST(Catalog, ADamagedPageOrKidFailsTheOpen) {
  // Three pages whose counts hold; the case spoils the third, which is read only on demand once opened.
  struct Case {
    const char* name;
    std::string third;
  };
  for (const Case& c : {Case{"contents of a wrong type", "<< /Type /Page /Parent 2 0 R /Contents 5 >>"},
                        Case{"annotations of a wrong type", "<< /Type /Page /Parent 2 0 R /Annots (x) >>"},
                        Case{"kid of a wrong type", "(not a page)"}}) {
    PdfBuilder pdf;
    pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.object(2, "<< /Type /Pages /Kids [10 0 R 11 0 R 12 0 R] /Count 3 >>");
    pdf.object(10, "<< /Type /Page /Parent 2 0 R >>");
    pdf.object(11, "<< /Type /Page /Parent 2 0 R >>");
    pdf.object(12, c.third);
    pdf.xrefTable(1);
    ErrorRecorder errors;
    const auto doc = openMemoryDocument(pdf.bytes());
    // The counts of this tree are right, so only the third object can fail the open. Its damage is
    // reported here and does not wait for a later request for page 3.
    EXPECT_FALSE(doc->isOk()) << c.name;
    EXPECT_EQ(doc->getErrorCode(), PDFDoc::kErrBadCatalog) << c.name;
  }
}

TEST(Catalog, KidPointingBackToItsParentIsSkipped) {
  ErrorRecorder errors;
  // The middle kid is the top node itself. It is dropped without taking a page number, so object
  // 11 is page 2 and the count of 2 is right.
  const auto doc = openMemoryDocument(pageTree("10 0 R 2 0 R 11 0 R", "2", 2));
  ASSERT_TRUE(doc->isOk());
  EXPECT_EQ(doc->getNumPages(), 2);
  EXPECT_TRUE(contains(errors.messages(), "Loop in Pages tree"));
  EXPECT_EQ(doc->getCatalog()->getPageRef(2), (Ref{11, 0}));
  EXPECT_EQ(doc->getCatalog()->findPage(11, 0), 2);
  // 0 means that the object is not a page; it cannot be mistaken for one, since numbering starts
  // at 1.
  EXPECT_EQ(doc->getCatalog()->findPage(2, 0), 0);
}

TEST(Catalog, NodesHeldByTwoParentsAreReadEachTime) {
  // Two intermediate nodes share page 10; the second also shares itself with the top, which is a loop.
  PdfBuilder pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  // The count of 4 holds: node 3 gives object 10 twice, node 4 gives 10 and 11, and the entry by
  // which node 4 lists itself is dropped. Pages 1 to 3 are therefore object 10, and page 4 is
  // object 11.
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 4 >>");
  pdf.object(3, "<< /Type /Pages /Parent 2 0 R /Kids [10 0 R 10 0 R] /Count 2 >>");
  pdf.object(4, "<< /Type /Pages /Parent 2 0 R /Kids [10 0 R 4 0 R 11 0 R] /Count 2 >>");
  pdf.object(10, "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 100 200] >>");
  pdf.object(11, "<< /Type /Page /Parent 4 0 R /MediaBox [0 0 100 300] >>");
  pdf.xrefTable(1);
  ErrorRecorder errors;
  const auto doc = openMemoryDocument(pdf.bytes());
  ASSERT_TRUE(doc->isOk());
  ASSERT_EQ(doc->getNumPages(), 4);
  for (int page = 1; page <= 3; ++page) EXPECT_EQ(doc->getCatalog()->getPageRef(page), (Ref{10, 0})) << page;
  EXPECT_EQ(doc->getCatalog()->getPageRef(4), (Ref{11, 0}));
  // Page 3 reports its own position although the same object is also pages 1 and 2.
  EXPECT_EQ(doc->getCatalog()->getPage(3)->getNum(), 3);
  // Of the three positions of object 10, the first is the answer.
  EXPECT_EQ(doc->getCatalog()->findPage(10, 0), 1);
  EXPECT_TRUE(contains(errors.messages(), "Loop in Pages tree"));
  EXPECT_FALSE(contains(errors.messages(), "Page count in top-level pages object is incorrect"));
}

TEST(Catalog, SharedSubtreesCannotMultiplyTheWork) {
  // Each level lists the next one four times: 4^12 pages if every path were followed.
  PdfBuilder pdf;
  constexpr int kLevels = 12;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  // Nodes 2 to 13 each list the next object four times, and the last of them lists the page,
  // object 14. Following every path would give 16,777,216 pages from 14 objects.
  for (int i = 0; i < kLevels; ++i) {
    const std::string next = std::to_string(3 + i) + " 0 R ";
    pdf.object(2 + i, "<< /Type /Pages /Kids [" + next + next + next + next + "] /Count 4 >>");
  }
  pdf.object(2 + kLevels, "<< /Type /Page >>");
  pdf.xrefTable(1);
  ErrorRecorder errors;
  const auto doc = openMemoryDocument(pdf.bytes());
  ASSERT_TRUE(doc->isOk());
  // The open still succeeds, with fewer pages than the tree describes. The test fixes no exact
  // limit, only that the result stays below 1000.
  EXPECT_LT(doc->getNumPages(), 1000);
  EXPECT_TRUE(contains(errors.messages(), "Page tree repeats its nodes too often"));
}

TEST(Catalog, NodesWithAnUnknownTypeAreReadByTheirShape) {
  // A leaf and an intermediate node whose Type names neither kind, beside a correct page.
  PdfBuilder pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>");
  pdf.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 200] >>");
  // Without Kids this object is taken as a page, and it keeps its place as page 2.
  pdf.object(4, "<< /Type /Template /Parent 2 0 R /MediaBox [0 0 200 100] >>");
  // Kids makes this one an intermediate node whatever its Type says. Rotate stands here and not in
  // page object 6, so the 90 expected for page 3 also shows that such a node passes its attributes
  // down.
  pdf.object(5, "<< /Type /Pagess /Parent 2 0 R /Kids [6 0 R] /Count 1 /Rotate 90 >>");
  pdf.object(6, "<< /Type /Page /Parent 5 0 R /MediaBox [0 0 300 100] >>");
  pdf.xrefTable(1);
  const auto doc = openMemoryDocument(pdf.bytes());
  ASSERT_TRUE(doc->isOk());
  ASSERT_EQ(doc->getNumPages(), 3);
  EXPECT_EQ(doc->getCatalog()->getPageRef(2), (Ref{4, 0}));
  EXPECT_DOUBLE_EQ(doc->getCatalog()->getPage(2)->getMediaBox().x2, 200);
  EXPECT_EQ(doc->getCatalog()->getPageRef(3), (Ref{6, 0}));
  EXPECT_EQ(doc->getCatalog()->getPageRotate(3), 90);
}

TEST(Catalog, DeepTreesEndWithoutExhaustingTheStack) {
  // Each node holds the next one: a chain far deeper than any real tree.
  PdfBuilder pdf;
  constexpr int kDepth = 5000;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  // Nodes 2 to 5001 form the chain, and the page is object 5002.
  for (int i = 0; i < kDepth; ++i) {
    pdf.object(2 + i, "<< /Type /Pages /Kids [" + std::to_string(3 + i) + " 0 R] /Count 1 >>");
  }
  pdf.object(2 + kDepth, "<< /Type /Page >>");
  pdf.xrefTable(1);
  ErrorRecorder errors;
  const auto doc = openMemoryDocument(pdf.bytes());
  // Each count of 1 is true and no node repeats, so it is the depth that fails the open. The
  // document answers with an error code instead of a partial list of pages.
  EXPECT_FALSE(doc->isOk());
  EXPECT_EQ(doc->getErrorCode(), PDFDoc::kErrBadCatalog);
}

TEST(Catalog, InsertingAndRemovingPageEntriesRenumbersPages) {
  const auto doc = openMemoryDocument(pageTree("10 0 R 11 0 R 12 0 R", "3", 3));
  ASSERT_TRUE(doc->isOk());
  Catalog& catalog = *doc->getCatalog();
  // This pointer is kept across both edits to show that they renumber the loaded page and do not
  // replace it.
  Page* second = catalog.getPage(2);
  // Object 12 becomes page 1 while it also stays the last page, so there are 4 entries and the
  // former page 2 is now page 3.
  catalog.insertPageEntry(1, 12, 0);
  EXPECT_EQ(catalog.getNumPages(), 4);
  EXPECT_EQ(second->getNum(), 3);
  // The new entry is loaded at once, from the page tree as the editor left it.
  ASSERT_TRUE(catalog.isPageLoaded(1));
  EXPECT_EQ(catalog.getPage(1)->getNum(), 1);
  catalog.removePageEntry(1);
  EXPECT_EQ(catalog.getNumPages(), 3);
  EXPECT_EQ(second->getNum(), 2);
  // The same object is back at position 2, so neither the insertion nor the removal reloaded it.
  EXPECT_EQ(catalog.getPage(2), second);
  // A number past the last page gives null.
  EXPECT_EQ(catalog.getPage(4), nullptr);
}

TEST(Catalog, EntriesAndBaseURI) {
  PdfBuilder pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R /URI << /Base (http://example.com/) >> /Outlines 5 0 R >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.object(3, "<< /Type /Page /Parent 2 0 R >>");
  pdf.object(5, "<< /Type /Outlines /Count 0 >>");
  pdf.xrefTable(1);
  const auto doc = openMemoryDocument(pdf.bytes());
  ASSERT_TRUE(doc->isOk());
  ASSERT_NE(doc->getCatalog()->getBaseURI(), nullptr);
  EXPECT_EQ(*doc->getCatalog()->getBaseURI(), "http://example.com/");
  // The catalog holds Outlines as a reference to object 5, and the dictionary behind it is what
  // comes back. An entry that the catalog lacks, such as the form below, is a null object and not
  // an error.
  EXPECT_TRUE(doc->getCatalog()->getOutline().isDict());
  EXPECT_TRUE(doc->getCatalog()->getAcroForm().isNull());
}

}  // namespace
