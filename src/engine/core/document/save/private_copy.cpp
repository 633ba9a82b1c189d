/*
 * Makes a copy of an open regular file that later changes to the original do not reach, and later
 * brings that copy in line with an update. makePrivateCopy gets a nameless file first, then tries
 * a clone and falls back to copyBytes. The descriptor it returns is the sole handle on the copy,
 * so the caller must close it. extendPrivateCopy takes that descriptor, cuts the file and writes
 * the stream behind the cut.
 */
#include "engine/core/document/save/private_copy.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <string>

#include "engine/core/stream/stream.h"

namespace {

// An unnamed file in folder, open for reading and writing; -1 when none can be made.
int makeUnnamedFile(const GString& folder) {
  const int fd = ::open(folder.getCString(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  // File systems without unnamed files: a named one, unlinked at once.
  std::string pattern = folder.str() + "/storedXXXXXX";
  // mkostemp fills in the pattern itself, so the unlink below uses the name that was really made.
  // The file lives on through its descriptor.
  const int named = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (named >= 0) ::unlink(pattern.c_str());
  return named;
}

// Both offsets are passed to the calls, so the file positions of the two descriptors neither
// matter nor move. A source that ends before size bytes gives 0 and fails the copy.
bool copyBytes(int source, int target, std::int64_t size) {
  off_t in = 0;
  off_t out = 0;
  while (in < size) {
    const ssize_t done = ::copy_file_range(source, &in, target, &out, static_cast<std::size_t>(size - in), 0);
    if (done > 0) continue;
    if (done == 0) return false;
    if (errno == EINTR) continue;
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
    // No copy inside the kernel between these two files: through a buffer.
    std::array<char, 1 << 16> block{};
    // Goes on from wherever the kernel copy stopped, as in and out count its bytes too. From 0, an
    // unchanged file of 100000 bytes takes reads of 65536 and 34464.
    while (in < size) {
      const ssize_t got = ::pread(source, block.data(), block.size(), in);
      if (got <= 0) return false;
      for (ssize_t put = 0; put < got;) {
        const ssize_t wrote = ::pwrite(target, block.data() + put, static_cast<std::size_t>(got - put), out);
        if (wrote <= 0) return false;
        put += wrote;
        out += wrote;
      }
      in += got;
    }
  }
  return true;
}

}  // namespace

int makePrivateCopy(int source, const GString& folder) {
  struct stat info {};
  if (source < 0 || ::fstat(source, &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  const int copy = makeUnnamedFile(folder);
  if (copy < 0) return -1;
  if (::ioctl(copy, FICLONE, source) == 0 || copyBytes(source, copy, info.st_size)) return copy;
  ::close(copy);
  return -1;
}

bool extendPrivateCopy(int copy, std::int64_t offset, Stream& update) {
  if (copy < 0 || offset < 0 || ::ftruncate(copy, static_cast<off_t>(offset)) != 0) return false;
  std::array<std::uint8_t, 1 << 16> block{};
  auto at = static_cast<off_t>(offset);
  bool written = true;
  // Cutting comes before reading, and the close below is reached after a failed write as well.
  update.reset();
  for (int got; written && (got = update.getBlock(block)) > 0;) {
    for (int put = 0; put < got;) {
      const ssize_t wrote = ::pwrite(copy, block.data() + put, static_cast<std::size_t>(got - put), at);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) {
        written = false;
        break;
      }
      put += static_cast<int>(wrote);
      at += wrote;
    }
  }
  update.close();
  return written;
}
