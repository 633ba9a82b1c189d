/*
 * Walks a folder with readdir and asks stat about each name to tell folders from other entries.
 */
#include "engine/core/file/gdir.h"

#include <sys/stat.h>

GDir::GDir(std::string_view name) : path_(name) { dir_ = ::opendir(path_.getCString()); }

GDir::~GDir() {
  if (dir_) ::closedir(dir_);
}

std::unique_ptr<GDirEntry> GDir::getNextEntry() {
  if (!dir_) return nullptr;
  const dirent* entry = ::readdir(dir_);
  if (!entry) {
    ::closedir(dir_);
    // Null keeps the destructor from closing the folder twice and makes later calls return null
    // too.
    dir_ = nullptr;
    return nullptr;
  }
  GString full = path_;
  full.append('/');
  full.append(entry->d_name);
  struct stat info;
  // stat follows links, so a link to a folder counts as one; an entry that cannot be examined does
  // not.
  const bool isDir = ::stat(full.getCString(), &info) == 0 && S_ISDIR(info.st_mode);
  return std::make_unique<GDirEntry>(GString(entry->d_name), isDir);
}
