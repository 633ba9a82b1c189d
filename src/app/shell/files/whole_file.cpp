#include "app/shell/files/whole_file.h"

#include <QFile>

#include "platform/files/atomic_write.h"

std::optional<QByteArray> ReadWholeFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes) {
  return velto::platform::writeFileAtomically(path, bytes);
}
