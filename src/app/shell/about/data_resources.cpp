/*
 * Reads data built into the program through Qt's resource paths, as bytes, as text or as an
 * archive to unpack. A resource that cannot be opened gives empty bytes, which
 * ExtractResourceArchive turns into false.
 */
#include "app/shell/about/data_resources.h"

#include <QFile>
#include <QStringDecoder>
#include <span>

#include "book/core/archive/zip_archive.h"

namespace {

QString ResourcePath(int id) { return QStringLiteral(":/velto-data/%1").arg(id); }

}  // namespace

QByteArray loadDataResourceBytes(int id) {
  QFile file(ResourcePath(id));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

QString loadDataResource(int id) {
  const QByteArray bytes = loadDataResourceBytes(id);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  // hasError is known only after the decoding above. One invalid byte, such as a lone 0xE9, makes
  // the whole text Latin-1.
  return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

bool ExtractResourceArchive(const QString& folder) {
  const QByteArray archive = loadDataResourceBytes(data_resource::kResourceArchive);
  if (archive.isEmpty()) return false;
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(archive.constData()),
                        static_cast<std::size_t>(archive.size()));
  return extractZipBytes(bytes, folder) == zip_result::kDone;
}
