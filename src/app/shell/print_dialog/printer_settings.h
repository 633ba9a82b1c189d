#pragma once

#include <QByteArray>
#include <QPageSize>
#include <QString>
#include <cstdint>
#include <optional>

class QPrinter;

// One printer's settings as the print dialog edits them and a printer takes them: the public fields of the
// platform's printer settings record, with the same codes, so that a record stored by another program (the file
// named by "/devmode:") reads into the same values. A field counts only when its bit is in `fields`.
struct PrinterSettings {
  enum Field : std::uint32_t {
    kOrientation = 0x1,
    kPaperSize = 0x2,
    kPaperLength = 0x4,
    kPaperWidth = 0x8,
    kScale = 0x10,
    kCopies = 0x100,
    kDefaultSource = 0x200,
    kPrintQuality = 0x400,
    kColor = 0x800,
    kDuplex = 0x1000,
    kYResolution = 0x2000,
    kTrueTypeOption = 0x4000,
    kCollate = 0x8000,
    kFormName = 0x10000,
  };
  static constexpr int kPortrait = 1, kLandscape = 2;
  static constexpr int kSimplex = 1, kDuplexLongEdge = 2, kDuplexShortEdge = 3;
  static constexpr int kMonochrome = 1, kColour = 2;
  // The paper code of a size given by length and width.
  static constexpr int kUserPaper = 256;

  QString deviceName;
  std::uint32_t fields = 0;
  int orientation = kPortrait;
  int paperSize = 0;    // the platform's paper code; QPageSize knows them
  int paperLength = 0;  // tenths of a millimetre, along the feed
  int paperWidth = 0;   // tenths of a millimetre
  int scale = 100;      // percent
  int copies = 1;
  int defaultSource = 0;
  int printQuality = 0;  // dots per inch when above 0, else a quality code
  int color = kColour;
  int duplex = kSimplex;
  int yResolution = 0;
  int trueTypeOption = 0;
  int collate = 0;
  QString formName;

  bool has(Field field) const { return (fields & field) != 0; }
  void set(Field field) { fields |= field; }

  // The settings a printer holds now: device, orientation, paper, copies, collate, duplex and colour.
  static PrinterSettings Of(const QPrinter& printer);
  // Gives the printer the fields that are set (the device name is the caller's choice).
  void ApplyTo(QPrinter& printer) const;

  // The paper: by code, or by length and width for a size of its own; invalid when neither is given.
  QPageSize PageSize() const;
  // Landscape paper: landscape orientation, except that a size of its own counts by its sides, read in the
  // orientation given.
  bool IsLandscapePaper() const;

  // The record as the platform stores it (its wide-character form; the driver's private bytes after it are
  // skipped); none when the bytes are too short for the fields or say a size they do not have.
  static std::optional<PrinterSettings> FromRecord(const QByteArray& bytes);
  static std::optional<PrinterSettings> ReadRecordFile(const QString& path);
  // Offsets into the stored record: its size and its fields.
  static constexpr int kRecordSizeOffset = 68;
  static constexpr int kRecordMinimumSize = 102;  // through the collate field
};
