#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/rasterizer/bitmap/raster_types.h"
#include "engine/render/rasterizer/path/raster_path.h"
#include "engine/render/rasterizer/scan/raster_xpath_scanner.h"

class RasterAABuffer;

// The clip region of a rasterizer state: a rectangle, with fractional and whole-pixel bounds, intersected with any
// number of clip paths. Finished clip-path scanners are immutable and shared, so copying a clip at a save is cheap.
class RasterClip {
 public:
  RasterClip(RasterCoord x0, RasterCoord y0, RasterCoord x1, RasterCoord y1, bool antialias);

  bool isEmpty() const { return xMaxI < xMinI || yMaxI < yMinI; }
  RasterError clipToRect(RasterCoord x0, RasterCoord y0, RasterCoord x1, RasterCoord y1);
  RasterError clipToPath(const RasterPath& path, const RasterMatrix& matrix, RasterCoord flatness, bool eo);

  bool test(int x, int y) const;
  // For the pixel rectangle from (rxMin, ryMin) to (rxMax + 1, ryMax + 1).
  RasterClipResult testRect(int rxMin, int ryMin, int rxMax, int ryMax) const;
  // Zeroes the bytes of a shape line (indexed by pixel) from x0 to x1 that fall outside the clip; answers whether
  // any of them remains non-zero. When it answers false every byte of the range is zero.
  bool clipSpan(std::uint8_t* line, int y, int x0, int x1) const;
  // Removes from the antialiasing buffer every sub-sample of row y outside the clip, narrowing x0 .. x1 to the box.
  void clipAALine(RasterAABuffer& aaBuf, int& x0, int& x1, int y) const;

  int getNumPaths() const { return static_cast<int>(scanners_.size()); }
  bool getAntialias() const { return antialias; }

  bool antialias;
  RasterCoord xMin, yMin, xMax, yMax;
  int xMinI, yMinI, xMaxI, yMaxI;

 private:
  void setEmpty();
  void recomputeWholePixels();

  std::vector<std::shared_ptr<const RasterXPathScanner>> scanners_;
};
