#include "platform/files/atomic_write.h"

#include <fcntl.h>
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

// A file beside the target that takes the target's name once it is complete, or goes away.
class FileBeside {
 public:
  explicit FileBeside(const QString& path) : target_(path) {
    name_ = QFile::encodeName(target_.absolutePath() + "/." + target_.fileName() + ".XXXXXX");
    fd_ = ::mkstemp(name_.data());
    made_ = fd_ >= 0;
    if (!made_) error_ = errno;
  }
  ~FileBeside() {
    if (fd_ >= 0) ::close(fd_);
    if (made_ && !committed_) ::unlink(name_.constData());
  }
  FileBeside(const FileBeside&) = delete;
  FileBeside& operator=(const FileBeside&) = delete;

  bool opened() const { return fd_ >= 0; }
  bool setMode(mode_t mode) { return keep(::fchmod(fd_, mode) == 0); }
  bool write(const char* data, std::size_t size) { return keep(writeFully(fd_, data, size)); }
  // Flushes the bytes to the disk and puts the file in the target's place.
  bool commit() {
    if (!keep(::fsync(fd_) == 0)) return false;
    const int closed = ::close(fd_);
    fd_ = -1;
    if (!keep(closed == 0)) return false;
    if (!keep(::rename(name_.constData(), QFile::encodeName(target_.absoluteFilePath()).constData()) == 0))
      return false;
    committed_ = true;
    syncFolder(target_.absolutePath());
    return true;
  }
  int error() const { return error_; }

 private:
  bool keep(bool ok) {
    if (!ok && error_ == 0) error_ = errno;
    return ok;
  }

  QFileInfo target_;
  QByteArray name_;
  int fd_ = -1;
  int error_ = 0;
  bool made_ = false;
  bool committed_ = false;
};

QString systemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

bool sameFile(const QString& a, const QString& b) {
  struct stat first {};
  struct stat second {};
  return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
         ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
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
  // A read-only file stays as it is, though the rename would pass wherever the folder is writable; a file that is
  // replaced keeps its permissions, and a new one is private to the user.
  struct stat status {};
  const QByteArray name = QFile::encodeName(path);
  const bool exists = ::stat(name.constData(), &status) == 0;
  if (exists && ((status.st_mode & S_IWUSR) == 0 || ::access(name.constData(), W_OK) != 0)) {
    errno = EACCES;
    return false;
  }
  FileBeside file(path);
  return file.opened() && file.write(bytes.constData(), static_cast<std::size_t>(bytes.size())) &&
         (!exists || file.setMode(status.st_mode & 07777)) && file.commit();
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
  if (ok && out.setMode(copyMode(target)) && out.commit()) return true;
  return fail(error, out.error() != 0 ? out.error() : EIO);
}

}  // namespace velto::platform
