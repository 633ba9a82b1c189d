#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>

#include "engine/core/xref/object_stream.h"

// The object streams of one document that were parsed lately, most recent first, so that fetching many objects of
// one stream decodes it once. Beyond the count limit the least recently used go, keeping at least one; a stream still
// in use by a reader lives on until that reader lets it go. Its lock guards the list; streams are released outside
// it.
class ObjectStreamCache {
 public:
  static constexpr std::size_t kMaxStreams = 40;

  // The stream with that number, now the most recent; null when it is not held.
  std::shared_ptr<ObjectStream> find(int streamNum);
  void add(std::shared_ptr<ObjectStream> stream);
  std::size_t size() const;
  // Drops every stream.
  void clear();

 private:
  mutable std::mutex mutex_;
  std::list<std::shared_ptr<ObjectStream>> streams_;
  std::int64_t bytes_ = 0;  // decoded bytes held plus a fixed cost per stream
};
