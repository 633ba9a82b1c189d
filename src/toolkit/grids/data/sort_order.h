#pragma once

#include <QVector>
#include <cstdint>

#include "toolkit/core/archive/archive.h"

namespace velto::toolkit {

// The description of a sort: key entries in priority order, each ascending or descending.
class CExtGridDataSortOrder {
 public:
  struct ITEM_INFO {
    std::int32_t index = 0;
    bool ascending = true;
    bool operator==(const ITEM_INFO&) const = default;
  };

  CExtGridDataSortOrder() = default;

  bool IsEmpty() const { return items_.isEmpty(); }
  bool IsEqual(const CExtGridDataSortOrder& other) const { return items_ == other.items_; }
  bool operator==(const CExtGridDataSortOrder& other) const { return IsEqual(other); }
  // No two items equal; one index may stand twice with opposite directions.
  bool IsValid() const;
  void RemoveAll() { items_.clear(); }
  int Find(int index) const;
  void Assign(const CExtGridDataSortOrder& other) { items_ = other.items_; }
  void Merge(const CExtGridDataSortOrder& other, bool invert);
  void AdjustForInsertRemove(int position, int count, bool insert);
  void AdjustForMove(int from, int to);
  // Renames keys i and j into each other.
  void AdjustForSwap(int i, int j);

  void Store(ArchiveWriter& archive) const;
  [[nodiscard]] bool Load(ArchiveReader& archive);

  int count() const { return static_cast<int>(items_.size()); }
  const ITEM_INFO& item(int i) const { return items_[i]; }
  ITEM_INFO& item(int i) { return items_[i]; }
  void append(int index, bool ascending) { items_.append(ITEM_INFO{index, ascending}); }

 private:
  QVector<ITEM_INFO> items_;
};

}  // namespace velto::toolkit
