#include "app/shell/document/file_identity.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>

bool IsSameFile(const QString& a, const QString& b) {
  if (a.isEmpty() || b.isEmpty()) return false;
  struct stat sa {};
  struct stat sb {};
  if (::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0) {
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  }
  return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}
