/*
 * Keeps a mutex-guarded list of selections that is replaced by a Reset followed by one or more
 * Adds, and lets readers look at an entry without taking it out of the list.
 */
#include "book/layout/search/book_text_selections.h"

#include "book/layout/selection/text_selection.h"

BookTextSelections::BookTextSelections() = default;
// Defined here because the header only forward-declares CTextSelection, and unique_ptr needs the
// complete type to delete it.
BookTextSelections::~BookTextSelections() = default;

void BookTextSelections::Reset() {
  std::lock_guard lock(lock_);
  list_.clear();
  searchHit_ = false;
}

int BookTextSelections::Add(std::unique_ptr<CTextSelection> selection, bool searchHit) {
  if (!selection) return 0;
  const int pieces = selection->GetPieceCount();
  if (pieces == 0) return 0;
  std::lock_guard lock(lock_);
  // One flag serves the whole list, so the latest accepted selection decides it.
  searchHit_ = searchHit;
  list_.push_back(std::move(selection));
  return pieces;
}

bool BookTextSelections::IsSearchHit() const {
  std::lock_guard lock(lock_);
  return searchHit_;
}

int BookTextSelections::GetCount() const {
  std::lock_guard lock(lock_);
  return static_cast<int>(list_.size());
}

bool BookTextSelections::WithPageSelection(int page, const std::function<void(const CTextSelection&)>& use) const {
  std::lock_guard lock(lock_);
  for (const auto& selection : list_) {
    if (selection->GetPage() != page) continue;
    // The mutex is not recursive and is still held here, so the callback must not call back into
    // this object.
    use(*selection);
    return true;
  }
  return false;
}

std::vector<int> BookTextSelections::GetPages() const {
  std::lock_guard lock(lock_);
  std::vector<int> pages;
  for (const auto& selection : list_) pages.push_back(selection->GetPage());
  return pages;
}
