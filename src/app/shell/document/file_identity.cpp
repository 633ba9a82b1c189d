#include "app/shell/document/file_identity.h"

#include <QFile>
#include <QFileInfo>

#include "engine/core/file/same_file.h"

bool IsSameFile(const QString& a, const QString& b) {
  if (a.isEmpty() || b.isEmpty()) return false;
  if (const auto same = SameFileOnDisk(QFile::encodeName(a).constData(), QFile::encodeName(b).constData())) {
    return *same;
  }
  return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}
