#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <span>

// The open file under every copy and sub-stream of one file stream. It owns the descriptor and closes it when the
// last stream lets go. Reads are positioned (pread), so any number of threads read through it at once; the lock only
// keeps a read from meeting the swap of the descriptor after the file was rewritten.
//
// Small reads that walk forward through the file (the objects of a page tree fetched in file order, each through a
// new sub-stream; a content stream read 4 KiB at a time) share read-ahead windows: a small read that lands after, or
// a little past, a window or the previous small read from the same place reads a whole window, and the reads that
// fall inside one are copied from it. Other reads, and large ones, go straight to the file. A few windows are kept,
// so that readers on several threads walking different parts of the file do not push each other's out, and their
// number is fixed, so the memory stays bounded whatever the number of readers.
class SharedFile {
 public:
  // Reads of at most this many bytes may be served from the window.
  static constexpr std::size_t kSmallRead = 4096;
  static constexpr std::size_t kWindowSize = 64 * 1024;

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
  // A new descriptor of the file read now (closed by the caller), or -1.
  int duplicate() const;

 private:
  static constexpr std::size_t kWindows = 4;

  struct Window {
    std::shared_ptr<std::uint8_t[]> bytes;
    std::int64_t offset = 0;
    std::size_t fill = 0;
    std::uint64_t used = 0;  // the tick of its last use; 0 for an empty slot
  };
  // A small read that no window served: the next one from a little past it reads ahead.
  struct Track {
    std::int64_t start = -1;
    std::int64_t end = -1;
  };
  enum class Miss { Direct, ReadAhead };

  std::size_t readFile(std::int64_t offset, std::span<std::uint8_t> out) const;
  // Copies out from a window that holds all of it and answers nothing; else answers how to read it, and which slot
  // a window read from there goes into.
  std::optional<Miss> fromWindows(std::int64_t offset, std::span<std::uint8_t> out, std::size_t& slot) const;

  mutable std::shared_mutex mutex_;
  int fd_;
  // Guards the windows and tracks; held only to look up, copy out or swap in, never across a read of the file.
  mutable std::mutex windowMutex_;
  mutable Window windows_[kWindows];
  mutable Track tracks_[kWindows];
  mutable std::size_t nextTrack_ = 0;
  mutable std::uint64_t tick_ = 0;
};
