#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/core/base/stable_sort.h"

// An ordered list of T: a thin, typed value class over std::vector. Indexes are int, as the engine counts them.
// Owned items (std::unique_ptr) are deleted with the list; raw pointers are not.
template <typename T>
class GList {
 public:
  GList() = default;
  GList(std::initializer_list<T> items) : items_(items) {}

  int getLength() const { return static_cast<int>(items_.size()); }
  bool empty() const { return items_.empty(); }

  // Appends and answers the new item's index.
  int append(T item) {
    items_.push_back(std::move(item));
    return getLength() - 1;
  }
  void append(const GList& other) { items_.insert(items_.end(), other.items_.begin(), other.items_.end()); }
  void append(GList&& other) {
    items_.insert(items_.end(), std::make_move_iterator(other.items_.begin()),
                  std::make_move_iterator(other.items_.end()));
    other.items_.clear();
  }
  // Inserts before index i; i is cut into 0..length.
  void insert(int i, T item) {
    const int at = std::clamp(i, 0, getLength());
    items_.insert(items_.begin() + at, std::move(item));
  }
  // Removes and answers item i, which must exist.
  T del(int i) {
    assert(i >= 0 && i < getLength());
    T item = std::move(items_[i]);
    items_.erase(items_.begin() + i);
    return item;
  }
  void clear() { items_.clear(); }

  // Item i, which must exist.
  T& get(int i) {
    assert(i >= 0 && i < getLength());
    return items_[i];
  }
  const T& get(int i) const {
    assert(i >= 0 && i < getLength());
    return items_[i];
  }
  T& operator[](int i) { return get(i); }
  const T& operator[](int i) const { return get(i); }

  // Stable; compare is a three-way comparison or a "less" predicate, and need not be a strict order.
  template <typename Compare>
  void sort(Compare compare) {
    stableSort(items_, compare);
  }

  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  std::vector<T>& items() { return items_; }
  const std::vector<T>& items() const { return items_; }

 private:
  std::vector<T> items_;
};
