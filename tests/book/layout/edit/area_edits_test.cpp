/*
 * Erases areas of a page, exports areas to a new file and saves the result, then checks that
 * erased content is gone and the rest survives. A generated document is opened as a book,
 * PageEdits changes or exports its pages, and the outcome is read back as extracted words,
 * rendered pixels or the bytes of the written file. The later tests follow the two ways of saving:
 * after an erase the whole file is written anew, while other changes are appended as an update.
 * Both must keep the records stored after the file's end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "book/core/document/my_pdf.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/drawing/draw_fixture.h"
#include "book/layout/edit/book_page_edits.h"
#include "book/layout/edit/crop_selection.h"
#include "book/layout/edit/text_run_info.h"
#include "book/layout/images/book_page_images.h"
#include "engine/compose/context/doc_edit.h"
#include "engine/core/custom/custom_data_dict.h"
#include "engine/core/document/catalog/catalog.h"
#include "engine/core/document/page/page.h"
#include "engine/core/document/pdf_doc.h"
#include "engine/core/xref/xref.h"
#include "engine/graphics/text/text_output_dev.h"
#include "engine/graphics/text/text_page.h"
#include "engine/graphics/text/text_word.h"
#include "support/book/book_documents.h"
#include "support/file_bytes.h"
#include "support/outside_tools.h"
#include "support/pdf_builder.h"
#include "support/stream_scan.h"

namespace {

// ONE at x 72 and TWO at x 300 on the baseline 700 of a letter page, in Helvetica at 24 points.
std::string twoWords() {
  // Object numbers are set by hand, so each reference must match them: 1 is the catalog, 2 the
  // page tree, 3 the page, 4 its content and 5 the font. The page has no MediaBox of its own and
  // inherits the one from the page tree.
  PdfBuilder pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 612 792] >>");
  pdf.object(3, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>");
  pdf.stream(4, "", "BT /F1 24 Tf 72 700 Td (ONE) Tj ET BT /F1 24 Tf 300 700 Td (TWO) Tj ET");
  pdf.object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  pdf.xrefTable(1);
  return pdf.bytes();
}

// The bytes with records appended after their end as an authoring tool appends them: each block, then the directory
// that names them, then the file's own startxref again.
std::string withAppendedRecords(std::string bytes, const std::vector<std::pair<std::string, std::string>>& records) {
  // The last startxref is the one in force. Adding 10 skips its nine letters and the line break,
  // which leaves the offset digits up to the next line break. That offset stays true because
  // nothing is inserted before the existing bytes.
  const std::size_t startxref = bytes.rfind("startxref");
  const std::string xref = bytes.substr(startxref + 10, bytes.find('\n', startxref + 10) - startxref - 10);
  std::string directory = "\n%%--BeginOfVeltoReaderDataDirectory--%%\n";
  for (const auto& [name, data] : records) {
    // The size is read before the data is added, so it is the record's own start. With a file of
    // 700 bytes and records of 40 and 300, the entries read 700,40 and 740,300.
    directory += "%%" + name + ":" + std::to_string(bytes.size()) + "," + std::to_string(data.size()) + "\n";
    bytes += data;
  }
  // PDF readers look for startxref from the end of the file, so it has to be repeated behind the
  // directory.
  return bytes + directory + "%%--EndOfVeltoReaderDataDirectory--%%\nstartxref\n" + xref + "\n%%EOF\n";
}

// The named record of the data directory after the file's end, or nullopt.
std::optional<std::string> appendedRecord(const QString& path, std::string_view name) {
  // A file whose directory cannot be read and a directory without the name both give nullopt. The
  // data is copied out because the dictionary ends with this function.
  CCustomDataDict kept;
  if (!kept.ReadFromFile(GString(path.toStdString()))) return std::nullopt;
  const CCustomData* stored = kept.Lookup(name);
  if (!stored) return std::nullopt;
  return std::string(stored->data().begin(), stored->data().end());
}

// GoogleTest makes a new fixture for each test, so each one starts with a freshly opened, unerased
// two-word document.
class AreaEdits : public ::testing::Test {
 protected:
  AreaEdits() : drawn_(twoWords(), 1, 100) {}
  CPDFBook& book() { return drawn_.book(); }
  // Runs page 1 through the engine's text device and joins the words with single spaces, in the
  // order the page lists them. The book stays locked while the page is interpreted; the text is
  // taken from the device afterwards. Characters are narrowed to char, which suits the ASCII words
  // used here.
  std::string words() {
    book().Lock();
    TextOutputDev device;
    book().GetPDFDoc()->getCatalog()->getPage(1)->display(&device, 0, false, true, 1, -1, nullptr, 72, 72);
    book().Unlock();
    const std::unique_ptr<TextPage> page = device.takeText();
    std::string text;
    for (const TextWord* w = page->firstWord(); w; w = w->next) {
      if (!text.empty()) text += ' ';
      for (const char32_t c : w->text) text += static_cast<char>(c);
    }
    return text;
  }

  drawtest::DrawnBook drawn_;
};

TEST_F(AreaEdits, ClippingErasesTheAreaAndMarksTheBookChanged) {
  const std::vector<DRect> nothingThere = {{72, 100, 200, 200}};
  // A crop that removes nothing still rewrote the page: it changed.
  EXPECT_GT(book().PageEdits().ClipPageToRects(1, nothingThere, true), 0);
  EXPECT_EQ(words(), "ONE TWO");
  // The flag is cleared first, since the crop above has set it; otherwise the refused edit of page
  // 2, which does not exist, could not be seen to leave it alone.
  book().SetModified(false);
  EXPECT_EQ(book().PageEdits().ClipPageToRects(2, nothingThere, false), 0);
  EXPECT_FALSE(book().IsModified());

  // ONE is about 52 points wide in Helvetica at 24 points, so it runs from x 72 to 124 and fits
  // inside 65 to 125. TWO starts at 300, well clear of it.
  const std::vector<DRect> overOne = {{65, 690, 125, 730}};
  ASSERT_GT(book().PageEdits().ClipPageToRects(1, overOne, false), 0);
  EXPECT_TRUE(book().IsModified());
  EXPECT_EQ(words(), "TWO");

  const std::vector<DPoint> loopAroundTwo = {{290, 690}, {360, 690}, {360, 725}, {325, 735}, {290, 725}};
  // The first three points alone are turned down with 0, while the full loop of five is accepted.
  EXPECT_EQ(book().PageEdits().ClipPageToPolygon(1, std::span(loopAroundTwo).first(3)), 0);
  ASSERT_GT(book().PageEdits().ClipPageToPolygon(1, loopAroundTwo), 0);
  EXPECT_EQ(words(), "");
}

TEST_F(AreaEdits, CopiesAndExportsOfTheErasedPageHoldNoTraceOfTheWord) {
  if (!outsidetools::have("mutool") || !outsidetools::have("qpdf")) GTEST_SKIP() << "needs mutool and qpdf";
  const std::vector<DRect> overOne = {{65, 690, 125, 730}};
  ASSERT_GT(book().PageEdits().ClipPageToRects(1, overOne, false), 0);
  // The book is changed, so its copy is a compacted one: the earlier revision, which still held the word, is gone.
  const QString copy = drawn_.surroundings().path("copy.pdf");
  ASSERT_TRUE(book().SaveCopyTo(copy));
  // qpdf ends with a status other than 0 for warnings as well as errors, so a file it merely had
  // to repair fails too.
  const auto [check, status] = outsidetools::run("qpdf --check '" + copy.toStdString() + "'");
  EXPECT_EQ(status, 0) << check;
  const QString clean = drawn_.surroundings().path("clean.pdf");
  // The -d option writes the streams uncompressed. Without it a word left in a compressed stream
  // would escape the byte search; finding TWO shows that the search can see page text.
  outsidetools::run("mutool clean -d '" + copy.toStdString() + "' '" + clean.toStdString() + "'");
  QFile file(clean);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_FALSE(bytes.contains("ONE"));
  EXPECT_TRUE(bytes.contains("TWO"));

  // An export takes the page as it is now, not as it was stored.
  const QString scrap = drawn_.surroundings().path("scrap.pdf");
  // The area covers the places of both words, so ONE would turn up in the scrap if the export read
  // the stored page instead of the edited one.
  const std::vector<DRect> wholeLine = {{50, 680, 400, 740}};
  ASSERT_GT(book().PageEdits().RedactPages(1, wholeLine, scrap), 0);
  outsidetools::run("mutool clean -d '" + scrap.toStdString() + "' '" + clean.toStdString() + "'");
  QFile exported(clean);
  ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
  const QByteArray scrapBytes = exported.readAll();
  EXPECT_FALSE(scrapBytes.contains("ONE"));
  EXPECT_TRUE(scrapBytes.contains("TWO"));
}

TEST_F(AreaEdits, AnExportLeavesTheOpenDocumentAsItWas) {
  const QString target = drawn_.surroundings().path("scrap.pdf");
  const std::vector<DRect> overTwo = {{290, 690, 360, 730}};
  // Unlike the clip calls, an export writes the area to another file, so neither the modified flag
  // nor the page's words may change.
  ASSERT_GT(book().PageEdits().RedactPages(1, overTwo, target), 0);
  EXPECT_FALSE(book().IsModified());
  EXPECT_EQ(words(), "ONE TWO");
  PDFDoc scrap{GString(target.toStdString())};
  ASSERT_TRUE(scrap.isOk());
  EXPECT_EQ(scrap.getCatalog()->getNumPages(), 1);
  EXPECT_EQ(book().PageEdits().RedactPages(1, overTwo, QString()), 0);
}

// A scrap that cannot be written leaves the file that stood there and says why.
TEST_F(AreaEdits, AnExportThatCannotBeWrittenKeepsTheOldFileAndSaysSo) {
  const QString target = drawn_.surroundings().path("kept.pdf");
  ASSERT_TRUE(booktest::writeFile(target, "the old scrap"));
  // Only the file is made read-only; its folder stays writable. An export that wrote a new file
  // beside it and renamed that over the target would therefore succeed, and this test would catch
  // it.
  ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0444), 0);
  const std::vector<DRect> overTwo = {{290, 690, 360, 730}};
  EXPECT_EQ(book().PageEdits().RedactPages(1, overTwo, target), 0);
  QFile kept(target);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "the old scrap");
  ASSERT_EQ(drawn_.prompts().messages.size(), 1u);
  const QString said = "The pages could not be written to " + target + ".\n";
  EXPECT_TRUE(drawn_.prompts().messages[0].startsWith(said)) << drawn_.prompts().messages[0].toStdString();
  // The message has to go on after the fixed sentence, as that is where the reason stands.
  EXPECT_GT(drawn_.prompts().messages[0].size(), said.size());
}

TEST_F(AreaEdits, TheSelectionAndThePickedRunLiveUntilFreedOrClosed) {
  auto selection = std::make_unique<CropSelection>();
  selection->rects = {{10, 10, 20, 20}};
  selection->page = 1;
  book().SetCropSelection(std::move(selection));
  auto run = std::make_unique<TextRunInfo>();
  run->fontSize = 24;
  book().SetPickedTextRun(std::move(run));
  ASSERT_NE(book().GetCropSelection(), nullptr);
  EXPECT_EQ(book().GetCropSelection()->rects.size(), 1u);
  ASSERT_NE(book().GetPickedTextRun(), nullptr);
  // This frees the crop selection alone; the picked run stays until the document is closed.
  book().FreeCropPaths();
  EXPECT_EQ(book().GetCropSelection(), nullptr);
  EXPECT_NE(book().GetPickedTextRun(), nullptr);
  // A second selection is set so that closing the document has one to free.
  book().SetCropSelection(std::make_unique<CropSelection>());
  book().CloseDocument();
  EXPECT_EQ(book().GetCropSelection(), nullptr);
  EXPECT_EQ(book().GetPickedTextRun(), nullptr);
}

// Two pages of 100 x 100 points, each drawing one grey photograph over the whole page.
std::string sharedPhoto() {
  PdfBuilder pdf;
  pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  pdf.object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 100 100] >>");
  // Both pages name the same content stream 5 and the same image 6, so an edit made in place to
  // either object would show on both pages.
  for (const int page : {3, 4}) {
    pdf.object(page, "<< /Type /Page /Parent 2 0 R /Contents 5 0 R /Resources << /XObject << /Im 6 0 R >> >> >>");
  }
  pdf.stream(5, "", "q 100 0 0 100 0 0 cm /Im Do Q");
  // Ten by ten pixels of 8-bit grey need exactly 100 bytes. Each is 0x40, or 64 of 255, which is
  // why an untouched pixel is expected to be darker than 128.
  pdf.stream(6, "/Type /XObject /Subtype /Image /Width 10 /Height 10 /ColorSpace /DeviceGray /BitsPerComponent 8",
             std::string(100, '\x40'));
  pdf.xrefTable(1);
  return pdf.bytes();
}

TEST(AreaEditsOfImages, AnImageSharedWithAnotherPageStaysWholeThere) {
  drawtest::DrawnBook drawn(sharedPhoto(), 1, 100);
  CPDFBook& book = drawn.book();
  const SharedImage before = book.PageImages().RenderPageImage(2, 72, nullptr, nullptr);
  ASSERT_TRUE(before && !before->isNull());
  // The centre lies at 50, 50 in page points, inside the area from 30 to 70 that is erased below.
  const QPoint centre(before->width() / 2, before->height() / 2);
  EXPECT_LT(qGray(before->pixel(centre)), 128);
  const std::vector<DRect> middle = {{30, 30, 70, 70}};
  ASSERT_GT(book.PageEdits().ClipPageToRects(1, middle, false), 0);
  // Page 1 draws a blanked copy made for it; page 2 goes on drawing the image itself, whole.
  const SharedImage erased = book.PageImages().RenderPageImage(1, 72, nullptr, nullptr);
  ASSERT_TRUE(erased && !erased->isNull());
  EXPECT_EQ(qGray(erased->pixel(centre)), 255);
  // Page 2 is rendered again after the edit, since the image taken before it could not show damage
  // done by the erase.
  const SharedImage other = book.PageImages().RenderPageImage(2, 72, nullptr, nullptr);
  ASSERT_TRUE(other && !other->isNull());
  EXPECT_LT(qGray(other->pixel(centre)), 128);
}

// The saves after an erase write the whole file anew, and nothing in its bytes holds the erased word any more.
TEST_F(AreaEdits, TheSaveAfterAnEraseWritesTheWholeFileWithoutTheErasedWord) {
  const QString path = drawn_.surroundings().path("book.pdf");
  const std::string stored = readAll(path);
  ASSERT_NE(bytesWithInflatedStreams(stored).find("ONE"), std::string::npos) << "the scan finds the word before";
  const std::vector<DRect> overOne = {{65, 690, 125, 730}};
  ASSERT_GT(book().PageEdits().ClipPageToRects(1, overOne, false), 0);
  ASSERT_EQ(book().SaveAs(path), 1);
  // WholeFileWritten gives the path after a full rewrite and is empty after an appended update,
  // which is how these tests tell the two kinds of save apart.
  EXPECT_EQ(book().WholeFileWritten(), path);
  const std::string saved = readAll(path);
  EXPECT_EQ(bytesWithInflatedStreams(saved).find("ONE"), std::string::npos);
  EXPECT_NE(bytesWithInflatedStreams(saved).find("TWO"), std::string::npos);
  // No partly written file may be left beside the saved one.
  EXPECT_FALSE(QFileInfo::exists(drawn_.surroundings().path(".book.pdf.part")));
  if (outsidetools::have("mutool") && outsidetools::have("qpdf")) {
    const auto [check, status] = outsidetools::run("qpdf --check '" + path.toStdString() + "'");
    EXPECT_EQ(status, 0) << check;
    const std::string text = outsidetools::run("mutool draw -q -F txt -o - '" + path.toStdString() + "'").first;
    EXPECT_EQ(text.find("ONE"), std::string::npos);
    EXPECT_NE(text.find("TWO"), std::string::npos);
  }

  // Opened again, the document saves its next change as an update appended to that file.
  book().CloseDocument();
  ASSERT_NE(book().OpenFile(path), 0);
  {
    // The edit context changes the document directly, so the document lock is held for the change
    // and released before the save.
    std::lock_guard lock(book().GetMyPDF()->DocLock());
    ASSERT_GT(book().GetEditContext()->setInfoEntry("Title", GString("Later")), 0);
  }
  // The entry was set past the book's own edit methods, so the test marks the book changed itself.
  book().SetModified(true);
  ASSERT_EQ(book().SaveAs(path), 1);
  EXPECT_TRUE(book().WholeFileWritten().isEmpty());
  // The earlier file must be an exact prefix of the new one: an update adds bytes behind it and
  // alters none of them.
  EXPECT_EQ(readAll(path).substr(0, saved.size()), saved);
}

// An encrypted document stays encrypted under the same identifiers, and the records appended after its end stay.
void expectWholeFileKeepsEncryption(const std::string& method) {
  SCOPED_TRACE(method);
  booktest::BookSurroundings surroundings;
  const QString plain = surroundings.path("plain.pdf");
  ASSERT_TRUE(booktest::writeFile(plain, twoWords()));
  const QString locked = surroundings.path("locked.pdf");
  outsidetools::run("qpdf --encrypt '' owner " + method + " -- '" + plain.toStdString() + "' '" + locked.toStdString() +
                    "'");
  const std::string talk = "<Talks><Identity docId=\"x\"/></Talks>";
  const std::string bytes = readAll(locked);
  ASSERT_FALSE(bytes.empty());
  {
    // This confirms that the input really is encrypted, since a failed qpdf run would otherwise go
    // unnoticed until later.
    PDFDoc doc{GString(locked.toStdString())};
    ASSERT_TRUE(doc.isEncrypted());
  }
  // The record is added after encryption because the directory holds byte offsets, which have to
  // be those of the locked file.
  drawtest::DrawnBook drawn(withAppendedRecords(bytes, {{"Talk", talk}}), 1, 100);
  CPDFBook& book = drawn.book();
  // The first identifier is copied as a string now, to be compared with the one in the file
  // written later.
  const std::string id1 = book.GetPDFDoc()->getID1() ? book.GetPDFDoc()->getID1()->str() : std::string();
  ASSERT_FALSE(id1.empty());
  const std::vector<DRect> overOne = {{65, 690, 125, 730}};
  ASSERT_GT(book.PageEdits().ClipPageToRects(1, overOne, false), 0);
  const QString path = drawn.surroundings().path("book.pdf");
  ASSERT_EQ(book.SaveAs(path), 1);
  PDFDoc saved{GString(path.toStdString())};
  ASSERT_TRUE(saved.isOk());
  EXPECT_TRUE(saved.isEncrypted());
  ASSERT_TRUE(saved.getID1());
  EXPECT_EQ(saved.getID1()->str(), id1);
  EXPECT_EQ(appendedRecord(path, "Talk"), talk);
  const auto [check, status] = outsidetools::run("qpdf --check '" + path.toStdString() + "'");
  EXPECT_EQ(status, 0) << check;
}

TEST(AreaEditsSaved, AWholeFileKeepsTheEncryptionTheIdentifiersAndTheAppendedRecords) {
  if (!outsidetools::have("qpdf")) GTEST_SKIP() << "needs qpdf";
  for (const char* method : {"128 --use-aes=y", "256"}) expectWholeFileKeepsEncryption(method);
}

// An update saved onto the file, and another after it, leave the stored notes and the other records readable after
// the file's new end, and the file sound.
TEST(AreaEditsSaved, IncrementalSavesKeepTheRecordsAppendedAfterTheFilesEnd) {
  const std::string talk = "<Talks><Identity docId=\"x\"/></Talks>";
  // Three hundred equal bytes of no readable text make a record that must come back byte for byte,
  // unlike the XML in the other one.
  const std::string custom(300, '\x07');
  drawtest::DrawnBook drawn(withAppendedRecords(twoWords(), {{"Talk", talk}, {"Custom", custom}}), 1, 100);
  CPDFBook& book = drawn.book();
  const QString path = drawn.surroundings().path("book.pdf");
  ASSERT_EQ(appendedRecord(path, "Talk"), talk) << "the fixture holds the records";
  std::size_t before = readAll(path).size();
  // The second round puts an update on top of an update, so the records have to survive being
  // carried behind a new end twice.
  for (const char* title : {"First", "Second"}) {
    SCOPED_TRACE(title);
    {
      std::lock_guard lock(book.GetMyPDF()->DocLock());
      ASSERT_GT(book.GetEditContext()->setInfoEntry("Title", GString(title)), 0);
    }
    book.SetModified(true);
    ASSERT_EQ(book.SaveAs(path), 1);
    EXPECT_TRUE(book.WholeFileWritten().isEmpty()) << "saved as an update";
    const std::string saved = readAll(path);
    EXPECT_GT(saved.size(), before);
    EXPECT_NE(saved.find(title), std::string::npos);
    before = saved.size();
    EXPECT_EQ(appendedRecord(path, "Talk"), talk);
    EXPECT_EQ(appendedRecord(path, "Custom"), custom);
    PDFDoc reread{GString(path.toStdString())};
    EXPECT_TRUE(reread.isOk());
    if (outsidetools::have("qpdf")) {
      const auto [check, status] = outsidetools::run("qpdf --check '" + path.toStdString() + "'");
      EXPECT_EQ(status, 0) << check;
    }
  }

  // Opened again, the next save continues the chain of updates that the first sitting's record began.
  book.CloseDocument();
  ASSERT_NE(book.OpenFile(path), 0);
  {
    std::lock_guard lock(book.GetMyPDF()->DocLock());
    ASSERT_GT(book.GetEditContext()->setInfoEntry("Title", GString("Third")), 0);
  }
  book.SetModified(true);
  ASSERT_EQ(book.SaveAs(path), 1);
  EXPECT_EQ(appendedRecord(path, "Talk"), talk);
  PDFDoc reread{GString(path.toStdString())};
  ASSERT_TRUE(reread.isOk());
  XRef* xref = reread.getXRef();
  // The record is read from the catalog of the reopened file, one dictionary level at a time, so
  // it shows what was stored and not what the book holds in memory.
  const Object record = xref->fetch(xref->getRootNum(), xref->getRootGen())
                            .dictLookup("PieceInfo")
                            .dictLookup("VeltoReader_Update")
                            .dictLookup("Private");
  ASSERT_TRUE(record.isArray());
  // Index 7 is the eighth element, as arrays count from 0. Three saves were made, "First" and
  // "Second" before the document was closed and "Third" after it, yet the value is 2: the saves of
  // one sitting share a step.
  EXPECT_EQ(record.arrayGet(7).getInt(), 2) << "the second sitting's update continues the chain";
}

}  // namespace
