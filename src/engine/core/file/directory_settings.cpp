/*
 * Keeps both folder settings in one object behind one mutex, which the getters and setters lock
 * for each access; an empty string stands for unset.
 */
#include "engine/core/file/directory_settings.h"

#include <cstdlib>
#include <mutex>
#include <string>

namespace {

struct Settings {
  std::mutex mutex;
  std::string home;
  std::string temp;
};

// Built on first use, which C++ makes thread-safe, so a call during static initialisation
// elsewhere finds it ready.
Settings& settings() {
  static Settings s;
  return s;
}

}  // namespace

GString getHomeDir() {
  {
    std::lock_guard lock(settings().mutex);
    if (!settings().home.empty()) return GString(std::string_view(settings().home));
  }
  // A HOME that is present but empty counts as unset.
  if (const char* home = std::getenv("HOME"); home && *home) return GString(home);
  return GString(".");
}

void setHomeDir(std::string_view path) {
  if (path.empty()) return;
  std::lock_guard lock(settings().mutex);
  settings().home = path;
}

void setTempDir(std::string_view path) {
  if (path.empty()) return;
  std::lock_guard lock(settings().mutex);
  settings().temp = path;
}

GString getTempDir() {
  std::lock_guard lock(settings().mutex);
  return GString(std::string_view(settings().temp));
}
