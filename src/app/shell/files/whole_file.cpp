/*
 * Gives none for an unopenable file, empty bytes for an empty one.
 */
#include "app/shell/files/whole_file.h"

#include <QFile>

std::optional<QByteArray> ReadWholeFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}
