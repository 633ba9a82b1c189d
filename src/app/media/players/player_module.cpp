#include "app/media/players/player_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

void* ResolvePlayerModuleEntry(const char* fileName, const char* entryName) {
  // By its full path in the program's folder only, never through the library search path.
  QLibrary module(QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(fileName)));
  module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
  return reinterpret_cast<void*>(module.resolve(entryName));
}
