#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "app/shell/print_dialog/page_ranges.h"
#include "platform/command/command_router.h"

class CMyPrintDialog;
class CMyPrintingDialog;
class CPDFBook;
class QPainter;
class QPrinter;
class QWidget;
struct PrintJobInfo;

// What printing needs of the program around the view. The standard one reads the command line's printer settings
// file and asks the user with the platform's dialogs; tests replace it.
class PrintHost {
 public:
  virtual ~PrintHost() = default;
  // The printer settings file given by "/devmode:"; empty when none.
  virtual QString devModeFile() const = 0;
  // The printer that printing directly uses ("/pt"); empty for the default printer.
  virtual QString directPrinterName() const { return {}; }
  // The print dialog, modal; QDialog::Accepted or Rejected.
  virtual int runPrintDialog(CMyPrintDialog& dialog) = 0;
  // Where a print to a file goes; empty when the user cancelled.
  virtual QString askPrintFileName(QWidget* parent, const QString& defaultName) = 0;
  virtual void showMessage(QWidget* parent, const QString& text) = 0;
  // Told when a job has started, with its progress box (tests cancel it here).
  virtual void jobStarted(CMyPrintingDialog& progress) { (void)progress; }
};

// The standard host.
std::unique_ptr<PrintHost> MakeStandardPrintHost();

// Takes the page ranges that the thumbnails pane left for the next print dialog, which starts with them; the list
// is empty afterwards.
PageRanges TakeHandedOverPrintRanges();

// The view's printing: the Print command through the print dialog, and printing directly (the "/print", "/p" and
// "/pt" runs) to the default printer, or the one "/pt" names, with the settings file of the command line. It reports
// the job to the book, which draws the pages, shows a progress box with a Cancel button and keeps the main window
// disabled while pages are spooled. One print job runs at a time in the process; a second print command meanwhile does
// nothing. GUI thread only.
class CViewPrinting : public velto::platform::CommandHandlers {
 public:
  static constexpr int kPrintCommand = 57607;
  static constexpr int kPrintDirectCommand = 57608;
  // The skinned tool windows' Print.
  static constexpr int kSkinPrintCommand = 303;

  // The view is the dialogs' parent; its book is the one printed.
  explicit CViewPrinting(QWidget& view, std::function<CPDFBook*()> book);
  ~CViewPrinting() override;

  void setHost(std::unique_ptr<PrintHost> host) { host_ = std::move(host); }
  PrintHost& host() { return *host_; }

  // The print command; direct prints without the dialog.
  void Print(bool direct);
  static bool IsPrinting();
  bool canPrint() const;

 private:
  struct Job;

  bool preparePrinting(Job& job);
  bool chooseOutputFile(Job& job);
  bool configureDirectPrinter(Job& job);
  void runJob(Job& job);
  bool printPage(QPainter& painter, Job& job, int n);
  void endPrinting(Job& job);
  PrintJobInfo jobInfo(const Job& job, int lastPage, bool expandRanges) const;
  void reportFailedStart();

  QWidget& view_;
  std::function<CPDFBook*()> book_;
  std::unique_ptr<PrintHost> host_;
};
