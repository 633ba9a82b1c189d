#pragma once

#include <QDialog>

class QLabel;

// The box that a running print job shows: the document, the printer, where it prints, and a page counter, with a
// Cancel button that asks the job to stop after the page in hand. It is a window of its own, so that it stays usable
// while the main window is disabled for the length of the job. GUI thread only.
class CMyPrintingDialog : public QDialog {
 public:
  // The items of the box, by their long-standing numbers.
  enum Item : int { kDocumentName = 201, kPrinterName = 202, kPort = 203, kPageCounter = 204 };

  // Centred on the view's window; the title is the application's.
  explicit CMyPrintingDialog(QWidget* centreOn);
  ~CMyPrintingDialog() override;

  void SetItemText(Item item, const QString& text);
  QString ItemText(Item item) const;

  // Set by Cancel, cleared when a box is made; one job prints at a time in the process.
  static bool AbortRequested();
  static void RequestAbort();

  void reject() override;

 private:
  QLabel* label(Item item) const;
};

// The abort procedure of a print job: lets waiting events run (so Cancel and painting keep working while pages are
// spooled) and answers whether the job may go on.
bool PrintAbortProc();
