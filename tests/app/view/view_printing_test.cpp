#include "app/view/printing/view_printing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "app/shell/panes/thumbnails/print_page_ranges.h"
#include "app/shell/print_dialog/print_dialog.h"
#include "app/shell/print_dialog/printer_choices.h"
#include "app/view/printing/printing_progress.h"
#include "book/core/facade/pdf_book.h"
#include "support/pdf_builder.h"
#include "view_fixture.h"

using viewtest::ShownView;

namespace {

// A machine without printers, on A4: only the PDF file.
std::vector<PrinterChoice> noPrinters(bool allowPdfFile) {
  if (!allowPdfFile) return {};
  PrinterChoice file = PdfFilePrinterChoice();
  file.settings.set(PrinterSettings::kPaperSize);
  file.settings.paperSize = 9;
  return {file};
}

// The user at the print dialog and the file dialog, and the message boxes, as a test plays them.
class FakePrintHost : public PrintHost {
 public:
  QString devModeFile() const override { return devMode; }
  QString directPrinterName() const override { return printerName; }
  int runPrintDialog(CMyPrintDialog& dialog) override {
    ++dialogsShown;
    dialog.InitDialog();
    dialog.show();
    if (!rangeText.isEmpty()) {
      auto* edit = dialog.findChild<QLineEdit*>(CMyPrintDialog::ControlName(CMyPrintDialog::kRangeEdit));
      QTest::keyClicks(edit, rangeText);
    }
    presetRangeText = dialog.GetControlText(CMyPrintDialog::kRangeEdit);
    if (cancelDialog) {
      dialog.reject();
    } else {
      dialog.accept();
    }
    return dialog.result();
  }
  QString askPrintFileName(QWidget*, const QString& defaultName) override {
    askedName = defaultName;
    ++filesAsked;
    return outputFile;
  }
  void showMessage(QWidget*, const QString& text) override { messages.push_back(text); }
  void jobStarted(CMyPrintingDialog& progress) override {
    mainWindowEnabledDuringJob = progress.isEnabled() && !mainWindow->isEnabled();
    if (nested) nestedRan = nested();
    if (cancelJob) progress.reject();
  }

  QString devMode;
  QString printerName;
  QString rangeText;
  QString presetRangeText;
  bool cancelDialog = false;
  bool cancelJob = false;
  QString outputFile;
  QString askedName;
  int dialogsShown = 0;
  int filesAsked = 0;
  std::vector<QString> messages;
  QWidget* mainWindow = nullptr;
  bool mainWindowEnabledDuringJob = false;
  std::function<bool()> nested;
  bool nestedRan = false;
};

int pagesOf(const QString& pdf) {
  QProcess qpdf;
  qpdf.start("qpdf", {"--show-npages", pdf});
  qpdf.waitForFinished(30000);
  return qpdf.readAllStandardOutput().trimmed().toInt();
}

// Pages of 595 x 842 points, page n with a black bar from x = 40n to 40n + 30 across its middle, so that a printed
// page tells which page it is.
std::string barPages(int count) {
  std::string pages;
  PdfBuilder pdf;
  const int catalog = pdf.reserve();
  const int tree = pdf.reserve();
  std::string kids;
  for (int n = 1; n <= count; ++n) {
    const int content = pdf.stream("", "0 g " + std::to_string(40 * n) + " 300 30 240 re f\n");
    kids +=
        std::to_string(pdf.object("<< /Type /Page /Parent " + std::to_string(tree) +
                                  " 0 R /MediaBox [0 0 595 842] /Contents " + std::to_string(content) + " 0 R >>")) +
        " 0 R ";
  }
  pdf.object(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>");
  pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
  pdf.xrefTable(catalog);
  return pdf.bytes();
}

// Which bar page each page of the printed file shows, as an outside renderer draws it; 0 for a page without one.
std::vector<int> barPagesPrinted(const QString& pdf) {
  QTemporaryDir out;
  QProcess mutool;
  mutool.start("mutool", {"draw", "-q", "-r", "24", "-o", out.filePath("p%d.png"), pdf});
  mutool.waitForFinished(30000);
  std::vector<int> shown;
  for (int page = 1;; ++page) {
    const QImage image(out.filePath(QStringLiteral("p%1.png").arg(page)));
    if (image.isNull()) break;
    const int y = image.height() / 2;
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(image.pixel(x, y)) >= 128) continue;
      if (first < 0) first = x;
      last = x;
    }
    // The page fills the sheet's width less its margins, so the bar's middle tells its page.
    const double middle = first < 0 ? 0 : (first + last) / 2.0 / image.width() * 595;
    shown.push_back(first < 0 ? 0 : static_cast<int>(std::lround((middle - 15) / 40)));
  }
  return shown;
}

class ViewPrintingTest : public ::testing::Test {
 protected:
  void SetUp() override { SetPrinterSource(noPrinters); }
  void TearDown() override { SetPrinterSource({}); }

  FakePrintHost& hostOf(ShownView& shown) {
    auto host = std::make_unique<FakePrintHost>();
    FakePrintHost* raw = host.get();
    raw->mainWindow = shown.view().window();
    raw->outputFile = shown.surroundings().path("printed.pdf");
    shown.view().printing().setHost(std::move(host));
    return *raw;
  }
};

}  // namespace

// Print shows the dialog; "1-3, 5" prints those four pages, in that order, to the file the user names, and the
// book reports four printed pages to the frame.
TEST_F(ViewPrintingTest, PrintsTheRangesChosenInTheDialog) {
  ShownView shown(barPages(10), 1);
  FakePrintHost& host = hostOf(shown);
  host.rangeText = "1-3, 5";
  ASSERT_TRUE(shown.view().executeCommand(CViewPrinting::kPrintCommand));
  EXPECT_EQ(host.dialogsShown, 1);
  // The proposal is a name of its own, never the document's: accepting it must not aim at the document's file.
  EXPECT_EQ(QFileInfo(host.askedName).fileName(), "Output.pdf");
  EXPECT_TRUE(host.mainWindowEnabledDuringJob);
  EXPECT_TRUE(shown.view().window()->isEnabled());
  EXPECT_FALSE(CViewPrinting::IsPrinting());
  EXPECT_EQ(pagesOf(host.outputFile), 4);
  EXPECT_EQ(barPagesPrinted(host.outputFile), (std::vector<int>{1, 2, 3, 5}));
  viewtest::settle();
  EXPECT_EQ(shown.host().lastNumber(BookNotification::kPrinted), 4);
  EXPECT_TRUE(host.messages.empty());
}

// The thumbnails pane's ranges, left where the pane leaves them, start the dialog, once; a cancelled dialog prints
// nothing.
TEST_F(ViewPrintingTest, HandedOverRangesStartTheDialogAndCancelPrintsNothing) {
  ShownView shown(viewtest::wordPages(6, 595, 842), 1);
  FakePrintHost& host = hostOf(shown);
  velto::app::thePrintPageRanges() = velto::app::PageRuns({6, 2, 3, 4});
  host.cancelDialog = true;
  shown.view().executeCommand(CViewPrinting::kPrintCommand);
  EXPECT_EQ(host.presetRangeText, "2-4,6");
  EXPECT_EQ(host.filesAsked, 0);
  EXPECT_FALSE(QFile::exists(host.outputFile));
  EXPECT_TRUE(velto::app::thePrintPageRanges().empty());
}

// A document whose permissions forbid printing offers no print command and never shows the dialog.
TEST_F(ViewPrintingTest, ADocumentThatForbidsPrintingDoesNotPrint) {
  booktest::BookSurroundings files;
  const QString plain = files.path("plain.pdf");
  ASSERT_TRUE(booktest::writeFile(plain, booktest::pagesDocument(3)));
  const QString locked = files.path("locked.pdf");
  ASSERT_TRUE(booktest::encryptDocument(plain, locked, "", "owner", 3, -4 & ~4));
  ShownView shown(booktest::readFile(locked), 1);
  ASSERT_FALSE(shown.book().CanPrint());
  FakePrintHost& host = hostOf(shown);
  for (int command :
       {CViewPrinting::kPrintCommand, CViewPrinting::kPrintDirectCommand, CViewPrinting::kSkinPrintCommand})
    EXPECT_FALSE(shown.view().executeCommand(command));
  shown.view().printing().Print(true);
  shown.view().printing().Print(false);
  EXPECT_EQ(host.dialogsShown, 0);
  EXPECT_EQ(host.filesAsked, 0);
  EXPECT_FALSE(QFile::exists(host.outputFile));
}

// Printing directly (the "/print" run) takes no dialog: every page goes to the default printer, which on a machine
// without printers is a PDF file. A settings file that cannot be read stops it before anything prints.
TEST_F(ViewPrintingTest, PrintsDirectlyWithoutTheDialog) {
  if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "this machine has a printer";
  ShownView shown(barPages(3), 1);
  FakePrintHost& host = hostOf(shown);
  host.devMode = shown.surroundings().path("printer.devmode");
  ASSERT_TRUE(booktest::writeFile(host.devMode, "too short to be printer settings"));
  shown.view().executeCommand(CViewPrinting::kPrintDirectCommand);
  EXPECT_EQ(host.messages, (std::vector<QString>{"Failed to start printing."}));
  EXPECT_FALSE(QFile::exists(host.outputFile));

  host.messages.clear();
  host.devMode = shown.surroundings().path("missing.devmode");
  ASSERT_TRUE(shown.view().executeCommand(CViewPrinting::kPrintDirectCommand));
  EXPECT_EQ(host.dialogsShown, 0);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(pagesOf(host.outputFile), 3);
  EXPECT_EQ(barPagesPrinted(host.outputFile), (std::vector<int>{1, 2, 3}));

  // A printer named by "/pt" that is not installed fails the job rather than printing elsewhere.
  QFile::remove(host.outputFile);
  host.devMode.clear();
  host.printerName = QStringLiteral("No Such Printer");
  shown.view().executeCommand(CViewPrinting::kPrintDirectCommand);
  EXPECT_EQ(host.messages, (std::vector<QString>{"Failed to start printing."}));
  EXPECT_FALSE(QFile::exists(host.outputFile));
}

// Cancel in the progress box ends the job after the page in hand and reports only that page; a print command
// while a job runs does nothing.
TEST_F(ViewPrintingTest, CancelEndsTheJobAndAJobDoesNotNest) {
  ShownView shown(viewtest::wordPages(5, 595, 842), 1);
  FakePrintHost& host = hostOf(shown);
  host.cancelJob = true;
  host.nested = [&] {
    const bool ran = shown.view().executeCommand(CViewPrinting::kPrintCommand);
    return ran || host.dialogsShown != 1;
  };
  shown.view().executeCommand(CViewPrinting::kPrintCommand);
  EXPECT_FALSE(host.nestedRan);
  EXPECT_EQ(host.dialogsShown, 1);
  EXPECT_FALSE(QFile::exists(host.outputFile));
  viewtest::settle();
  EXPECT_EQ(shown.host().lastNumber(BookNotification::kPrinted), 1);
  EXPECT_TRUE(shown.view().window()->isEnabled());
  EXPECT_FALSE(CViewPrinting::IsPrinting());
}

// Printing to a file never writes over the document's own file, whose pages are being read: the file stays whole
// and the user is told why nothing printed. The file is known by what it is, so another name for it (here a hard
// link) is refused too.
TEST_F(ViewPrintingTest, PrintingIntoTheDocumentsOwnFileIsRefused) {
  ShownView shown(barPages(3), 1);
  FakePrintHost& host = hostOf(shown);
  host.outputFile = QFileInfo(shown.path()).absoluteDir().filePath("other-name.pdf");
  ASSERT_EQ(::link(QFile::encodeName(shown.path()).constData(), QFile::encodeName(host.outputFile).constData()), 0);
  const std::string before = booktest::readFile(shown.path());
  ASSERT_TRUE(shown.view().executeCommand(CViewPrinting::kPrintCommand));
  EXPECT_EQ(host.filesAsked, 1);
  EXPECT_EQ(host.messages, (std::vector<QString>{"The document cannot be printed into its own file."}));
  EXPECT_EQ(booktest::readFile(shown.path()), before);
  EXPECT_TRUE(shown.view().window()->isEnabled());
  EXPECT_FALSE(CViewPrinting::IsPrinting());
}
