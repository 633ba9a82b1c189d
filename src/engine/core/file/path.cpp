/*
 * Handles paths mostly as text; only makePathAbsolute and CreateDirectoryPath turn to the system.
 */
#include "engine/core/file/path.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <system_error>

GString& appendToPath(GString& path, std::string_view name) {
  path.append('/');
  path.append(name);
  return path;
}

GString grabPath(std::string_view path) {
  // The order matters for mixed separators: "a\b/c" gives "a\b". The colon stays, so "C:x" gives
  // "C:", while "/x" gives an empty path.
  if (auto slash = path.rfind('/'); slash != std::string_view::npos) return GString(path.substr(0, slash));
  if (auto backslash = path.rfind('\\'); backslash != std::string_view::npos) return GString(path.substr(0, backslash));
  if (auto colon = path.rfind(':'); colon != std::string_view::npos) return GString(path.substr(0, colon + 1));
  return GString();
}

GString& makePathAbsolute(GString& path) {
  std::error_code failure;
  // The overload with an error code reports failure there instead of throwing a filesystem error.
  const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(path.str()), failure);
  if (failure) {
    path.clear();
    return path;
  }
  path = GString(absolute.lexically_normal().string());
  return path;
}

void CreateDirectoryPath(std::string_view path) {
  // "/a/b/c.txt" makes "/a" and then "/a/b"; parents must come first because mkdir creates one
  // level only.
  for (std::size_t slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/', slash + 1)) {
    // A leading slash has no folder name before it.
    if (slash == 0) continue;
    const std::string folder(path.substr(0, slash));
    ::mkdir(folder.c_str(), 0777);
  }
}
