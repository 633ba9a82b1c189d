/*
 * Converts printer settings between three forms: a live QPrinter, the PrinterSettings fields, and
 * the platform's stored binary record. Of and ApplyTo are the two directions for a printer, while
 * FromRecord only reads. The bits in `fields` travel with the values and decide what ApplyTo
 * touches, so a partial record leaves the printer's other settings alone.
 */
#include "app/shell/print_dialog/printer_settings.h"

#include <QFile>
#include <QPageLayout>
#include <QPrinter>

namespace {

// A little-endian field of the stored record.
int word(const QByteArray& bytes, int offset) {
  // The bytes go through an unsigned type first, so a byte of 0x80 or more does not sign-extend
  // over its neighbour. The joined value is signed: FF FF reads as -1, and 2C 01 as 300.
  return static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[offset]) |
                                   (static_cast<std::uint8_t>(bytes[offset + 1]) << 8));
}
std::uint32_t doubleWord(const QByteArray& bytes, int offset) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(bytes[offset + i]);
  return value;
}
// A wide-character name of 32 units, ending at its first zero.
QString name(const QByteArray& bytes, int offset) {
  QString text;
  for (int i = 0; i < 32; ++i) {
    const auto unit = static_cast<char16_t>(static_cast<std::uint16_t>(word(bytes, offset + 2 * i)));
    if (unit == 0) break;
    text += QChar(unit);
  }
  return text;
}

}  // namespace

PrinterSettings PrinterSettings::Of(const QPrinter& printer) {
  PrinterSettings s;
  s.deviceName = printer.printerName();
  s.fields = kOrientation | kPaperSize | kCopies | kCollate | kDuplex | kColor;
  const QPageLayout layout = printer.pageLayout();
  s.orientation = layout.orientation() == QPageLayout::Landscape ? kLandscape : kPortrait;
  const QPageSize size = layout.pageSize();
  s.paperSize = size.windowsId();
  // A size without a platform code is stored by its sides in tenths of a millimetre: 100.5 mm
  // becomes 1005. The two extra field bits are needed for PageSize to accept those sides.
  if (s.paperSize == 0 || size.id() == QPageSize::Custom) {
    const QSizeF mm = size.size(QPageSize::Millimeter);
    s.paperSize = kUserPaper;
    s.paperWidth = qRound(mm.width() * 10);
    s.paperLength = qRound(mm.height() * 10);
    s.fields |= kPaperLength | kPaperWidth;
  }
  s.copies = printer.copyCount();
  s.collate = printer.collateCopies() ? 1 : 0;
  switch (printer.duplex()) {
    case QPrinter::DuplexLongSide:
      s.duplex = kDuplexLongEdge;
      break;
    case QPrinter::DuplexShortSide:
      s.duplex = kDuplexShortEdge;
      break;
    // Every other mode, the automatic one included, is recorded as one-sided.
    default:
      s.duplex = kSimplex;
  }
  s.color = printer.colorMode() == QPrinter::GrayScale ? kMonochrome : kColour;
  return s;
}

// A known paper code wins over the sides. A code QPageSize does not know falls through to them,
// and without usable sides the result is invalid, which ApplyTo takes as "keep the printer's
// paper".
QPageSize PrinterSettings::PageSize() const {
  if (has(kPaperSize) && paperSize != kUserPaper && paperSize > 0) {
    const QPageSize::PageSizeId id = QPageSize::id(paperSize);
    if (id != QPageSize::Custom) return QPageSize(id);
  }
  if (has(kPaperLength) && has(kPaperWidth) && paperLength > 0 && paperWidth > 0) {
    return QPageSize(QSizeF(paperWidth / 10.0, paperLength / 10.0), QPageSize::Millimeter);
  }
  return {};
}

bool PrinterSettings::IsLandscapePaper() const {
  if (paperSize == kUserPaper && paperLength > 0 && paperWidth > 0) {
    // Sides of 2000 wide by 1000 long are landscape paper under portrait orientation, but not
    // under landscape orientation, which swaps them. Equal sides are never landscape.
    return orientation == kLandscape ? paperWidth < paperLength : paperLength < paperWidth;
  }
  return orientation == kLandscape;
}

void PrinterSettings::ApplyTo(QPrinter& printer) const {
  if (has(kOrientation)) {
    printer.setPageOrientation(orientation == kLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  }
  if (const QPageSize size = PageSize(); size.isValid()) printer.setPageSize(size);
  // A count of zero or less, which a stored record can hold, leaves the printer's own count in
  // place.
  if (has(kCopies) && copies > 0) printer.setCopyCount(copies);
  if (has(kCollate)) printer.setCollateCopies(collate != 0);
  if (has(kDuplex)) {
    printer.setDuplex(duplex == kDuplexLongEdge    ? QPrinter::DuplexLongSide
                      : duplex == kDuplexShortEdge ? QPrinter::DuplexShortSide
                                                   : QPrinter::DuplexNone);
  }
  if (has(kColor)) printer.setColorMode(color == kMonochrome ? QPrinter::GrayScale : QPrinter::Color);
}

std::optional<PrinterSettings> PrinterSettings::FromRecord(const QByteArray& bytes) {
  // The size field itself takes two bytes at offset 68, so at least 70 bytes must exist before it
  // can be read.
  if (bytes.size() < kRecordSizeOffset + 2) return std::nullopt;
  // Read as unsigned, since a size above 32767 would otherwise come out negative.
  const int size = static_cast<std::uint16_t>(word(bytes, kRecordSizeOffset));
  // These two bounds make the fixed offsets below valid: the last, collate, ends at byte 102, and
  // the stated size cannot exceed the bytes present.
  if (size < kRecordMinimumSize || size > bytes.size()) return std::nullopt;
  PrinterSettings s;
  s.deviceName = name(bytes, 0);
  s.fields = doubleWord(bytes, 72);
  s.orientation = word(bytes, 76);
  s.paperSize = word(bytes, 78);
  s.paperLength = word(bytes, 80);
  s.paperWidth = word(bytes, 82);
  s.scale = word(bytes, 84);
  s.copies = word(bytes, 86);
  s.defaultSource = word(bytes, 88);
  s.printQuality = word(bytes, 90);
  s.color = word(bytes, 92);
  s.duplex = word(bytes, 94);
  s.yResolution = word(bytes, 96);
  s.trueTypeOption = word(bytes, 98);
  s.collate = word(bytes, 100);
  // The form name fills 64 bytes from offset 102 and so ends at 166; a shorter record leaves it
  // empty.
  if (size >= 166) s.formName = name(bytes, 102);
  return s;
}

std::optional<PrinterSettings> PrinterSettings::ReadRecordFile(const QString& path) {
  QFile file(path);
  // A record is a few hundred bytes and its driver's part a few kilobytes; anything far larger is not one.
  if (!file.open(QIODevice::ReadOnly) || file.size() > (1 << 20)) return std::nullopt;
  return FromRecord(file.readAll());
}
