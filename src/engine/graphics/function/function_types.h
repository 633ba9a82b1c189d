#pragma once

#include <vector>

#include "engine/core/base/gstring.h"
#include "engine/graphics/function/function.h"
#include "engine/graphics/function/last_evaluation.h"

// The name Identity: 32 inputs copied to 32 outputs.
class IdentityFunction : public Function {
 public:
  IdentityFunction();
  std::shared_ptr<Function> copy() const override { return std::make_shared<IdentityFunction>(*this); }
  Type getType() const override { return Type::Identity; }
  void transform(const double* in, double* out) const override;
  bool isOk() const override { return true; }
};

// Type 0: a table of samples, interpolated multilinearly. Evaluation works in a per-call buffer, so threads evaluate
// at once; only the last evaluation is shared.
class SampledFunction : public Function {
 public:
  static std::shared_ptr<Function> parse(const Object& obj, const Dict& dict);

  std::shared_ptr<Function> copy() const override { return std::make_shared<SampledFunction>(*this); }
  Type getType() const override { return Type::Sampled; }
  void transform(const double* in, double* out) const override;
  bool isOk() const override { return ok_; }

  int getSampleSize(int i) const { return sampleSize_[i]; }
  const std::vector<double>& getSamples() const { return samples_; }

 private:
  void evaluate(const double* in, double* out) const;

  std::array<int, maxArgs> sampleSize_{};
  std::array<std::array<double, 2>, maxArgs> encode_{};
  std::array<std::array<double, 2>, maxOutputs> decode_{};
  std::array<double, maxArgs> inputMul_{};
  std::vector<int> idxOffset_;
  std::vector<double> samples_;
  bool ok_ = false;
  LastEvaluation last_;
};

// Type 2: C0 + x^N (C1 - C0).
class ExponentialFunction : public Function {
 public:
  static std::shared_ptr<Function> parse(const Dict& dict);

  std::shared_ptr<Function> copy() const override { return std::make_shared<ExponentialFunction>(*this); }
  Type getType() const override { return Type::Exponential; }
  void transform(const double* in, double* out) const override;
  bool isOk() const override { return ok_; }

  double getE() const { return e_; }

 private:
  std::array<double, maxOutputs> c0_{}, c1_{};
  double e_ = 1;
  bool ok_ = false;
};

// Type 3: one input split into intervals, each mapped onto a subfunction.
class StitchingFunction : public Function {
 public:
  static std::shared_ptr<Function> parse(const Dict& dict, RefResolver* xref, GfxCaches* caches, int depth);

  std::shared_ptr<Function> copy() const override { return std::make_shared<StitchingFunction>(*this); }
  Type getType() const override { return Type::Stitching; }
  void transform(const double* in, double* out) const override;
  bool isOk() const override { return ok_; }

  int getNumFuncs() const { return static_cast<int>(funcs_.size()); }
  const std::shared_ptr<Function>& getFunc(int i) const { return funcs_[i]; }
  const std::vector<double>& getBounds() const { return bounds_; }

 private:
  std::vector<std::shared_ptr<Function>> funcs_;
  std::vector<double> bounds_, encode_, scale_;
  bool ok_ = false;
};

// Type 4: a program of the PostScript calculator. Each evaluation runs on a stack of its own; only the last
// evaluation is shared.
class PostScriptFunction : public Function {
 public:
  // One entry of the program or of the evaluation stack.
  struct PSObject {
    enum class Kind : std::uint8_t { Bool, Int, Real, Op, Block };
    Kind kind = Kind::Int;
    bool boolean = false;
    int intg = 0;
    double real = 0;
    int op = 0;
    int blk = 0;
  };

  static std::shared_ptr<Function> parse(const Object& obj, const Dict& dict);

  std::shared_ptr<Function> copy() const override { return std::make_shared<PostScriptFunction>(*this); }
  Type getType() const override { return Type::PostScript; }
  void transform(const double* in, double* out) const override;
  bool isOk() const override { return ok_; }

  // Every byte the parser read, as the function's text.
  const GString& getCodeString() const { return codeString_; }

 private:
  friend class PostScriptParser;
  void evaluate(const double* in, double* out) const;

  std::vector<PSObject> code_;
  GString codeString_;
  bool ok_ = false;
  LastEvaluation last_;
};
