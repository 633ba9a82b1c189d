/*
 * Turns an object into a function, reads the domain and range that the types share, and implements
 * the identity function. Function::parse tries the cache, then fetches the object and hands its
 * dictionary to the parser for its type. The stitching parser is also given the caches and a depth
 * one higher, for the functions nested in it. A finished function enters the cache under its
 * reference.
 */
#include "engine/graphics/function/function.h"

#include "engine/core/base/error.h"
#include "engine/graphics/function/function_types.h"
#include "engine/graphics/state/gfx_caches.h"

// Builds functions from their dictionaries; a friend of Function so that it can record the cache key.
class FunctionParser {
 public:
  static void setRef(Function& func, Ref ref) { func.ref_ = ref; }
};

std::shared_ptr<Function> Function::parse(const Object& obj, RefResolver* xref, GfxCaches* caches, int depth) {
  // The top call has depth 0, so depths 0 to 8 pass and 9 is refused. This ends a function that
  // refers back to itself, which the cache cannot catch because a function enters it after
  // parsing.
  if (depth > maxDepth) {
    error(errSyntaxError, -1, "Loop detected in function objects");
    return nullptr;
  }
  Ref ref = obj.isRef() ? obj.getRef() : Ref::none();
  bool cacheable = caches && xref && ref.num > 0;
  if (cacheable) {
    if (auto cached = caches->functions.lookup(ref)) return cached;
  }
  Object value = obj.fetch(xref);
  const Dict* dict = nullptr;
  if (value.isStream()) {
    dict = value.streamGetDict();
  } else if (value.isDict()) {
    dict = value.getDict();
  } else if (value.isName("Identity")) {
    return std::make_shared<IdentityFunction>();
  }
  if (!dict) {
    error(errSyntaxError, -1, "Expected function dictionary or stream");
    return nullptr;
  }
  Object type = dict->lookup("FunctionType");
  if (!type.isInt()) {
    error(errSyntaxError, -1, "Function type is missing or wrong type");
    return nullptr;
  }
  std::shared_ptr<Function> func;
  switch (type.getInt()) {
    case 0:
      func = SampledFunction::parse(value, *dict);
      break;
    case 2:
      func = ExponentialFunction::parse(*dict);
      break;
    case 3:
      func = StitchingFunction::parse(*dict, xref, caches, depth + 1);
      break;
    case 4:
      func = PostScriptFunction::parse(value, *dict);
      break;
    default:
      error(errSyntaxError, -1, "Unimplemented function type ({0:d})", type.getInt());
      return nullptr;
  }
  if (!func || !func->isOk()) return nullptr;
  if (cacheable) {
    // The reference is set before the function is shared through the cache. Failed parses have
    // returned above and are not stored.
    FunctionParser::setRef(*func, ref);
    caches->functions.add(ref, func);
  }
  return func;
}

bool Function::init(const Dict& dict) {
  Object domain = dict.lookup("Domain");
  if (!domain.isArray()) {
    error(errSyntaxError, -1, "Function is missing domain");
    return false;
  }
  // Two numbers make one input, and an odd last one is ignored: 5 entries give 2 inputs. The limit
  // is tested before the loop fills domain_.
  m_ = domain.arrayGetLength() / 2;
  if (m_ > maxArgs) {
    error(errSyntaxError, -1, "Functions with more than {0:d} inputs are unsupported", maxArgs);
    return false;
  }
  for (int i = 0; i < m_; ++i) {
    for (int j = 0; j < 2; ++j) {
      Object item = domain.arrayGet(2 * i + j);
      if (!item.isNum()) {
        error(errSyntaxError, -1, "Illegal value in function domain array");
        return false;
      }
      domain_[i][j] = item.getNum();
    }
  }
  hasRange_ = false;
  // Without a Range, n_ stays 0 and the type's parser has to set the output count.
  n_ = 0;
  Object range = dict.lookup("Range");
  if (range.isArray()) {
    hasRange_ = true;
    n_ = range.arrayGetLength() / 2;
    if (n_ > maxOutputs) {
      error(errSyntaxError, -1, "Functions with more than {0:d} outputs are unsupported", maxOutputs);
      return false;
    }
    for (int i = 0; i < n_; ++i) {
      for (int j = 0; j < 2; ++j) {
        Object item = range.arrayGet(2 * i + j);
        if (!item.isNum()) {
          error(errSyntaxError, -1, "Illegal value in function range array");
          return false;
        }
        range_[i][j] = item.getNum();
      }
    }
  }
  return true;
}

double Function::clipToDomain(int i, double x) const {
  if (x < domain_[i][0]) return domain_[i][0];
  if (x > domain_[i][1]) return domain_[i][1];
  return x;
}

// The output is dropped: the call matters for what transform stores in the last evaluation. The
// domain must be read and the function ready to run.
void Function::evaluateAtDomainMinima() const {
  std::array<double, maxArgs> in{};
  std::array<double, maxOutputs> out{};
  for (int i = 0; i < m_; ++i) in[i] = domain_[i][0];
  transform(in.data(), out.data());
}

//----- Identity

IdentityFunction::IdentityFunction() {
  m_ = n_ = maxArgs;
  for (auto& d : domain_) d = {0, 1};
}

// Reads and writes 32 values whatever the caller needs, and does not clip them to the domain.
void IdentityFunction::transform(const double* in, double* out) const {
  for (int i = 0; i < maxArgs; ++i) out[i] = in[i];
}
