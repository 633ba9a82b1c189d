#include "engine/core/document/save/file_replacement.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/file/file_open.h"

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

// How many saves of one target may be under way at once; beyond that a save is refused.
constexpr int kStagingNames = 100;

// The staging names of a target: a hidden ".name.part", then ".name.part-1", ".name.part-2", ...
GString stagingName(const GString& target, int attempt) {
  const std::string path(target.getCString());
  const std::size_t slash = path.rfind('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  GString name(std::string_view(path).substr(0, start));
  name.append(".");
  name.append(std::string_view(path).substr(start));
  name.append(".part");
  if (attempt > 0) name.appendf("-{0:d}", attempt);
  return name;
}

bool sameInode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A live save holds an exclusive lock on its staging file from the moment it has made it until it is renamed or
// removed, and every rename or removal of a staging name happens under that lock. So a staging file that can be
// locked belongs to a save that died, and while the lock is held its name keeps leading to it.
// Removes the file at name when it is such a leftover; true when the name may be tried again.
bool clearAbandoned(const GString& name) {
  const int fd = ::open(name.getCString(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  struct stat held {};
  struct stat named {};
  // Only a plain file of this user's, with no other name, can be a leftover: anything else stays as it is.
  bool cleared = ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() && held.st_nlink == 1 &&
                 ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (cleared && ::stat(name.getCString(), &named) == 0 && sameInode(held, named)) {
    cleared = ::unlink(name.getCString()) == 0;
  }
  ::close(fd);
  return cleared;
}

// Locks a staging file just made; false when a save clearing leftovers took it first, or already removed it.
bool lockMadeFile(int fd, const GString& name) {
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // A file system without locks cannot tell leftovers from live saves; they are then never cleared.
    return errno != EWOULDBLOCK;
  }
  struct stat held {};
  struct stat named {};
  return ::fstat(fd, &held) == 0 && held.st_nlink > 0 && ::stat(name.getCString(), &named) == 0 &&
         sameInode(held, named);
}

// Makes and locks a new staging file beside target, clearing the leftovers of dead saves that stand in its way but
// never touching the file of a live one. The descriptor, or -1 with lastSystemError set.
int claimStagingFile(const GString& target, GString& name) {
  for (int attempt = 0; attempt < kStagingNames; ++attempt) {
    const GString candidate = stagingName(target, attempt);
    // A name is tried again after its leftover went, or after another save cleared the file just made there.
    for (int retry = 0; retry < 4; ++retry) {
      const int fd = ::open(candidate.getCString(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd >= 0) {
        if (lockMadeFile(fd, candidate)) {
          name = candidate;
          return fd;
        }
        ::close(fd);
        continue;
      }
      if (errno != EEXIST) {
        setLastSystemError(errno);
        return -1;
      }
      if (!clearAbandoned(candidate)) break;
    }
  }
  setLastSystemError(EEXIST);
  return -1;
}

}  // namespace

FileReplacement::FileReplacement(const GString& target) : target_(resolveLinks(target)) {
  if (isWriteProtected(target_)) {
    setLastSystemError(EACCES);
    return;
  }
  fd_ = claimStagingFile(target_, temp_);
  if (fd_ < 0) return;
  // The lock lives as long as this second descriptor, so that the file stays claimed after fd_ is closed.
  lock_ = ::dup(fd_);
  if (lock_ < 0) {
    setLastSystemError(errno);
    discard();
    return;
  }
  // A replaced file keeps its permissions; a new one gets the usual ones.
  struct stat info {};
  const mode_t mode = ::stat(target_.getCString(), &info) == 0 ? (info.st_mode & 07777) : 0644;
  ::fchmod(fd_, mode);
}

FileReplacement::~FileReplacement() {
  // Still open: commit was never called.
  if (fd_ >= 0) discard();
}

void FileReplacement::discard() {
  // The name goes while the file is still locked, so that no other save can have claimed it meanwhile.
  ::unlink(temp_.getCString());
  release();
}

void FileReplacement::release() {
  if (fd_ >= 0) ::close(fd_);
  if (lock_ >= 0) ::close(lock_);
  fd_ = -1;
  lock_ = -1;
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
    discard();
    return false;
  }
  release();
  syncFolderOf(target_);
  return true;
}
