#pragma once

#include <vector>

#include "engine/core/object/object.h"

// A PDF array. Shared between the values that hold it: a change through one is seen by all. Items that are
// references resolve through the array's table on get().
class Array {
 public:
  explicit Array(RefResolver* xref = nullptr) : xref_(xref) {}

  int getLength() const { return static_cast<int>(items_.size()); }
  bool empty() const { return items_.empty(); }

  void add(Object item) { items_.push_back(std::move(item)); }
  // Inserts before index i, cut into 0..length.
  void insert(int i, Object item);
  // Removes item i; nothing happens when i is out of range.
  void remove(int i);

  // Item i fetched; null when i is out of range.
  Object get(int i, int recursionDepth = 0) const;
  // A copy of item i, unfetched; null when i is out of range.
  Object getNF(int i) const { return at(i); }
  // Item i in place, unfetched; the null value when i is out of range.
  const Object& at(int i) const;

  RefResolver* getXRef() const { return xref_; }
  void setXRef(RefResolver* xref) { xref_ = xref; }

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  RefResolver* xref_;
  std::vector<Object> items_;
};
