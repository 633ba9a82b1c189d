/*
 * Checks how a page reads its dictionary: boxes, rotation, resources, contents, beads and
 * annotations, with values taken from the page or inherited from its tree node. onePage builds a
 * document from the entries under test and opens it in memory, and the tests then go through the
 * catalog to page 1. The page belongs to the document, so the document has to stay alive while the
 * page is used. Where messages matter, the ErrorRecorder is created before the document, because
 * they come up during opening.
 */
#include "engine/core/document/page/page.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/object/editable_value.h"
#include "memory_document.h"
#include "support/error_recorder.h"
#include "support/pdf_builder.h"

namespace {

// One page with pageEntries under a tree node with nodeEntries.
std::unique_ptr<PDFDoc> onePage(const std::string& pageEntries, const std::string& nodeEntries = {}) {
  // Object numbers are fixed so that entries can refer to them: 4 is an empty-font resource
  // dictionary, while 5 and 6 are not defined and serve only as references.
  PdfBuilder pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 " + nodeEntries + " >>");
  pdf.object(3, "<< /Type /Page /Parent 2 0 R " + pageEntries + " >>");
  pdf.object(4, "<< /Font << >> >>");
  pdf.xrefTable(1);
  return openMemoryDocument(pdf.bytes());
}

TEST(Page, BoxesAreNormalisedInheritedAndCutToTheMediaBox) {
  struct Case {
    const char* name;
    std::string page, node;
    PDFRectangle media, crop;
  };
  for (const Case& c : {
           // Without a usable MediaBox on the page or its node, the page falls back to 612 by 792.
           // A box with no width or no height counts as unusable: [9 9 300 9] has height 9 - 9 =
           // 0, so the node's box is taken. The CropBox is intersected with the MediaBox: [-10 -10
           // 500 50] within [0 0 100 100] leaves [0 0 100 50].
           Case{"no MediaBox anywhere", "", "", {0, 0, 612, 792}, {0, 0, 612, 792}},
           Case{"reversed box", "/MediaBox [200 300 0 0]", "", {0, 0, 200, 300}, {0, 0, 200, 300}},
           Case{"inherited", "", "/MediaBox [0 0 100 100]", {0, 0, 100, 100}, {0, 0, 100, 100}},
           Case{"crop larger than media",
                "/MediaBox [0 0 100 100] /CropBox [-10 -10 500 50]",
                "",
                {0, 0, 100, 100},
                {0, 0, 100, 50}},
           Case{"box of three numbers ignored", "/MediaBox [0 0 100]", "", {0, 0, 612, 792}, {0, 0, 612, 792}},
           Case{"empty box counts as missing", "/MediaBox [0 0 0 0]", "", {0, 0, 612, 792}, {0, 0, 612, 792}},
           Case{"box of no height", "/MediaBox [0 100 300 100]", "", {0, 0, 612, 792}, {0, 0, 612, 792}},
           Case{"empty, inherits", "/MediaBox [9 9 300 9]", "/MediaBox [0 0 9 9]", {0, 0, 9, 9}, {0, 0, 9, 9}},
           Case{"negative origin kept", "/MediaBox [-50 -20 50 80]", "", {-50, -20, 50, 80}, {-50, -20, 50, 80}},
       }) {
    const auto doc = onePage(c.page, c.node);
    ASSERT_TRUE(doc->isOk()) << c.name;
    const Page& page = *doc->getCatalog()->getPage(1);
    EXPECT_EQ(page.getMediaBox(), c.media) << c.name;
    EXPECT_EQ(page.getCropBox(), c.crop) << c.name;
    // No case has an ArtBox, so it has to equal the crop box after cutting, not the raw CropBox
    // entry.
    EXPECT_EQ(page.getArtBox(), c.crop) << c.name;
  }
}

TEST(Page, RotationIsBroughtIntoRange) {
  // Whole turns are added or removed: -90 + 360 = 270 and 450 - 360 = 90. The largest int leaves
  // 127, which shows that the result is not rounded to a quarter turn and that the arithmetic does
  // not overflow.
  for (const auto& [entries, expected] : std::vector<std::pair<std::string, int>>{
           {"/Rotate -90", 270}, {"/Rotate 450", 90}, {"/Rotate 2147483647", 2147483647 % 360}, {"", 0}}) {
    const auto doc = onePage(entries);
    EXPECT_EQ(doc->getCatalog()->getPage(1)->getRotate(), expected) << entries;
  }
  // A kid inherits its node's rotation.
  EXPECT_EQ(onePage("", "/Rotate 180")->getCatalog()->getPageRotate(1), 180);
}

TEST(Page, ResourcesAreInheritedUnlessThePageHasItsOwn) {
  // The temporary document lives until the end of the full expression, so the returned pointer may
  // be compared here but not kept.
  EXPECT_NE(onePage("", "/Resources 4 0 R")->getCatalog()->getPage(1)->getResourceDict(), nullptr);
  // A Resources entry of the wrong kind gives no dictionary at all.
  EXPECT_EQ(onePage("/Resources 7", "")->getCatalog()->getPage(1)->getResourceDict(), nullptr);
}

TEST(Page, WrongKindsOfEntries) {
  ErrorRecorder errors;
  // Contents given as an integer makes the page unreadable, and with it the document's catalog.
  const auto doc = onePage("/Contents 7");
  EXPECT_FALSE(doc->isOk());
  EXPECT_EQ(doc->getErrorCode(), PDFDoc::kErrBadCatalog);
  EXPECT_TRUE(contains(errors.messages(), "Page contents object (page 1) is wrong type (integer)"));
  // Beads of a wrong kind are only dropped.
  const auto beads = onePage("/B 7 /Annots [5 0 R 6 0 R]");
  ASSERT_TRUE(beads->isOk());
  EXPECT_TRUE(beads->getCatalog()->getPage(1)->getBeads().isNull());
  Object annot = Object::null();
  // Object 6 is not defined in the file, so the lookup must match the number within the array and
  // hand back the reference unresolved.
  beads->getCatalog()->getPage(1)->getAnnotObj(6, annot);
  EXPECT_EQ(annot.getRef(), (Ref{6, 0}));
}

// A content stream written into the page dictionary itself is the page's content, also when it is the only page.
TEST(Page, ContentsMayBeADirectStream) {
  ErrorRecorder errors;
  // Length matches the 12 characters of "0 0 9 9 re f"; the line break before endstream is not
  // part of the data.
  const auto doc = onePage("/Contents << /Length 12 >>\nstream\n0 0 9 9 re f\nendstream");
  ASSERT_TRUE(doc->isOk());
  const Page& page = *doc->getCatalog()->getPage(1);
  EXPECT_TRUE(page.isOk());
  ASSERT_TRUE(page.getContents().isStream());
  Stream& data = *page.getContents().getStream();
  data.reset();
  std::string text;
  for (int c; (c = data.getChar()) != EOF;) text.push_back(static_cast<char>(c));
  EXPECT_EQ(text, "0 0 9 9 re f");
  EXPECT_TRUE(errors.empty());
}

// An annotation of the editable model, as the editor puts it into a page's array.
class EditedAnnot : public EditableValue {
 public:
  explicit EditedAnnot(Ref ref) : ref_(ref) {}
  // A null value is enough here, as the lookup is expected to go by getRef alone.
  Object currentValue() const override { return Object::null(); }
  Ref getRef() const override { return ref_; }

 private:
  Ref ref_;
};

TEST(Page, AnnotationsAreFoundByNumberAlsoAsEditedObjects) {
  const auto doc = onePage("/Annots [5 0 R]");
  ASSERT_TRUE(doc->isOk());
  Page& page = *doc->getCatalog()->getPage(1);
  // The generation of -1 shows that an edited annotation is found by its object number alone.
  EditedAnnot added(Ref{9, -1});
  Object annots = Object::array();
  annots.arrayAdd(Object::ref(5, 0));
  annots.arrayAdd(Object::editObj(&added));
  page.setAnnotsObj(annots);

  Object found = Object::null();
  page.getAnnotObj(9, found);
  ASSERT_TRUE(found.isEditObj());
  EXPECT_EQ(found.getEditObj(), &added);
  // found still holds the edited object from the lookup before, so this also checks that an
  // earlier result is overwritten.
  page.getAnnotObj(5, found);
  EXPECT_EQ(found.getRef(), (Ref{5, 0}));
  Object missing = Object::null();
  page.getAnnotObj(7, missing);
  EXPECT_TRUE(missing.isNull());
}

}  // namespace
