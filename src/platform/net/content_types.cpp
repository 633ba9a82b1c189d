#include "platform/net/content_types.h"

#include <QMimeDatabase>
#include <QString>

namespace velto::platform {

std::optional<std::string> contentTypeForExtension(std::string_view extension) {
  if (extension.size() < 2 || extension.front() != '.') return std::nullopt;
  const QString name =
      QStringLiteral("x") + QString::fromUtf8(extension.data(), static_cast<qsizetype>(extension.size()));
  const QMimeType type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
  if (!type.isValid() || type.isDefault()) return std::nullopt;
  return type.name().toStdString();
}

}  // namespace velto::platform
