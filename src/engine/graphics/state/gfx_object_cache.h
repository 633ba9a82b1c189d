#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/object/ref.h"

// A document's cache of parsed graphics objects (colour spaces, functions, patterns, shadings), keyed by the object
// they were parsed from. Most recently used first; every entry counts a fixed cost toward the byte total. Limits of 0
// mean unlimited; beyond a limit the least recently used entries go, but the newest one always stays. The cache's
// mutex guards its lists; evicted objects are released after it is left, so a destructor never runs under it.
template <typename T>
class GfxObjectCache {
 public:
  explicit GfxObjectCache(std::int64_t entryCost) : entryCost_(entryCost) {}
  GfxObjectCache(const GfxObjectCache&) = delete;
  GfxObjectCache& operator=(const GfxObjectCache&) = delete;

  void setLimits(int maxCount, std::int64_t maxBytes) {
    std::lock_guard lock(mutex_);
    maxCount_ = maxCount;
    maxBytes_ = maxBytes;
  }

  // The cached object, moved to the most-recent end; null when absent.
  std::shared_ptr<T> lookup(Ref ref) {
    std::lock_guard lock(mutex_);
    auto it = index_.find(ref);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return it->second->second;
  }

  void add(Ref ref, std::shared_ptr<T> object) {
    std::vector<std::shared_ptr<T>> evicted;
    {
      std::lock_guard lock(mutex_);
      if (auto it = index_.find(ref); it != index_.end()) {
        evicted.push_back(std::move(it->second->second));
        order_.erase(it->second);
        index_.erase(it);
        bytes_ -= entryCost_;
      }
      order_.emplace_front(ref, std::move(object));
      index_[ref] = order_.begin();
      bytes_ += entryCost_;
      while (order_.size() > 1 && ((maxCount_ > 0 && static_cast<int>(order_.size()) > maxCount_) ||
                                   (maxBytes_ > 0 && bytes_ > maxBytes_))) {
        evicted.push_back(std::move(order_.back().second));
        index_.erase(order_.back().first);
        order_.pop_back();
        bytes_ -= entryCost_;
      }
    }
  }

  int size() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(order_.size());
  }
  std::int64_t bytes() const {
    std::lock_guard lock(mutex_);
    return bytes_;
  }

  // Drops the entry of ref, when there is one (its object was deleted or replaced).
  void remove(Ref ref) {
    std::shared_ptr<T> dropped;
    {
      std::lock_guard lock(mutex_);
      auto it = index_.find(ref);
      if (it == index_.end()) return;
      dropped = std::move(it->second->second);
      order_.erase(it->second);
      index_.erase(it);
      bytes_ -= entryCost_;
    }
  }

  // Drops every entry (when the document closes, which also breaks cycles through cached objects).
  void clear() {
    std::list<std::pair<Ref, std::shared_ptr<T>>> dropped;
    {
      std::lock_guard lock(mutex_);
      dropped.swap(order_);
      index_.clear();
      bytes_ = 0;
    }
  }

 private:
  using Entry = std::pair<Ref, std::shared_ptr<T>>;

  const std::int64_t entryCost_;
  mutable std::mutex mutex_;
  std::list<Entry> order_;
  std::unordered_map<Ref, typename std::list<Entry>::iterator> index_;
  std::int64_t bytes_ = 0;
  int maxCount_ = 0;
  std::int64_t maxBytes_ = 0;
};
