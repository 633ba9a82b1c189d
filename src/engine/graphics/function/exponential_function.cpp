/*
 * Builds a function with one input from its dictionary and evaluates it as a power curve between
 * two coefficient arrays. parse runs init first for the domain and range, then settles the output
 * count from Range or C0, and last checks C1 against that count. A check that fails reports an
 * error and gives null, so transform can rely on n_ being valid for both arrays.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/base/error.h"
#include "engine/graphics/function/function_types.h"

namespace {

// Reads the array under key into out; false after a report. A missing entry leaves out and count alone.
bool readCoefficients(const Dict& dict, std::string_view key, std::array<double, Function::maxOutputs>& out, int& count,
                      bool& present) {
  Object arr = dict.lookup(key);
  present = arr.isArray();
  if (!present) return true;
  count = arr.arrayGetLength();
  // Checked before the loop, since out has room for maxOutputs values.
  if (count > Function::maxOutputs) {
    error(errSyntaxError, -1, "Functions with more than {0:d} outputs are unsupported", Function::maxOutputs);
    return false;
  }
  for (int i = 0; i < count; ++i) {
    Object item = arr.arrayGet(i);
    if (!item.isNum()) {
      error(errSyntaxError, -1, "Illegal value in function {0:s} array", key);
      return false;
    }
    out[i] = item.getNum();
  }
  return true;
}

}  // namespace

std::shared_ptr<Function> ExponentialFunction::parse(const Dict& dict) {
  auto func = std::make_shared<ExponentialFunction>();
  if (!func->init(dict)) return nullptr;
  if (func->m_ != 1) {
    error(errSyntaxError, -1, "Exponential function with more than one input");
    return nullptr;
  }
  int c0Count = 0;
  bool hasC0 = false;
  if (!readCoefficients(dict, "C0", func->c0_, c0Count, hasC0)) return nullptr;
  if (hasC0) {
    // A Range has already set n_ in init, so C0 must agree with it; without one, C0 decides.
    if (func->hasRange_ && c0Count != func->n_) {
      error(errSyntaxError, -1, "Function's C0 array is wrong length");
      return nullptr;
    }
    func->n_ = c0Count;
  } else {
    if (func->hasRange_ && func->n_ != 1) {
      error(errSyntaxError, -1, "Function's C0 array is wrong length");
      return nullptr;
    }
    func->n_ = 1;
    func->c0_[0] = 0;
  }
  int c1Count = 0;
  bool hasC1 = false;
  if (!readCoefficients(dict, "C1", func->c1_, c1Count, hasC1)) return nullptr;
  if (hasC1) {
    if (c1Count != func->n_) {
      error(errSyntaxError, -1, "Function's C1 array is wrong length");
      return nullptr;
    }
  } else {
    // The default C1 holds one value, so it fits a single output.
    if (func->n_ != 1) {
      error(errSyntaxError, -1, "Function's C1 array is wrong length");
      return nullptr;
    }
    func->c1_[0] = 1;
  }
  Object e = dict.lookup("N");
  if (!e.isNum()) {
    error(errSyntaxError, -1, "Function has missing or invalid N");
    return nullptr;
  }
  func->e_ = e.getNum();
  func->ok_ = true;
  return func;
}

void ExponentialFunction::transform(const double* in, double* out) const {
  double x = clipToDomain(0, in[0]);
  // One power serves all outputs. With x = 0.5, N = 2, C0 = 0.2 and C1 = 1, t is 0.25 and the
  // output is 0.2 + 0.25 * 0.8 = 0.4.
  double t = std::pow(x, e_);
  for (int i = 0; i < n_; ++i) {
    out[i] = c0_[i] + t * (c1_[i] - c0_[i]);
    if (hasRange_) out[i] = out[i] < range_[i][0] ? range_[i][0] : out[i] > range_[i][1] ? range_[i][1] : out[i];
  }
}
