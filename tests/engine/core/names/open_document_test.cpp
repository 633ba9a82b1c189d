// The catalog's names, labels, layers and threads, as an opened document serves them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/articles/articles.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/optcontent/ocgs.h"
#include "engine/core/stream/mem_stream.h"
#include "engine/core/xref/xref.h"
#include "support/pdf_builder.h"

namespace {

std::string ref(int num) { return std::to_string(num) + " 0 R"; }

// The bytes are copied into a shared vector, so the stream does not point into the caller's
// string, which in these tests is a temporary.
std::unique_ptr<PDFDoc> open(const std::string& bytes) {
  auto data = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
  return std::make_unique<PDFDoc>(
      std::make_unique<MemStream>(data, 0, static_cast<std::int64_t>(data->size()), Object()));
}

// Cuts each UTF-16 unit to one char, which keeps the text intact only for ASCII such as the labels
// here.
std::string narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// Three pages; labels, destinations, an attachment, three layers and a thread over pages 1 and 3.
std::string documentWithEverything() {
  PdfBuilder pdf;
  // Numbers are reserved up front because these objects refer to each other in circles: pages and
  // their parent, the thread and its beads, one bead and the next.
  const int catalog = pdf.reserve(), pages = pdf.reserve();
  const int p1 = pdf.reserve(), p2 = pdf.reserve(), p3 = pdf.reserve();
  const int thread = pdf.reserve(), b1 = pdf.reserve(), b2 = pdf.reserve();
  const std::string page = "/Type /Page /Parent " + ref(pages) + " /MediaBox [0 0 612 792]";
  pdf.object(pages, "<< /Type /Pages /Kids [" + ref(p1) + " " + ref(p2) + " " + ref(p3) + "] /Count 3 >>");
  pdf.object(p1, "<< " + page + " /B [" + ref(b1) + "] >>");
  pdf.object(p2, "<< " + page + " >>");
  pdf.object(p3, "<< " + page + " /B [" + ref(b2) + "] >>");
  pdf.object(thread, "<< /Type /Thread /I << /Title (Story) >> /F " + ref(b1) + " >>");
  // The two beads form a ring, each being both next and previous to the other. Their /P entries
  // put them on pages 1 and 3, and page 2 has none.
  pdf.object(b1, "<< /T " + ref(thread) + " /N " + ref(b2) + " /V " + ref(b2) + " /P " + ref(p1) + " /R [0 0 9 9] >>");
  pdf.object(b2, "<< /T " + ref(thread) + " /N " + ref(b1) + " /V " + ref(b1) + " /P " + ref(p3) + " /R [1 1 5 5] >>");
  const int file = pdf.stream("/Type /EmbeddedFile", "attached");
  std::vector<int> groups;
  for (const char* name : {"Ink", "Notes", "Grid"}) {
    groups.push_back(pdf.object("<< /Type /OCG /Name (" + std::string(name) + ") >>"));
  }
  const std::string groupList = ref(groups[0]) + " " + ref(groups[1]) + " " + ref(groups[2]);
  // Label ranges start at page indexes counted from 0: pages 1 and 2 get lowercase roman numerals
  // from 4 behind "A-", and page 3 starts a decimal range at 1. One destination sits in the /Dests
  // dictionary and the other in the name tree, so both sources are covered. Only the second group,
  // Notes, is switched off.
  pdf.object(catalog, "<< /Type /Catalog /Pages " + ref(pages) + " /Threads [" + ref(thread) + "]" +
                          " /PageLabels << /Nums [0 << /S /r /P (A-) /St 4 >> 2 << /S /D >>] >>" +
                          " /Dests << /intro [" + ref(p2) + " /Fit] >>" + " /Names << /Dests << /Names [(end) [" +
                          ref(p3) + " /Fit]] >>" + " /EmbeddedFiles << /Names [(a) << /UF (data.txt) /EF << /F " +
                          ref(file) + " >> >>] >> >>" + " /OCProperties << /OCGs [" + groupList + "] /D << /OFF [" +
                          ref(groups[1]) + "] /Order [" + groupList + "] >> >> >>");
  // The table comes after all the objects, since it records where each of them lies in the file.
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

TEST(OpenDocument, ServesNamesLabelsLayersAndThreads) {
  const auto doc = open(documentWithEverything());
  ASSERT_TRUE(doc->isOk());
  Catalog& catalog = *doc->getCatalog();

  // Pages count from 1 in this call, while the /Nums keys count from 0. Page 2 has no key of its
  // own and falls in the range that began at page 1, so its number is 4 + 1 = 5, or "v".
  ASSERT_NE(catalog.findPageLabelRange(1), nullptr);
  EXPECT_EQ(narrow(catalog.findPageLabelRange(1)->label(1)), "A-iv");
  EXPECT_EQ(narrow(catalog.findPageLabelRange(2)->label(2)), "A-v");
  EXPECT_EQ(narrow(catalog.findPageLabelRange(3)->label(3)), "1");

  // Comparing references shows that each destination leads to the right page without loading the
  // page.
  EXPECT_EQ(catalog.findDest("intro").arrayGetNF(0).getRef(), catalog.getPageRef(2));
  EXPECT_EQ(catalog.findDest("end").arrayGetNF(0).getRef(), catalog.getPageRef(3));
  ASSERT_EQ(catalog.getNumEmbeddedFiles(), 1);
  EXPECT_EQ(catalog.getEmbeddedFile(0)->name, "data.txt");
  // An index past the last file gives null.
  EXPECT_EQ(catalog.getEmbeddedFile(1), nullptr);

  OCGs* layers = doc->getOptionalContent();
  ASSERT_NE(layers, nullptr);
  // The cross-reference table must hand out the very same object, not a second set of layer
  // states.
  EXPECT_EQ(doc->getXRef()->getOCGs(), layers);
  // One bit per group, highest bit first: on, off, on is 101, padded with zeros to 0xa0.
  EXPECT_EQ(layers->getStateBits(), "\xa0");
  EXPECT_EQ(layers->getOrder().children.size(), 3u);

  // Page 0 asks for the threads of the whole document, with both beads.
  const auto all = doc->makeArticles(0);
  ASSERT_NE(all, nullptr);
  ASSERT_EQ(all->getNumArticles(), 1);
  ASSERT_EQ(all->getArticle(0)->getNumBeads(), 2);
  EXPECT_EQ(all->getArticle(0)->getBead(1)->getPage(), 3);
  // A page number keeps only the beads on that page, here one of two, yet the article still
  // carries its thread's title.
  const auto third = doc->makeArticles(3);
  ASSERT_NE(third, nullptr);
  ASSERT_EQ(third->getNumArticles(), 1);
  EXPECT_EQ(third->getArticle(0)->getNumBeads(), 1);
  EXPECT_EQ(*third->getArticle(0)->getInfo().lookup("Title"), "Story");
  // A page without beads gives null, not an empty list.
  EXPECT_EQ(doc->makeArticles(2), nullptr);
}

TEST(OpenDocument, WithoutTheEntriesThereIsNothingToServe) {
  PdfBuilder pdf;
  const int catalog = pdf.catalogWithPages(1);
  pdf.xrefTable(catalog);
  const auto doc = open(pdf.bytes());
  ASSERT_TRUE(doc->isOk());
  EXPECT_EQ(doc->getCatalog()->findPageLabelRange(1), nullptr);
  EXPECT_EQ(doc->getCatalog()->getNumEmbeddedFiles(), 0);
  // Layers differ from articles here: the object exists even without /OCProperties and simply has
  // no groups, while makeArticles gives null.
  EXPECT_EQ(doc->getOptionalContent()->getNumGroups(), 0);
  EXPECT_EQ(doc->makeArticles(0), nullptr);
  EXPECT_EQ(doc->makeArticles(1), nullptr);
}

}  // namespace
