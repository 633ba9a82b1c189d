#pragma once

#include <memory>
#include <vector>

#include "book/layout/bookmarks/page_view_info.h"

// The views the reader has looked at, for Back and Forward, like a browser's history: a list of view records with
// a cursor on the current one. Recording drops every entry after the cursor. GUI thread only.
class CViewHistoryManager {
 public:
  // Drops the entries after the cursor, appends the entry and makes it current; nothing while navigating.
  void Push(std::unique_ptr<CPageViewInfo> entry);
  void Clear();

  int count() const { return static_cast<int>(entries_.size()); }
  int cursor() const { return cursor_; }
  // The current entry, or null.
  const CPageViewInfo* current() const;
  bool CanGoBack() const { return cursor_ - 1 >= 0 && cursor_ - 1 < count(); }
  bool CanGoForward() const { return cursor_ + 1 >= 0 && cursor_ + 1 < count(); }
  // Moves the cursor one back (forward) and answers the entry there, or null when there is none.
  const CPageViewInfo* Back();
  const CPageViewInfo* Forward();

  // Set while the view restores an entry, so the paints that follow record nothing; the view clears it after each
  // paint.
  bool navigating() const { return navigating_; }
  void setNavigating(bool on) { navigating_ = on; }

 private:
  std::vector<std::unique_ptr<CPageViewInfo>> entries_;
  int cursor_ = -1;
  bool navigating_ = false;
};
