#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/shell/print_dialog/printer_settings.h"

// One printer the print dialog offers, with what its status fields show and the settings it starts from.
struct PrinterChoice {
  QString name;
  QString driver;   // "Type"
  QString port;     // "Where"
  QString comment;  // "Comment"
  std::uint32_t status = 0;
  int jobs = 0;
  PrinterSettings settings;
  int maximumCopies = 1;
  bool duplexSupported = false;
  // Not a printer but a PDF file written by the program itself, offered when no printer is installed.
  bool pdfFile = false;
};

// The printers installed for this user, each with its default settings. Without any, and when printing to a file
// is allowed, one choice that writes a PDF file, so that printing still works.
std::vector<PrinterChoice> EnumeratePrinterChoices(bool allowPdfFile);

// Where the dialog takes its printers from; the installed ones unless replaced (tests offer printers the machine does
// not have). An empty function restores the installed ones.
using PrinterSource = std::function<std::vector<PrinterChoice>(bool allowPdfFile)>;
void SetPrinterSource(PrinterSource source);
std::vector<PrinterChoice> CurrentPrinterChoices(bool allowPdfFile);

// The name under which the PDF file choice is listed, and the choice itself.
QString PdfFilePrinterName();
PrinterChoice PdfFilePrinterChoice();
