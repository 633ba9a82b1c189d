#include "app/shell/program/sibling_library.h"

#include <dlfcn.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

SiblingLibrary::SiblingLibrary(const QString& programFolder, const QString& fileName)
    : path_(QDir(programFolder).absoluteFilePath(fileName)) {
  // A path with a slash is opened as it stands: the loader never searches for it.
  if (QDir::isAbsolutePath(path_) && QFileInfo(path_).isFile()) {
    handle_ = ::dlopen(QFile::encodeName(path_).constData(), RTLD_NOW | RTLD_LOCAL);
  }
}

SiblingLibrary::~SiblingLibrary() {
  if (handle_) ::dlclose(handle_);
}

void* SiblingLibrary::Function(const char* name) const { return handle_ ? ::dlsym(handle_, name) : nullptr; }
