/*
 * Reads a file at given offsets for several threads, with read-ahead for small forward reads. read
 * sends large requests straight to readFile and asks fromWindows about small ones, which copies
 * from a window, asks for a new window or leaves a track for the next read to match. mutex_ is
 * shared by readers and exclusive in replace; windowMutex_ is taken after it, and that order must
 * stay.
 */
#include "engine/core/stream/shared_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

SharedFile::~SharedFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t SharedFile::readFile(std::int64_t offset, std::span<std::uint8_t> out) const {
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    // A signal is no failure, so the read is tried again. A short read goes round the loop for the
    // rest; an error or the end of the file returns what was read so far.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

namespace {

// Whether a read at offset continues from [start, end): not before it, and at most a window past its end.
bool continues(std::int64_t offset, std::int64_t start, std::int64_t end) {
  // An unused track has start -1, which the first test rejects.
  return start >= 0 && offset >= start && offset <= end + static_cast<std::int64_t>(SharedFile::kWindowSize);
}

}  // namespace

std::optional<SharedFile::Miss> SharedFile::fromWindows(std::int64_t offset, std::span<std::uint8_t> out,
                                                        std::size_t& slot) const {
  std::lock_guard lock(windowMutex_);
  const std::int64_t end = offset + static_cast<std::int64_t>(out.size());
  ++tick_;
  for (Window& window : windows_) {
    // The window must hold the whole request; one that runs over its end is read again from offset
    // into the same slot.
    if (window.bytes && offset >= window.offset && end <= window.offset + static_cast<std::int64_t>(window.fill)) {
      std::memcpy(out.data(), window.bytes.get() + (offset - window.offset), out.size());
      window.used = tick_;
      return std::nullopt;
    }
  }
  // A reader that ran off the end of a window goes on in the same slot.
  for (std::size_t i = 0; i < kWindows; ++i) {
    const Window& window = windows_[i];
    if (window.bytes && continues(offset, window.offset, window.offset + static_cast<std::int64_t>(window.fill))) {
      slot = i;
      return Miss::ReadAhead;
    }
  }
  // Otherwise the least recently used slot is taken; empty slots have tick 0 and so go first.
  slot = 0;
  for (std::size_t i = 1; i < kWindows; ++i) {
    if (windows_[i].used < windows_[slot].used) slot = i;
  }
  for (Track& track : tracks_) {
    if (continues(offset, track.start, track.end)) {
      // The new window takes over from the track. For example, a 4096-byte read at 0 leaves a
      // track, the next at 4096 fills a window, and the one at 8192 is copied from it.
      track = Track{};
      return Miss::ReadAhead;
    }
  }
  tracks_[nextTrack_] = Track{offset, end};
  nextTrack_ = (nextTrack_ + 1) % kWindows;
  return Miss::Direct;
}

std::size_t SharedFile::read(std::int64_t offset, std::span<std::uint8_t> out) const {
  if (offset < 0) return 0;
  // Held until the window is stored, so replace cannot come between the read and the store and
  // leave old bytes in a cleared slot.
  std::shared_lock lock(mutex_);
  if (out.empty() || out.size() > kSmallRead) return readFile(offset, out);
  std::size_t slot = 0;
  const std::optional<Miss> miss = fromWindows(offset, out, slot);
  if (!miss) return out.size();
  if (*miss == Miss::Direct) return readFile(offset, out);
  // The window is read without the window lock; readers that look meanwhile find the old windows.
  std::shared_ptr<std::uint8_t[]> bytes = std::make_shared_for_overwrite<std::uint8_t[]>(kWindowSize);
  const std::size_t fill = readFile(offset, std::span(bytes.get(), kWindowSize));
  // Near the end of the file the window may hold less than was asked for.
  const std::size_t got = std::min(fill, out.size());
  std::memcpy(out.data(), bytes.get(), got);
  std::lock_guard windowLock(windowMutex_);
  windows_[slot] = Window{std::move(bytes), offset, fill, ++tick_};
  return got;
}

std::optional<std::int64_t> SharedFile::size() const {
  std::shared_lock lock(mutex_);
  struct stat st;
  if (::fstat(fd_, &st) != 0) return std::nullopt;
  return static_cast<std::int64_t>(st.st_size);
}

int SharedFile::duplicate() const {
  std::shared_lock lock(mutex_);
  return fd_ >= 0 ? ::fcntl(fd_, F_DUPFD_CLOEXEC, 0) : -1;
}

void SharedFile::replace(int newFd) {
  // Waits for the reads in progress, as closing the descriptor under them could send them to
  // another file.
  std::unique_lock lock(mutex_);
  if (fd_ >= 0) ::close(fd_);
  fd_ = newFd;
  std::lock_guard windowLock(windowMutex_);
  // The windows hold bytes of the former descriptor's file.
  for (Window& window : windows_) window = Window{};
  for (Track& track : tracks_) track = Track{};
}
