#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/core/object/object.h"
#include "engine/graphics/color/gfx_color.h"

class GfxColorSpace;
class Function;
struct GfxCaches;

// A smooth shading: its colour space, background and bounding box, and the functions that give its colours.
// Immutable once parsed; threads share shadings through shared_ptr.
class GfxShading {
 public:
  virtual ~GfxShading() = default;

  // The shading of a dictionary or stream, or null after a report. Indirect shadings come from and enter the
  // caches when they are given.
  static std::shared_ptr<GfxShading> parse(const Object& obj, RefResolver* xref, GfxCaches* caches);

  int getType() const { return type_; }
  Ref getRef() const { return ref_; }
  const std::shared_ptr<GfxColorSpace>& getColorSpace() const { return colorSpace_; }
  bool getHasBackground() const { return hasBackground_; }
  const GfxColor& getBackground() const { return background_; }
  bool getHasBBox() const { return hasBBox_; }
  std::array<double, 4> getBBox() const { return bbox_; }
  int getNFuncs() const { return static_cast<int>(funcs_.size()); }
  const std::shared_ptr<Function>& getFunc(int i) const { return funcs_[i]; }

 protected:
  explicit GfxShading(int type) : type_(type) {}
  // Reads ColorSpace, Background and BBox; false after a report.
  bool init(const Dict& dict, RefResolver* xref, GfxCaches* caches);
  // Reads Function: one function or an array of at most 32; optional when allowed. False after a report.
  bool readFunctions(const Dict& dict, RefResolver* xref, GfxCaches* caches, bool optional);
  // The colour at the inputs: function i writes its outputs from slot i on, into a zero-filled buffer.
  void evalFunctions(const double* in, GfxColor& color) const;

  std::vector<std::shared_ptr<Function>> funcs_;

 private:
  friend class GfxShadingParser;
  int type_;
  Ref ref_ = Ref::none();
  std::shared_ptr<GfxColorSpace> colorSpace_;
  GfxColor background_;
  bool hasBackground_ = false;
  std::array<double, 4> bbox_{};
  bool hasBBox_ = false;
};

// Type 1: a colour for every point of a rectangle of the domain.
class GfxFunctionShading : public GfxShading {
 public:
  static std::shared_ptr<GfxShading> parse(const Dict& dict, RefResolver* xref, GfxCaches* caches);
  GfxFunctionShading() : GfxShading(1) {}

  void getDomain(double& x0, double& y0, double& x1, double& y1) const { x0 = x0_, y0 = y0_, x1 = x1_, y1 = y1_; }
  const std::array<double, 6>& getMatrix() const { return matrix_; }
  void getColor(double x, double y, GfxColor& color) const;

 private:
  double x0_ = 0, y0_ = 0, x1_ = 1, y1_ = 1;
  std::array<double, 6> matrix_{1, 0, 0, 1, 0, 0};
};

// Types 2 and 3: colours along a parameter t between two points or two circles.
class GfxUnivariateShading : public GfxShading {
 public:
  double getDomain0() const { return t0_; }
  double getDomain1() const { return t1_; }
  bool getExtend0() const { return extend0_; }
  bool getExtend1() const { return extend1_; }
  void getColor(double t, GfxColor& color) const;

 protected:
  explicit GfxUnivariateShading(int type) : GfxShading(type) {}
  // Reads Domain, Extend and Function.
  bool readParameter(const Dict& dict, RefResolver* xref, GfxCaches* caches);

 private:
  double t0_ = 0, t1_ = 1;
  bool extend0_ = false, extend1_ = false;
};

class GfxAxialShading : public GfxUnivariateShading {
 public:
  static std::shared_ptr<GfxShading> parse(const Dict& dict, RefResolver* xref, GfxCaches* caches);
  GfxAxialShading() : GfxUnivariateShading(2) {}
  void getCoords(double& x0, double& y0, double& x1, double& y1) const {
    x0 = coords_[0], y0 = coords_[1], x1 = coords_[2], y1 = coords_[3];
  }

 private:
  std::array<double, 4> coords_{};
};

class GfxRadialShading : public GfxUnivariateShading {
 public:
  static std::shared_ptr<GfxShading> parse(const Dict& dict, RefResolver* xref, GfxCaches* caches);
  GfxRadialShading() : GfxUnivariateShading(3) {}
  void getCoords(double& x0, double& y0, double& r0, double& x1, double& y1, double& r1) const {
    x0 = coords_[0], y0 = coords_[1], r0 = coords_[2], x1 = coords_[3], y1 = coords_[4], r1 = coords_[5];
  }

 private:
  std::array<double, 6> coords_{};
};

// Types 4 to 7 keep their vertices and patches decoded. With functions, component 0 of each colour holds the
// parameter t in 16.16: fills interpolate t across a piece and evaluate the functions per painted piece.
class GfxMeshShading : public GfxShading {
 public:
  bool isParameterized() const { return !funcs_.empty(); }
  // The colour of a parameter value.
  void getParameterizedColor(double t, GfxColor& color) const {
    double in[32] = {t};
    evalFunctions(in, color);
  }

  // How the stream packs points and colours.
  struct Layout {
    int coordBits = 0, compBits = 0, flagBits = 0;
    double xMin = 0, xMul = 0, yMin = 0, yMul = 0;
    int nComps = 0;
    double cMin[32] = {}, cMul[32] = {};
  };

 protected:
  explicit GfxMeshShading(int type) : GfxShading(type) {}
  // Reads BitsPerCoordinate, BitsPerComponent, BitsPerFlag (when wanted), Decode and Function into the reader's
  // layout; false after a report.
  bool readLayout(const Dict& dict, bool needFlag, Layout& layout);
};

// Types 4 and 5: triangles with a colour at each vertex.
class GfxGouraudTriangleShading : public GfxMeshShading {
 public:
  struct Vertex {
    double x, y;
    GfxColor color;
  };
  static std::shared_ptr<GfxShading> parse(int type, const Object& stream, RefResolver* xref, GfxCaches* caches);
  explicit GfxGouraudTriangleShading(int type) : GfxMeshShading(type) {}

  int getNVertices() const { return static_cast<int>(vertices_.size()); }
  const Vertex& getVertex(int i) const { return vertices_[static_cast<std::size_t>(i)]; }
  int getNTriangles() const { return static_cast<int>(triangles_.size()); }
  const std::array<int, 3>& getTriangleIndices(int i) const { return triangles_[static_cast<std::size_t>(i)]; }
  // The corners of triangle i with their colours (through the functions when there are any).
  void getTriangle(int i, double x[3], double y[3], GfxColor color[3]) const;
  // The corners of triangle i with their parameters t, for fills that subdivide parameterized meshes.
  void getTriangle(int i, double x[3], double y[3], double t[3]) const;

 private:
  std::vector<Vertex> vertices_;
  std::vector<std::array<int, 3>> triangles_;
};

// Types 6 and 7: Coons and tensor-product patches, all kept as 4 x 4 control grids.
class GfxPatchMeshShading : public GfxMeshShading {
 public:
  struct Patch {
    double x[4][4], y[4][4];  // row index first
    GfxColor color[2][2];
  };
  static std::shared_ptr<GfxShading> parse(int type, const Object& stream, RefResolver* xref, GfxCaches* caches);
  explicit GfxPatchMeshShading(int type) : GfxMeshShading(type) {}

  int getNPatches() const { return static_cast<int>(patches_.size()); }
  const Patch& getPatch(int i) const { return patches_[static_cast<std::size_t>(i)]; }

 private:
  std::vector<Patch> patches_;
};
