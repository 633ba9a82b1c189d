#include "app/shell/clipboard/page_scrap.h"

#include <QClipboard>
#include <QDataStream>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QSysInfo>
#include <cmath>
#include <cstring>

#include "platform/files/atomic_write.h"

namespace {

constexpr int kScrapHeaderBytes = 5 * static_cast<int>(sizeof(double));

// The clipboard's MIME name of a format: the program's own formats travel under an application type.
QString ScrapMimeType(const QString& format) { return QStringLiteral("application/x-velto-") + format.toLower(); }

}  // namespace

QByteArray makeScrapBlock(const ScrapRect& rect, const QByteArray& bytes) {
  QByteArray block(kScrapHeaderBytes, '\0');
  const double count = static_cast<double>(bytes.size());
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
  in.setByteOrder(static_cast<QDataStream::ByteOrder>(QSysInfo::ByteOrder));
  in.setFloatingPointPrecision(QDataStream::DoublePrecision);
  for (double& value : rect) in >> value;
  in >> count;
  // The count comes from whoever filled the clipboard: a whole number that fits the bytes that follow, or nothing.
  const double available = static_cast<double>(block.size() - kScrapHeaderBytes);
  if (!std::isfinite(count) || count < 0 || count > available || std::floor(count) != count) return std::nullopt;
  return std::pair{rect, block.mid(kScrapHeaderBytes, static_cast<qsizetype>(count))};
}

bool setClipboardText(const ScrapRect& rect, const QString& format, const QString& filePath) {
  QFile file(filePath);
  if (!file.open(QIODevice::ReadOnly)) return false;
  auto* data = new QMimeData;
  data->setData(ScrapMimeType(format), makeScrapBlock(rect, file.readAll()));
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
  if (!velto::platform::writeFileAtomically(filePath, scrap->second)) return false;
  clipboard->clear();
  return true;
}

bool clipboardOffersScrap(const QString& format) {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && data->hasFormat(ScrapMimeType(format));
}

std::optional<std::pair<ScrapRect, QByteArray>> peekClipboardScrap(const QString& format) {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data || !data->hasFormat(ScrapMimeType(format))) return std::nullopt;
  return readScrapBlock(data->data(ScrapMimeType(format)));
}

void takeClipboardScrap(const QString& format) {
  if (clipboardOffersScrap(format)) QGuiApplication::clipboard()->clear();
}
