#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <vector>

#include "engine/core/base/gstring.h"

class BaseStream;

// What a document's file held when the document last read or wrote it: the file's identity, size and modification
// time, and its tail, where the last startxref lies. An update appended to the file counts on these bytes being there
// still; another program may have rewritten the file in place while it was open. Copied by value.
class StoredFileMark {
 public:
  // The tail that is compared: it holds the startxref that the cross-reference reader finds, with room for the
  // records that this program appends after a file's end.
  static constexpr std::int64_t kTailBytes = 4096;

  StoredFileMark() = default;
  // The mark of the file open as fd; an empty mark when it cannot be asked.
  static StoredFileMark ofDescriptor(int fd);
  // The mark of the named file; an empty mark when it cannot be read.
  static StoredFileMark ofFile(const GString& fileName);

  bool empty() const { return size_ < 0; }
  std::int64_t size() const { return size_; }
  // Whether the named file still holds what was marked: a size other than the marked one never does; a changed
  // modification time or identity alone leads to comparing the tails. An empty mark holds every file.
  bool stillHeldBy(const GString& fileName) const;
  // The same question of the file open as fd, the one that is then read.
  bool stillHeldByDescriptor(int fd) const;
  // Whether the stream over the marked file, which the document reads, still gives what was marked: false once
  // another program rewrote that file in place. An empty mark holds every stream.
  bool stillReadThrough(BaseStream& stream) const;
  // Whether both marks have the same size and tail: a copy of the marked bytes.
  bool sameBytesAs(const StoredFileMark& other) const { return size_ == other.size_ && tail_ == other.tail_; }

 private:
  bool heldBy(const StoredFileMark& now) const;

  dev_t device_ = 0;
  ino_t inode_ = 0;
  std::int64_t size_ = -1;
  timespec modified_{};
  std::vector<std::uint8_t> tail_;
};
