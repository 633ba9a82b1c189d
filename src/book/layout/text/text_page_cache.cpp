/*
 * Keeps page entries in a list ordered by use and a map from page number to list position, so
 * finding, reordering and evicting need no search of the list; every insertion or removal must
 * touch both.
 */
#include "book/layout/text/text_page_cache.h"

std::shared_ptr<CTextPageCacheEntry> CTextPageCache::Lookup(int page) {
  const auto found = pages_.find(page);
  if (found == pages_.end()) return nullptr;
  recent_.splice(recent_.begin(), recent_, found->second);
  return recent_.front();
}

void CTextPageCache::Insert(int page, std::shared_ptr<CTextPageCacheEntry> entry) {
  Remove(page);
  if (!entry) return;
  recent_.push_front(std::move(entry));
  pages_[page] = recent_.begin();
  Trim();
}

int CTextPageCache::Trim() {
  if (limit_ < 1) return 0;
  int dropped = 0;
  while (static_cast<int>(recent_.size()) > limit_) {
    // Eviction finds the map key through the entry, so the page given to Insert must equal
    // entry->page().
    pages_.erase(recent_.back()->page());
    recent_.pop_back();
    ++dropped;
  }
  return dropped;
}

bool CTextPageCache::Remove(int page) {
  const auto found = pages_.find(page);
  if (found == pages_.end()) return false;
  recent_.erase(found->second);
  pages_.erase(found);
  return true;
}

void CTextPageCache::Flush() {
  pages_.clear();
  recent_.clear();
}
