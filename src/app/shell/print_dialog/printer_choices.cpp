/*
 * Lists the printers the dialog can offer, each captured as a plain PrinterChoice, so that no
 * QPrinter has to stay alive behind the list. CurrentPrinterChoices asks the installed source
 * first and otherwise enumerates the system's printers.
 */
#include "app/shell/print_dialog/printer_choices.h"

#include <QPrinter>
#include <QPrinterInfo>

#include "app/shell/print_dialog/print_texts.h"
#include "app/shell/print_dialog/printer_status.h"

namespace {

// Copies are the printing system's to make; it takes this many in one job.
constexpr int kSpoolerCopies = 999;

// A function-local static is constructed on first use, so a source can be set at any point of
// startup. It starts empty, which selects the enumeration.
PrinterSource& source() {
  static PrinterSource installed;
  return installed;
}

PrinterChoice choiceOf(const QPrinterInfo& info) {
  PrinterChoice choice;
  choice.name = info.printerName();
  choice.driver = info.makeAndModel();
  choice.port = info.location();
  choice.comment = info.description();
  choice.status = PrinterStatusWord(info);
  // This temporary printer exists to be queried for its initial settings and its support for
  // multiple copies.
  QPrinter printer(info, QPrinter::HighResolution);
  choice.settings = PrinterSettings::Of(printer);
  choice.maximumCopies = printer.supportsMultipleCopies() ? kSpoolerCopies : 1;
  const QList<QPrinter::DuplexMode> duplex = info.supportedDuplexModes();
  // Either edge is enough; a printer that reports just the automatic mode counts as one-sided.
  choice.duplexSupported = duplex.contains(QPrinter::DuplexLongSide) || duplex.contains(QPrinter::DuplexShortSide);
  return choice;
}

}  // namespace

PrinterChoice PdfFilePrinterChoice() {
  PrinterChoice choice;
  choice.name = PdfFilePrinterName();
  choice.driver = QStringLiteral("PDF");
  choice.pdfFile = true;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  choice.settings = PrinterSettings::Of(printer);
  // Of stores the name the QPrinter reports, so the listed name has to be written over it
  // afterwards.
  choice.settings.deviceName = choice.name;
  // A PDF file holds each page once; copies would silently go missing.
  choice.maximumCopies = 1;
  return choice;
}

QString PdfFilePrinterName() { return PrintText(print_text::kLabelBase + 1, "PDF file"); }

std::vector<PrinterChoice> EnumeratePrinterChoices(bool allowPdfFile) {
  std::vector<PrinterChoice> choices;
  for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) choices.push_back(choiceOf(info));
  // The PDF choice is a last resort: one installed printer is enough to keep it off the list.
  if (choices.empty() && allowPdfFile) choices.push_back(PdfFilePrinterChoice());
  return choices;
}

void SetPrinterSource(PrinterSource replacement) { source() = std::move(replacement); }

std::vector<PrinterChoice> CurrentPrinterChoices(bool allowPdfFile) {
  return source() ? source()(allowPdfFile) : EnumeratePrinterChoices(allowPdfFile);
}
