/*
 * Carries a print command through to the printer or a PDF file. Print takes the process-wide flag
 * and fills one Job on its stack: configureDirectPrinter or the dialog in preparePrinting settles
 * the printer and the pages, chooseOutputFile names a file where one is wanted, and runJob draws
 * page by page. The book hears of the job through BeginPrint at the end of the preparation, before
 * a file name is asked for, and through EndPrint when runJob is done. Questions and messages go
 * through the host, so the steps themselves open no dialog but the progress box.
 */
#include "app/view/printing/view_printing.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

#include "app/shell/document/file_identity.h"
#include "app/shell/panes/thumbnails/print_page_ranges.h"
#include "app/shell/print_dialog/print_dialog.h"
#include "app/shell/print_dialog/print_texts.h"
#include "app/shell/print_dialog/printer_choices.h"
#include "app/shell/print_dialog/printer_settings.h"
#include "app/shell/print_preview/print_preview_ctrl.h"
#include "app/shell/program/launch_options.h"
#include "app/shell/save/save_dialogs.h"
#include "app/view/printing/printing_progress.h"
#include "book/core/document/my_pdf.h"
#include "book/core/facade/pdf_book.h"
#include "book/layout/navigation/book_navigation.h"

using velto::platform::CommandId;
using velto::platform::CommandUpdate;

namespace {

// The program's long-standing texts of a print job.
namespace text_id {
constexpr int kOnPort = 61504;
constexpr int kPrintFileExtension = 61509;
constexpr int kPrintFileDefaultName = 61510;
constexpr int kPrintFileFilter = 61511;
constexpr int kPrintFileTitle = 61512;
constexpr int kToFile = 61513;
constexpr int kFailedToStart = 61702;
constexpr int kIntoOwnFile = print_text::kLabelBase + 15;
}  // namespace text_id

// A spooler takes document titles below 260 characters.
constexpr int kMaximumTitleLength = 259;

// Held from the start of Print to its end, the dialogs included. Dialogs and PrintAbortProc run
// events, so a second command can arrive inside the first; it finds the flag set and returns.
bool& PrintInProgress() {
  static bool printing = false;
  return printing;
}

// A file is a copy of the document: it needs the right to copy and no security to lose.
bool MayPrintToFile(const CPDFBook& book) { return !book.HasSecurity() && book.CanCopy(); }

class StandardPrintHost : public PrintHost {
 public:
  QString devModeFile() const override { return LaunchOptions::instance().devModeFile; }
  QString directPrinterName() const override { return LaunchOptions::instance().directPrinterName; }
  int runPrintDialog(CMyPrintDialog& dialog) override { return dialog.exec(); }
  QString askPrintFileName(QWidget* parent, const QString& defaultName) override {
    QFileDialog dialog(parent, PrintText(text_id::kPrintFileTitle, "Print to File"), defaultName,
                       PrintText(text_id::kPrintFileFilter, "PDF Files (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets this one.
    dialog.setDefaultSuffix(PrintText(text_id::kPrintFileExtension, "pdf"));
    FitDetailColumns(dialog);
    // The empty name is how chooseOutputFile learns of a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
  }
  void showMessage(QWidget* parent, const QString& text) override {
    QMessageBox::warning(parent, parent ? parent->window()->windowTitle() : QString(), text);
  }
};

// The printer's description for the book's reports: device, driver and port, joined by commas.
QString PrinterDescription(const QString& name) {
  // A name that is not installed, such as that of the PDF file printer, gives a null info; its
  // parts stay empty but the commas remain, as in "Name,,".
  const QPrinterInfo info = QPrinterInfo::printerInfo(name);
  return QStringList{name, info.isNull() ? QString() : info.makeAndModel(), info.isNull() ? QString() : info.location()}
      .join(u',');
}

// A first page that lies the other way round from the paper turns the paper.
void MatchOrientation(QPrinter& printer, const CPDFBook& book) {
  const QSizeF first = PrintedPageSize(book, 1);
  if (first.isEmpty()) return;
  // A square page counts as portrait. A first page of 842 by 595 on portrait paper turns the paper
  // to landscape; later pages have no say.
  const bool pageLandscape = first.width() > first.height();
  const bool paperLandscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
  if (pageLandscape != paperLandscape)
    printer.setPageOrientation(pageLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

}  // namespace

std::unique_ptr<PrintHost> MakeStandardPrintHost() { return std::make_unique<StandardPrintHost>(); }

PageRanges TakeHandedOverPrintRanges() { return std::exchange(velto::app::thePrintPageRanges(), {}); }

// One print command's job: the printer, the dialog that chose it, the pages and where the loop stands.
struct CViewPrinting::Job {
  // True for a job without the print dialog; dialog is then null, and code that reads it must ask
  // this first.
  bool direct = false;
  QPrinter printer{QPrinter::HighResolution};
  // Kept until the job ends, as the page loop reads ranges and options from it for each page. It
  // is built on the printer above and, declared after it, is destroyed before it.
  std::unique_ptr<CMyPrintDialog> dialog;
  // Page numbers in a direct job; in a dialog job, positions counted from 1 in the chosen ranges,
  // which getPageInRanges turns into page numbers.
  int fromPage = 1;
  int toPage = 1;
  // The page of the loop when it ended: one past the last page after a complete job.
  int currentPage = 1;
  QString printerName;
  QString description;
  int copies = 1;
  // Set by the dialog's choice, or by a direct job that finds no printer; Print then asks for
  // outputFile before the job runs.
  bool toFile = false;
  QString outputFile;
  std::unique_ptr<CMyPrintingDialog> progress;
};

CViewPrinting::CViewPrinting(QWidget& view, std::function<CPDFBook*()> book)
    : view_(view), book_(std::move(book)), host_(MakeStandardPrintHost()) {
  // Both commands open the dialog and share one enabling rule.
  for (CommandId id : {kPrintCommand, kSkinPrintCommand}) {
    on(id, [this](CommandId) { Print(false); });
    onUpdate(id, [this](CommandUpdate& u) { u.enable(canPrint()); });
  }
  on(kPrintDirectCommand, [this](CommandId) { Print(true); });
  onUpdate(kPrintDirectCommand, [this](CommandUpdate& u) { u.enable(canPrint()); });
}

CViewPrinting::~CViewPrinting() = default;

bool CViewPrinting::IsPrinting() { return PrintInProgress(); }

bool CViewPrinting::canPrint() const {
  const CPDFBook* book = book_();
  // False while a job runs, so the commands are disabled as well as ignored.
  return book && book->IsOpen() && book->CanPrint() && !IsPrinting();
}

void CViewPrinting::reportFailedStart() {
  host_->showMessage(&view_, PrintText(text_id::kFailedToStart, "Failed to start printing."));
}

void CViewPrinting::Print(bool direct) {
  if (PrintInProgress()) return;
  PrintInProgress() = true;
  QWidget* mainWindow = view_.window();
  // Its destructor undoes the two states on each way out of Print. It is declared before the Job
  // and so runs after the Job's printer, dialog and box are gone; a new job cannot start while
  // they exist.
  struct Done {
    QWidget* mainWindow;
    ~Done() {
      if (mainWindow) mainWindow->setEnabled(true);
      PrintInProgress() = false;
    }
  } done{mainWindow};

  CPDFBook* book = book_();
  if (!book || !book->IsOpen() || !book->CanPrint()) return;
  // An old error would otherwise be shown below as the reason when the user merely cancels the
  // dialog.
  book->ClearLastError();
  Job job;
  job.direct = direct;
  if (direct && !configureDirectPrinter(job)) {
    reportFailedStart();
    return;
  }
  if (!preparePrinting(job)) {
    // A false answer covers a cancel and a refusal by the book alike; the error left in the book
    // tells them apart, and without one the command ends silently.
    if (book->GetLastErrorCode() != 0 && !book->GetLastErrorText().isEmpty())
      host_->showMessage(&view_, book->GetLastErrorText());
    return;
  }
  if (job.toFile && !chooseOutputFile(job)) return;
  QString title = makeDefaultSavePath(*book, QStringLiteral(".pdf"));
  // Cut to what a spooler accepts: a title of 300 characters keeps its first 259.
  if (title.size() > kMaximumTitleLength) title.truncate(kMaximumTitleLength);
  job.printer.setDocName(title);
  runJob(job);
}

bool CViewPrinting::configureDirectPrinter(Job& job) {
  CPDFBook& book = *book_();
  std::optional<PrinterSettings> stored;
  // A settings file that is named but does not exist is passed over and the printer's own settings
  // stand; one that exists but cannot be read fails the job.
  if (const QString file = host_->devModeFile(); !file.isEmpty() && QFileInfo::exists(file)) {
    stored = PrinterSettings::ReadRecordFile(file);
    if (!stored) return false;
  }
  const QString named = host_->directPrinterName();
  const QPrinterInfo printer = named.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(named);
  // A printer named but not installed fails the job rather than printing somewhere else.
  if (!named.isEmpty() && printer.isNull()) return false;
  if (printer.isNull()) {
    // No printer installed: the pages go to a PDF file, where the document may become one.
    if (!MayPrintToFile(book)) return false;
    job.printer.setOutputFormat(QPrinter::PdfFormat);
    job.printerName = PdfFilePrinterName();
    job.toFile = true;
  } else {
    job.printer.setPrinterName(printer.printerName());
    job.printerName = printer.printerName();
  }
  // The stored settings go on after the printer is chosen, and the orientation is matched last, so
  // the first page decides it even against the stored settings.
  if (stored) stored->ApplyTo(job.printer);
  MatchOrientation(job.printer, book);
  return true;
}

bool CViewPrinting::preparePrinting(Job& job) {
  CPDFBook& book = *book_();
  if (!book.IsOpen() || !book.CanPrint()) return false;
  // At least 1, because std::clamp below needs its upper bound to be no less than its lower one.
  const int maxPage = std::max(book.GetPageCount(), 1);
  job.currentPage = book.Navigation().CurrentPage();
  if (!job.direct) {
    std::uint32_t flags = CMyPrintDialog::kUseDevModeCopiesAndCollate;
    // Without the right to make a file, the dialog neither offers nor allows it; chooseOutputFile
    // checks the same rule again.
    if (!MayPrintToFile(book)) flags |= CMyPrintDialog::kDisablePrintToFile | CMyPrintDialog::kHidePrintToFile;
    // Taken before the dialog runs, so the ranges serve one dialog, even one that the user
    // cancels.
    const PageRanges handedOver = TakeHandedOverPrintRanges();
    if (!handedOver.empty()) flags |= CMyPrintDialog::kPageNums;
    job.dialog = std::make_unique<CMyPrintDialog>(job.printer, flags, &view_);
    job.dialog->SetBook(&book);
    if (!handedOver.empty()) job.dialog->SetPresetRanges(handedOver);
    if (host_->runPrintDialog(*job.dialog) != QDialog::Accepted) return false;
    job.fromPage = 1;
    // A count over the ranges, not a page number: for the ranges 2 to 4 and 7 it is 4, and the
    // loop runs over positions 1 to 4.
    job.toPage = job.dialog->GetTotalPages();
    job.toFile = job.dialog->GetPrintToFile();
    job.printerName = job.dialog->GetPrinterName();
    job.copies = job.dialog->GetCopies();
  } else {
    job.fromPage = 1;
    job.toPage = maxPage;
    // Read after configureDirectPrinter has applied the stored settings, so a copy count from them
    // is the one reported.
    job.copies = job.printer.copyCount();
  }
  job.fromPage = std::clamp(job.fromPage, 1, maxPage);
  job.toPage = std::clamp(job.toPage, 1, maxPage);
  job.description = PrinterDescription(job.printerName);
  // A zero from the book refuses the job before a file is chosen or the printer is started.
  return book.BeginPrint(jobInfo(job, job.toPage, false)) != 0;
}

bool CViewPrinting::chooseOutputFile(Job& job) {
  CPDFBook& book = *book_();
  if (!MayPrintToFile(book)) return false;
  // The proposal is a name of its own beside the document, never the document's name: accepting it as it stands must
  // not aim the output at the file the pages are read from.
  const QString source = book.GetFilePath();
  const QString defaultName = PrintText(text_id::kPrintFileDefaultName, "Output.pdf");
  // For a document in /home/docs the proposal is /home/docs/Output.pdf; a document without a file
  // gets the bare name.
  job.outputFile = host_->askPrintFileName(
      &view_, source.isEmpty() ? defaultName : QFileInfo(source).absoluteDir().filePath(defaultName));
  // Empty means cancelled, and the job ends without a message.
  if (job.outputFile.isEmpty()) return false;
  // The pages are read from the document's file while they are written, so writing over it would destroy both.
  if (!source.isEmpty() && IsSameFile(job.outputFile, source)) {
    host_->showMessage(&view_, PrintText(text_id::kIntoOwnFile, "The document cannot be printed into its own file."));
    job.outputFile.clear();
    return false;
  }
  // The format is set here for both kinds of job, since a dialog job may have had a real printer
  // chosen until now.
  job.printer.setOutputFormat(QPrinter::PdfFormat);
  job.printer.setOutputFileName(job.outputFile);
  return true;
}

// Describes the job to the book. At the start lastPage is the planned end and the ranges go out
// whole; at the end expandRanges is true and they are cut to what the loop reached. Without ranges
// the plain span from fromPage to lastPage is the answer.
PrintJobInfo CViewPrinting::jobInfo(const Job& job, int lastPage, bool expandRanges) const {
  PrintJobInfo info;
  info.printerName = job.description.toStdString();
  const PageRanges* ranges = job.dialog ? &job.dialog->GetRanges() : nullptr;
  if (!ranges || ranges->empty()) {
    info.firstPage = job.fromPage;
    info.lastPage = lastPage;
    return info;
  }
  PageRanges chosen = *ranges;
  // At the end, the pages printed: the ranges cut after the last page that went out.
  if (expandRanges) truncatePageRanges(chosen, *ranges, lastPage);
  info.copies = job.copies;
  // One range is given as real page numbers, 5 to 8 as first 5 and last 8. Several cannot be put
  // so: the list itself goes along, and the last page becomes a count over it at the end of the
  // job.
  if (chosen.size() == 1) {
    info.firstPage = chosen.front().first;
    info.lastPage = chosen.front().second;
  } else {
    info.firstPage = job.fromPage;
    info.lastPage = expandRanges ? ::GetRangePageCount(chosen) : lastPage;
    info.pageRanges = chosen;
  }
  return info;
}

void CViewPrinting::runJob(Job& job) {
  QWidget* mainWindow = view_.window();
  // Blocks edits to the document while PrintAbortProc runs events between pages. The progress box
  // has no parent, so it is not disabled along with this window.
  mainWindow->setEnabled(false);
  job.progress = std::make_unique<CMyPrintingDialog>(&view_);
  job.progress->SetItemText(CMyPrintingDialog::kDocumentName, job.printer.docName());
  job.progress->SetItemText(CMyPrintingDialog::kPrinterName, job.printerName);
  const QString port =
      job.toFile ? PrintText(text_id::kToFile, "to %1").arg(QFileInfo(job.outputFile).fileName())
                 : PrintText(text_id::kOnPort, "on %1").arg(QPrinterInfo::printerInfo(job.printerName).location());
  job.progress->SetItemText(CMyPrintingDialog::kPort, port);
  job.progress->show();
  // Making the box cleared the abort flag, so an abort asked for here holds: the loop prints its
  // first page and then stops.
  host_->jobStarted(*job.progress);

  QPainter painter;
  // The book has had its BeginPrint by now, so a printer that will not start still leads to
  // endPrinting. The window is enabled again before the message appears.
  if (!painter.begin(&job.printer)) {
    mainWindow->setEnabled(true);
    job.currentPage = job.fromPage;
    endPrinting(job);
    job.progress.reset();
    reportFailedStart();
    return;
  }
  bool failed = false;
  const int step = job.fromPage <= job.toPage ? 1 : -1;
  // One step past the last page, so that the last one is printed too: for pages 1 to 5 the loop
  // ends with current at 6.
  const int end = job.toPage + step;
  int current = job.fromPage;
  for (; current != end; current += step) {
    // A direct job shows "3/10"; a dialog job adds the real page number, so position 3 of the
    // ranges 2 to 4 and 7 reads "3/4 (4)".
    const QString counter = job.direct ? QStringLiteral("%1/%2").arg(current).arg(end - job.fromPage)
                                       : QStringLiteral("%1/%2 (%3)")
                                             .arg(current)
                                             .arg(job.dialog->GetTotalPages())
                                             .arg(getPageInRanges(job.dialog->GetRanges(), current));
    job.progress->SetItemText(CMyPrintingDialog::kPageCounter, counter);
    // Beginning the painter already opened the first page; asking for a new one there would put a
    // blank sheet in front.
    if (current != job.fromPage && !job.printer.newPage()) {
      failed = true;
      break;
    }
    // Cancel is looked at after the page is drawn, so the page in hand is finished first.
    if (!printPage(painter, job, current) || !PrintAbortProc()) {
      failed = true;
      break;
    }
  }
  // Must be set before endPrinting, which tells a complete job from a broken one by it.
  job.currentPage = current;
  // Comes before the painter ends, as ending it would complete the job. The file is removed after
  // that, once the painter no longer writes to it.
  if (failed) job.printer.abort();
  painter.end();
  // An abandoned job leaves nothing behind, as a spooler drops it.
  if (failed && job.toFile && !job.outputFile.isEmpty()) QFile::remove(job.outputFile);
  // Enabled before the box goes away, so that the main window can take the focus back.
  mainWindow->setEnabled(true);
  endPrinting(job);
  job.progress.reset();
}

bool CViewPrinting::printPage(QPainter& painter, Job& job, int n) {
  // Fetched anew for each page, since the events run between pages may have closed the book.
  CPDFBook* book = book_();
  if (!book || !book->IsOpen()) return false;
  // The same flags as a dialog job with both fitting and automatic rotation on, with no options
  // set.
  if (job.direct) return book->PrintPage(painter, n, true, true, true, 0, 0) != 0;
  const CMyPrintDialog& d = *job.dialog;
  int options = 0;
  // Stays 0 unless the pages are printed as images.
  int dpi = 0;
  if (d.GetPrintAsImage()) {
    options |= CPDFBook::kPrintAsImage;
    dpi = d.GetPrintAsImageDpi();
  }
  if (d.GetPrintMarkup()) options |= CPDFBook::kPrintAnnotations;
  const bool fit = d.GetFitToPage(), autoRotate = d.GetAutoRotate();
  // The middle flag is on when either choice is: fitting alone turns it on while the last flag
  // stays off.
  return book->PrintPage(painter, getPageInRanges(d.GetRanges(), n), fit, fit || autoRotate, autoRotate, options,
                         dpi) != 0;
}

void CViewPrinting::endPrinting(Job& job) {
  CPDFBook* book = book_();
  if (!book || !book->IsOpen()) return;
  // After a complete job of 5 pages currentPage is 6, so this is false and the last page is 5. A
  // cancel at page 3, or at page 5 itself, leaves currentPage within the span, and that page is
  // reported as the last.
  const bool interrupted = job.toPage >= job.currentPage;
  const int last = interrupted ? job.currentPage : job.toPage;
  book->EndPrint(jobInfo(job, last, true));
}
