#pragma once

#include <array>
#include <memory>

#include "engine/core/object/object.h"

struct GfxCaches;

// A PDF function: m input numbers to n output numbers. Parsed functions are immutable apart from internal
// one-entry caches, which each function guards itself, so threads share and evaluate them at once.
class Function {
 public:
  static constexpr int maxArgs = 32;
  static constexpr int maxOutputs = 32;
  // Functions nest through stitching functions; deeper than this is taken for a loop.
  static constexpr int maxDepth = 8;

  enum class Type : int { Identity = -1, Sampled = 0, Exponential = 2, Stitching = 3, PostScript = 4 };

  virtual ~Function() = default;

  // The function described by obj (a dictionary, a stream or the name Identity), or null after a report. An
  // indirect function comes from and enters the caches when they are given.
  static std::shared_ptr<Function> parse(const Object& obj, RefResolver* xref, GfxCaches* caches, int depth = 0);

  virtual std::shared_ptr<Function> copy() const = 0;
  virtual Type getType() const = 0;
  // in holds getInputSize() values, out receives getOutputSize(). Callers that cannot trust the counts (tint
  // transforms, shadings) pass zero-filled buffers of maxArgs and maxOutputs values.
  virtual void transform(const double* in, double* out) const = 0;
  virtual bool isOk() const = 0;

  int getInputSize() const { return m_; }
  int getOutputSize() const { return n_; }
  double getDomainMin(int i) const { return domain_[i][0]; }
  double getDomainMax(int i) const { return domain_[i][1]; }
  bool getHasRange() const { return hasRange_; }
  double getRangeMin(int i) const { return range_[i][0]; }
  double getRangeMax(int i) const { return range_[i][1]; }
  // The object the function was parsed from, when it is cached; (0, 0) otherwise.
  Ref getRef() const { return ref_; }

 protected:
  Function() = default;
  Function(const Function&) = default;
  Function& operator=(const Function&) = default;

  // Reads Domain and Range, common to every type; false after a report.
  bool init(const Dict& dict);
  double clipToDomain(int i, double x) const;
  // Fills the last evaluation with the value at the domain's minima, where shadings and tints usually start.
  void evaluateAtDomainMinima() const;

  int m_ = 0, n_ = 0;
  std::array<std::array<double, 2>, maxArgs> domain_{};
  std::array<std::array<double, 2>, maxOutputs> range_{};
  bool hasRange_ = false;

 private:
  friend class FunctionParser;
  Ref ref_{0, 0};
};
