#pragma once

#include <sys/types.h>

#include <optional>
#include <utility>

// Whether two paths (in the file system's encoding) name one file: the same device and inode, so two spellings of
// one path, or a link to it, are one file, while names that differ only in case are two. None when either path
// cannot be examined (missing, or no access).
std::optional<bool> SameFileOnDisk(const char* first, const char* second);

// The device and inode of the file a path (in the file system's encoding) names, which two names of one file share;
// none when the path cannot be examined.
std::optional<std::pair<dev_t, ino_t>> fileIdentityOnDisk(const char* path);
