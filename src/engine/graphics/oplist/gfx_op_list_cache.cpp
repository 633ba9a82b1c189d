/*
 * Keeps recorded lists in a linked list by order of use, with a hash map from key to node, so that
 * finding, moving and removing one needs no walk. A list from create() counts for nothing until
 * add() takes it in and evicts others if a limit is passed. The nodes, the index and the byte
 * total change together under the mutex.
 */
#include "engine/graphics/oplist/gfx_op_list_cache.h"

#include <vector>

#include "engine/graphics/oplist/gfx_op_list.h"

std::int64_t GfxOpListCache::cost(const GfxOpList& list) const { return list.getTotal() + kEntryCost; }

std::shared_ptr<GfxOpRecorder> GfxOpListCache::lookup(Ref key) {
  std::lock_guard lock(mutex_);
  auto it = index_.find(key);
  if (it == index_.end()) return nullptr;
  // Splicing relinks the node without copying it, so the iterators in index_ stay valid.
  order_.splice(order_.begin(), order_, it->second);
  return *it->second;
}

std::shared_ptr<GfxOpRecorder> GfxOpListCache::create(Ref key) { return std::make_shared<GfxOpList>(key); }

void GfxOpListCache::add(std::shared_ptr<GfxOpRecorder> recorder) {
  auto list = std::dynamic_pointer_cast<GfxOpList>(std::move(recorder));
  // Direct content has no key of its own: one list under (-1, -1) would stand for all of it.
  if (!list || list->getKey().num <= 0) return;
  std::vector<Entry> evicted;
  {
    std::lock_guard lock(mutex_);
    const Ref key = list->getKey();
    if (auto it = index_.find(key); it != index_.end()) {
      bytes_ -= cost(**it->second);
      evicted.push_back(std::move(*it->second));
      order_.erase(it->second);
      index_.erase(it);
    }
    bytes_ += cost(*list);
    order_.push_front(std::move(list));
    index_[key] = order_.begin();
    // Cost and key are read before the move, which leaves the last entry null. With a byte limit
    // of 100 and costs of 40, 50 and 30 from newest to oldest, one call brings 120 down to 90.
    auto evictOldest = [&] {
      bytes_ -= cost(*order_.back());
      index_.erase(order_.back()->getKey());
      evicted.push_back(std::move(order_.back()));
      order_.pop_back();
    };
    while (maxCount_ > 0 && static_cast<int>(order_.size()) > maxCount_ && order_.size() > 1) evictOldest();
    while (maxBytes_ > 0 && order_.size() > 1 && bytes_ > maxBytes_) evictOldest();
  }
  // evicted goes here, outside the lock: a list's operators may hold forms whose destructors come back to remove().
}

void GfxOpListCache::remove(Ref key) {
  // Declared before the lock, so released after it: the list's destructor may lead back here, and
  // the mutex is not recursive.
  Entry dropped;
  std::lock_guard lock(mutex_);
  auto it = index_.find(key);
  if (it == index_.end()) return;
  bytes_ -= cost(**it->second);
  dropped = std::move(*it->second);
  order_.erase(it->second);
  index_.erase(it);
}

void GfxOpListCache::clear() {
  Order dropped;  // released after the lock
  std::lock_guard lock(mutex_);
  dropped.swap(order_);
  index_.clear();
  bytes_ = 0;
}

void GfxOpListCache::setLimits(int maxCount, std::int64_t maxBytes) {
  // Lists already held stay until the next add() applies the new limits.
  std::lock_guard lock(mutex_);
  maxCount_ = maxCount;
  maxBytes_ = maxBytes;
}

int GfxOpListCache::size() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(order_.size());
}

std::int64_t GfxOpListCache::bytes() const {
  std::lock_guard lock(mutex_);
  return bytes_;
}
