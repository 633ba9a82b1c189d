#pragma once

// Gathers wheel deltas until they make whole steps: a touchpad sends many small deltas, each of which alone would
// round to nothing. A turn the other way starts again from zero.
class WheelAccumulator {
 public:
  // Adds the delta and answers the part of the total that makes whole steps of the unit (0 until then); the rest
  // waits for the next delta.
  int take(int delta, int unit) {
    if (unit <= 0) return delta;
    if ((delta > 0 && pending_ < 0) || (delta < 0 && pending_ > 0)) pending_ = 0;
    pending_ += delta;
    const int whole = pending_ / unit * unit;
    pending_ -= whole;
    return whole;
  }
  void reset() { pending_ = 0; }
  int pending() const { return pending_; }

 private:
  int pending_ = 0;
};
