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
  if (fd_ < 0) return false;
  // LOCK_NB fails at once while another instance holds its share. A conversion may give up the held lock before it
  // fails, so the share is taken again then.
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
  BackToShared();
  return false;
}

void InstanceLock::BackToShared() {
  if (fd_ >= 0) (void)::flock(fd_, LOCK_SH);
}

QString InstanceLock::DefaultPath() {
  return velto::platform::XdgFolders::appStateHome() + QStringLiteral("/instances.lock");
}
