#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class CTextSelection;

// The selections that make up a book's current text selection, in the order they were added, and whether a search
// made them (the page drawing then shows them).
//
// Threads: the GUI thread changes them; lock_ is also held while a paint reads them.
class BookTextSelections {
 public:
  BookTextSelections();
  ~BookTextSelections();
  BookTextSelections(const BookTextSelections&) = delete;
  BookTextSelections& operator=(const BookTextSelections&) = delete;

  void Reset();
  // The selection's piece count; a selection without pieces is dropped.
  int Add(std::unique_ptr<CTextSelection> selection, bool searchHit);
  bool IsSearchHit() const;
  int GetCount() const;
  // The pages that have a selection, in list order.
  std::vector<int> GetPages() const;
  // Calls use with the first selection of the page, under the lock; false when the page has none.
  bool WithPageSelection(int page, const std::function<void(const CTextSelection&)>& use) const;

 private:
  mutable std::mutex lock_;
  std::vector<std::unique_ptr<CTextSelection>> list_;
  bool searchHit_ = false;
};
