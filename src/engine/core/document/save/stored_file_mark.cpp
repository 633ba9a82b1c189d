/*
 * Records what identifies a file's state and later tells whether that state still holds. Marks are
 * made by ofDescriptor, which ofFile calls on a descriptor of its own, and the two stillHeldBy
 * checks take a fresh mark and hand it to heldBy. The stream check instead reads length and tail
 * through the stream. An empty mark works in two ways: as the stored mark it accepts whatever it
 * is compared with, as the fresh one it means the file could not be read and is refused.
 */
#include "engine/core/document/save/stored_file_mark.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "engine/core/stream/stream.h"

namespace {

// The last bytes of the file open as fd, which is size bytes long; empty when they cannot all be read.
std::vector<std::uint8_t> readTail(int fd, std::int64_t size) {
  // A file of 10000 bytes is read from offset 5904, one of 300 bytes from 0.
  const std::int64_t length = std::min(size, StoredFileMark::kTailBytes);
  std::vector<std::uint8_t> tail(static_cast<std::size_t>(length));
  std::size_t done = 0;
  while (done < tail.size()) {
    const ssize_t got = ::pread(fd, tail.data() + done, tail.size() - done, static_cast<off_t>(size - length) + done);
    if (got <= 0) return {};
    done += static_cast<std::size_t>(got);
  }
  return tail;
}

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

}  // namespace

StoredFileMark StoredFileMark::ofDescriptor(int fd) {
  StoredFileMark mark;
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return mark;
  mark.tail_ = readTail(fd, info.st_size);
  // A failed read gives an empty tail, caught here while size_ is still -1, so the mark stays
  // empty. A file of 0 bytes passes and gets a real mark of size 0.
  if (static_cast<std::int64_t>(mark.tail_.size()) != std::min<std::int64_t>(info.st_size, kTailBytes)) return mark;
  mark.device_ = info.st_dev;
  mark.inode_ = info.st_ino;
  mark.size_ = info.st_size;
  mark.modified_ = info.st_mtim;
  return mark;
}

StoredFileMark StoredFileMark::ofFile(const GString& fileName) {
  const int fd = ::open(fileName.getCString(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  StoredFileMark mark = ofDescriptor(fd);
  ::close(fd);
  return mark;
}

bool StoredFileMark::stillReadThrough(BaseStream& stream) const {
  if (empty()) return true;
  const std::unique_ptr<BaseStream> whole = stream.makeSubStream(0, false, 0, Object());
  // The equal length also keeps the position below from being negative, since the tail is never
  // longer than size_.
  if (whole->getLength() != size_) return false;
  std::vector<std::uint8_t> tail(tail_.size());
  whole->setPos(size_ - static_cast<std::int64_t>(tail.size()));
  return whole->getBlock(tail) == static_cast<int>(tail.size()) && tail == tail_;
}

bool StoredFileMark::stillHeldBy(const GString& fileName) const { return empty() || heldBy(ofFile(fileName)); }

bool StoredFileMark::stillHeldByDescriptor(int fd) const { return empty() || heldBy(ofDescriptor(fd)); }

bool StoredFileMark::heldBy(const StoredFileMark& now) const {
  // Size is compared before anything else, so equal tails in files of different length do not
  // count.
  if (now.empty() || now.size_ != size_) return false;
  if (now.device_ == device_ && now.inode_ == inode_ && sameTime(now.modified_, modified_)) return true;
  // Touched, or copied back with its bytes: the same tail is the same file as far as an update is concerned.
  return now.tail_ == tail_;
}
