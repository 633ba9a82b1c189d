#include "app/shell/instances/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>

InstanceLock::InstanceLock(QString folder) : path_(std::move(folder)) {
  fd_ = path_.isEmpty() ? -1 : ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
