#pragma once

#include <cmath>

// A place on a path: the sub-path, the index of the segment's end point in it, and the parameter t along that
// segment. Inside the geometry the sub-path and index travel apart, so a sub-path of any length keeps its places;
// callers that store positions use the packed form sub-path * 10000 + index.
struct PathPosition {
  static constexpr int kPackedStride = 10000;

  int subPath = -1;
  int index = -1;
  double t = 0;

  bool IsValid() const { return subPath >= 0 && index >= 0; }
  // -1 for no place, and for an index that the packed form cannot hold.
  double Packed() const {
    if (!IsValid() || index >= kPackedStride) return -1;
    return static_cast<double>(subPath) * kPackedStride + index;
  }
  static PathPosition FromPacked(double packed, double t) {
    if (!(packed >= 0 && packed < 2e9)) return {-1, -1, t};
    const long long whole = static_cast<long long>(std::trunc(packed));
    return {static_cast<int>(whole / kPackedStride), static_cast<int>(whole % kPackedStride), t};
  }

  friend bool operator==(const PathPosition&, const PathPosition&) = default;
};
