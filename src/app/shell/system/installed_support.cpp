/*
 * Looks up an installed font family and a writable image MIME type by exact match in the lists Qt
 * returns at each call.
 */
#include "app/shell/system/installed_support.h"

#include <QFontDatabase>
#include <QImageWriter>

bool FindFontFamily(const QString& face) { return QFontDatabase::families().contains(face, Qt::CaseSensitive); }

int getEncoderClsid(const QString& mimeType) {
  const QList<QByteArray> types = QImageWriter::supportedMimeTypes();
  return static_cast<int>(types.indexOf(mimeType.toLatin1()));
}
