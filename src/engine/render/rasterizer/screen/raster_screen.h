#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/rasterizer/bitmap/raster_types.h"

enum RasterScreenType : int {
  rasterScreenDispersed = 0,
  rasterScreenClustered = 1,
  rasterScreenStochasticClustered = 2,
};

struct RasterScreenParams {
  RasterScreenType type = rasterScreenDispersed;
  int size = 2;
  int dotRadius = 2;
  double gamma = 1.0;
  double blackThreshold = 0.0;
  double whiteThreshold = 1.0;
};

// The halftone screen of one-bit output: a square threshold matrix of power-of-two size tiled over the page. A
// pixel of grey value v at (x, y) is white when v reaches the matrix entry there. Immutable once built, so states
// and rasterizers share it.
class RasterScreen {
 public:
  explicit RasterScreen(const RasterScreenParams* params = nullptr);

  bool test(int x, int y, std::uint8_t value) const {
    return value >= mat_[static_cast<std::size_t>((x & sizeM1_) + ((y & sizeM1_) << log2Size_))];
  }
  int getSize() const { return size_; }
  std::uint8_t at(int x, int y) const { return mat_[static_cast<std::size_t>(x + (y << log2Size_))]; }

 private:
  void buildDispersedMatrix(int i, int j, int val, int delta, int offset);
  void buildClusteredMatrix();
  void buildSCDMatrix(int radius);
  std::uint8_t& cell(int x, int y) { return mat_[static_cast<std::size_t>(x + (y << log2Size_))]; }

  std::vector<std::uint8_t> mat_;
  int size_ = 2;
  int sizeM1_ = 1;
  int log2Size_ = 1;
};
