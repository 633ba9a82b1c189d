#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <cstddef>

namespace velto::platform {

// Writes all `size` bytes to the open file descriptor, going on after short and interrupted writes. False, with
// errno telling why, when a write fails.
[[nodiscard]] bool writeFully(int fd, const void* data, std::size_t size);

// A file beside a target that takes the target's name once it is complete, or goes away. It is hidden and locked
// while it fills: a save that is killed leaves it behind, and the next save of the same target clears it, while the
// file of a save still under way (in this process or another) is never touched. The engine's FileReplacement follows
// the same rules for documents.
class FileBeside {
 public:
  // The target's folder is where the file is made; opened tells whether that worked.
  explicit FileBeside(const QString& target);
  ~FileBeside();  // removes the file unless commit succeeded
  FileBeside(const FileBeside&) = delete;
  FileBeside& operator=(const FileBeside&) = delete;

  bool opened() const { return fd_ >= 0; }
  // For writers that need a descriptor of their own to write through; valid until commit.
  int descriptor() const { return fd_; }
  bool setMode(mode_t mode);
  // The permissions of the file it replaces, or those of any new file of the user's.
  bool takeTargetsMode();
  bool write(const char* data, std::size_t size);
  // Flushes the bytes to the disk and puts the file in the target's place; false, with the target as it was and
  // error() telling why, when any step fails.
  [[nodiscard]] bool commit();
  // The first errno of a failed step, 0 when none failed.
  int error() const { return error_; }

 private:
  bool keep(bool ok);
  void discard();
  void release();

  QString target_;
  QByteArray name_;
  int fd_ = -1;
  int lock_ = -1;  // a second descriptor of the file, holding its lock past the close of fd_
  int error_ = 0;
  bool committed_ = false;
};

// An existing file that its owner may not write, or that this process may not write: a writer does not replace it,
// though a rename would pass wherever the folder is writable (and an administrator passes every access check).
bool isWriteProtected(const QString& path);

// Renames the complete file over the target, within one folder, and makes the rename durable. False, with errno
// set and nothing moved, when the rename fails.
[[nodiscard]] bool moveIntoPlace(const QString& file, const QString& target);

// Replaces the file at `path` with `bytes` so that a reader sees either the old or the new content, never a mix:
// the bytes go to a file beside the target, reach the disk, and then take its name. A file that is replaced keeps its
// permissions; a read-only one is refused (errno EACCES) and a new one is readable by its owner alone. False, with
// the target as it was, when anything fails.
// The engine's FileReplacement does the same for documents; neither can serve the other, because the engine links
// no Qt and the platform does not link the engine.
[[nodiscard]] bool writeFileAtomically(const QString& path, const QByteArray& bytes);

// Copies the file at `source` over `target` in the same way, block by block. On failure the target is as it was,
// nothing is left beside it, and `error` (when given) holds the system's text of what went wrong. A target that is
// the source itself (the same device and inode) is refused, as copying a file onto itself can only lose it.
[[nodiscard]] bool copyFileAtomically(const QString& source, const QString& target, QString* error = nullptr);

}  // namespace velto::platform
