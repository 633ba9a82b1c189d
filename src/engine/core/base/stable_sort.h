#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

// A stable merge sort that stays inside the range and ends whatever the comparison answers, so a comparison that is
// no strict order (as data from a file can make one) gives some order, never a crash.
//
// compare(a, b) is either a three-way comparison (an integer, negative when a sorts first) or a "less" predicate.

template <typename T, typename Compare>
void stableSort(std::span<T> items, Compare compare) {
  auto rightFirst = [&compare](const T& left, const T& right) {
    using Result = std::invoke_result_t<Compare&, const T&, const T&>;
    if constexpr (std::is_same_v<Result, bool>) {
      return compare(right, left);
    } else {
      return compare(left, right) > 0;
    }
  };
  const std::size_t n = items.size();
  if (n < 2) return;
  std::vector<T> buffer;
  buffer.reserve(n);
  for (std::size_t width = 1; width < n; width *= 2) {
    for (std::size_t begin = 0; begin + width < n; begin += 2 * width) {
      const std::size_t middle = begin + width;
      const std::size_t end = std::min(n, begin + 2 * width);
      buffer.clear();
      std::size_t left = begin, right = middle;
      while (left < middle && right < end) {
        if (rightFirst(items[left], items[right])) {
          buffer.push_back(std::move(items[right++]));
        } else {
          buffer.push_back(std::move(items[left++]));
        }
      }
      while (left < middle) buffer.push_back(std::move(items[left++]));
      while (right < end) buffer.push_back(std::move(items[right++]));
      for (std::size_t i = 0; i < buffer.size(); ++i) items[begin + i] = std::move(buffer[i]);
    }
  }
}

template <typename T, typename Compare>
void stableSort(std::vector<T>& items, Compare compare) {
  stableSort(std::span<T>(items), compare);
}
