/*
 * Keeps a short list of object streams in order of use, searched from the front. Adding a number
 * already held does not replace the older stream, but the newer one stands before it and is found
 * first.
 */
#include "engine/core/xref/object_stream_cache.h"

#include <vector>

namespace {
// What each entry costs beyond its bytes.
constexpr std::int64_t kEntryCost = 12;
}  // namespace

std::shared_ptr<ObjectStream> ObjectStreamCache::find(int streamNum) {
  std::lock_guard lock(mutex_);
  for (auto it = streams_.begin(); it != streams_.end(); ++it) {
    if ((*it)->getStreamNum() != streamNum) continue;
    // splice relinks the node without copying the pointer, and the return below ends the loop
    // before the new order could matter.
    streams_.splice(streams_.begin(), streams_, it);
    return streams_.front();
  }
  return nullptr;
}

void ObjectStreamCache::add(std::shared_ptr<ObjectStream> stream) {
  std::vector<std::shared_ptr<ObjectStream>> evicted;
  {
    std::lock_guard lock(mutex_);
    // The size has to be read before the move below empties stream.
    bytes_ += stream->getDataSize() + kEntryCost;
    streams_.push_front(std::move(stream));
    while (streams_.size() > kMaxStreams) {
      bytes_ -= streams_.back()->getDataSize() + kEntryCost;
      evicted.push_back(std::move(streams_.back()));
      streams_.pop_back();
    }
  }
  // evicted is released here, outside the lock.
}

std::size_t ObjectStreamCache::size() const {
  std::lock_guard lock(mutex_);
  return streams_.size();
}

void ObjectStreamCache::clear() {
  // Declared outside the locked block, so the streams are let go after the lock is released.
  std::list<std::shared_ptr<ObjectStream>> dropped;
  {
    std::lock_guard lock(mutex_);
    dropped.swap(streams_);
    bytes_ = 0;
  }
}
