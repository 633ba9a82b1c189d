#include "engine/core/stream/shared_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

SharedFile::~SharedFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t SharedFile::read(std::int64_t offset, std::span<std::uint8_t> out) const {
  if (offset < 0) return 0;
  std::shared_lock lock(mutex_);
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

std::optional<std::int64_t> SharedFile::size() const {
  std::shared_lock lock(mutex_);
  struct stat st;
  if (::fstat(fd_, &st) != 0) return std::nullopt;
  return static_cast<std::int64_t>(st.st_size);
}

void SharedFile::replace(int newFd) {
  std::unique_lock lock(mutex_);
  if (fd_ >= 0) ::close(fd_);
  fd_ = newFd;
}
