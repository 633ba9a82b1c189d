#include "app/shell/about/data_resources.h"

#include <QFile>
#include <span>

#include "book/core/archive/zip_archive.h"
#include "book/core/environment/text_helpers.h"

namespace {

QString ResourcePath(int id) { return QStringLiteral(":/velto-data/%1").arg(id); }

}  // namespace

QByteArray loadDataResourceBytes(int id) {
  QFile file(ResourcePath(id));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

QString loadDataResource(int id) {
  // Notices and scripts were written as UTF-8 or in the legacy code page of their writer's language.
  const QByteArray bytes = loadDataResourceBytes(id);
  return AnsiToCString(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

bool ExtractResourceArchive(const QString& folder) {
  const QByteArray archive = loadDataResourceBytes(data_resource::kResourceArchive);
  if (archive.isEmpty()) return false;
  const std::span bytes(reinterpret_cast<const std::uint8_t*>(archive.constData()),
                        static_cast<std::size_t>(archive.size()));
  return extractZipBytes(bytes, folder) == zip_result::kDone;
}
