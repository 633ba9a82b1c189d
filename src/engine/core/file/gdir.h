#pragma once

#include <dirent.h>

#include <memory>
#include <string_view>

#include "engine/core/base/gstring.h"

// One entry of a folder listing.
class GDirEntry {
 public:
  GDirEntry(GString name, bool dir) : name_(std::move(name)), dir_(dir) {}
  const GString& getName() const { return name_; }
  bool isDir() const { return dir_; }

 private:
  GString name_;
  bool dir_;
};

// Lists a folder entry by entry, "." and ".." included, in the system's order. Owned by its caller.
class GDir {
 public:
  explicit GDir(std::string_view name);
  ~GDir();
  GDir(const GDir&) = delete;
  GDir& operator=(const GDir&) = delete;

  // The next entry, or null after the last (or when the folder cannot be read).
  std::unique_ptr<GDirEntry> getNextEntry();

 private:
  GString path_;
  DIR* dir_ = nullptr;
};
