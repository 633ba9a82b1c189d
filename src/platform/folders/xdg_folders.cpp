#include "platform/folders/xdg_folders.h"

#include <QDir>
#include <QFileInfo>

namespace velto::platform {

namespace {

QString folderFrom(const char* variable, const char* belowHome) {
  const QString value = qEnvironmentVariable(variable);
  // Relative paths are invalid by the rules and are ignored.
  if (!value.isEmpty() && QFileInfo(value).isAbsolute()) return QDir::cleanPath(value);
  return QDir::homePath() + "/" + belowHome;
}

}  // namespace

QString XdgFolders::configHome() { return folderFrom("XDG_CONFIG_HOME", ".config"); }
QString XdgFolders::dataHome() { return folderFrom("XDG_DATA_HOME", ".local/share"); }
QString XdgFolders::stateHome() { return folderFrom("XDG_STATE_HOME", ".local/state"); }
QString XdgFolders::cacheHome() { return folderFrom("XDG_CACHE_HOME", ".cache"); }

}  // namespace velto::platform
