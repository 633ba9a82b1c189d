#pragma once

// A point in page space or in window pixels, as the caller uses it.
struct DPoint {
  double x = 0;
  double y = 0;

  friend bool operator==(const DPoint&, const DPoint&) = default;
};
