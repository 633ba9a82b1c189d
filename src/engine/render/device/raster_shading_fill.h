#pragma once

#include <array>

#include "engine/graphics/color/gfx_color.h"

class GfxFunctionShading;
class GfxAxialShading;
class GfxRadialShading;
class GfxGouraudTriangleShading;
class GfxPatchMeshShading;

// Where the shaded fills put their flat-coloured triangles: the raster device sets its fill colour and hands the
// triangles to the rasterizer. Coordinates are in user space (through the CTM) or already in device space.
class RasterShadingPainter {
 public:
  virtual void setColor(const GfxColor& color) = 0;
  virtual void fillUserTriangle(double x0, double y0, double x1, double y1, double x2, double y2) = 0;
  virtual void fillDeviceTriangle(double x0, double y0, double x1, double y1, double x2, double y2) = 0;
  // True when the rendering is to stop; polled once per subdivision step or strip.
  virtual bool aborted() = 0;

 protected:
  ~RasterShadingPainter() = default;
};

// Smooth shadings approximated by flat triangles, adaptively subdivided until neighbouring colours differ by at most
// 1/64 or the pieces are about two device pixels small. ctm maps user space to device space; clipBox is the user
// space box (xMin, yMin, xMax, yMax) that the fill must cover.
struct RasterShadingFill {
  using Matrix = std::array<double, 6>;
  using Box = std::array<double, 4>;

  // Every component of the first nComps differs by at most 1/64.
  static bool close(const GfxColor& a, const GfxColor& b, int nComps);

  static void function(const GfxFunctionShading& shading, const Matrix& ctm, RasterShadingPainter& painter);
  static void axial(const GfxAxialShading& shading, const Matrix& ctm, const Box& clipBox,
                    RasterShadingPainter& painter);
  static void radial(const GfxRadialShading& shading, const Matrix& ctm, const Box& clipBox,
                     RasterShadingPainter& painter);
  static void gouraud(const GfxGouraudTriangleShading& shading, const Matrix& ctm, RasterShadingPainter& painter);
  static void patchMesh(const GfxPatchMeshShading& shading, const Matrix& ctm, RasterShadingPainter& painter);
};
