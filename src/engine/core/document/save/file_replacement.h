#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engine/core/base/gstring.h"

// Writes a file beside its target and puts it in the target's place only when every byte, the sync and the close
// succeeded, so that a failure or a kill leaves the old file whole. A target that is a symbolic link is resolved:
// the link stays and the file it points to is replaced, keeping that file's permissions. A read-only file is never
// replaced.
// The file beside is hidden and locked while it fills. A save that is killed leaves it behind; the next save of the
// same target clears it, while the file of a save still under way (in this process or another) is never touched.
// The platform's writeFileAtomically does the same for the application's own files; neither can serve the other,
// because the engine links no Qt and the platform does not link the engine.
class FileReplacement {
 public:
  // Creates the file beside target; isOpen tells whether that worked (lastSystemError tells why not). An existing
  // target without write permission is refused with EACCES.
  explicit FileReplacement(const GString& target);
  ~FileReplacement();  // removes the file beside the target unless commit succeeded
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  // Appends bytes; false when they could not all be written.
  bool write(std::span<const std::uint8_t> bytes);
  // Syncs, closes and renames over the target; false, with the target untouched, when any step fails.
  bool commit();

 private:
  void discard();  // removes the file beside and lets it go
  void release();

  GString target_;  // the resolved target
  GString temp_;
  int fd_ = -1;
  int lock_ = -1;  // a second descriptor of the file beside, holding its lock past the close of fd_
};
