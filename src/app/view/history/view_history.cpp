/*
 * Keeps the list and the cursor in step, so that the cursor is -1 exactly when the list is empty
 * and otherwise names an entry.
 */
#include "app/view/history/view_history.h"

void CViewHistoryManager::Push(std::unique_ptr<CPageViewInfo> entry) {
  if (navigating_ || !entry) return;
  // The cursor is -1 in an empty history, so this keeps nothing then.
  entries_.resize(static_cast<std::size_t>(cursor_) + 1);
  entries_.push_back(std::move(entry));
  cursor_ = count() - 1;
}

void CViewHistoryManager::Clear() {
  entries_.clear();
  cursor_ = -1;
}

const CPageViewInfo* CViewHistoryManager::current() const {
  return cursor_ >= 0 && cursor_ < count() ? entries_[static_cast<std::size_t>(cursor_)].get() : nullptr;
}

const CPageViewInfo* CViewHistoryManager::Back() {
  if (!CanGoBack()) return nullptr;
  // The entry left behind stays in the list, so Forward can return to it until a Push cuts it off.
  --cursor_;
  return current();
}

const CPageViewInfo* CViewHistoryManager::Forward() {
  if (!CanGoForward()) return nullptr;
  ++cursor_;
  return current();
}
