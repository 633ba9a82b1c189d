#pragma once

#include <QString>

namespace velto::platform {

// The user's folders after the XDG base-directory rules: an environment variable that holds an absolute path wins,
// anything else falls back to the usual place under the home folder.
class XdgFolders {
 public:
  static QString configHome();  // $XDG_CONFIG_HOME or ~/.config
  static QString dataHome();    // $XDG_DATA_HOME or ~/.local/share
  static QString stateHome();   // $XDG_STATE_HOME or ~/.local/state
  static QString cacheHome();   // $XDG_CACHE_HOME or ~/.cache

  // The program's own folder inside each; not created here.
  static QString appConfigHome() { return configHome() + "/velto"; }
  static QString appDataHome() { return dataHome() + "/velto"; }
  static QString appStateHome() { return stateHome() + "/velto"; }
  static QString appCacheHome() { return cacheHome() + "/velto"; }
};

}  // namespace velto::platform
