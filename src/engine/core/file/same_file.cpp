#include "engine/core/file/same_file.h"

#include <sys/stat.h>

std::optional<bool> SameFileOnDisk(const char* first, const char* second) {
  struct stat a {};
  struct stat b {};
  if (!first || !second || ::stat(first, &a) != 0 || ::stat(second, &b) != 0) return std::nullopt;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
