// Links and outline actions as an opened document serves them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/annot/action/link_actions.h"
#include "engine/annot/action/outline_item_action.h"
#include "engine/annot/link/links.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/stream/mem_stream.h"
#include "support/pdf_builder.h"

namespace {

std::string ref(int num) { return std::to_string(num) + " 0 R"; }

// Copies the text into a shared vector, since callers pass a temporary string that is gone once
// this function returns. The length handed to MemStream is the vector's whole size.
std::unique_ptr<PDFDoc> open(const std::string& bytes) {
  auto data = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
  return std::make_unique<PDFDoc>(
      std::make_unique<MemStream>(data, 0, static_cast<std::int64_t>(data->size()), Object()));
}

// Ten pages; page 1 holds two overlapping links, the outline one item.
std::string bookWithLinks() {
  // Numbers are reserved before any object is written because the objects refer to each other in
  // circles: each page names its parent, the parent lists the pages, and a link names a page
  // object.
  PdfBuilder pdf;
  const int catalog = pdf.reserve(), pages = pdf.reserve(), outlines = pdf.reserve(), item = pdf.reserve();
  const int annots = pdf.reserve(), under = pdf.reserve();
  std::string kids;
  std::vector<int> pageNums;
  for (int i = 0; i < 10; ++i) pageNums.push_back(pdf.reserve());
  for (int i = 0; i < 10; ++i) {
    kids += ref(pageNums[i]) + " ";
    pdf.object(pageNums[i], "<< /Type /Page /Parent " + ref(pages) + " /MediaBox [0 0 612 792]" +
                                (i == 0 ? " /Annots " + ref(annots) : std::string()) + " >>");
  }
  pdf.object(pages, "<< /Type /Pages /Kids [" + kids + "] /Count 10 >>");
  // An integer in a destination counts pages from zero, so 5 leads to page 6, the number both
  // tests expect. The second link names its target by page object instead, here the third page.
  pdf.object(under, "<< /Type /Annot /Subtype /Link /Rect [0 0 200 200] /Dest [5 /XYZ 10 20 0] >>");
  pdf.object(annots, "[" + ref(under) + " << /Type /Annot /Subtype /Link /Rect [100 100 300 300] /A << /S /GoTo /D [" +
                         ref(pageNums[2]) + " /Fit] >> >>]");
  pdf.object(item, "<< /Title (Chapter) /Parent " + ref(outlines) + " /A << /S /GoTo /D [5 /XYZ 10 20 0] >> >>");
  pdf.object(outlines, "<< /Type /Outlines /First " + ref(item) + " /Last " + ref(item) + " /Count 1 >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + ref(pages) + " /Outlines " + ref(outlines) + " >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

TEST(PageLinks, ThePageServesItsLinksAndTheLaterOneWins) {
  const auto doc = open(bookWithLinks());
  ASSERT_TRUE(doc->isOk());
  Catalog& catalog = *doc->getCatalog();
  const std::unique_ptr<Links> links = catalog.getPage(1)->getLinks();
  ASSERT_EQ(links->getNumLinks(), 2);

  // The point (50, 50) lies only in the first rectangle, 0 to 200. The point (150, 150) further
  // down lies in both, and there the link that comes later in the array must answer.
  const auto* alone = dynamic_cast<const LinkGoTo*>(links->find(50, 50));
  ASSERT_TRUE(alone);
  EXPECT_EQ(alone->getDest()->getPageNum(), 6);
  EXPECT_GT(links->getLink(0)->getAnnotRef().num, 0);
  EXPECT_EQ(links->getLink(1)->getAnnotRef(), (Ref{0, 0}));  // written inside the array

  const auto* overlap = dynamic_cast<const LinkGoTo*>(links->find(150, 150));
  ASSERT_TRUE(overlap);
  ASSERT_TRUE(overlap->getDest()->isPageRef());
  EXPECT_EQ(catalog.findPage(overlap->getDest()->getPageRef().num, overlap->getDest()->getPageRef().gen), 3);
  // Page 2 has no Annots entry, and getLinks still gives an object to ask, with a count of 0.
  EXPECT_EQ(catalog.getPage(2)->getLinks()->getNumLinks(), 0);
}

TEST(PageLinks, OutlineItemsCarryTheirActions) {
  const auto doc = open(bookWithLinks());
  const Object item = doc->getCatalog()->getOutline().dictLookup("First");
  ASSERT_TRUE(item.isDict());
  const std::unique_ptr<LinkAction> action = parseOutlineItemAction(*item.getDict());
  const auto* go = dynamic_cast<const LinkGoTo*>(action.get());
  ASSERT_TRUE(go);
  EXPECT_EQ(go->getDest()->getPageNum(), 6);
  // The action is written directly in the item's dictionary, and its object number reads -1.
  EXPECT_EQ(go->getObjectNumber(), -1);
}

}  // namespace
