/*
 * Edits the pages of generated documents through an open book and checks the outcome in the book's
 * memory and in the files it writes. Most page texts carry the page's original number, so the
 * order after a delete, move, copy or import can be read back as a list. Written files are opened
 * again by a fresh PDFDoc and often handed to qpdf and mutool where these are installed. Page
 * positions count from 1, and a refused edit returns 0. Further tests cover encrypted copies,
 * placed images, stamps, and what an export does to links, form fields and layers.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDate>
#include <QFile>
#include <QImage>
#include <cstdio>
#include <string>
#include <vector>

#include "book/core/facade/pdf_book.h"
#include "book/editing/session/doc_edit_session.h"
#include "book/layout/bookmarks/book_bookmarks.h"
#include "book/layout/bookmarks/page_view_info.h"
#include "book/layout/bookmarks/user_tag_manager.h"
#include "book/layout/drawing/draw_fixture.h"
#include "book/layout/edit/book_page_edits.h"
#include "book/layout/images/book_page_images.h"
#include "book/layout/text/pdf_text_engine.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/object/array.h"
#include "engine/core/object/dict.h"
#include "engine/core/xref/xref.h"
#include "engine/graphics/text/text_output_dev.h"
#include "engine/graphics/text/text_page.h"
#include "engine/graphics/text/text_word.h"
#include "support/book/book_documents.h"
#include "support/outside_tools.h"
#include "support/pdf_builder.h"

namespace {

// count pages, page n showing "Page n" in a font that the root of the page tree lends them; pageExtra goes into
// the page whose number is its key.
std::string labelledPages(int count, const std::string& pageExtra = {}, int extraPage = 0) {
  PdfBuilder pdf;
  const int catalog = pdf.reserve();
  // The order of the two reserves matters: the page tree root must come out as object 2, because
  // the strings below refer to it as 2 0 R.
  const int pages = pdf.reserve();
  const int font = pdf.object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  std::string kids;
  for (int i = 1; i <= count; ++i) {
    const int content = pdf.stream("", "BT /F1 24 Tf 72 700 Td (Page " + std::to_string(i) + ") Tj ET");
    // The page names no resources or box of its own, so F1 and the MediaBox are found through its
    // parent.
    const int page = pdf.object("<< /Type /Page /Parent 2 0 R /Contents " + std::to_string(content) + " 0 R " +
                                (i == extraPage ? pageExtra : std::string()) + " >>");
    kids += std::to_string(page) + " 0 R ";
  }
  // Written after the loop because Kids and Count need the finished pages; the number was reserved
  // earlier so that the pages could name their parent.
  pdf.object(pages, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) +
                        " /MediaBox [0 0 612 792] /Resources << /Font << /F1 " + std::to_string(font) +
                        " 0 R >> >> >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

std::string wordsOf(PDFDoc& doc, int page) {
  if (page > doc.getCatalog()->getNumPages()) return "<none>";
  TextOutputDev device;
  doc.getCatalog()->getPage(page)->display(&device, 0, false, true, 1, -1, nullptr, 72, 72);
  const std::unique_ptr<TextPage> words = device.takeText();
  std::string text;
  for (const TextWord* word = words->firstWord(); word; word = word->next) {
    if (!text.empty()) text += ' ';
    for (const char32_t c : word->text) text += static_cast<char>(c);
  }
  return text;
}

// Reads the file from disk with a new PDFDoc, so it sees what was written and not what the book
// holds in memory. A file that does not open as a PDF gives an empty list.
std::vector<std::string> pageTexts(const QString& path) {
  PDFDoc doc{GString(path.toStdString())};
  std::vector<std::string> out;
  if (!doc.isOk()) return out;
  for (int i = 1; i <= doc.getCatalog()->getNumPages(); ++i) out.push_back(wordsOf(doc, i));
  return out;
}

using outsidetools::run;

bool haveTool(const std::string& name) { return outsidetools::have(name); }

// qpdf checks the file's structure, while mutool renders the pages and so also goes through their
// contents. A tool that is not installed is passed over, and with neither present nothing is
// checked.
void expectSound(const QString& path) {
  if (haveTool("qpdf")) {
    const auto [out, status] = run("qpdf --check '" + path.toStdString() + "'");
    EXPECT_EQ(status, 0) << out;
  }
  if (haveTool("mutool")) {
    const auto [out, status] = run("mutool draw -o /dev/null '" + path.toStdString() + "'");
    EXPECT_EQ(status, 0) << out;
  }
}

// A book over labelled pages, six unless a subclass asks for another count. The prompts are fakes
// that keep the messages shown, so tests can count and read them.
class PageEdits : public ::testing::Test {
 protected:
  explicit PageEdits(int pages = 6) : drawn_(labelledPages(pages), 1, 100) {}
  CPDFBook& book() { return drawn_.book(); }
  QString path(const QString& name) { return drawn_.surroundings().path(name); }
  FakeBookPrompts& prompts() { return drawn_.prompts(); }
  // The counterpart of pageTexts for the open book: it shows edits that have not been saved yet.
  // The book stays locked while its document is drawn.
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    book().Lock();
    PDFDoc* doc = book().GetPDFDoc();
    for (int i = 1; i <= doc->getCatalog()->getNumPages(); ++i) out.push_back(wordsOf(*doc, i));
    book().Unlock();
    return out;
  }
  int rotation(int page) { return book().GetPDFDoc()->getCatalog()->getPage(page)->getRotate(); }

 private:
  drawtest::DrawnBook drawn_;
};

TEST(NewDocumentTemplate, HasTheFixedLayout) {
  // The sizes and offsets below were taken with two strings of 32 letters and a date of 23
  // characters.
  const std::string bytes =
      XDocEditSession::newDocumentTemplate(std::string(32, 'a'), std::string(32, 'b'), "D:20110807152334+09'00'");
  EXPECT_EQ(bytes.size(), 719u);
  EXPECT_NE(bytes.find("\nstartxref\n434\n%%EOF\n"), std::string::npos);
  // The pairs are in file order, which is not number order: object 3 comes first at byte 16 and
  // object 1 only at 255. The search gives the first match, so a wrong offset or an earlier stray
  // match fails.
  for (const auto& [num, offset] :
       std::vector<std::pair<int, std::size_t>>{{3, 16}, {4, 117}, {5, 170}, {2, 204}, {1, 255}, {6, 300}}) {
    EXPECT_EQ(bytes.find(std::to_string(num) + " 0 obj\n"), offset) << num;
  }
  // The arguments are print, copy and annotate. With none granted the value is -3392. Printing
  // adds 4 and 2048 (print, and print in high quality), annotating adds 32 and 256 (annotate, and
  // fill in forms): -3392 + 2052 + 288 = -1052.
  EXPECT_EQ(XDocEditSession::permissionFlags(true, false, true), -1052);
  EXPECT_EQ(XDocEditSession::permissionFlags(false, false, false), -3392);
}

TEST_F(PageEdits, DeleteInsertMoveRotateAndCopyRenumberThePages) {
  // The second argument is the position to go after. Page 3 already stands after page 2, and it
  // cannot go after itself, so both calls return 0 and the book stays unmodified.
  EXPECT_EQ(book().PageEdits().MovePage(3, 2), 0);
  EXPECT_EQ(book().PageEdits().MovePage(3, 3), 0);
  EXPECT_FALSE(book().IsModified());
  ASSERT_EQ(book().PageEdits().DeletePage(2), 1);
  EXPECT_EQ(book().GetPageCount(), 5);
  EXPECT_TRUE(book().IsModified());
  ASSERT_EQ(book().PageEdits().MovePage(4, 0), 1);  // "Page 5" first
  // The target is counted before the page is taken out. The order is now 5, 1, 3, 4, 6; position 4
  // is "Page 4", and "Page 1" lands behind it, giving 5, 3, 4, 1, 6.
  ASSERT_EQ(book().PageEdits().MovePage(2, 4), 1);  // "Page 1" after "Page 4"
  EXPECT_EQ(texts(), (std::vector<std::string>{"Page 5", "Page 3", "Page 4", "Page 1", "Page 6"}));

  // The angle is added to the present rotation and brought into 0 to 359: -90 becomes 270 and 450
  // becomes 90. An angle of 45, no multiple of 90, still returns 1 but leaves the page at 0.
  EXPECT_EQ(book().PageEdits().RotatePage(1, -90), 1);
  EXPECT_EQ(rotation(1), 270);
  EXPECT_EQ(book().PageEdits().RotatePage(2, 450), 1);
  EXPECT_EQ(rotation(2), 90);
  EXPECT_EQ(book().PageEdits().RotatePage(3, 45), 1);
  EXPECT_EQ(rotation(3), 0);

  // The copy of "Page 3" goes after page 5 and so ends up last; the blank page at position 0 then
  // moves the others up by one, which makes the copy page 7.
  ASSERT_EQ(book().PageEdits().CopyPage(2, 5), 1);
  ASSERT_EQ(book().PageEdits().InsertBlankPage(0), 1);
  ASSERT_EQ(book().GetPageCount(), 7);
  EXPECT_EQ(texts(), (std::vector<std::string>{"", "Page 5", "Page 3", "Page 4", "Page 1", "Page 6", "Page 3"}));
  // The blank page takes the boxes and rotation of the page it went in front of.
  EXPECT_EQ(rotation(1), 270);
  // The copy carries the 90 degrees its source had been turned by.
  EXPECT_EQ(rotation(7), 90);

  const QString copy = path("copy.pdf");
  ASSERT_EQ(book().SaveAs(book().GetFilePath()), 1);
  const std::vector<std::string> saved = pageTexts(book().GetFilePath());
  // Saving must bring the edits to disk in the order the memory shows.
  EXPECT_EQ(saved, texts());
  expectSound(book().GetFilePath());
}

class OnePage : public PageEdits {
 protected:
  OnePage() : PageEdits(1) {}
};

TEST_F(OnePage, TheOnlyPageIsNeverDeleted) {
  // The refusal must come before anything is touched, so the modified flag stays clear too.
  EXPECT_EQ(book().PageEdits().DeletePage(1), 0);
  EXPECT_EQ(book().GetPageCount(), 1);
  EXPECT_FALSE(book().IsModified());
}

TEST_F(PageEdits, PersonalBookmarksSearchAndPagesFollowAnInsertAtTheFront) {
  CUserTagManager* tags = &book().Bookmarks().Tags();
  // Tags sit on pages 3 and 6, so an insert at the front must move them to 4 and 7.
  for (const int page : {3, 6}) {
    auto tag = CPageViewInfo::Create();
    tag->page = page;
    tags->AddTag(CUserTagManager::kKeepColor, nullptr, std::move(tag));
  }
  // The text engine is asked for before the insert, so that the later check meets an engine made
  // for six pages and not a first-time one.
  ASSERT_NE(book().GetTextEngine(), nullptr);
  ASSERT_EQ(book().PageEdits().InsertBlankPage(0), 1);
  ASSERT_EQ(tags->GetCount(), 2);
  // FindByPage returns an index, for which 0 is a valid hit; hence the test for at least 0.
  EXPECT_GE(tags->FindByPage(4), 0);
  EXPECT_GE(tags->FindByPage(7), 0);
  // Fetched again after the edit instead of keeping the earlier pointer, which the insert may have
  // made stale.
  ASSERT_NE(book().GetTextEngine(), nullptr);
  EXPECT_EQ(book().GetTextEngine()->GetPageCount(), 7);

  // A deleted page takes its bookmark with it.
  ASSERT_EQ(book().PageEdits().DeletePage(4), 1);
  ASSERT_EQ(tags->GetCount(), 1);
  // The tag on page 7 moves down to 6 as the page before it goes.
  EXPECT_GE(tags->FindByPage(6), 0);
}

TEST_F(PageEdits, ExportedRangesMakeANewDocument) {
  const QString out = path("export.pdf");
  // Ranges are a flat list of first and last page, both included: 2 to 3 and 5 to 5 make three
  // pages.
  const int ranges[] = {2, 3, 5, 5};
  ASSERT_EQ(book().PageEdits().ExportPages(out, ranges), 1);
  EXPECT_FALSE(book().IsModified());
  EXPECT_EQ(pageTexts(out), (std::vector<std::string>{"Page 2", "Page 3", "Page 5"}));
  expectSound(out);
  PDFDoc exported{GString(out.toStdString())};
  XRef* xref = exported.getXRef();
  const Object info = xref->getTrailerDict().dictLookup("Info");
  const std::string created = info.dictLookup("CreationDate").getString().str();
  EXPECT_EQ(created.substr(0, 6), "D:" + QDate::currentDate().toString("yyyy").toStdString());
  const Object id = xref->getTrailerDict().dictLookup("ID");
  ASSERT_EQ(id.arrayGetLength(), 2);
  EXPECT_NE(id.arrayGet(0).getString().str(), std::string(16, '\0'));

  const QString other = path("export2.pdf");
  ASSERT_EQ(book().PageEdits().ExportPages(other, ranges), 1);
  PDFDoc second{GString(other.toStdString())};
  // The same pages exported twice still get different identifiers, so readers can tell the two
  // files apart.
  EXPECT_NE(second.getXRef()->getTrailerDict().dictLookup("ID").arrayGet(0).getString().str(),
            id.arrayGet(0).getString().str());

  // The pair 0, 0 stands for the whole document.
  const int all[] = {0, 0};
  ASSERT_EQ(book().PageEdits().ExportPages(path("all.pdf"), all), 1);
  EXPECT_EQ(pageTexts(path("all.pdf")).size(), 6u);
  // A range whose end lies before its start is refused before the output file is created.
  const int backwards[] = {5, 2};
  EXPECT_EQ(book().PageEdits().ExportPages(path("none.pdf"), backwards), 0);
  EXPECT_FALSE(QFile::exists(path("none.pdf")));
}

// The file the user named is replaced whole or not at all, and a failed write says so; a refused range stays quiet.
TEST_F(PageEdits, AnExportThatCannotBeWrittenKeepsTheOldFileAndSaysSo) {
  const QString out = path("kept.pdf");
  ASSERT_TRUE(booktest::writeFile(out, "the old export"));
  // The file itself becomes read-only while its folder stays writable. On POSIX a rename over it
  // would still succeed, so the export has to heed the file's own mode.
  ASSERT_EQ(::chmod(QFile::encodeName(out).constData(), 0444), 0);
  const int ranges[] = {2, 3};
  EXPECT_EQ(book().PageEdits().ExportPages(out, ranges), 0);
  QFile kept(out);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "the old export");
  // The message names the file and gives the system's reason after it.
  ASSERT_EQ(prompts().messages.size(), 1u);
  const QString said = "The pages could not be written to " + out + ".\n";
  EXPECT_TRUE(prompts().messages[0].startsWith(said)) << prompts().messages[0].toStdString();
  // A longer message than the fixed sentence means that a reason follows it.
  EXPECT_GT(prompts().messages[0].size(), said.size());
  EXPECT_EQ(book().PageEdits().ExportPages(path("missing/folder.pdf"), ranges), 0);
  ASSERT_EQ(prompts().messages.size(), 2u);
  EXPECT_TRUE(prompts().messages[1].startsWith("The pages could not be written to " + path("missing/folder.pdf")));
  const int backwards[] = {5, 2};
  EXPECT_EQ(book().PageEdits().ExportPages(path("none.pdf"), backwards), 0);
  // The count stays at 2: the backwards range is refused without a message.
  EXPECT_EQ(prompts().messages.size(), 2u);
}

TEST_F(PageEdits, ImportedPagesGoInAfterThePositionAndAFailedImportLeavesNone) {
  const QString source = path("source.pdf");
  ASSERT_TRUE(booktest::writeFile(source, labelledPages(2)));
  // Position 1 means after the first page, so the source's two pages become pages 2 and 3.
  ASSERT_EQ(book().PageEdits().ImportPages(source, 1), 1);
  EXPECT_EQ(texts(),
            (std::vector<std::string>{"Page 1", "Page 1", "Page 2", "Page 2", "Page 3", "Page 4", "Page 5", "Page 6"}));

  // The second page of this source is no page dictionary: the copy stops there.
  PdfBuilder pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 200 200] >>");
  pdf.object(3, "<< /Type /Page /Parent 2 0 R >>");
  pdf.object(4, "<< /Parent 2 0 R >>");
  pdf.xrefTable(1);
  const QString broken = path("broken.pdf");
  ASSERT_TRUE(booktest::writeFile(broken, pdf.bytes()));
  PDFDoc check{GString(broken.toStdString())};
  // The broken source must open and count two pages; otherwise the import would fail at the start
  // and not halfway, after a page has been copied.
  ASSERT_EQ(check.getCatalog()->getNumPages(), 2);
  EXPECT_EQ(book().PageEdits().ImportPages(broken, 0), 0);
  // Still eight pages: the good first page of the broken source has not stayed behind.
  EXPECT_EQ(book().GetPageCount(), 8);
  EXPECT_EQ(texts().front(), "Page 1");
  EXPECT_EQ(book().PageEdits().ImportPages(path("missing.pdf"), 0), 0);
  EXPECT_EQ(book().GetPageCount(), 8);
}

TEST_F(OnePage, ManyImportedPagesMakeBalancedNodes) {
  const QString source = path("many.pdf");
  ASSERT_TRUE(booktest::writeFile(source, labelledPages(249)));
  ASSERT_EQ(book().PageEdits().ImportPages(source, 1), 1);
  ASSERT_EQ(book().GetPageCount(), 250);
  ASSERT_EQ(book().SaveAs(book().GetFilePath()), 1);
  PDFDoc saved{GString(book().GetFilePath().toStdString())};
  XRef* xref = saved.getXRef();
  const Object kids = xref->fetch(xref->getRootNum(), xref->getRootGen()).dictLookup("Pages").dictLookup("Kids");
  std::vector<int> counts;
  for (int i = 0; i < kids.arrayGetLength(); ++i) counts.push_back(kids.arrayGet(i).dictLookup("Count").getInt());
  // The root's kids are nodes in between, not pages: 1 + 249 = 250 pages are split into groups of
  // at most 100, here 100, 100 and 50.
  EXPECT_EQ(counts, (std::vector<int>{100, 100, 50}));
  // The import went in after the book's own page, so page 250 is the source's page 249.
  EXPECT_EQ(wordsOf(saved, 250), "Page 249");
}

TEST_F(PageEdits, SecuredCopiesCarryThePasswordsAndPermissions) {
  if (!haveTool("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  const QString secured = path("secured.pdf");
  ASSERT_GT(book().PageEdits().SaveSecuredCopy(4, {}, secured, "abcde", "fghij", true, false, false, false), 0);
  const auto [user, userStatus] = run("qpdf --show-encryption --password=abcde '" + secured.toStdString() + "'");
  EXPECT_EQ(userStatus, 0) << user;
  // Printing alone is granted: -3392 + 4 + 2048 = -1340.
  EXPECT_NE(user.find("P = -1340"), std::string::npos) << user;
  EXPECT_NE(user.find("print high resolution: allowed"), std::string::npos) << user;
  EXPECT_NE(user.find("extract for any purpose: not allowed"), std::string::npos) << user;
  const auto [owner, ownerStatus] = run("qpdf --show-encryption --password=fghij '" + secured.toStdString() + "'");
  EXPECT_NE(owner.find("owner password"), std::string::npos) << owner;
  EXPECT_EQ(run("qpdf --check --password=abcde '" + secured.toStdString() + "'").second, 0);

  struct Case {
    bool print, copy, annotate;
    const char* p;
  };
  // No owner password is given here, and the same output file is written over in both rounds. The
  // expected values are those permissionFlags gives for the same three rights.
  for (const Case& c : {Case{true, false, true, "P = -1052"}, Case{false, false, false, "P = -3392"}}) {
    ASSERT_GT(book().PageEdits().SaveSecuredCopy(4, {}, secured, "abcde", {}, c.print, c.copy, c.annotate, true), 0);
    const auto [out, status] = run("qpdf --show-encryption --password=abcde '" + secured.toStdString() + "'");
    EXPECT_NE(out.find(c.p), std::string::npos) << out;
  }

  const QString plain = path("plain.pdf");
  // Written once more because the loop left a file without the owner password that the next steps
  // need.
  ASSERT_GT(book().PageEdits().SaveSecuredCopy(4, {}, secured, "abcde", "fghij", true, false, false, false), 0);
  EXPECT_EQ(book().PageEdits().SaveSecuredCopyAs("abcde", secured, plain), 0);  // user rights only: no copy
  EXPECT_FALSE(QFile::exists(plain));
  ASSERT_GT(book().PageEdits().SaveSecuredCopyAs("fghij", secured, plain), 0);
  const auto [info, status] = run("qpdf --show-encryption '" + plain.toStdString() + "'");
  EXPECT_NE(info.find("File is not encrypted"), std::string::npos) << info;
  EXPECT_EQ(pageTexts(plain).size(), 6u);
}

TEST_F(PageEdits, CopiesAreNeverWrittenOverTheOwnFile) {
  EXPECT_FALSE(book().SaveCopyTo(book().GetFilePath()));
  // The link has another path but leads to the same file, so comparing path names would not be
  // enough to refuse it.
  const QString link = path("link.pdf");
  ASSERT_TRUE(QFile::link(book().GetFilePath(), link));
  EXPECT_FALSE(book().SaveCopyTo(link));

  const QString plain = path("plain-copy.pdf");
  ASSERT_TRUE(book().SaveCopyTo(plain));
  EXPECT_EQ(pageTexts(plain).size(), 6u);
  // From here the book holds an unsaved edit, and the copy has to include it. Writing a copy is
  // not a save: the modified flag stays set.
  ASSERT_EQ(book().PageEdits().DeletePage(1), 1);
  const QString compacted = path("compacted.pdf");
  ASSERT_TRUE(book().SaveCopyTo(compacted));
  EXPECT_EQ(pageTexts(compacted).front(), "Page 2");
  EXPECT_EQ(pageTexts(compacted).size(), 5u);
  expectSound(compacted);
  EXPECT_TRUE(book().IsModified());
  // The book's own file still holds six pages.
  EXPECT_EQ(pageTexts(book().GetFilePath()).size(), 6u);
}

TEST_F(PageEdits, PagesAreFoundByTheirObjectNumber) {
  const int number = book().GetPDFDoc()->getCatalog()->getPageRef(4).num;
  EXPECT_EQ(book().PageEdits().FindPageByObjNum(number), 4);
  // Object 1 is not a page in this document, so no position is found.
  EXPECT_EQ(book().PageEdits().FindPageByObjNum(1), 0);
}

TEST_F(PageEdits, PlacedImagesTakeFreshNamesAndThePageKeepsItsInheritedFonts) {
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(qRgb(0, 0, 255));
  const int image = book().AddImageXObject(picture);
  ASSERT_GT(image, 0);
  XDocEditSession session;
  session.init(book().GetEditContext(), false);
  // The arguments after the image are page, angle, x and y. Placing the same image twice on one
  // page needs two resource names: the second gets the suffix _0. Page 9 does not exist and is
  // refused.
  ASSERT_EQ(session.placeXObject(image, 1, 0, 300, 300), 1);
  ASSERT_EQ(session.placeXObject(image, 1, 90, 400, 400), 1);
  EXPECT_EQ(session.placeXObject(image, 9, 0, 0, 0), 0);
  session.release();
  const std::string name = "Im" + std::to_string(image);
  {
    book().Lock();
    const Object resources = book().GetPDFDoc()->getCatalog()->getPage(1)->getAttrs().getResources();
    book().Unlock();
    ASSERT_TRUE(resources.isDict());
    EXPECT_TRUE(resources.dictLookup("XObject").dictLookup(name).isStream());
    EXPECT_TRUE(resources.dictLookup("XObject").dictLookup(name + "_0").isStream());
    // A page's own Resources hide the inherited ones completely. Once the page gets its own for
    // the images, F1 must be carried over, or "Page 1" would lose its font.
    EXPECT_TRUE(resources.dictLookup("Font").dictLookup("F1").isDict());
  }
  EXPECT_EQ(texts()[0], "Page 1");
  // An image draws into a unit square; as stamps at its natural size the two placements can be seen.
  ASSERT_GT(book().PageEdits().StampForm(image, 1, 0, 300, 300), 0);
  ASSERT_GT(book().PageEdits().StampForm(image, 1, 90, 400, 400), 0);
  ASSERT_EQ(book().SaveAs(book().GetFilePath()), 1);
  EXPECT_EQ(pageTexts(book().GetFilePath())[0], "Page 1");
  expectSound(book().GetFilePath());
  if (haveTool("mutool")) {
    const std::string png = path("placed.png").toStdString();
    ASSERT_EQ(run("mutool draw -r 72 -o '" + png + "' '" + book().GetFilePath().toStdString() + "' 1").second, 0);
    const QImage drawn(QString::fromStdString(png));
    ASSERT_FALSE(drawn.isNull());
    // Both placements, one upright at (300, 300) and one turned about (400, 400), in page space with y up.
    EXPECT_EQ(drawn.pixelColor(304, 792 - 304).rgb(), qRgb(0, 0, 255));
    // Turned by 90 degrees about (400, 400), the 8-point square lies to the left of that point: x
    // from 392 to 400, y from 400 to 408, with its middle at (396, 404).
    EXPECT_EQ(drawn.pixelColor(396, 792 - 404).rgb(), qRgb(0, 0, 255));
    EXPECT_EQ(drawn.pixelColor(350, 792 - 350).rgb(), qRgb(255, 255, 255));
  }
}

TEST_F(PageEdits, AStampFormIsPlacedAndEveryCachedPageImageGoes) {
  double width = 0, height = 0;
  const int text =
      book().PageEdits().StampText(u"\uAC00\uB098\uB2E4 stamp", 255, 0, 0, nullptr, 0, &width, &height, 0, 0, 24, 0);
  if (text <= 0) GTEST_SKIP() << "no font for the stamp text";
  // GetPageImage fills the cache; LookupPageImage just looks there and draws nothing, which is why
  // it can show below that the image has gone.
  ASSERT_NE(book().PageImages().GetPageImage(1, 0), nullptr);
  ASSERT_NE(book().PageImages().LookupPageImage(1), nullptr);
  const int form = book().PageEdits().StampForm(text, 2, 0, 100, 200);
  ASSERT_GT(form, 0);
  // The stamp gets a form object of its own around the text, so the two numbers differ.
  EXPECT_NE(form, text);
  EXPECT_TRUE(book().IsModified());
  // The stamp went on page 2, yet the cached image of page 1 goes too.
  EXPECT_EQ(book().PageImages().LookupPageImage(1), nullptr);
  EXPECT_EQ(book().PageEdits().StampForm(text, 0, 0, 0, 0), 0);
  ASSERT_EQ(book().SaveAs(book().GetFilePath()), 1);
  const std::vector<std::string> saved = pageTexts(book().GetFilePath());
  ASSERT_EQ(saved.size(), 6u);
  // The Korean letters do not survive wordsOf, so the search is for the Latin part of the stamp.
  EXPECT_NE(saved[1].find("stamp"), std::string::npos) << saved[1];
  EXPECT_NE(saved[1].find("Page 2"), std::string::npos) << saved[1];
  expectSound(book().GetFilePath());
}

// Three pages: page 1 links to page 3 and to page 2 and holds one widget of the field "Name", whose other widget is
// on page 2; page 3 draws in a layer that starts hidden.
std::string linkedDocument() {
  PdfBuilder pdf;
  pdf.object(1,
             "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [20 0 R] >> "
             "/OCProperties << /OCGs [40 0 R] /D << /OFF [40 0 R] >> >> >>");
  pdf.object(2, "<< /Type /Pages /Kids [10 0 R 11 0 R 12 0 R] /Count 3 /MediaBox [0 0 200 200] >>");
  pdf.object(10, "<< /Type /Page /Parent 2 0 R /Annots [30 0 R 31 0 R 21 0 R] >>");
  pdf.object(11, "<< /Type /Page /Parent 2 0 R /Annots [22 0 R] >>");
  pdf.object(12, "<< /Type /Page /Parent 2 0 R /Contents 41 0 R /Resources << /Properties << /L 40 0 R >> >> >>");
  pdf.object(20, "<< /FT /Tx /T (Name) /Kids [21 0 R 22 0 R] >>");
  pdf.object(21, "<< /Type /Annot /Subtype /Widget /Parent 20 0 R /Rect [10 10 90 30] /P 10 0 R >>");
  pdf.object(22, "<< /Type /Annot /Subtype /Widget /Parent 20 0 R /Rect [10 10 90 30] /P 11 0 R >>");
  // The two links are told apart later by their left edge: 0 for the one to page 3 and 60 for the
  // one to page 2.
  pdf.object(30, "<< /Type /Annot /Subtype /Link /Rect [0 100 50 150] /Dest [12 0 R /Fit] >>");
  pdf.object(31, "<< /Type /Annot /Subtype /Link /Rect [60 100 110 150] /Dest [11 0 R /Fit] >>");
  pdf.object(40, "<< /Type /OCG /Name (Hidden) >>");
  // The marked content ties the blue square to /L, which the page's Properties map to layer 40.
  // That layer is listed under OFF, so a viewer that honours layers shows nothing.
  const std::string content = "/OC /L BDC 0 0 1 rg 0 0 100 100 re f EMC";
  pdf.object(41, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  pdf.xrefTable(1);
  return pdf.bytes();
}

class LinkedPages : public ::testing::Test {
 protected:
  CPDFBook& book() { return drawn_.book(); }
  QString path(const QString& name) { return drawn_.surroundings().path(name); }

 private:
  drawtest::DrawnBook drawn_{linkedDocument(), 1, 100};
};

TEST_F(LinkedPages, ExportedPagesKeepTheirLinksFieldsAndHiddenLayers) {
  const QString out = path("linked.pdf");
  // Page 2 is left out, so old page 3 becomes the second page of the export.
  const int ranges[] = {1, 1, 3, 3};
  ASSERT_EQ(book().PageEdits().ExportPages(out, ranges), 1);
  expectSound(out);
  PDFDoc exported{GString(out.toStdString())};
  ASSERT_TRUE(exported.isOk());
  Catalog* catalog = exported.getCatalog();
  ASSERT_EQ(catalog->getNumPages(), 2);
  XRef* xref = exported.getXRef();
  const Ref first = catalog->getPageRef(1);
  const Ref second = catalog->getPageRef(2);
  const Object annots = xref->fetch(first.num, first.gen).dictLookup("Annots");
  // Both links and the widget are still there, also the link whose target page was not exported.
  ASSERT_EQ(annots.arrayGetLength(), 3);
  Object toThird, toSecond, widget;
  for (int i = 0; i < annots.arrayGetLength(); ++i) {
    const Object annot = annots.arrayGet(i);
    const Object rect = annot.dictLookup("Rect");
    // arrayGetNF leaves a reference unresolved, so object numbers can be compared; arrayGet would
    // hand back the object behind it.
    if (annot.dictLookup("Subtype").isName("Widget")) widget = annots.arrayGetNF(i);
    if (annot.dictLookup("Subtype").isName("Link")) {
      (rect.arrayGet(0).getNum() < 1 ? toThird : toSecond) = annot.dictLookup("Dest").arrayGetNF(0);
    }
  }
  ASSERT_TRUE(toThird.isRef());
  EXPECT_EQ(toThird.getRefNum(), second.num);
  // The link to the missing page keeps no page reference, so it cannot point at a wrong object.
  EXPECT_TRUE(toSecond.isNull());
  const Object fields = xref->fetch(xref->getRootNum(), xref->getRootGen()).dictLookup("AcroForm").dictLookup("Fields");
  ASSERT_EQ(fields.arrayGetLength(), 1);
  const Object kids = fields.arrayGet(0).dictLookup("Kids");
  // The field had two widgets; the one on page 2 is dropped. The remaining kid must be the very
  // object in the page's Annots, not a second copy, or the field and the page would drift apart.
  ASSERT_EQ(kids.arrayGetLength(), 1);
  ASSERT_TRUE(widget.isRef());
  EXPECT_EQ(kids.arrayGetNF(0).getRefNum(), widget.getRefNum());

  const Object layers = xref->fetch(xref->getRootNum(), xref->getRootGen()).dictLookup("OCProperties");
  ASSERT_EQ(layers.dictLookup("OCGs").arrayGetLength(), 1);
  ASSERT_EQ(layers.dictLookup("D").dictLookup("OFF").arrayGetLength(), 1);
  // OFF and OCGs must name the same copied layer; if they differed, the layer the page uses would
  // no longer start hidden.
  EXPECT_EQ(layers.dictLookup("D").dictLookup("OFF").arrayGetNF(0).getRefNum(),
            layers.dictLookup("OCGs").arrayGetNF(0).getRefNum());
  if (haveTool("mutool")) {
    const std::string png = path("layer.png").toStdString();
    ASSERT_EQ(run("mutool draw -r 72 -o '" + png + "' '" + out.toStdString() + "' 2").second, 0);
    // Pixel row 150 of a 200-point page is y = 50, inside the blue square from 0 to 100. White
    // there means that the layer stayed hidden.
    EXPECT_EQ(QImage(QString::fromStdString(png)).pixelColor(50, 150).rgb(), qRgb(255, 255, 255));
  }
}

}  // namespace
