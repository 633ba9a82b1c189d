#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/graphics/gfx/gfx_op_recorder.h"

class Gfx;

// One recorded operator with its operands resolved. Replaying it has the effect the operator has when the
// interpreter runs it directly. Immutable once recorded, so threads replay it at once.
class GfxOp {
 public:
  virtual ~GfxOp() = default;
  virtual void run(Gfx& gfx) const = 0;
  // The operator's cost toward the cache budget: fixed per kind, not its real size.
  virtual std::int64_t getSize() const { return 4; }
};

// The recorded operators of one page, form or soft-mask group, in content order. The recorder appends while it
// holds the document lock; afterwards the list never changes, and any number of threads replay it at once.
class GfxOpList final : public GfxOpRecorder {
 public:
  explicit GfxOpList(Ref key) : key_(key) {}

  Ref getKey() const override { return key_; }
  bool replay(Gfx& gfx) const override;

  void append(std::unique_ptr<GfxOp> op);
  int getLength() const { return static_cast<int>(ops_.size()); }
  const GfxOp& getOp(int i) const { return *ops_[static_cast<std::size_t>(i)]; }
  // The sum of the operators' costs.
  std::int64_t getTotal() const { return total_; }

  void recordSave() override;
  void recordRestore() override;
  void recordConcat(const Matrix& m) override;
  void recordSetDash(std::vector<double> dash, double phase) override;
  void recordSetFlat(int flatness) override;
  void recordSetLineJoin(int join) override;
  void recordSetLineCap(int cap) override;
  void recordSetMiterLimit(double limit) override;
  void recordSetLineWidth(double width) override;
  void recordSetExtGState(std::shared_ptr<GfxExtGState> state) override;

  void recordSetGray(bool stroke, const GfxColor& color) override;
  void recordSetRGBColor(bool stroke, const GfxColor& color) override;
  void recordSetCMYKColor(bool stroke, const GfxColor& color) override;
  void recordSetColorSpace(bool stroke, std::shared_ptr<GfxColorSpace> space) override;
  void recordSetColor(bool stroke, const GfxColor& color, int nComps) override;
  void recordSetColorN(bool stroke, const GfxColor& color, int nComps, std::shared_ptr<GfxPattern> pattern) override;

  void recordStroke(std::shared_ptr<const GfxPath> path, int clip) override;
  void recordFill(std::shared_ptr<const GfxPath> path, bool evenOdd, int clip) override;
  void recordFillStroke(std::shared_ptr<const GfxPath> path, bool evenOdd, int clip) override;
  void recordClip(std::shared_ptr<const GfxPath> path, int clip) override;
  void recordShFill(std::shared_ptr<GfxShading> shading) override;

  void recordBeginText() override;
  void recordEndText() override;
  void recordSetCharSpacing(double space) override;
  void recordSetFont(std::shared_ptr<GfxFont> font, double size) override;
  void recordSetTextLeading(double leading) override;
  void recordSetTextRender(int render) override;
  void recordSetTextRise(double rise) override;
  void recordSetWordSpacing(double space) override;
  void recordSetHorizScaling(double percent) override;
  void recordTextMove(double tx, double ty) override;
  void recordTextMoveSet(double tx, double ty) override;
  void recordSetTextMatrix(const Matrix& m) override;
  void recordTextNextLine() override;
  void recordShowText(GString s) override;
  void recordMoveShowText(GString s) override;
  void recordMoveSetShowText(double wordSpace, double charSpace, GString s) override;
  void recordShowSpaceText(std::vector<double> numbers, std::vector<GString> strings,
                           std::vector<std::uint8_t> kinds) override;
  void recordSetCharWidth(double wx, double wy) override;
  void recordSetCacheDevice(const Matrix& values) override;

  void recordXObject(std::shared_ptr<GfxXObject> xObject) override;
  void recordInlineImage(std::shared_ptr<GfxImageXObject> image, std::vector<std::uint8_t> bytes) override;
  void recordBeginMarkedContent(GfxMarkedContentKind kind, std::shared_ptr<const OCMembership> membership,
                                std::vector<char32_t> actualText) override;
  void recordEndMarkedContent() override;

 private:
  Ref key_;
  std::vector<std::unique_ptr<GfxOp>> ops_;
  std::int64_t total_ = 0;
};
