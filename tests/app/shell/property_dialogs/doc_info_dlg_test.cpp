/*
 * Small PDF files are built in memory, written to disk and opened through a real book, and the
 * rows of the document properties dialog are then read as its grid shows them. `open` writes the
 * bytes and hands the path to `openFile`, which makes the book, gives it the scripted prompts,
 * opens the file and shows the dialog over the book. The tests read rows by path and string number
 * from the store of the current tab, so a test must pick the security tab before it asks for a
 * restriction.
 */
#include "app/shell/property_dialogs/document/doc_info_dlg.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <tuple>

#include "book/core/facade/pdf_book.h"
#include "property_dialog_support.h"
#include "support/book/book_documents.h"
#include "support/book/fake_book_prompts.h"
#include "support/outside_tools.h"
#include "support/pdf_builder.h"

namespace {

using namespace propertytest;

QString documentInfo() { return MakePropertyPath(3003); }
QString pdfInfo() { return MakePropertyPath(3005); }
QString methodPath() { return MakePropertyPath(3009); }
QString restrictions() { return MakePropertyPath(3012); }
constexpr int kCreated = 3024, kModified = 3026, kTitle = 3014, kPageSize = 3032, kFileSize = 3038, kPageCount = 3030,
              kSecurityMethod = 3040, kPrinting = 3045, kSigning = 3057;
// Every restriction row, in order.
constexpr int kRestrictionRows[] = {3045, 3047, 3049, 3051, 3053, 3055, 3057, 3059, 3061};

// One page of the size in points, the Info entries given and, when `size` is given, a padding stream that makes the
// file exactly that many bytes.
std::string document(const std::string& info, const std::string& mediaBox = "0 0 612 792", long long size = 0) {
  std::string bytes;
  for (long long padding = 0;;) {
    PdfBuilder pdf;
    const int catalog = pdf.catalogWithPages(1, "/MediaBox [" + mediaBox + "]");
    if (size > 0) pdf.stream("", std::string(static_cast<std::size_t>(padding), 'x'));
    const int infoObject = pdf.object("<< " + info + " >>");
    pdf.xrefTable(catalog, "/Info " + std::to_string(infoObject) + " 0 R");
    bytes = pdf.bytes();
    const long long missing = size - static_cast<long long>(bytes.size());
    if (size <= 0 || missing == 0) return bytes;
    padding += missing;
  }
}

class DocumentPropertiesTest : public ::testing::Test {
 protected:
  // The dialog refers to the book, so it goes first; the book's background work is then stopped
  // before the fixture's members are destroyed.
  void TearDown() override {
    dialog_.reset();
    if (book_) book_->StopBackgroundWork();
  }
  // A failed ASSERT here leaves this helper and not the test that called it.
  void openFile(const QString& path) {
    book_ = CPDFBook::Create(nullptr);
    // Set before the file is opened, because an encrypted file asks for its password during
    // OpenFile.
    book_->SetPrompts(&prompts_);
    ASSERT_NE(book_->OpenFile(path), 0);
    dialog_ = std::make_unique<CDocInfoDlg>(*book_);
    ASSERT_TRUE(showActive(*dialog_));
  }
  void open(const std::string& bytes, const QString& name = "doc.pdf") {
    const QString path = surroundings_.path(name);
    ASSERT_TRUE(booktest::writeFile(path, bytes));
    openFile(path);
  }
  QString shown(const QString& path, int row) { return shownValue(*dialog_->grid(), path, row); }
  // A real mouse click on the middle of the tab, so the tab control's own handling of the mouse is
  // part of the test.
  void pickTab(int index) {
    QTest::mouseClick(dialog_->tabs(), Qt::LeftButton, {}, dialog_->tabs()->tabRect(index).center());
  }

  booktest::BookSurroundings surroundings_;
  FakeBookPrompts prompts_;
  std::unique_ptr<CPDFBook> book_;
  std::unique_ptr<CDocInfoDlg> dialog_;
};

// The hour goes to the twelve-hour clock, 13 becoming PM 01, but the hour after midnight shows as
// 00. The +09'00' shifts nothing, and a text that is no PDF date is shown unchanged.
TEST_F(DocumentPropertiesTest, DatesShowWithTheHalfOfTheDayAndOtherTextsAsStored) {
  struct Case {
    const char* stored;
    const char* shown;
  } cases[] = {
      {"D:20150102131415+09'00'", "2015/01/02 PM 01:14:15"},
      {"D:20150102120000", "2015/01/02 PM 12:00:00"},
      {"D:20150102000500Z", "2015/01/02 AM 00:05:00"},
      {"yesterday", "yesterday"},
  };
  for (const Case& c : cases) {
    open(document(std::string("/CreationDate (") + c.stored + ") /ModDate (" + c.stored + ")"));
    EXPECT_EQ(shown(documentInfo(), kCreated), c.shown) << c.stored;
    EXPECT_EQ(shown(documentInfo(), kModified), c.shown) << c.stored;
    // Only the entries that the document has get a row.
    EXPECT_EQ(shown(documentInfo(), kTitle), "<none>");
  }
}

TEST_F(DocumentPropertiesTest, SizesOfTheFileAndThePage) {
  // 1,572,864 is 1.5 times 1,048,576, hence 1.50 MB. The page is 595.28 / 72 = 8.27 inches wide,
  // which is 210.0 mm, and 841.89 / 72 = 11.69 inches high, which is 297.0 mm.
  open(document("/Title (A4)", "0 0 595.28 841.89", 1572864));
  ASSERT_EQ(QFileInfo(surroundings_.path("doc.pdf")).size(), 1572864);
  EXPECT_EQ(shown(documentInfo(), kTitle), "A4");
  EXPECT_EQ(shown(pdfInfo(), kFileSize), "1.50 MB (1,572,864 bytes)");
  EXPECT_EQ(shown(pdfInfo(), kPageSize), "210.0 x 297.0 mm (8.27 x 11.69 in)");
  EXPECT_EQ(shown(pdfInfo(), kPageCount), "1");

  open(document("/Title (Small)", "0 0 612 792", 1023), "small.pdf");
  // Less than one kilobyte is still given in KB: 1023 / 1024 is 0.999, which rounds to 1.00.
  EXPECT_EQ(shown(pdfInfo(), kFileSize), "1.00 KB (1,023 bytes)");
  EXPECT_EQ(FormatFileSizeForDisplay(1048576), "1.00 MB (1,048,576 bytes)");
}

TEST_F(DocumentPropertiesTest, AnUnencryptedDocumentAllowsEverythingAndTheTabsSwitchStores) {
  open(document("/Title (Open)"));
  EXPECT_EQ(dialog_->grid()->GetStore(), dialog_->store(0));
  pickTab(1);
  EXPECT_EQ(dialog_->tabs()->SelectionGet(), 1);
  ASSERT_EQ(dialog_->grid()->GetStore(), dialog_->store(1));
  EXPECT_EQ(shown(methodPath(), kSecurityMethod), "No Security");
  for (int row : kRestrictionRows) {
    // Signing is the one row whose answer depends on the book's CanModify; the other eight must be
    // allowed.
    const bool allowed = row != kSigning || book_->CanModify();
    EXPECT_EQ(shown(restrictions(), row), allowed ? "Allowed" : "Not allowed") << row;
  }
  pickTab(0);
  EXPECT_EQ(dialog_->grid()->GetStore(), dialog_->store(0));
  EXPECT_EQ(shown(documentInfo(), kTitle), "Open");
}

// The long title, creator and file name press on the value column. cutText gives the first text
// that does not fit, so a failure names the row.
TEST_F(DocumentPropertiesTest, EveryNameAndValueShowsWholeOnBothTabs) {
  open(document("/Title (The Annual Report of the Example Company for the Year) /Creator (Some Long Application "
                "Name 12.3) /CreationDate (D:20150102131415+09'00')"),
       "a_document_with_a_rather_long_name.pdf");
  EXPECT_EQ(cutText(*dialog_->grid()), QString());
  pickTab(1);
  ASSERT_EQ(dialog_->grid()->GetStore(), dialog_->store(1));
  EXPECT_EQ(cutText(*dialog_->grid()), QString());
}

TEST_F(DocumentPropertiesTest, ACopyThatForbidsPrintingSaysSo) {
  if (!outsidetools::have("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  const QString plain = surroundings_.path("plain.pdf");
  const QString locked = surroundings_.path("locked.pdf");
  ASSERT_TRUE(booktest::writeFile(plain, document("/Title (Locked)")));
  // The paths are quoted for the shell, and the `--` ends qpdf's encryption options before the
  // input and output files.
  const std::string files = " -- '" + plain.toStdString() + "' '" + locked.toStdString() + "'";
  // Newer versions write 128-bit RC4 only when told that weak encryption is wanted.
  auto [out, status] = outsidetools::run("qpdf --encrypt u o 128 --print=none" + files);
  if (status != 0)
    std::tie(out, status) = outsidetools::run("qpdf --allow-weak-crypto --encrypt u o 128 --print=none" + files);
  ASSERT_EQ(status, 0) << out;
  // "u" is the user password given to qpdf above. Opening with the owner password "o" would not
  // put the restrictions in force. It has to be scripted before openFile, which is when it is
  // asked for.
  prompts_.scriptPasswords({"u"});
  openFile(locked);
  ASSERT_TRUE(book_->HasSecurity());
  pickTab(1);
  EXPECT_EQ(shown(restrictions(), kPrinting), "Not allowed");
  EXPECT_EQ(shown(restrictions(), 3047), book_->CanCopy() ? "Allowed" : "Not allowed");
  EXPECT_NE(shown(methodPath(), kSecurityMethod), "No Security");
}

}  // namespace
#include <QDir>
#include <QFile>

#include "toolkit/core/resource/resource_manager.h"
#include "toolkit/core/resource/resource_types.h"
