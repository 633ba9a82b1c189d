#include "book/editing/session/doc_edit_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../../../engine/compose/context/book_fixture.h"
#include "engine/compose/import/import_support.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/edit/edit_obj.h"
#include "engine/core/object/array.h"
#include "engine/core/optcontent/ocgs.h"
#include "engine/core/writer/velto_writer.h"
#include "support/pdf_builder.h"

namespace {

// A fresh folder for the documents of one test, removed with it.
class Folder {
 public:
  Folder() {
    char pattern[] = "/tmp/velto-session-test-XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  GString gfile(const std::string& name) const { return GString(file(name)); }
  GString folder() const { return GString(path_); }

 private:
  std::string path_;
};

// A page-edit record over a document opened for editing as the book opens it.
class SessionTest : public ::testing::Test {
 protected:
  void open(const std::string& bytes) {
    session_.release();
    book_.reset();
    const std::string path = folder_.file("book" + std::to_string(++opened_) + ".pdf");
    writeBytes(path, bytes);
    book_ = std::make_unique<OpenBook>(path, folder_.folder());
    ASSERT_TRUE(book_->ok());
    session_.init(&book_->edit(), false);
  }
  void TearDown() override { session_.release(); }

  Catalog& catalog() { return *book_->writer().getDoc()->getCatalog(); }
  Object pageDict(int page) {
    const Ref ref = catalog().getPageRef(page);
    return book_->xref()->fetch(ref.num, ref.gen);
  }

  Folder folder_;
  std::unique_ptr<OpenBook> book_;
  XDocEditSession session_;
  int opened_ = 0;
};

// Pages 1 and 2 below a node of 200 x 200 points, page 3 below one of 500 x 500; object 20 is an image of the file.
// catalogExtra goes into the catalog, and the extra objects follow.
std::string twoNodes(const std::string& catalogExtra = {},
                     const std::vector<std::pair<int, std::string>>& extraObjects = {}) {
  PdfBuilder pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R " + catalogExtra + " >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 3 >>");
  pdf.object(3, "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R 6 0 R] /Count 2 /MediaBox [0 0 200 200] >>");
  pdf.object(4, "<< /Type /Pages /Parent 2 0 R /Kids [7 0 R] /Count 1 /MediaBox [0 0 500 500] >>");
  for (const int page : {5, 6, 7}) {
    pdf.object(page, "<< /Type /Page /Parent " + std::string(page == 7 ? "4" : "3") + " 0 R /Contents 10 0 R >>");
  }
  pdf.stream(10, "", "0 0 1 rg 0 0 10 10 re f");
  pdf.stream(20, "/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8",
             std::string(1, '\x80'));
  for (const auto& [num, body] : extraObjects) pdf.object(num, body);
  pdf.xrefTable(1);
  return pdf.bytes();
}

TEST_F(SessionTest, ACopiedPageKeepsTheBoxItInheritedBelowAnotherNode) {
  open(twoNodes());
  ASSERT_EQ(session_.copyPage(1, 3), 1);
  ASSERT_EQ(catalog().getNumPages(), 4);
  // The copy hangs below the node of 500 x 500 points, and still measures 200.
  EXPECT_EQ(indirectNum(pageDict(4).dictLookupNF("Parent")), 4);
  EXPECT_EQ(catalog().getPage(4)->getMediaBox().x2, 200);
  EXPECT_EQ(pageDict(4).dictLookup("MediaBox").arrayGet(2).getNum(), 200);
}

TEST_F(SessionTest, AnImageOfTheFileItselfCanBePlaced) {
  open(twoNodes());
  ASSERT_EQ(session_.placeXObject(20, 3, 0, 10, 10), 1);
  const Object placed = pageDict(3).dictLookup("Resources").dictLookup("XObject").dictLookupNF("Im20");
  ASSERT_TRUE(placed.isRef());
  EXPECT_EQ(placed.getRefNum(), 20);
  // What is no stream is not placed, and the page stays as it was.
  EXPECT_EQ(session_.placeXObject(3, 1, 0, 10, 10), 0);
  EXPECT_EQ(session_.placeXObject(999, 1, 0, 10, 10), 0);
  EXPECT_TRUE(pageDict(1).dictLookup("Contents").isStream());
}

TEST_F(SessionTest, AFailedImportLeavesNeitherPagesNorObjects) {
  // The second page of this source is no page dictionary: the copy stops there, after copying the first.
  PdfBuilder pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 200 200] >>");
  pdf.object(3, "<< /Type /Page /Parent 2 0 R /Contents 5 0 R /Resources << /XObject << /X 6 0 R >> >> >>");
  pdf.object(4, "<< /Parent 2 0 R >>");
  pdf.stream(5, "", "/X Do");
  pdf.stream(6, "/Type /XObject /Subtype /Form /BBox [0 0 10 10]", "0 0 10 10 re f");
  pdf.xrefTable(1);
  const std::string broken = folder_.file("broken.pdf");
  writeBytes(broken, pdf.bytes());

  open(twoNodes());
  XVeltoWriter& writer = book_->writer();
  const int before = writer.objectCount();
  EXPECT_EQ(session_.importPages(GString(broken), 1, nullptr), 0);
  EXPECT_EQ(catalog().getNumPages(), 3);
  EXPECT_EQ(indirectNum(pageDict(2).dictLookupNF("Parent")), 3);
  EXPECT_EQ(pageDict(2).dictLookup("Parent").dictLookup("Count").getInt(), 2);
  EXPECT_EQ(book_->xref()->fetch(2, 0).dictLookup("Count").getInt(), 3);
  int alive = 0;
  for (const auto& object : writer.objects()) alive += object && object->state == XEditObj::kNew;
  EXPECT_GT(writer.objectCount(), before);
  EXPECT_EQ(alive, 0);
}

// One page drawing in the layers A (hidden by the base state /OFF) and B (listed in /ON).
std::string layeredSource() {
  PdfBuilder pdf;
  pdf.object(1,
             "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [4 0 R 5 0 R] "
             "/D << /BaseState /OFF /ON [5 0 R] /Order [4 0 R 5 0 R] >> >> >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 200 200] >>");
  pdf.object(3, "<< /Type /Page /Parent 2 0 R /Contents 6 0 R /Resources << /Properties << /A 4 0 R /B 5 0 R >> >> >>");
  pdf.object(4, "<< /Type /OCG /Name (A) >>");
  pdf.object(5, "<< /Type /OCG /Name (B) >>");
  pdf.stream(6, "", "/OC /A BDC 0 0 10 10 re f EMC /OC /B BDC 20 20 10 10 re f EMC");
  pdf.xrefTable(1);
  return pdf.bytes();
}

// The numbers of the groups that the array names.
std::vector<int> groupNums(const Object& array) {
  std::vector<int> out;
  for (int i = 0; i < array.arrayGetLength(); ++i) out.push_back(indirectNum(array.arrayGetNF(i)));
  return out;
}

TEST_F(SessionTest, CopiedLayersStartAsTheyStartInTheirSource) {
  const std::string source = folder_.file("layers.pdf");
  writeBytes(source, layeredSource());

  // Exported into a new document, whose base state is /ON: A is listed as hidden, B is not.
  open(layeredSource());
  const GString exported = folder_.gfile("exported.pdf");
  ASSERT_EQ(session_.exportPages({1, 1}, &exported), 1);
  PDFDoc out{exported};
  ASSERT_TRUE(out.isOk());
  XRef* xref = out.getXRef();
  const Object props = xref->fetch(xref->getRootNum(), xref->getRootGen()).dictLookup("OCProperties");
  const std::vector<int> groups = groupNums(props.dictLookup("OCGs"));
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groupNums(props.dictLookup("D").dictLookup("OFF")), std::vector<int>{groups[0]});

  // Imported into a document whose own properties object starts every group hidden but C: B joins /ON there.
  open(twoNodes("/OCProperties 30 0 R", {{30, "<< /OCGs [31 0 R] /D << /BaseState /OFF /ON [31 0 R] >> >>"},
                                         {31, "<< /Type /OCG /Name (C) >>"}}));
  ASSERT_EQ(session_.importPages(GString(source), 3, nullptr), 1);
  ASSERT_EQ(catalog().getNumPages(), 4);
  XRef* book = book_->xref();
  EXPECT_EQ(indirectNum(book->fetch(1, 0).dictLookupNF("OCProperties")), 30);
  const Object bookProps = book->fetch(30, 0);
  const std::vector<int> all = groupNums(bookProps.dictLookup("OCGs"));
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(groupNums(bookProps.dictLookup("D").dictLookup("ON")), (std::vector<int>{31, all[2]}));
  EXPECT_TRUE(bookProps.dictLookup("D").dictLookup("OFF").isNull());
  // The open document draws them so at once.
  OCGs* live = book_->writer().getDoc()->getOptionalContent();
  ASSERT_NE(live, nullptr);
  const Object imported = bookProps.dictLookup("OCGs");
  ASSERT_NE(live->findOCG(indirectKeyOf(imported.arrayGetNF(1))), nullptr);
  EXPECT_FALSE(live->findOCG(indirectKeyOf(imported.arrayGetNF(1)))->getState());
  EXPECT_TRUE(live->findOCG(indirectKeyOf(imported.arrayGetNF(2)))->getState());
}

}  // namespace
