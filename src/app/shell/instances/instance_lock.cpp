#include "app/shell/instances/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "platform/folders/xdg_folders.h"

InstanceLock::InstanceLock(QString lockPath) : path_(std::move(lockPath)) {
  QDir().mkpath(QFileInfo(path_).absolutePath());
  fd_ = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ >= 0 && ::flock(fd_, LOCK_SH) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool InstanceLock::TryExclusive() {
  // flock converts a held lock in place; LOCK_NB makes it fail at once while another instance holds its share.
  return fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
}

void InstanceLock::BackToShared() {
  if (fd_ >= 0) (void)::flock(fd_, LOCK_SH);
}

QString InstanceLock::DefaultPath() {
  return velto::platform::XdgFolders::appStateHome() + QStringLiteral("/instances.lock");
}
