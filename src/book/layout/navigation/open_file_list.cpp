/*
 * Maps each open file to the window that shows it, in one map shared by the whole process.
 * Register, Unregister and Find turn the path into a key through KeyOf, which asks the disk anew
 * on each call, and work on the map under its mutex. The two functions at the end only forward to
 * the namespace.
 */
#include "book/layout/navigation/open_file_list.h"

#include <sys/types.h>

#include <QDir>
#include <QFileInfo>
#include <map>
#include <mutex>
#include <utility>

#include "engine/core/file/same_file.h"

namespace open_file_list {
namespace {

// Device and inode when the file exists; otherwise the cleaned absolute path, so a file not yet written still has
// one name.
using FileKey = std::pair<std::pair<dev_t, ino_t>, QString>;

FileKey KeyOf(const QString& path) {
  if (!path.isEmpty()) {
    if (const auto identity = fileIdentityOnDisk(QFile::encodeName(path).constData())) return {*identity, QString()};
  }
  // The zero identity marks a file not found on disk, so the path alone tells such files apart:
  // /a/./b.pdf and /a/b.pdf both become /a/b.pdf.
  return {{0, 0}, QDir::cleanPath(QFileInfo(path).absoluteFilePath())};
}

struct List {
  std::mutex mutex;
  std::map<FileKey, BookWindow*> windows;
};

List& TheList() {
  static List list;
  return list;
}

}  // namespace

void Register(const QString& path, BookWindow* window) {
  if (path.isEmpty() || !window) return;
  List& list = TheList();
  std::lock_guard lock(list.mutex);
  // A file has one entry, so a later window replaces an earlier one.
  list.windows[KeyOf(path)] = window;
}

void Unregister(const QString& path) {
  List& list = TheList();
  std::lock_guard lock(list.mutex);
  list.windows.erase(KeyOf(path));
}

BookWindow* Find(const QString& path) {
  if (path.isEmpty()) return nullptr;
  List& list = TheList();
  std::lock_guard lock(list.mutex);
  auto it = list.windows.find(KeyOf(path));
  return it == list.windows.end() ? nullptr : it->second;
}

void ForgetWindow(const BookWindow* window) {
  List& list = TheList();
  std::lock_guard lock(list.mutex);
  // Searches by window, not by key, because one window may stand under several files.
  std::erase_if(list.windows, [&](const auto& entry) { return entry.second == window; });
}

}  // namespace open_file_list

BookWindow* FindWindowShowingFile(const QString& path) { return open_file_list::Find(path); }

void UnregisterOpenFile(const QString& path) { open_file_list::Unregister(path); }
