/*
 * Builds temporary names and creates files under them without ever opening an existing one. Both
 * creators try names in turn through openExclusive, go on only while errno says the name is taken,
 * and leave the outcome in lastSystemError.
 */
#include "engine/core/file/temp_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>

namespace {

constexpr int kAttempts = 100;

GString tempName(std::string_view dir, const char* prefix, std::uintptr_t value, std::uint32_t time) {
  GString name(dir);
  // With no prefix, value 0x1f, process 0x2a and time 0x10, the name ends in "/_tmp_1f_2a_10".
  name.appendf("/{0:s}{1:ullx}_{2:ulx}_{3:ulx}", prefix ? prefix : "_tmp_", static_cast<std::uint64_t>(value),
               static_cast<std::uint32_t>(::getpid()), time);
  return name;
}

// The file, or null with errno set; EEXIST when the name is taken.
std::FILE* openExclusive(const GString& path) {
  // O_CREAT with O_EXCL checks and creates in one step, so no other process can slip a file in
  // between.
  const int fd = ::open(path.getCString(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "w+b");
  if (!file) {
    const int saved = errno;
    ::close(fd);
    ::unlink(path.getCString());
    // close and unlink may change errno, and the callers decide by it whether to try again.
    errno = saved;
  }
  return file;
}

}  // namespace

GString makeTempFileName(std::string_view dir, const char* prefix, std::uintptr_t value) {
  return tempName(dir, prefix, value, static_cast<std::uint32_t>(std::time(nullptr)));
}

UniqueFile createExclusiveFile(GString& path) {
  // Each suffix goes on the original name, giving "x_1" and "x_2" rather than "x_1_2".
  const GString base = path;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    GString candidate = base;
    if (attempt > 0) candidate.appendf("_{0:d}", attempt);
    if (std::FILE* file = openExclusive(candidate)) {
      setLastSystemError(0);
      path = candidate;
      return UniqueFile(file);
    }
    // Other failures, such as a missing folder, would meet the next name as well.
    if (errno != EEXIST) break;
  }
  setLastSystemError(errno);
  return nullptr;
}

std::optional<TempFile> createTempFile(std::string_view dir, const char* prefix, std::uintptr_t value) {
  const auto now = static_cast<std::uint32_t>(std::time(nullptr));
  for (std::uint32_t attempt = 0; attempt < kAttempts; ++attempt) {
    GString name = tempName(dir, prefix, value, now + attempt);
    if (std::FILE* file = openExclusive(name)) {
      setLastSystemError(0);
      return TempFile{std::move(name), UniqueFile(file)};
    }
    if (errno != EEXIST) break;
  }
  setLastSystemError(errno);
  return std::nullopt;
}
