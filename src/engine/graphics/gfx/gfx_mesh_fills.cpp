// Triangle and patch mesh shading fills.

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/base/error.h"
#include "engine/graphics/color/gfx_color_space.h"
#include "engine/graphics/color/pattern_color_space.h"
#include "engine/graphics/device/output_dev.h"
#include "engine/graphics/gfx/gfx.h"
#include "engine/graphics/gfx/gfx_fill_support.h"
#include "engine/graphics/shading/gfx_pattern.h"
#include "engine/graphics/shading/gfx_shading.h"
#include "engine/graphics/state/gfx_path.h"
#include "engine/graphics/state/gfx_state.h"

using namespace gfx_fill;
namespace {

// The value a mesh carries at each corner: a colour, or (with a Function) the parameter t that is interpolated
// while subdividing and turned into a colour for each painted piece.
template <typename Value>
class MeshFill : public ShadingPainter {
 public:
  MeshFill(Gfx& gfx, const GfxMeshShading& shading) : ShadingPainter(gfx, shading), shading_(shading) {}

  // Overload resolution on Value picks the conversion: a colour passes through, while t goes
  // through the shading's Function. Averaging t and converting afterwards lets the pieces follow a
  // Function that is not linear, which averaging the end colours would not.
  void colorOf(const GfxColor& value, GfxColor& color) const { color = value; }
  void colorOf(double t, GfxColor& color) const { shading_.getParameterizedColor(t, color); }
  static GfxColor mid(const GfxColor& a, const GfxColor& b) { return average(a, b); }
  static double mid(double a, double b) { return (a + b) / 2; }

  // False when the job was cancelled.
  bool fillTriangle(const double (&x)[3], const double (&y)[3], const Value (&v)[3], int depth) {
    // Checked for every piece, so a cancelled job stops in the middle of a triangle; the false
    // result short-circuits the && chain at each level above.
    if (aborted()) return false;
    GfxColor c[3];
    for (int i = 0; i < 3; ++i) colorOf(v[i], c[i]);
    // Splits while the colours differ, depth remains and the piece is large enough on the device.
    // Corners 0 and 2 are not compared directly, but can differ by at most twice kColorDelta when
    // both tests pass. From depth 0 the limit allows 4^6 = 4096 pieces.
    if (!(close(c[0], c[1]) && close(c[1], c[2])) && depth < kMaxDepth && !smallOnDevice(x, y)) {
      const double x01 = (x[0] + x[1]) / 2, y01 = (y[0] + y[1]) / 2;
      const double x12 = (x[1] + x[2]) / 2, y12 = (y[1] + y[2]) / 2;
      const double x02 = (x[0] + x[2]) / 2, y02 = (y[0] + y[2]) / 2;
      const Value v01 = mid(v[0], v[1]), v12 = mid(v[1], v[2]), v02 = mid(v[0], v[2]);
      // Three corner triangles and the middle one cover the parent exactly. They share the
      // computed midpoints, so their common edges coincide.
      return fillTriangle({x[0], x01, x02}, {y[0], y01, y02}, {v[0], v01, v02}, depth + 1) &&
             fillTriangle({x01, x[1], x12}, {y01, y[1], y12}, {v01, v[1], v12}, depth + 1) &&
             fillTriangle({x01, x12, x02}, {y01, y12, y02}, {v01, v12, v02}, depth + 1) &&
             fillTriangle({x02, x12, x[2]}, {y02, y12, y[2]}, {v02, v12, v[2]}, depth + 1);
    }
    // The whole piece takes the colour of its first corner; the other corners are either close to
    // it or the piece may not be split further.
    setColor(c[0]);
    state().moveTo(x[0], y[0]);
    state().lineTo(x[1], y[1]);
    state().lineTo(x[2], y[2]);
    state().closePath();
    fill();
    return true;
  }

  // A patch as a 4 x 4 control grid with a value at each corner: v[a][b] belongs to point [3a][3b].
  struct Piece {
    double x[4][4], y[4][4];
    Value v[2][2];
  };

  bool fillPatch(const Piece& p, int depth) {
    if (aborted()) return false;
    GfxColor c00, c01, c10, c11;
    colorOf(p.v[0][0], c00);
    colorOf(p.v[0][1], c01);
    colorOf(p.v[1][0], c10);
    colorOf(p.v[1][1], c11);
    // Compares neighbouring corners around the patch; diagonal corners can therefore differ by up
    // to twice kColorDelta.
    const bool allClose = close(c00, c01) && close(c01, c11) && close(c11, c10) && close(c10, c00);
    // Size is judged from the four corner points alone; the other control points do not enter into
    // it.
    if (!allClose && depth < kMaxDepth &&
        !smallOnDevice({p.x[0][0], p.x[0][3], p.x[3][0], p.x[3][3]}, {p.y[0][0], p.y[0][3], p.y[3][0], p.y[3][3]})) {
      // Halving along the second index and then each half along the first gives four quarters,
      // each a full 4 x 4 grid with its own corner values.
      Piece lo, hi;
      splitColumns(p, lo, hi);
      Piece q[4];
      splitRows(lo, q[0], q[1]);
      splitRows(hi, q[2], q[3]);
      for (const Piece& piece : q) {
        if (!fillPatch(piece, depth + 1)) return false;
      }
      return true;
    }
    setColor(c00);
    GfxState& s = state();
    // Walks the boundary as four cubics: row 0 forwards, column 3 down, row 3 backwards and column
    // 0 back to the start. The four inner control points are not part of the outline; they shape
    // the result through the splits.
    s.moveTo(p.x[0][0], p.y[0][0]);
    s.curveTo(p.x[0][1], p.y[0][1], p.x[0][2], p.y[0][2], p.x[0][3], p.y[0][3]);
    s.curveTo(p.x[1][3], p.y[1][3], p.x[2][3], p.y[2][3], p.x[3][3], p.y[3][3]);
    s.curveTo(p.x[3][2], p.y[3][2], p.x[3][1], p.y[3][1], p.x[3][0], p.y[3][0]);
    s.curveTo(p.x[2][0], p.y[2][0], p.x[1][0], p.y[1][0], p.x[0][0], p.y[0][0]);
    s.closePath();
    fill();
    return true;
  }

 private:
  // A cubic's control points split at its middle (de Casteljau).
  static void splitCubic(const double (&p)[4], double (&lo)[4], double (&hi)[4]) {
    // For 0, 0, 8, 8 the midpoints are a = 0, b = 4, c = 8, then ab = 2, bc = 6 and m = 4. The
    // halves are 0, 0, 2, 4 and 4, 6, 8, 8; both contain m, so they join without a gap.
    const double a = (p[0] + p[1]) / 2, b = (p[1] + p[2]) / 2, c = (p[2] + p[3]) / 2;
    const double ab = (a + b) / 2, bc = (b + c) / 2, m = (ab + bc) / 2;
    lo[0] = p[0], lo[1] = a, lo[2] = ab, lo[3] = m;
    hi[0] = m, hi[1] = bc, hi[2] = c, hi[3] = p[3];
  }

  // Halves along the second index.
  static void splitColumns(const Piece& p, Piece& lo, Piece& hi) {
    for (int i = 0; i < 4; ++i) {
      splitCubic(p.x[i], lo.x[i], hi.x[i]);
      splitCubic(p.y[i], lo.y[i], hi.y[i]);
    }
    // The new edge lies halfway between the corners, so its value is their mean, and both halves
    // store the same one.
    for (int a = 0; a < 2; ++a) {
      const Value m = mid(p.v[a][0], p.v[a][1]);
      lo.v[a][0] = p.v[a][0], lo.v[a][1] = m;
      hi.v[a][0] = m, hi.v[a][1] = p.v[a][1];
    }
  }

  // Halves along the first index.
  static void splitRows(const Piece& p, Piece& lo, Piece& hi) {
    for (int j = 0; j < 4; ++j) {
      // A column is not contiguous in the grid, so its four points are gathered for splitCubic and
      // the results written back below.
      const double px[4] = {p.x[0][j], p.x[1][j], p.x[2][j], p.x[3][j]};
      const double py[4] = {p.y[0][j], p.y[1][j], p.y[2][j], p.y[3][j]};
      double lx[4], hx[4], ly[4], hy[4];
      splitCubic(px, lx, hx);
      splitCubic(py, ly, hy);
      for (int i = 0; i < 4; ++i) {
        lo.x[i][j] = lx[i], lo.y[i][j] = ly[i];
        hi.x[i][j] = hx[i], hi.y[i][j] = hy[i];
      }
    }
    for (int b = 0; b < 2; ++b) {
      const Value m = mid(p.v[0][b], p.v[1][b]);
      lo.v[0][b] = p.v[0][b], lo.v[1][b] = m;
      hi.v[0][b] = m, hi.v[1][b] = p.v[1][b];
    }
  }

  // Held by reference, so the shading must outlive the fill; fillTriangles and fillPatches keep
  // their MeshFill as a local for that reason to hold.
  const GfxMeshShading& shading_;
};

// The parameter is stored in the first component as 16.16 fixed point: 32768 gives 0.5 and 65536
// gives 1.
double parameterOf(const GfxColor& color) { return color.c[0] / 65536.0; }

template <typename Value>
void fillTriangles(Gfx& gfx, const GfxGouraudTriangleShading& shading) {
  MeshFill<Value> fill(gfx, shading);
  for (int i = 0; i < shading.getNTriangles(); ++i) {
    double x[3], y[3];
    Value v[3];
    const auto& corners = shading.getTriangleIndices(i);
    for (int k = 0; k < 3; ++k) {
      const auto& vertex = shading.getVertex(corners[static_cast<std::size_t>(k)]);
      x[k] = vertex.x;
      y[k] = vertex.y;
      // The choice has to be made at compile time, since the branch for the other Value type would
      // not compile.
      if constexpr (std::is_same_v<Value, double>) {
        v[k] = parameterOf(vertex.color);
      } else {
        v[k] = vertex.color;
      }
    }
    // False means cancelled, so the remaining triangles are skipped as well.
    if (!fill.fillTriangle(x, y, v, 0)) return;
  }
}

template <typename Value>
void fillPatches(Gfx& gfx, const GfxPatchMeshShading& shading, int depth) {
  MeshFill<Value> fill(gfx, shading);
  for (int i = 0; i < shading.getNPatches(); ++i) {
    const auto& patch = shading.getPatch(i);
    typename MeshFill<Value>::Piece piece;
    // Copies the 4 x 4 grid as 16 consecutive doubles, so the patch must use the same index order
    // as Piece.
    std::copy(&patch.x[0][0], &patch.x[0][0] + 16, &piece.x[0][0]);
    std::copy(&patch.y[0][0], &patch.y[0][0] + 16, &piece.y[0][0]);
    for (int a = 0; a < 2; ++a) {
      for (int b = 0; b < 2; ++b) {
        if constexpr (std::is_same_v<Value, double>) {
          piece.v[a][b] = parameterOf(patch.color[a][b]);
        } else {
          piece.v[a][b] = patch.color[a][b];
        }
      }
    }
    // A starting depth above 0 uses up levels in advance: from 3, three splits remain, at most 4^3
    // = 64 pieces per patch.
    if (!fill.fillPatch(piece, depth)) return;
  }
}

}  // namespace

void Gfx::fillGouraudShading(GfxGouraudTriangleShading& shading) {
  GfxState* state = state_.get();
  // The device gets the first chance to draw the whole mesh; the subdivision below runs only if it
  // declines.
  if (out_->useShadedFills() && out_->gouraudTriangleShadedFill(state, &shading)) return;
  if (!clipBoxVisible(*this)) return;
  // An empty mesh skips the test, because Bounds without points would describe a zero-size box at
  // the origin.
  if (shading.getNTriangles() > 0) {
    Bounds extent;
    for (int i = 0; i < shading.getNVertices(); ++i) extent.add(shading.getVertex(i).x, shading.getVertex(i).y);
    if (!out_->isRectVisible(extent.xMin, extent.yMin, extent.xMax, extent.yMax, OutputDev::RectKind::Fill, nullptr,
                             state)) {
      return;
    }
  }
  // With a Function the corners carry t as a double; otherwise they carry full colours.
  if (shading.isParameterized()) {
    fillTriangles<double>(*this, shading);
  } else {
    fillTriangles<GfxColor>(*this, shading);
  }
}

void Gfx::fillPatchMeshShading(GfxPatchMeshShading& shading) {
  GfxState* state = state_.get();
  if (out_->useShadedFills() && out_->patchMeshShadedFill(state, &shading)) return;
  if (!clipBoxVisible(*this)) return;
  const int count = shading.getNPatches();
  if (count > 0) {
    Bounds extent;
    for (int i = 0; i < count; ++i) {
      const auto& patch = shading.getPatch(i);
      for (int j = 0; j < 4; ++j) {
        // All 16 control points are included: a Bezier patch stays within the hull of its control
        // points, so this box cannot miss a bulging edge.
        for (int k = 0; k < 4; ++k) extent.add(patch.x[j][k], patch.y[j][k]);
      }
    }
    if (!out_->isRectVisible(extent.xMin, extent.yMin, extent.xMax, extent.yMax, OutputDev::RectKind::Fill, nullptr,
                             state)) {
      return;
    }
  }
  // Many small patches need less subdivision each.
  const int depth = count > 128 ? 3 : count > 64 ? 2 : count > 16 ? 1 : 0;
  if (shading.isParameterized()) {
    fillPatches<double>(*this, shading, depth);
  } else {
    fillPatches<GfxColor>(*this, shading, depth);
  }
}
