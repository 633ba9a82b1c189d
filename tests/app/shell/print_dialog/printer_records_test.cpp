/*
 * Checks the data behind the print dialog without opening it: stored printer settings, printer
 * states, the numbers in its texts and the options read from ini text. The settings tests build a
 * record byte by byte, spoil it in single places, or apply it to a QPrinter and read it back. The
 * tests share only the two helpers that build the record.
 */
#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPrinter>

#include "app/shell/print_dialog/print_dialog_options.h"
#include "app/shell/print_dialog/print_texts.h"
#include "app/shell/print_dialog/printer_settings.h"
#include "app/shell/print_dialog/printer_status.h"
#include "platform/ini/ini_file.h"

namespace {

// The low byte comes first, so 0x0401 is stored as 01 04.
void putWord(QByteArray& bytes, int offset, int value) {
  bytes[offset] = static_cast<char>(value & 0xFF);
  bytes[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// A stored settings record of 220 bytes and 8 bytes of the driver's own after it.
QByteArray storedRecord() {
  QByteArray bytes(228, '\0');
  const QString device = QStringLiteral("Office Laser");
  // Each character takes two bytes, so the 12 characters of the name fill bytes 0 to 23; the zero
  // bytes after them end it.
  for (int i = 0; i < device.size(); ++i) putWord(bytes, 2 * i, device[i].unicode());
  putWord(bytes, 64, 0x0401);  // the record's version
  // The two lengths have to agree with the array: 220 for the record and 8 for the driver make the
  // 228 bytes allocated above.
  putWord(bytes, PrinterSettings::kRecordSizeOffset, 220);
  putWord(bytes, 70, 8);  // the driver's bytes
  const int fields = PrinterSettings::kOrientation | PrinterSettings::kPaperSize | PrinterSettings::kCopies |
                     PrinterSettings::kDuplex | PrinterSettings::kCollate;
  // The mask names the five values written below it, from orientation to collate.
  putWord(bytes, 72, fields);
  putWord(bytes, 76, PrinterSettings::kLandscape);
  putWord(bytes, 78, 8);  // A3
  putWord(bytes, 86, 3);
  putWord(bytes, 94, PrinterSettings::kDuplexShortEdge);
  putWord(bytes, 100, 1);
  return bytes;
}

TEST(PrinterSettingsTest, AStoredRecordReadsIntoThePrinter) {
  const std::optional<PrinterSettings> settings = PrinterSettings::FromRecord(storedRecord());
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->deviceName, "Office Laser");
  EXPECT_EQ(settings->copies, 3);
  EXPECT_TRUE(settings->IsLandscapePaper());
  EXPECT_EQ(settings->duplex, PrinterSettings::kDuplexShortEdge);
  EXPECT_EQ(settings->collate, 1);

  QPrinter printer;
  // PDF output lets the test run without an installed printer.
  printer.setOutputFormat(QPrinter::PdfFormat);
  settings->ApplyTo(printer);
  EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A3);
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
  EXPECT_EQ(printer.copyCount(), 3);
  EXPECT_TRUE(printer.collateCopies());

  // The printer's settings come back as the same record values (a file printer prints on one side only).
  const PrinterSettings back = PrinterSettings::Of(printer);
  EXPECT_EQ(back.paperSize, 8);
  EXPECT_EQ(back.orientation, PrinterSettings::kLandscape);
}

TEST(PrinterSettingsTest, ARecordThatSaysMoreThanItHoldsIsRefused) {
  QByteArray bytes = storedRecord();
  // The first 60 bytes end even before the version word at 64. The two later cases keep all the
  // bytes and change only the stated length, to 400 against the 228 present, and to 40, which
  // stops short of the fields at 72 and beyond.
  EXPECT_FALSE(PrinterSettings::FromRecord(bytes.left(60)));
  putWord(bytes, PrinterSettings::kRecordSizeOffset, 400);  // longer than the bytes
  EXPECT_FALSE(PrinterSettings::FromRecord(bytes));
  putWord(bytes, PrinterSettings::kRecordSizeOffset, 40);  // too short for its fields
  EXPECT_FALSE(PrinterSettings::FromRecord(bytes));
  EXPECT_FALSE(PrinterSettings::ReadRecordFile("/nonexistent/devmode.bin"));
}

TEST(PrinterSettingsTest, PaperOfItsOwnSizeIsLandscapeByItsSides) {
  PrinterSettings s;
  s.fields = PrinterSettings::kPaperSize | PrinterSettings::kPaperLength | PrinterSettings::kPaperWidth;
  s.paperSize = PrinterSettings::kUserPaper;
  // The sides are in tenths of a millimetre, so this paper is 300 x 200 mm. It is already wider
  // than long, which makes it landscape while the orientation says portrait; turning it makes it
  // portrait.
  s.paperWidth = 3000, s.paperLength = 2000;
  s.orientation = PrinterSettings::kPortrait;
  EXPECT_TRUE(s.IsLandscapePaper());
  s.orientation = PrinterSettings::kLandscape;
  EXPECT_FALSE(s.IsLandscapePaper());
  EXPECT_NEAR(s.PageSize().size(QPageSize::Millimeter).width(), 300.0, 0.1);
}

TEST(PrinterStatusTest, StatesAreListedInTheirOrderWithTheJobs) {
  EXPECT_EQ(GetPrinterStatusText(0), "Ready");
  // The number of jobs appears only beside a state: four waiting jobs still read "Ready".
  EXPECT_EQ(PrinterStatusLine(0, 4), "Ready");
  EXPECT_EQ(PrinterStatusLine(printer_status::kPaused, 3), "Paused; 3 Documents");
  EXPECT_EQ(GetPrinterStatusText(0x10 | 0x2 | 0x200), "Busy;Error;Paper Out");
}

TEST(PrintTextTest, NumbersGoOnlyWhereTheTextHasRoomForThem) {
  // %.1f rounds, so 296.99 becomes 297.0, while %d cuts the fraction off, so 90.9 becomes 90.
  EXPECT_EQ(FormatPrintText("Paper: %.1f x %.1f mm", {210.0, 296.99}), "Paper: 210.0 x 297.0 mm");
  EXPECT_EQ(FormatPrintText("(%d%%)", {90.9}), "(90%)");
  // A conversion the texts do not use, and one too many, stay as written.
  EXPECT_EQ(FormatPrintText("%s %d %d", {5}), "%s 5 %d");
}

TEST(PrintDialogOptionsTest, TheSkinsPrintFileNarrowsAndWidensTheDialog) {
  PrintDialogOptions options;
  options.ReadSkinPrintFile(velto::platform::IniFile::fromText(
      "[Duplex]\nEnable=1\nDirection=7\nAutoSet=0\n[Copies]\nMax=3\n[InfoMessage]\nMsg=Ask at the desk\\nRoom 4\n"
      "[PrintAsImage]\nEnable=0\nApply=1\n[PrintAutoFit]\nEnable=0\n"));
  // The values below are those after settling, which follows the reading. A direction of 7 ends as
  // 2, and Apply=1 ends off because its section has Enable=0.
  options.Settle();
  EXPECT_TRUE(options.duplexEnabled);
  EXPECT_EQ(options.duplexDirection, 2);
  EXPECT_EQ(options.duplexDefault, 0);
  EXPECT_TRUE(options.copiesEnabled);
  EXPECT_EQ(options.copiesMaximum, 3);
  EXPECT_EQ(options.infoMessage, "Ask at the desk\nRoom 4");
  EXPECT_FALSE(options.asImageApply);
  EXPECT_FALSE(options.fitEnabled);
  EXPECT_FALSE(options.fitApply);
  // The text above has no section about printing to a file, so this is the default left alone.
  EXPECT_TRUE(options.printToFileEnabled);
}

}  // namespace
