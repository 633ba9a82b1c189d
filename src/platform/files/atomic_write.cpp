#include "platform/files/atomic_write.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace velto::platform {

namespace {

constexpr std::size_t kCopyBlock = 64 * 1024;

void syncFolder(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// How many saves of one target may be under way at once; beyond that a save is refused.
constexpr int kStagingNames = 100;

// The staging names of a target: a hidden ".name.part", then ".name.part-1", ".name.part-2", ...
QByteArray stagingName(const QFileInfo& target, int attempt) {
  QString name = target.absolutePath() + "/." + target.fileName() + ".part";
  if (attempt > 0) name += QStringLiteral("-%1").arg(attempt);
  return QFile::encodeName(name);
}

bool sameInode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A live save holds an exclusive lock on its staging file from the moment it has made it until it is renamed or
// removed, and every rename or removal of a staging name happens under that lock. So a staging file that can be
// locked belongs to a save that died, and while the lock is held its name keeps leading to it. The engine's
// document writer follows the same rules, so that the two never take each other's files.
// Removes the file at name when it is such a leftover; true when the name may be tried again.
bool clearAbandoned(const QByteArray& name) {
  const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  struct stat held {};
  struct stat named {};
  // Only a plain file of this user's, with no other name, can be a leftover: anything else stays as it is.
  bool cleared = ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() && held.st_nlink == 1 &&
                 ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (cleared && ::stat(name.constData(), &named) == 0 && sameInode(held, named)) {
    cleared = ::unlink(name.constData()) == 0;
  }
  ::close(fd);
  return cleared;
}

// Locks a staging file just made; false when a save clearing leftovers took it first, or already removed it.
bool lockMadeFile(int fd, const QByteArray& name) {
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // A file system without locks cannot tell leftovers from live saves; they are then never cleared.
    return errno != EWOULDBLOCK;
  }
  struct stat held {};
  struct stat named {};
  return ::fstat(fd, &held) == 0 && held.st_nlink > 0 && ::stat(name.constData(), &named) == 0 &&
         sameInode(held, named);
}

// Makes and locks a new staging file beside target, clearing the leftovers of dead saves that stand in its way but
// never touching the file of a live one. The descriptor, or -1 with errno set.
int claimStagingFile(const QFileInfo& target, QByteArray& name) {
  for (int attempt = 0; attempt < kStagingNames; ++attempt) {
    const QByteArray candidate = stagingName(target, attempt);
    // A name is tried again after its leftover went, or after another save cleared the file just made there.
    for (int retry = 0; retry < 4; ++retry) {
      const int fd = ::open(candidate.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd >= 0) {
        if (lockMadeFile(fd, candidate)) {
          name = candidate;
          return fd;
        }
        ::close(fd);
        continue;
      }
      if (errno != EEXIST) return -1;
      if (!clearAbandoned(candidate)) break;
    }
  }
  errno = EEXIST;
  return -1;
}

// The process's file-creation mask, read without changing it (umask() would, for every thread at once).
mode_t creationMask() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly)) {
    for (QByteArray line; !(line = status.readLine()).isEmpty();) {
      if (!line.startsWith("Umask:")) continue;
      bool ok = false;
      const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
      if (ok) return static_cast<mode_t>(mask);
    }
  }
  return 022;
}

// The permissions a copy takes: those of the file it replaces, or those of any new file of the user's.
mode_t copyMode(const QString& target) {
  struct stat status {};
  if (::stat(QFile::encodeName(target).constData(), &status) == 0) return status.st_mode & 07777;
  return 0666 & ~creationMask();
}

}  // namespace

FileBeside::FileBeside(const QString& path) : target_(QFileInfo(path).absoluteFilePath()) {
  fd_ = claimStagingFile(QFileInfo(target_), name_);
  // The lock lives as long as this second descriptor, so that the file stays claimed after fd_ is closed.
  if (fd_ >= 0) lock_ = ::dup(fd_);
  if (fd_ >= 0 && lock_ < 0) {
    error_ = errno;
    discard();
  } else if (fd_ < 0) {
    error_ = errno;
  }
}

FileBeside::~FileBeside() {
  if (!committed_ && (fd_ >= 0 || lock_ >= 0)) discard();
}

bool FileBeside::setMode(mode_t mode) { return keep(::fchmod(fd_, mode) == 0); }

bool FileBeside::takeTargetsMode() { return setMode(copyMode(target_)); }

bool FileBeside::write(const char* data, std::size_t size) { return keep(writeFully(fd_, data, size)); }

bool FileBeside::commit() {
  if (fd_ < 0) return false;
  if (!keep(::fsync(fd_) == 0)) return false;
  const int closed = ::close(fd_);
  fd_ = -1;
  if (!keep(closed == 0)) return false;
  if (!keep(::rename(name_.constData(), QFile::encodeName(target_).constData()) == 0)) return false;
  committed_ = true;
  release();
  syncFolder(QFileInfo(target_).absolutePath());
  return true;
}

bool FileBeside::keep(bool ok) {
  if (!ok && error_ == 0) error_ = errno;
  return ok;
}

void FileBeside::discard() {
  // The name goes while the file is still locked, so that no other save can have claimed it meanwhile.
  ::unlink(name_.constData());
  release();
}

void FileBeside::release() {
  if (fd_ >= 0) ::close(fd_);
  if (lock_ >= 0) ::close(lock_);
  fd_ = -1;
  lock_ = -1;
}

namespace {

QString systemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

bool sameFile(const QString& a, const QString& b) {
  struct stat first {};
  struct stat second {};
  return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
         ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

bool fail(QString* error, int code) {
  if (error) *error = systemText(code);
  return false;
}

}  // namespace

bool writeFully(int fd, const void* data, std::size_t size) {
  const auto* next = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd, next, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    next += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes) {
  // A read-only file stays as it is; a file that is replaced keeps its permissions, and a new one is private to the
  // user.
  if (isWriteProtected(path)) {
    errno = EACCES;
    return false;
  }
  struct stat status {};
  const bool exists = ::stat(QFile::encodeName(path).constData(), &status) == 0;
  FileBeside file(path);
  return file.opened() && file.write(bytes.constData(), static_cast<std::size_t>(bytes.size())) &&
         (!exists || file.setMode(status.st_mode & 07777)) && file.commit();
}

bool isWriteProtected(const QString& path) {
  struct stat status {};
  const QByteArray name = QFile::encodeName(path);
  if (::stat(name.constData(), &status) != 0) return false;
  return (status.st_mode & S_IWUSR) == 0 || ::access(name.constData(), W_OK) != 0;
}

bool moveIntoPlace(const QString& file, const QString& target) {
  if (::rename(QFile::encodeName(file).constData(), QFile::encodeName(target).constData()) != 0) return false;
  syncFolder(QFileInfo(target).absolutePath());
  return true;
}

bool copyFileAtomically(const QString& source, const QString& target, QString* error) {
  if (sameFile(source, target)) return fail(error, EEXIST);
  const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return fail(error, errno);
  FileBeside out(target);
  bool ok = out.opened();
  int readError = 0;
  std::vector<char> block(kCopyBlock);
  while (ok) {
    const ssize_t got = ::read(in, block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) readError = errno;
    if (got <= 0) break;
    ok = out.write(block.data(), static_cast<std::size_t>(got));
  }
  ::close(in);
  if (ok && readError != 0) return fail(error, readError);
  // The file beside is private while it fills; the copy ends up as any other file the user saves there.
  if (ok && out.takeTargetsMode() && out.commit()) return true;
  return fail(error, out.error() != 0 ? out.error() : EIO);
}

}  // namespace velto::platform
