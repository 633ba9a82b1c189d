#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "engine/graphics/gfx/gfx_op_recorder.h"

class GfxOpList;

// A document's recorded operator lists, keyed by the page, form or soft-mask group they belong to, most recently
// used first. Each list counts its operators' costs plus 12 for its entry toward the byte total; beyond a count or
// byte limit (0: none) the least recently used lists go, but the newest always stays. The mutex guards the entries
// only: lists are released after it is left, so a list that another thread still replays lives on until that
// thread lets it go.
class GfxOpListCache final : public GfxOpListStore {
 public:
  static constexpr std::int64_t kEntryCost = 12;

  GfxOpListCache() = default;
  GfxOpListCache(const GfxOpListCache&) = delete;
  GfxOpListCache& operator=(const GfxOpListCache&) = delete;

  std::shared_ptr<GfxOpRecorder> lookup(Ref key) override;
  std::shared_ptr<GfxOpRecorder> create(Ref key) override;
  void add(std::shared_ptr<GfxOpRecorder> list) override;
  // Drops the list of one object (its content was replaced, or the form went away).
  void remove(Ref key);
  // Drops every list (when the document closes).
  void clear();

  void setLimits(int maxCount, std::int64_t maxBytes);
  int size() const;
  std::int64_t bytes() const;

 private:
  using Entry = std::shared_ptr<GfxOpList>;
  using Order = std::list<Entry>;

  std::int64_t cost(const GfxOpList& list) const;

  mutable std::mutex mutex_;
  Order order_;  // most recently used first
  std::unordered_map<Ref, Order::iterator> index_;
  std::int64_t bytes_ = 0;
  int maxCount_ = 0;
  std::int64_t maxBytes_ = 0;
};
