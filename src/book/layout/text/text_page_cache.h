#pragma once

#include <list>
#include <memory>
#include <unordered_map>

#include "book/layout/text/text_page_entry.h"

// The text entries of the most recently used pages. Not locked: the text engine's lock guards it.
class CTextPageCache {
 public:
  static constexpr int kDefaultLimit = 20;

  explicit CTextPageCache(int limit = kDefaultLimit) : limit_(limit) {}

  // The page's entry, now the most recent; null when absent.
  std::shared_ptr<CTextPageCacheEntry> Lookup(int page);
  // Replaces the page's entry (null only removes it), puts it first and trims.
  void Insert(int page, std::shared_ptr<CTextPageCacheEntry> entry);
  // Drops the least recently used entries beyond the limit; none below a limit of 1. The number dropped.
  int Trim();
  // Whether the page had an entry. Holders of a shared entry keep theirs.
  bool Remove(int page);
  void Flush();
  int size() const { return static_cast<int>(recent_.size()); }

 private:
  std::list<std::shared_ptr<CTextPageCacheEntry>> recent_;  // most recent first
  std::unordered_map<int, std::list<std::shared_ptr<CTextPageCacheEntry>>::iterator> pages_;
  int limit_;
};
