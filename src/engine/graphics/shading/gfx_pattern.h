#pragma once

#include <array>
#include <memory>

#include "engine/core/object/object.h"
#include "engine/graphics/resources/gfx_doc_context.h"

class GfxResources;
class GfxShading;

// The paint of the Pattern colour space: a tiling cell drawn by content, or a shading. Immutable once parsed.
class GfxPattern {
 public:
  enum Type : int { kTiling = 1, kShading = 2 };
  virtual ~GfxPattern() = default;

  // The pattern named by value, or null. Indirect patterns come from and enter the document's cache.
  static std::shared_ptr<GfxPattern> parse(const Object& value, const GfxDocContext& doc);

  int getType() const { return type_; }
  Ref getRef() const { return ref_; }

 protected:
  explicit GfxPattern(int type) : type_(type) {}

 private:
  friend class GfxPatternKey;
  int type_;
  Ref ref_ = Ref::none();
};

class GfxTilingPattern : public GfxPattern {
 public:
  GfxTilingPattern() : GfxPattern(kTiling) {}
  static std::shared_ptr<GfxPattern> parse(const Object& stream, const GfxDocContext& doc);

  int getPaintType() const { return paintType_; }
  int getTilingType() const { return tilingType_; }
  const std::array<double, 4>& getBBox() const { return bbox_; }
  double getXStep() const { return xStep_; }
  double getYStep() const { return yStep_; }
  const std::shared_ptr<GfxResources>& getResources() const { return resources_; }
  const std::array<double, 6>& getMatrix() const { return matrix_; }
  // The pattern's stream, whose content draws one cell.
  const Object& getContentStream() const { return content_; }

 private:
  int paintType_ = 1, tilingType_ = 1;
  std::array<double, 4> bbox_{0, 0, 1, 1};
  double xStep_ = 1, yStep_ = 1;
  std::shared_ptr<GfxResources> resources_;
  std::array<double, 6> matrix_{1, 0, 0, 1, 0, 0};
  Object content_;
};

class GfxShadingPattern : public GfxPattern {
 public:
  GfxShadingPattern() : GfxPattern(kShading) {}
  static std::shared_ptr<GfxPattern> parse(const Dict& dict, const GfxDocContext& doc);

  const std::shared_ptr<GfxShading>& getShading() const { return shading_; }
  const std::array<double, 6>& getMatrix() const { return matrix_; }

 private:
  std::shared_ptr<GfxShading> shading_;
  std::array<double, 6> matrix_{1, 0, 0, 1, 0, 0};
};
