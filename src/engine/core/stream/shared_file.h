#pragma once

#include <cstdint>
#include <optional>
#include <shared_mutex>
#include <span>

// The open file under every copy and sub-stream of one file stream. It owns the descriptor and closes it when the
// last stream lets go. Reads are positioned (pread), so any number of threads read through it at once; the lock only
// keeps a read from meeting the swap of the descriptor after the file was rewritten.
class SharedFile {
 public:
  // Takes fd, which stays open until the record is destroyed or the descriptor is replaced.
  explicit SharedFile(int fd) : fd_(fd) {}
  SharedFile(const SharedFile&) = delete;
  SharedFile& operator=(const SharedFile&) = delete;
  ~SharedFile();

  // Up to out.size() bytes from offset; the count read, 0 at the end of the file or on a failed read.
  std::size_t read(std::int64_t offset, std::span<std::uint8_t> out) const;
  // The file's size, or nothing when it cannot be asked.
  std::optional<std::int64_t> size() const;
  // Closes the current descriptor (when there is one) and reads newFd from now on.
  void replace(int newFd);

 private:
  mutable std::shared_mutex mutex_;
  int fd_;
};
