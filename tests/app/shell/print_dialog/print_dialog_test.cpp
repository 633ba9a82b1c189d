/*
 * Drives the print dialog over documents that are written to disk and opened as books, then checks
 * its texts, its results and the QPrinter it sets up. The fixture replaces the printer source with
 * a made-up list in SetUp and clears it in TearDown. A test opens its document, builds a dialog,
 * works the controls found by object name and calls accept() before it reads what was accepted.
 * The dialogs of one test share its book and its printer, so what one dialog sets on the printer
 * is there for the next.
 */
#include "app/shell/print_dialog/print_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "../print_preview/print_test_documents.h"
#include "book/core/document/my_pdf.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/navigation/book_navigation.h"
#include "support/book/book_documents.h"
#include "support/book/fake_book_prompts.h"
#include "toolkit/core/resource/resource_manager.h"

namespace {

constexpr std::uint32_t kCopiesFlag = CMyPrintDialog::kUseDevModeCopiesAndCollate;

// Gives every made-up printer the same portrait paper, because the sheet sizes expected below,
// such as 210.0 x 297.0 mm, rest on it.
PrinterChoice a4(PrinterChoice choice) {
  choice.settings.set(PrinterSettings::kPaperSize);
  choice.settings.paperSize = 9;  // A4
  choice.settings.orientation = PrinterSettings::kPortrait;
  return choice;
}

// A machine without printers: only the PDF file, and only where a file may be written.
std::vector<PrinterChoice> noPrinters(bool allowPdfFile) {
  // With no file allowed the list is empty, which is how a test gets a dialog that has nothing to
  // print on.
  if (!allowPdfFile) return {};
  return {a4(PdfFilePrinterChoice())};
}

// A printer that makes up to 99 copies and prints on both sides.
std::vector<PrinterChoice> officePrinter(bool) {
  PrinterChoice office;
  office.name = "Office";
  office.driver = "Laser 9000";
  office.port = "room 4";
  office.maximumCopies = 99;
  office.duplexSupported = true;
  // This assigns the whole mask, so copies is the one field marked until a4() adds the paper size.
  // The 5 copies lie above the limit of 3 that one test sets, which makes that limit visible.
  office.settings.fields = PrinterSettings::kCopies;
  office.settings.copies = 5;
  return {a4(office)};
}

class PrintDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { SetPrinterSource(noPrinters); }
  // The source outlives the fixture, so it is emptied here to keep one test's printers out of the
  // next. The book is null in a test that never called open().
  void TearDown() override {
    SetPrinterSource({});
    if (book_) book_->StopBackgroundWork();
  }

  // A failed ASSERT returns from this function alone; the calling test records the failure and
  // carries on. The book gets its prompts before the file is opened, so they are in place for
  // whatever opening asks.
  void open(const std::string& document, const QString& name = "doc.pdf") {
    const QString path = surroundings_.path(name);
    ASSERT_TRUE(booktest::writeFile(path, document));
    book_ = CPDFBook::Create(nullptr);
    book_->SetPrompts(&prompts_);
    ASSERT_NE(book_->OpenFile(path), 0);
  }

  // A dialog over the book with the options at their defaults, shown and filled.
  std::unique_ptr<CMyPrintDialog> dialog(std::uint32_t flags = kCopiesFlag, PrintDialogOptions options = {}) {
    // The book and the options go in before InitDialog(), which fills the controls. The dialog is
    // shown without a modal loop, so control returns to the test, and it has to be shown for the
    // tests that ask whether a control is visible.
    auto d = std::make_unique<CMyPrintDialog>(printer_, flags);
    d->SetBook(book_.get());
    d->SetOptions(options);
    d->InitDialog();
    d->show();
    return d;
  }

  template <class T>
  static T* control(CMyPrintDialog& d, CMyPrintDialog::Control id) {
    // The search goes by class as well as by name, so T must be the control's own class or a base
    // of it; otherwise the result is null.
    return d.findChild<T*>(CMyPrintDialog::ControlName(id));
  }

  // The text of the message box that the action brings up, closed again at once.
  static QString messageDuring(const std::function<void()>& action) {
    QString text;
    // The action blocks inside the message box's own event loop, so the timer has to be started
    // first. Its step then runs within that loop, reads the text and closes the box, which lets
    // the action return.
    QTimer::singleShot(0, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        text = box->text();
        box->close();
      }
    });
    action();
    return text;
  }

  // Prints the chosen pages as the page view does, onto the printer the dialog set up; the pages printed.
  int printChosenPages(const CMyPrintDialog& d, const QString& out) {
    // The file name must be set before a painter opens the printer, since that is when the output
    // begins.
    printer_.setOutputFileName(out);
    PrintJobInfo job;
    job.firstPage = 1;
    job.lastPage = d.GetTotalPages();
    job.pageRanges = d.GetRanges();
    if (book_->BeginPrint(job) != 1) return 0;
    QPainter painter(&printer_);
    int printed = 0;
    // n counts printed pages, not pages of the document: for 1-3, 5 it runs from 1 to 4 and
    // getPageInRanges() turns it into 1, 2, 3, 5. The painter already starts on a first sheet, so
    // newPage() is called only from the second on; one more call would leave a blank sheet. The
    // results of PrintPage() are summed, so the total equals the page count when each call returns
    // 1.
    for (int n = 1; n <= d.GetTotalPages(); ++n) {
      if (n > 1) printer_.newPage();
      printed += book_->PrintPage(painter, getPageInRanges(d.GetRanges(), n), d.GetFitToPage(), true, d.GetAutoRotate(),
                                  0, 300);
    }
    // Ending the painter finishes the PDF file, which has to be complete before pagesOf() reads
    // it.
    painter.end();
    book_->EndPrint(job);
    return printed;
  }

  // The count comes from the qpdf command, which must be installed, and not from the book. If it
  // does not start or prints no number, toInt() gives 0 and the comparison fails.
  static int pagesOf(const QString& pdf) {
    QProcess qpdf;
    qpdf.start("qpdf", {"--show-npages", pdf});
    qpdf.waitForFinished(30000);
    return qpdf.readAllStandardOutput().trimmed().toInt();
  }

  // Members are destroyed in reverse order, so the book goes before the prompts it was given a
  // pointer to and before the surroundings that supplied its path.
  booktest::BookSurroundings surroundings_;
  FakeBookPrompts prompts_;
  std::unique_ptr<CPDFBook> book_;
  QPrinter printer_{QPrinter::HighResolution};
};

TEST_F(PrintDialogTest, RangesTypedOnTenPagesPrintThosePages) {
  open(booktest::pagesDocument(10, 595, 842));
  auto d = dialog();
  EXPECT_EQ(d->GetControlText(CMyPrintDialog::kPageCountText), "(1 - 10)");
  auto* edit = control<QLineEdit>(*d, CMyPrintDialog::kRangeEdit);
  QTest::keyClicks(edit, "1-3, 5");
  // Nobody clicked this button: typing into the edit has to choose it.
  EXPECT_TRUE(control<QRadioButton>(*d, CMyPrintDialog::kPages)->isChecked());
  EXPECT_EQ(d->GetControlText(CMyPrintDialog::kTrackText), "1/4 (1) ");
  d->accept();
  ASSERT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(d->GetRanges(), (PageRanges{{1, 3}, {5, 5}}));
  EXPECT_EQ(d->GetTotalPages(), 4);
  EXPECT_TRUE(d->GetFlags() & CMyPrintDialog::kPageNums);
  // The PDF file is the only printer offered here, so printing to a file is on without its box
  // being clicked.
  EXPECT_TRUE(d->GetPrintToFile());

  const QString out = surroundings_.path("printed.pdf");
  EXPECT_EQ(printChosenPages(*d, out), 4);
  EXPECT_EQ(pagesOf(out), 4);
}

TEST_F(PrintDialogTest, AnEmptyRangeIsRefusedAndTheDialogStays) {
  open(booktest::pagesDocument(10));
  auto d = dialog();
  control<QRadioButton>(*d, CMyPrintDialog::kPages)->click();
  EXPECT_EQ(messageDuring([&] { d->accept(); }), "Invalid page range.");
  // result() is also not Accepted before any accept(), so visibility is checked too, to show that
  // the dialog was not closed.
  EXPECT_NE(d->result(), QDialog::Accepted);
  EXPECT_TRUE(d->isVisible());

  // Leaving the edit with nothing that names a page empties it; a valid range is then taken.
  auto* edit = control<QLineEdit>(*d, CMyPrintDialog::kRangeEdit);
  // A range without an end names its first page only: "9-" is page 9, not 9 to 10.
  QTest::keyClicks(edit, "9-");
  EXPECT_EQ(d->GetPreviewPage(), 9);
  d->accept();
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(d->GetRanges(), (PageRanges{{9, 9}}));
}

TEST_F(PrintDialogTest, OnA4TheDialogShowsThePaperAndTheRenderedPage) {
  open(printtest::colouredPages({{595, 842}, {842, 595}}));
  auto d = dialog();
  EXPECT_EQ(d->GetControlText(CMyPrintDialog::kPaperText), "Paper: 210.0 x 297.0 mm");
  // 595 points are 595 / 72 * 25.4 = 209.9 mm, a little less than the paper's 210.0, so the two
  // texts differ in width.
  EXPECT_TRUE(d->GetControlText(CMyPrintDialog::kPageText).startsWith("Page: 209.9 x 297.0 mm ("));
  CPrintPreviewCtrl* preview = d->GetPreview();
  ASSERT_TRUE(preview->HasImage());
  const QImage shown = preview->grab().toImage();
  const QRect page = preview->GetImageRect();
  EXPECT_TRUE(printtest::near(shown.pixel(page.center()), qRgb(255, 0, 0)));
  // Four pixels in from the corner is clear of the smoothed edge and still inside the blue square.
  // Blue here and red in the middle mean that the page stands upright.
  EXPECT_TRUE(printtest::near(shown.pixel(page.topLeft() + QPoint(4, 4)), qRgb(0, 0, 255)));

  // The landscape second page is turned onto the portrait sheet.
  d->findChild<QSlider*>(CMyPrintDialog::ControlName(CMyPrintDialog::kTrackBar))->setValue(2);
  EXPECT_TRUE(preview->IsRotated());
  EXPECT_TRUE(d->GetControlText(CMyPrintDialog::kPageText).endsWith("(Rotate:90)"))
      << d->GetControlText(CMyPrintDialog::kPageText).toStdString();
  EXPECT_EQ(d->GetControlText(CMyPrintDialog::kTrackText), "2/2 (2) ");
}

TEST_F(PrintDialogTest, ALandscapeDocumentTurnsThePaper) {
  open(printtest::colouredPages({{842, 595}}));
  auto d = dialog();
  // The printer asks for portrait, yet a document whose page is 842 x 595 switches the sheet to
  // landscape. The page then lies on it unturned, unlike the landscape second page of the test
  // above, which follows a portrait one.
  EXPECT_EQ(d->GetSettingsCopy().orientation, PrinterSettings::kLandscape);
  EXPECT_EQ(d->GetControlText(CMyPrintDialog::kPaperText), "Paper: 297.0 x 210.0 mm");
  EXPECT_FALSE(d->GetPreview()->IsRotated());
}

TEST_F(PrintDialogTest, ADocumentThatForbidsPrintingDoesNotPrint) {
  const QString plain = surroundings_.path("plain.pdf");
  ASSERT_TRUE(booktest::writeFile(plain, booktest::pagesDocument(3)));
  const QString locked = surroundings_.path("locked.pdf");
  // Everything allowed but printing (bit 3 of the permissions).
  ASSERT_TRUE(booktest::encryptDocument(plain, locked, "", "owner", 3, -4 & ~4));
  // open() writes the bytes it is given to a file, so the encrypted bytes are read back and stored
  // under a second name.
  open(booktest::readFile(locked), "locked-copy.pdf");
  ASSERT_FALSE(book_->CanPrint());

  // Nor does it go to a PDF file, which a secured document may not become; with no printer OK is off.
  auto d = dialog();
  EXPECT_FALSE(d->IsOkEnabled());
  d->accept();
  EXPECT_NE(d->result(), QDialog::Accepted);
  // The book is asked directly as well, so the refusal does not depend on the dialog. BeginPrint()
  // returns 1 when a job may start, as printChosenPages() expects, and 0 here.
  PrintJobInfo job;
  job.firstPage = job.lastPage = 1;
  EXPECT_EQ(book_->BeginPrint(job), 0);
}

TEST_F(PrintDialogTest, TheSkinsCopiesLimitHoldsAlsoForWhatIsTypedBeforeOk) {
  SetPrinterSource(officePrinter);
  open(booktest::pagesDocument(2));
  PrintDialogOptions options;
  options.copiesMaximum = 3;
  auto d = dialog(kCopiesFlag, options);
  EXPECT_EQ(d->GetControlText(CMyPrintDialog::kCopiesEdit), "3");  // the printer asked for 5
  EXPECT_EQ(d->GetControlText(CMyPrintDialog::kStatus), "Ready");
  // The printer would take 99 copies, but the options allow 3. Whatever becomes of the 7 in the
  // edit, both the dialog's result and the printer must end at 3.
  control<QSpinBox>(*d, CMyPrintDialog::kCopiesEdit)->setValue(7);
  d->accept();
  ASSERT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(d->GetCopies(), 3);
  EXPECT_EQ(printer_.copyCount(), 3);
  EXPECT_EQ(d->GetPrinterName(), "Office");
  EXPECT_FALSE(d->GetPrintToFile());

  // A real printer may still print to a file, which is then a PDF file.
  auto toFile = dialog(kCopiesFlag, options);
  control<QCheckBox>(*toFile, CMyPrintDialog::kPrintToFileBox)->click();
  toFile->accept();
  EXPECT_TRUE(toFile->GetPrintToFile());
  EXPECT_EQ(printer_.outputFormat(), QPrinter::PdfFormat);
}

// Collating is offered as soon as more than one copy is typed, and the printer takes it.
TEST_F(PrintDialogTest, CollateFollowsTheNumberOfCopiesAsItIsTyped) {
  SetPrinterSource(officePrinter);
  open(booktest::pagesDocument(2));
  auto d = dialog();
  auto* copies = control<QSpinBox>(*d, CMyPrintDialog::kCopiesEdit);
  auto* collate = control<QCheckBox>(*d, CMyPrintDialog::kCollateBox);
  // The printer starts with 5 copies, so 1 is set first to see the box go off and 4 afterwards to
  // see it come back.
  copies->setValue(1);
  EXPECT_FALSE(collate->isEnabled());
  copies->setValue(4);
  // This is an ASSERT because click() does nothing on a disabled box, and the checks after it
  // would then fail for a misleading reason.
  ASSERT_TRUE(collate->isEnabled());
  collate->click();
  d->accept();
  ASSERT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(printer_.copyCount(), 4);
  EXPECT_TRUE(printer_.collateCopies());
}

// Margins chosen in the printer's properties narrow the printable area that the preview shows and the printer
// prints in.
TEST_F(PrintDialogTest, MarginsChosenInThePropertiesAreKept) {
  open(booktest::pagesDocument(2, 595, 842));
  auto d = dialog();
  const double before = d->GetSheet().printablePixels.width();
  // Clicking Properties blocks in the modal page setup dialog, so the steps are queued beforehand
  // and run inside that dialog's loop. Accepting it lets the click return.
  QTimer::singleShot(0, [] {
    auto* properties = qobject_cast<QPageSetupDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(properties, nullptr);
    // The unit is chosen before the margins are set, so that 30 is taken as millimetres.
    if (auto* unit = properties->findChild<QComboBox*>("unitCombo")) unit->setCurrentIndex(0);  // millimetres
    for (const char* side : {"leftMargin", "rightMargin"}) {
      auto* margin = properties->findChild<QDoubleSpinBox*>(side);
      ASSERT_NE(margin, nullptr) << side;
      margin->setValue(30);
    }
    properties->accept();
  });
  control<QPushButton>(*d, CMyPrintDialog::kProperties)->click();
  const double dotsPerMillimetre = d->GetSheet().dpiX / 25.4;
  // The paper is 210 mm wide and 30 mm come off each side, which leaves 150 mm. The expected width
  // is that length in dots, give or take one millimetre.
  EXPECT_NEAR(d->GetSheet().printablePixels.width(), 150 * dotsPerMillimetre, dotsPerMillimetre);
  EXPECT_LT(d->GetSheet().printablePixels.width(), before);
  d->accept();
  ASSERT_EQ(d->result(), QDialog::Accepted);
  EXPECT_NEAR(printer_.pageLayout().margins(QPageLayout::Millimeter).left(), 30, 0.1);
}

TEST_F(PrintDialogTest, DuplexFollowsTheSkinWhereThePrinterCanAndIsHiddenWhereItCannot) {
  SetPrinterSource(officePrinter);
  open(booktest::pagesDocument(2));
  PrintDialogOptions options;
  options.duplexEnabled = true;
  options.duplexDirection = PrinterSettings::kDuplexShortEdge;
  auto d = dialog(kCopiesFlag, options);
  auto* duplex = control<QCheckBox>(*d, CMyPrintDialog::kDuplexBox);
  EXPECT_TRUE(duplex->isVisible());
  EXPECT_TRUE(duplex->isChecked());
  EXPECT_EQ(d->GetSettingsCopy().duplex, PrinterSettings::kDuplexShortEdge);
  // Clearing the box must drop the short-edge direction altogether, not just hide it: the settings
  // go back to one side.
  duplex->click();
  EXPECT_EQ(d->GetSettingsCopy().duplex, PrinterSettings::kSimplex);

  // The PDF file prints one side; nor is it offered when the caller forbids printing to a file.
  SetPrinterSource(noPrinters);
  // The options still ask for duplex, so this shows that the printer's ability decides whether the
  // box appears and whether the setting is applied.
  auto file = dialog(kCopiesFlag, options);
  EXPECT_FALSE(control<QCheckBox>(*file, CMyPrintDialog::kDuplexBox)->isVisible());
  EXPECT_EQ(file->GetSettingsCopy().duplex, PrinterSettings::kSimplex);
  // noPrinters() returns nothing when no file is allowed, so this dialog has no printer and OK
  // stays off.
  auto refused = dialog(kCopiesFlag | CMyPrintDialog::kDisablePrintToFile, options);
  EXPECT_FALSE(refused->IsOkEnabled());
}

TEST_F(PrintDialogTest, TheCurrentPageAndAllPagesChooseTheirRanges) {
  open(booktest::pagesDocument(6));
  // The dialog takes the current page from the book, so the move to page 4 comes before the dialog
  // is built.
  book_->Navigation().GoToPage(4, false);
  auto d = dialog();
  control<QRadioButton>(*d, CMyPrintDialog::kCurrentPage)->click();
  EXPECT_EQ(d->GetPreviewPage(), 4);
  d->accept();
  EXPECT_EQ(d->GetRanges(), (PageRanges{{4, 4}}));
  EXPECT_TRUE(d->GetFlags() & CMyPrintDialog::kSelection);

  // Passing kSelection in does not choose the current page: with no button clicked all six pages
  // are taken, and the flag is cleared on the way out.
  auto all = dialog(kCopiesFlag | CMyPrintDialog::kSelection);
  all->accept();
  EXPECT_EQ(all->GetRanges(), (PageRanges{{1, 6}}));
  EXPECT_FALSE(all->GetFlags() & (CMyPrintDialog::kSelection | CMyPrintDialog::kPageNums));
}

}  // namespace

namespace {

// Every label, box and button of the dialog has the room its text asks for, in English and in Korean. With
// VELTO_PRINT_SCREENSHOTS set to a folder, the dialog's pictures are kept there for a person to look at.
TEST_F(PrintDialogTest, EveryTextFitsInEnglishAndKorean) {
  using velto::toolkit::CExtResourceManager;
  open(printtest::colouredPages({{595, 842}, {842, 595}, {595, 842}}));
  CExtResourceManager& resources = CExtResourceManager::Get();
  // The resource manager is shared by the whole process, so its language and mode are saved here
  // and put back at the end. Other tests compare English texts and would fail if Korean stayed on.
  const int before = resources.GetLanguage();
  const bool custom = resources.IsCustomLanguageMode();
  resources.SetCustomLanguageMode(true);
  for (const int language : {CExtResourceManager::kEnglish, CExtResourceManager::kKorean}) {
    resources.SetLanguage(language);
    // Each language gets a new dialog, built after SetLanguage(), so that its texts are loaded in
    // that language.
    auto d = dialog();
    d->adjustSize();
    // Pending layout events must run first, or the widths measured below could be those from
    // before the resize.
    QApplication::processEvents();
    for (QWidget* w : d->findChildren<QWidget*>()) {
      // Hidden widgets are skipped because a layout gives them no room. Check boxes and radio
      // buttons count as QAbstractButton, so they are measured too.
      if (!w->isVisible() || !(qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w))) continue;
      EXPECT_GE(w->width(), w->sizeHint().width()) << language << " " << w->objectName().toStdString();
    }
    if (language == CExtResourceManager::kKorean) {
      EXPECT_EQ(d->windowTitle(), QString::fromUtf8("인쇄"));
      EXPECT_EQ(d->GetControlText(CMyPrintDialog::kPaperText), QString::fromUtf8("용지: 210.0 x 297.0 mm"));
    }
    if (const QByteArray folder = qgetenv("VELTO_PRINT_SCREENSHOTS"); !folder.isEmpty()) {
      d->grab().save(QString::fromUtf8(folder) + QStringLiteral("/print-dialog-%1.png").arg(language));
    }
  }
  resources.SetLanguage(before);
  resources.SetCustomLanguageMode(custom);
}

}  // namespace
