/*
 * Joins several one-input functions into one, each serving its own interval of the domain. parse
 * fills parallel tables: interval i runs from bounds_[i] to bounds_[i + 1], with its encode pair
 * at 2i and 2i + 1 and its factor in scale_[i]. transform clips the input, finds its interval,
 * rescales it into the encode pair and passes on that subfunction's outputs.
 */
#include "engine/core/base/error.h"
#include "engine/graphics/function/function_types.h"

std::shared_ptr<Function> StitchingFunction::parse(const Dict& dict, RefResolver* xref, GfxCaches* caches, int depth) {
  auto func = std::make_shared<StitchingFunction>();
  if (!func->init(dict)) return nullptr;
  if (func->m_ != 1) {
    error(errSyntaxError, -1, "Stitching function with more than one input");
    return nullptr;
  }
  Object funcs = dict.lookup("Functions");
  // Without subfunctions there is nothing to evaluate.
  if (!funcs.isArray() || funcs.arrayGetLength() == 0) {
    error(errSyntaxError, -1, "Missing 'Functions' entry in stitching function");
    return nullptr;
  }
  const int k = funcs.arrayGetLength();
  for (int i = 0; i < k; ++i) {
    auto sub = Function::parse(funcs.arrayGetNF(i), xref, caches, depth);
    if (!sub) return nullptr;
    // The output counts must agree because n_ may be taken from the first subfunction while
    // transform can pick any of them.
    if (sub->getInputSize() != 1 || (i > 0 && sub->getOutputSize() != func->funcs_[0]->getOutputSize())) {
      error(errSyntaxError, -1, "Incompatible subfunctions in stitching function");
      return nullptr;
    }
    func->funcs_.push_back(std::move(sub));
  }
  Object bounds = dict.lookup("Bounds");
  // A single subfunction has no inner bounds but still needs the array, an empty one.
  if (!bounds.isArray() || bounds.arrayGetLength() != k - 1) {
    error(errSyntaxError, -1, "Missing or invalid 'Bounds' entry in stitching function");
    return nullptr;
  }
  // The domain's ends enclose the inner bounds, so the first and last intervals need no special
  // case in transform.
  func->bounds_.push_back(func->domain_[0][0]);
  for (int i = 0; i < k - 1; ++i) {
    Object item = bounds.arrayGet(i);
    if (!item.isNum()) {
      error(errSyntaxError, -1, "Invalid type in 'Bounds' array in stitching function");
      return nullptr;
    }
    func->bounds_.push_back(item.getNum());
  }
  func->bounds_.push_back(func->domain_[0][1]);
  Object encode = dict.lookup("Encode");
  if (!encode.isArray() || encode.arrayGetLength() != 2 * k) {
    error(errSyntaxError, -1, "Missing or invalid 'Encode' entry in stitching function");
    return nullptr;
  }
  for (int i = 0; i < 2 * k; ++i) {
    Object item = encode.arrayGet(i);
    if (!item.isNum()) {
      error(errSyntaxError, -1, "Invalid type in 'Encode' array in stitching function");
      return nullptr;
    }
    func->encode_.push_back(item.getNum());
  }
  for (int i = 0; i < k; ++i) {
    double width = func->bounds_[i + 1] - func->bounds_[i];
    // Equal bounds make an empty interval, and the factor 0 avoids dividing by its width. Such an
    // interval can still be picked: with domain 0 to 1 and the bound 1, input 1 goes to the last
    // subfunction at its first encode value.
    func->scale_.push_back(width == 0 ? 0 : (func->encode_[2 * i + 1] - func->encode_[2 * i]) / width);
  }
  // Without a Range the outputs are the subfunctions'.
  if (!func->hasRange_) func->n_ = func->funcs_[0]->getOutputSize();
  func->ok_ = true;
  return func;
}

void StitchingFunction::transform(const double* in, double* out) const {
  double x = clipToDomain(0, in[0]);
  const int k = getNumFuncs();
  int i = 0;
  while (i < k - 1 && !(x < bounds_[i + 1])) ++i;
  double sub[maxArgs] = {};
  // An input on an inner bound belongs to the interval above it. With domain 0 to 1, bound 0.5 and
  // encode 0 1 1 0, input 0.75 lies in interval 1, whose factor is -2, so the subfunction gets
  // 0.25 * -2 + 1 = 0.5.
  sub[0] = (x - bounds_[i]) * scale_[i] + encode_[2 * i];
  // Zeroed because a Range can make n_ larger than the subfunction's output count; the extra
  // outputs are then 0.
  double result[maxOutputs] = {};
  funcs_[i]->transform(sub, result);
  for (int j = 0; j < n_; ++j) out[j] = result[j];
}
