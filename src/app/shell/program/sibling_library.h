#pragma once

#include <QString>

// A helper library that may lie beside the program (the update check, the hand-off of a web launch). It is loaded
// only from the program's own folder by its full path, never through the library search path, so a file planted
// elsewhere cannot run; a missing library or function is simply absent. GUI thread only.
class SiblingLibrary {
 public:
  SiblingLibrary(const QString& programFolder, const QString& fileName);
  ~SiblingLibrary();
  SiblingLibrary(const SiblingLibrary&) = delete;
  SiblingLibrary& operator=(const SiblingLibrary&) = delete;

  bool IsLoaded() const { return handle_ != nullptr; }
  // The exported function, or null.
  void* Function(const char* name) const;
  const QString& Path() const { return path_; }

 private:
  QString path_;
  void* handle_ = nullptr;
};

// The update check's library and its one function: (information address, program path, 1), answering 0 when a newer
// version exists.
inline constexpr const char* kUpdateLibraryFile = "libVeltoUpdate.so";
using ModuleCheckFunction = int (*)(const char* information, const char* modulePath, int flags);
inline constexpr const char* kModuleCheckExport = "ModuleCheckEx";

// The web launch's library and its one function: (host, port, address, identifier).
inline constexpr const char* kHandOffLibraryFile = "libVeltoWST.so";
using SendMessageOnlyFunction = int (*)(const char* host, int port, const char* url, const char* id);
inline constexpr const char* kSendMessageOnlyExport = "WST_SendMessageOnly";
