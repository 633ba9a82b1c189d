#include "engine/core/document/save/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/file/file_open.h"
#include "engine/core/file/temp_file.h"

namespace {

// The file a symbolic link leads to; the name itself when it is no link or cannot be resolved (a new file).
GString resolveLinks(const GString& name) {
  struct stat info {};
  if (::lstat(name.getCString(), &info) != 0 || !S_ISLNK(info.st_mode)) return name;
  char resolved[PATH_MAX];
  if (!::realpath(name.getCString(), resolved)) return name;
  return GString(resolved);
}

// An existing file that its owner may not write, or that this process may not write, is not replaced: a rename
// would succeed wherever the folder is writable (and an administrator passes every access check), so a read-only
// file is refused here, the way writing into it would be.
bool isWriteProtected(const GString& name) {
  struct stat info {};
  if (::stat(name.getCString(), &info) != 0) return false;
  return (info.st_mode & S_IWUSR) == 0 || ::access(name.getCString(), W_OK) != 0;
}

// Makes the rename itself durable, so that a power loss right after a save cannot bring the old file back. A folder
// that cannot be synced (some file systems refuse) leaves the save as it is: the new file is already in place.
void syncFolderOf(const GString& name) {
  std::string folder(name.getCString());
  const std::size_t slash = folder.rfind('/');
  folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : folder.substr(0, slash));
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

FileReplacement::FileReplacement(const GString& target) : target_(resolveLinks(target)) {
  if (isWriteProtected(target_)) {
    setLastSystemError(EACCES);
    return;
  }
  temp_ = target_;
  temp_.append(".part");
  UniqueFile file = createExclusiveFile(temp_);
  if (!file) return;
  fd_ = ::dup(::fileno(file.get()));
  file.reset();
  if (fd_ < 0) {
    setLastSystemError(errno);
    ::unlink(temp_.getCString());
    return;
  }
  // A replaced file keeps its permissions; a new one gets the usual ones.
  struct stat info {};
  const mode_t mode = ::stat(target_.getCString(), &info) == 0 ? (info.st_mode & 07777) : 0644;
  ::fchmod(fd_, mode);
}

FileReplacement::~FileReplacement() {
  // Still open: commit was never called.
  if (fd_ < 0) return;
  ::close(fd_);
  ::unlink(temp_.getCString());
}

bool FileReplacement::write(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0) return false;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      setLastSystemError(errno);
      return false;
    }
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

bool FileReplacement::commit() {
  if (fd_ < 0) return false;
  bool ok = ::fsync(fd_) == 0;
  if (::close(fd_) != 0) ok = false;
  fd_ = -1;
  if (ok) ok = ::rename(temp_.getCString(), target_.getCString()) == 0;
  if (!ok) {
    setLastSystemError(errno);
    ::unlink(temp_.getCString());
    return false;
  }
  syncFolderOf(target_);
  return true;
}
