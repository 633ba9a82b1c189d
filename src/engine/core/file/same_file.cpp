/*
 * Identifies files through stat, which follows symbolic links to the file they reach.
 */
#include "engine/core/file/same_file.h"

#include <sys/stat.h>

std::optional<std::pair<dev_t, ino_t>> fileIdentityOnDisk(const char* path) {
  struct stat info {};
  if (!path || ::stat(path, &info) != 0) return std::nullopt;
  // Inode numbers are unique only within a device, so both parts are needed.
  return std::pair{info.st_dev, info.st_ino};
}

std::optional<bool> SameFileOnDisk(const char* first, const char* second) {
  const auto a = fileIdentityOnDisk(first);
  if (!a) return std::nullopt;
  const auto b = fileIdentityOnDisk(second);
  if (!b) return std::nullopt;
  return *a == *b;
}
