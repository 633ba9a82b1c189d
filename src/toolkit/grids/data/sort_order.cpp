/*
 * Maintains a list of sort keys, each an index with a direction, where earlier keys take
 * precedence. The adjust methods renumber the keys as table entries are inserted, removed, moved
 * or swapped, so that a key keeps naming the same entry. Store and Load share one layout: a count,
 * then the items.
 */
#include "toolkit/grids/data/sort_order.h"

namespace velto::toolkit {

bool CExtGridDataSortOrder::IsValid() const {
  for (int i = 0; i < items_.size(); ++i)
    for (int j = i + 1; j < items_.size(); ++j)
      if (items_[i] == items_[j]) return false;
  return true;
}

int CExtGridDataSortOrder::Find(int index) const {
  for (int i = 0; i < items_.size(); ++i)
    if (items_[i].index == index) return i;
  return -1;
}

void CExtGridDataSortOrder::Merge(const CExtGridDataSortOrder& other, bool invert) {
  // An empty order takes the other as it is, even with invert set.
  if (items_.isEmpty()) {
    items_ = other.items_;
    return;
  }
  for (const ITEM_INFO& theirs : other.items_) {
    const int at = Find(theirs.index);
    if (at < 0) {
      items_.append(theirs);
      continue;
    }
    ITEM_INFO& mine = items_[at];
    // Inverting flips the present direction and ignores the other's. Merging 2 up with 2 up and 5
    // down, inverted, gives 2 down and 5 down.
    if (mine.ascending != theirs.ascending || invert) mine.ascending = invert ? !mine.ascending : theirs.ascending;
  }
}

void CExtGridDataSortOrder::AdjustForInsertRemove(int position, int count, bool insert) {
  if (count == 0) return;
  for (int i = 0; i < items_.size();) {
    int& key = items_[i].index;
    if (key < position) {
      ++i;
    } else if (insert) {
      key += count;
      ++i;
    } else if (key < position + count) {
      // The index stays put because the next item has moved into this place. Removing 2 entries at
      // 3 turns keys 1, 3, 6 into 1, 4.
      items_.remove(i);
    } else {
      key -= count;
      ++i;
    }
  }
}

void CExtGridDataSortOrder::AdjustForMove(int from, int to) {
  // Positions have the same meaning as in the provider's MoveEntry: from 1 to 4 turns keys 1, 2, 3
  // into 3, 1, 2.
  if (to == from || to == from + 1) return;
  for (ITEM_INFO& item : items_) {
    int& k = item.index;
    if (from < to) {
      if (k == from)
        k = to - 1;
      else if (k > from && k < to)
        --k;
    } else {
      if (k == from)
        k = to;
      else if (k >= to && k < from)
        ++k;
    }
  }
}

void CExtGridDataSortOrder::AdjustForSwap(int i, int j) {
  for (ITEM_INFO& item : items_) {
    // The second test must be an else, or a key just changed to j would be changed back.
    if (item.index == i)
      item.index = j;
    else if (item.index == j)
      item.index = i;
  }
}

void CExtGridDataSortOrder::Store(ArchiveWriter& archive) const {
  archive.u32(static_cast<std::uint32_t>(items_.size()));
  for (const ITEM_INFO& item : items_) {
    archive.u32(static_cast<std::uint32_t>(item.index));
    archive.u8(item.ascending ? 1 : 0);
  }
}

bool CExtGridDataSortOrder::Load(ArchiveReader& archive) {
  items_.clear();
  const std::uint32_t count = archive.u32();
  // Five bytes an item: a count beyond what is left is damage and reserves nothing.
  if (!archive.ok() || count > static_cast<std::uint64_t>(archive.remaining()) / 5) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto index = static_cast<std::int32_t>(archive.u32());
    const bool ascending = archive.u8() & 1;
    if (!archive.ok()) return false;
    items_.append(ITEM_INFO{index, ascending});
  }
  return true;
}

}  // namespace velto::toolkit
