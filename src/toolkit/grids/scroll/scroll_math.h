#pragma once

#include <climits>

namespace velto::toolkit {

// Positions run up to the largest int in virtual mode: sums and products are made in 64 bits and brought back here.
constexpr int clampToInt(long long value) {
  return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

// value * numerator / denominator, rounded half away from zero; -1 for a zero denominator.
constexpr long long mulDiv(long long value, long long numerator, long long denominator) {
  if (denominator == 0) return -1;
  const long long product = value * numerator;
  const bool negative = (product < 0) != (denominator < 0);
  const long long p = product < 0 ? -product : product, d = denominator < 0 ? -denominator : denominator;
  const long long q = (p + d / 2) / d;
  return negative ? -q : q;
}

}  // namespace velto::toolkit
