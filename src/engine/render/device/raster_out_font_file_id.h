#pragma once

#include "engine/render/fontengine/font/raster_font_file.h"

// Names a font file in the font engine by the font dictionary it was loaded for. The substitution index says which
// standard substitute stands in for a missing font (-1: none); it does not take part in matching.
class RasterOutFontFileID final : public RasterFontFileID {
 public:
  // The generation that the fallback file of a composite font takes, so that it never matches the font's own file.
  static constexpr int kFallbackGeneration = -1000;

  RasterOutFontFileID(int num, int gen, int substIdx, std::uint64_t revision = 0)
      : num_(num), gen_(gen), substIdx_(substIdx), revision_(revision) {}

  bool matches(const RasterFontFileID& other) const override {
    return other.getRefNum() == num_ && other.getRefGen() == gen_ && other.getRevision() == revision_;
  }
  int getRefNum() const override { return num_; }
  int getRefGen() const override { return gen_; }
  int getSubstIdx() const override { return substIdx_; }
  std::uint64_t getRevision() const override { return revision_; }
  void setSubstIdx(int substIdx) { substIdx_ = substIdx; }

 private:
  int num_, gen_, substIdx_;
  std::uint64_t revision_;
};
