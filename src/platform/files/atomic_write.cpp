#include "platform/files/atomic_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFileInfo>
#include <cstdio>

namespace velto::platform {

namespace {

bool writeAll(int fd, const QByteArray& bytes) {
  const char* data = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
    if (written < 0) return false;
    data += written;
    left -= written;
  }
  return true;
}

void syncFolder(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool writeFileAtomically(const QString& path, const QByteArray& bytes) {
  const QFileInfo target(path);
  const QByteArray temporary = QFile::encodeName(target.absolutePath() + "/." + target.fileName() + ".XXXXXX");
  QByteArray name = temporary;
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return false;
  bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(name.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) == 0;
  if (!ok) {
    ::unlink(name.constData());
    return false;
  }
  syncFolder(target.absolutePath());
  return true;
}

}  // namespace velto::platform
