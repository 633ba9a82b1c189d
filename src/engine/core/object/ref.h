#pragma once

#include <compare>
#include <cstddef>
#include <functional>

// An indirect object's number and generation. A negative generation marks an object that exists only in the
// editable model; (-1, -1) stands for a direct value.
struct Ref {
  int num = -1;
  int gen = -1;

  static constexpr Ref none() { return {-1, -1}; }

  // Whether item is the object that pattern names: equal numbers, and the pattern's generation is negative (any
  // generation) or equal to the item's.
  static constexpr bool matches(Ref pattern, Ref item) {
    return pattern.num == item.num && (pattern.gen < 0 || pattern.gen == item.gen);
  }

  friend constexpr bool operator==(Ref, Ref) = default;
  friend constexpr auto operator<=>(Ref, Ref) = default;
};

template <>
struct std::hash<Ref> {
  std::size_t operator()(Ref r) const noexcept {
    return std::hash<long long>()((static_cast<long long>(r.num) << 32) ^ static_cast<unsigned>(r.gen));
  }
};
