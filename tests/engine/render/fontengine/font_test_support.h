#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/fontengine/engine/raster_font_engine.h"
#include "engine/render/rasterizer/core/rasterizer.h"

namespace fetest {

// A font file id naming a font by one number.
class NumberID : public RasterFontFileID {
 public:
  explicit NumberID(int num) : num_(num) {}
  bool matches(const RasterFontFileID& other) const override {
    auto* o = dynamic_cast<const NumberID*>(&other);
    return o && o->num_ == num_;
  }
  int getRefNum() const override { return num_; }

 private:
  int num_;
};

// Built with append: GCC 12 warns falsely on some string additions.
inline GString resource(std::string_view below) {
  static const std::string dir = VELTO_ENGINE_RESOURCES;
  GString path(std::string_view{dir});
  path.append(below);
  return path;
}

inline std::unique_ptr<RasterFontFileID> id(int num) { return std::make_unique<NumberID>(num); }

inline std::vector<std::string> encodingOf(const std::string& letters) {
  std::vector<std::string> names(256);
  for (char c : letters) names[static_cast<unsigned char>(c)] = std::string(1, c);
  return names;
}

// Draws codes with an advance of `advance` pixels from (x, y) in black.
inline void drawCodes(Rasterizer& raster, RasterFont& font, const std::vector<int>& codes, double x, double y,
                      double advance) {
  for (int code : codes) {
    raster.fillChar(x, y, code, font);
    x += advance;
  }
}

}  // namespace fetest
