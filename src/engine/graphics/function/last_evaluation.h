#pragma once

#include <algorithm>
#include <array>
#include <mutex>

#include "engine/graphics/function/function.h"

// The last input of a function and the output it gave, so that a run of equal inputs (a flat stretch of a shading,
// one tint over a whole image) is evaluated once. Threads that draw with one function share it; its mutex guards it,
// and evaluation itself runs outside the lock.
class LastEvaluation {
 public:
  LastEvaluation() = default;
  LastEvaluation(const LastEvaluation& other) {
    std::lock_guard lock(other.mutex_);
    filled_ = other.filled_;
    in_ = other.in_;
    out_ = other.out_;
  }
  LastEvaluation& operator=(const LastEvaluation&) = delete;

  // Writes the n outputs for the m inputs in, through evaluate(in, out) unless in is the last input.
  template <class Evaluate>
  void transform(const double* in, int m, double* out, int n, Evaluate evaluate) const {
    {
      std::lock_guard lock(mutex_);
      if (filled_ && std::equal(in, in + m, in_.begin())) {
        std::copy_n(out_.begin(), n, out);
        return;
      }
    }
    evaluate(in, out);
    std::lock_guard lock(mutex_);
    filled_ = true;
    std::copy_n(in, m, in_.begin());
    std::copy_n(out, n, out_.begin());
  }

 private:
  mutable std::mutex mutex_;
  mutable bool filled_ = false;
  mutable std::array<double, Function::maxArgs> in_{};
  mutable std::array<double, Function::maxOutputs> out_{};
};
