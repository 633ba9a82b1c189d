/*
 * Small helpers for parsing text, passing page scraps over the clipboard, and reading and writing
 * whole files. A scrap travels as one block: setClipboardText packs a file's bytes behind a header
 * through makeScrapBlock, and getClipboardText checks and unpacks it through readScrapBlock before
 * writing a file. Both sides must agree on the header layout and on the MIME name built from the
 * format.
 */
#include "app/shell/save/shared_utilities.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDataStream>
#include <QFile>
#include <QFontDatabase>
#include <QImageWriter>
#include <QMimeData>
#include <QSysInfo>
#include <QWidget>
#include <cmath>
#include <cstring>

#include "platform/command/command_event.h"
#include "platform/files/atomic_write.h"
#include "toolkit/core/resource/resource_manager.h"

namespace {

int HexDigit(QChar c) {
  if (c >= u'0' && c <= u'9') return c.unicode() - u'0';
  if (c >= u'a' && c <= u'f') return c.unicode() - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c.unicode() - u'A' + 10;
  return -1;
}

// A byte of two characters; a character that is no digit adds nothing.
int HexByte(QChar high, QChar low) {
  const int h = HexDigit(high);
  const int l = HexDigit(low);
  // The two digits count separately: "G5" gives 5 and "5G" gives 80.
  return (h < 0 ? 0 : h * 16) + (l < 0 ? 0 : l);
}

// Four rectangle numbers and the byte count at 8 bytes each make 40 bytes.
constexpr int kScrapHeaderBytes = 5 * static_cast<int>(sizeof(double));

// The clipboard's MIME name of a format: the program's own formats travel under an application type.
QString ScrapMimeType(const QString& format) { return QStringLiteral("application/x-velto-") + format.toLower(); }

}  // namespace

std::uint32_t parseColorString(const QString& text) {
  // Only the length is checked, and the first character is skipped whatever it is. "#FF8000" gives
  // 0x000080FF, with red in the low byte.
  if (text.size() != 7) return 0;
  const std::uint32_t red = static_cast<std::uint32_t>(HexByte(text[1], text[2]));
  const std::uint32_t green = static_cast<std::uint32_t>(HexByte(text[3], text[4]));
  const std::uint32_t blue = static_cast<std::uint32_t>(HexByte(text[5], text[6]));
  return red | green << 8 | blue << 16;
}

int splitToStringArray(QStringList& parts, const QString& text) {
  int added = 0;
  // Empty parts are neither added nor counted: "a;;b;" appends "a" and "b" and returns 2.
  for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
    parts.append(part);
    ++added;
  }
  return added;
}

QString HexToText(const QString& hex) {
  QString text;
  // Each pair becomes one code from 0 to 255, and an odd last digit is dropped: "48692" gives
  // "Hi".
  for (qsizetype i = 0; i + 1 < hex.size(); i += 2) text.append(QChar(HexByte(hex[i], hex[i + 1])));
  return text;
}

QByteArray makeScrapBlock(const ScrapRect& rect, const QByteArray& bytes) {
  QByteArray block(kScrapHeaderBytes, '\0');
  const double count = static_cast<double>(bytes.size());
  // The rectangle fills bytes 0 to 31 and the count bytes 32 to 39, in this machine's byte order.
  // readScrapBlock reads them in the same order, so a change here needs one there.
  std::memcpy(block.data(), rect.data(), sizeof(rect));
  std::memcpy(block.data() + sizeof(rect), &count, sizeof(count));
  return block + bytes;
}

std::optional<std::pair<ScrapRect, QByteArray>> readScrapBlock(const QByteArray& block) {
  if (block.size() < kScrapHeaderBytes) return std::nullopt;
  ScrapRect rect{};
  double count = 0;
  // The header holds the doubles as the writer's memory held them: read them in this machine's byte order.
  QDataStream in(block);
  // QDataStream reads big-endian unless told otherwise, which would garble the header on a
  // little-endian machine.
  in.setByteOrder(static_cast<QDataStream::ByteOrder>(QSysInfo::ByteOrder));
  in.setFloatingPointPrecision(QDataStream::DoublePrecision);
  for (double& value : rect) in >> value;
  in >> count;
  // The count comes from whoever filled the clipboard: a whole number that fits the bytes that follow, or nothing.
  const double available = static_cast<double>(block.size() - kScrapHeaderBytes);
  // A 50-byte block leaves 10 bytes after the header: a count of 10 takes them all, 4 takes the
  // first four and ignores the rest, and 11 or 2.5 is refused.
  if (!std::isfinite(count) || count < 0 || count > available || std::floor(count) != count) return std::nullopt;
  return std::pair{rect, block.mid(kScrapHeaderBytes, static_cast<qsizetype>(count))};
}

bool setClipboardText(const ScrapRect& rect, const QString& format, const QString& filePath) {
  QFile file(filePath);
  if (!file.open(QIODevice::ReadOnly)) return false;
  auto* data = new QMimeData;
  data->setData(ScrapMimeType(format), makeScrapBlock(rect, file.readAll()));
  // The clipboard takes ownership of the data object, so it is not deleted here.
  QGuiApplication::clipboard()->setMimeData(data);
  return true;
}

bool getClipboardText(const QString& format, ScrapRect& rect, const QString& filePath) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  const QMimeData* data = clipboard->mimeData();
  if (!data || !data->hasFormat(ScrapMimeType(format))) return false;
  const auto scrap = readScrapBlock(data->data(ScrapMimeType(format)));
  if (!scrap) return false;
  rect = scrap->first;
  // The clipboard is cleared only after the write, so a failed write keeps the scrap for another
  // try. The caller's rectangle has already been changed by then.
  if (!velto::platform::writeFileAtomically(filePath, scrap->second)) return false;
  clipboard->clear();
  return true;
}

// An empty file gives an empty array, which differs from the none of a file that cannot be opened.
std::optional<QByteArray> ReadWholeFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes) {
  return velto::platform::writeFileAtomically(path, bytes);
}

bool FindFontFamily(const QString& face) { return QFontDatabase::families().contains(face, Qt::CaseSensitive); }

int getEncoderClsid(const QString& mimeType) {
  // The list depends on the image plugins installed, so a position holds for this installation
  // only.
  const QList<QByteArray> types = QImageWriter::supportedMimeTypes();
  return static_cast<int>(types.indexOf(mimeType.toLatin1()));
}
