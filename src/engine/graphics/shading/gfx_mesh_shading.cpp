/*
 * Decodes the packed data of shading types 4 to 7 into indexed triangles and 4 x 4 control grids.
 * Each parser calls readLayout for the bit widths and Decode ranges, then readFunctions, and then
 * pulls records through a GfxShadingBitBuf until the data ends. Running out of data is no failure:
 * the complete records are kept and an unfinished last one is dropped. The colour space,
 * background and box are not read here; GfxShading::parse calls init for them on the object these
 * parsers return.
 */
#include <cmath>
#include <cstdint>
#include <optional>

#include "engine/core/base/error.h"
#include "engine/core/stream/stream.h"
#include "engine/graphics/function/function.h"
#include "engine/graphics/shading/gfx_shading.h"

// Reads bit fields, most significant bit first, from a shading stream.
class GfxShadingBitBuf {
 public:
  // Rewinds the stream on entry and closes it on exit, so one reader owns the read position for
  // its lifetime; copying is deleted for that reason.
  explicit GfxShadingBitBuf(Stream& stream) : stream_(stream) { stream_.reset(); }
  ~GfxShadingBitBuf() { stream_.close(); }
  GfxShadingBitBuf(const GfxShadingBitBuf&) = delete;
  GfxShadingBitBuf& operator=(const GfxShadingBitBuf&) = delete;

  // n bits (1 to 32), or nothing when the data ends first.
  std::optional<std::uint32_t> getBits(int n) {
    // Twelve bits from the bytes AB CD (hex) take all of AB, then the top four bits of CD, and
    // give ABC; the low four bits, D, stay in byte_ for the next call.
    std::uint64_t value = 0;
    while (n > 0) {
      if (bitsLeft_ == 0) {
        int c = stream_.getChar();
        // Bits already gathered for this field are lost at the end of the data; a short field is
        // not padded with zeros.
        if (c == EOF) {
          bitsLeft_ = 0;
          return std::nullopt;
        }
        byte_ = static_cast<std::uint8_t>(c);
        bitsLeft_ = 8;
      }
      int take = std::min(n, bitsLeft_);
      bitsLeft_ -= take;
      value = (value << take) | ((byte_ >> bitsLeft_) & ((1u << take) - 1));
      n -= take;
    }
    return static_cast<std::uint32_t>(value);
  }
  // Drops the unread bits of the current byte, so that the next read starts on a byte boundary.
  void flushBits() { bitsLeft_ = 0; }

 private:
  Stream& stream_;
  std::uint8_t byte_ = 0;
  int bitsLeft_ = 0;
};

namespace {

bool readBitCount(const Dict& dict, std::string_view key, int& bits) {
  Object value = dict.lookup(key);
  // The upper limit is what getBits can return; the lower one keeps maxValue at 1 or more, so
  // readLayout can divide by it.
  if (!value.isInt() || value.getInt() < 1 || value.getInt() > 32) {
    error(errSyntaxError, -1, "Missing or invalid {0:s} in shading dictionary", key);
    return false;
  }
  bits = value.getInt();
  return true;
}

// The largest value of a field: 8 bits give 255. Working in double keeps 32 bits from overflowing
// an int.
double maxValue(int bits) { return std::ldexp(1.0, bits) - 1; }

}  // namespace

bool GfxMeshShading::readLayout(const Dict& dict, bool needFlag, Layout& layout) {
  if (!readBitCount(dict, "BitsPerCoordinate", layout.coordBits)) return false;
  if (!readBitCount(dict, "BitsPerComponent", layout.compBits)) return false;
  if (needFlag && !readBitCount(dict, "BitsPerFlag", layout.flagBits)) return false;
  Object decode = dict.lookup("Decode");
  // Six entries are the x range, the y range and one component range, so nComps below is at least
  // 1.
  if (!decode.isArray() || decode.arrayGetLength() < 6) {
    error(errSyntaxError, -1, "Missing or invalid Decode array in shading dictionary");
    return false;
  }
  auto num = [&](int i) {
    Object item = decode.arrayGet(i);
    return item.isNum() ? item.getNum() : 0.0;
  };
  layout.xMin = num(0);
  // Maps raw values linearly onto the range: with 8 bits and a range of 0 to 100, raw 0 gives 0
  // and raw 255 gives 100.
  layout.xMul = (num(1) - layout.xMin) / maxValue(layout.coordBits);
  layout.yMin = num(2);
  layout.yMul = (num(3) - layout.yMin) / maxValue(layout.coordBits);
  // Ten Decode entries give three components; an odd last entry is ignored. The cap keeps the
  // index within cMin, cMul and the slots of GfxColor.
  layout.nComps = std::min((decode.arrayGetLength() - 4) / 2, gfxColorMaxComps);
  for (int i = 0; i < layout.nComps; ++i) {
    layout.cMin[i] = num(4 + 2 * i);
    layout.cMul[i] = (num(5 + 2 * i) - layout.cMin[i]) / maxValue(layout.compBits);
  }
  return true;
}

namespace {

using Layout = GfxMeshShading::Layout;

bool readPoint(GfxShadingBitBuf& bits, const Layout& layout, double& x, double& y) {
  // Both fields are read before x and y are written, so a failed read leaves the two outputs as
  // they were.
  auto bx = bits.getBits(layout.coordBits);
  if (!bx) return false;
  auto by = bits.getBits(layout.coordBits);
  if (!by) return false;
  x = layout.xMin + layout.xMul * *bx;
  y = layout.yMin + layout.yMul * *by;
  return true;
}

bool readColor(GfxShadingBitBuf& bits, const Layout& layout, GfxColor& color) {
  // Clears the slots beyond nComps as well. On a failed read the colour is left half filled, and
  // the callers drop the record.
  color = GfxColor{};
  for (int i = 0; i < layout.nComps; ++i) {
    auto c = bits.getBits(layout.compBits);
    if (!c) return false;
    color.c[i] = dblToColComp(layout.cMin[i] + layout.cMul[i] * *c);
  }
  return true;
}

}  // namespace

//----- types 4 and 5

std::shared_ptr<GfxShading> GfxGouraudTriangleShading::parse(int type, const Object& stream, RefResolver* xref,
                                                             GfxCaches* caches) {
  // The object must be a stream; GfxShading::parse checks this before it calls here.
  const Dict& dict = *stream.streamGetDict();
  auto shading = std::make_shared<GfxGouraudTriangleShading>(type);
  Layout layout;
  if (!shading->readLayout(dict, type == 4, layout)) return nullptr;
  int perRow = 0;
  if (type == 5) {
    Object v = dict.lookup("VerticesPerRow");
    // The minimum of 2 lets each row form cells and keeps the division by perRow below from being
    // by zero.
    if (!v.isInt() || v.getInt() < 2) {
      error(errSyntaxError, -1, "Missing or invalid VerticesPerRow in shading dictionary");
      return nullptr;
    }
    perRow = v.getInt();
  }
  if (!shading->readFunctions(dict, xref, caches, true)) return nullptr;

  std::vector<int> flags;
  {
    // The inner block ends the reader, and so closes the stream, before the triangles are built.
    GfxShadingBitBuf bits(*stream.getStream());
    for (;;) {
      std::uint32_t flag = 0;
      if (type == 4) {
        auto f = bits.getBits(layout.flagBits);
        if (!f) break;
        flag = *f;
      }
      Vertex vertex{};
      if (!readPoint(bits, layout, vertex.x, vertex.y) || !readColor(bits, layout, vertex.color)) break;
      // Each vertex record is padded to a whole byte.
      bits.flushBits();
      shading->vertices_.push_back(vertex);
      // Pushed together with the vertex, so flags[i] belongs to vertices_[i]. For type 5 the
      // entries are 0 and go unused.
      flags.push_back(static_cast<int>(flag));
    }
  }
  auto& triangles = shading->triangles_;
  const int n = shading->getNVertices();
  if (type == 4) {
    // The first three vertices of a strip form its first triangle; later ones extend it by their flags.
    int inStrip = 0;
    for (int i = 0; i < n; ++i) {
      const int flag = flags[static_cast<std::size_t>(i)];
      // The flags of a strip's second and third vertices are ignored. Flags 0, 0, 0, 1, 2 give the
      // triangles (0, 1, 2), (1, 2, 3) and (1, 3, 4).
      if (inStrip < 3) {
        if (++inStrip == 3) triangles.push_back({i - 2, i - 1, i});
      } else if (flag == 0) {
        // This vertex is the first of a new strip; if fewer than two more follow, it belongs to no
        // triangle.
        inStrip = 1;
      } else {
        // A triangle exists here, because inStrip reaches 3 only on the line that pushes one.
        const auto previous = triangles.back();
        triangles.push_back(flag == 1 ? std::array<int, 3>{previous[1], previous[2], i}
                                      : std::array<int, 3>{previous[0], previous[2], i});
      }
    }
  } else {
    // Rounds down, so the vertices of an unfinished last row stay in vertices_ but form no
    // triangles.
    const int rows = n / perRow;
    for (int i = 0; i + 1 < rows; ++i) {
      for (int j = 0; j + 1 < perRow; ++j) {
        // Splits each cell along the diagonal from a + 1 to a + perRow. With three vertices per
        // row, the first cell gives (0, 1, 3) and (1, 3, 4).
        int a = i * perRow + j;
        triangles.push_back({a, a + 1, a + perRow});
        triangles.push_back({a + 1, a + perRow, a + perRow + 1});
      }
    }
  }
  return shading;
}

void GfxGouraudTriangleShading::getTriangle(int i, double x[3], double y[3], GfxColor color[3]) const {
  const auto& corners = triangles_[static_cast<std::size_t>(i)];
  for (int k = 0; k < 3; ++k) {
    const Vertex& v = vertices_[static_cast<std::size_t>(corners[static_cast<std::size_t>(k)])];
    x[k] = v.x;
    y[k] = v.y;
    if (isParameterized()) {
      // Undoes the 16.16 scaling: a stored 32768 is t = 0.5.
      getParameterizedColor(v.color.c[0] / 65536.0, color[k]);
    } else {
      color[k] = v.color;
    }
  }
}

void GfxGouraudTriangleShading::getTriangle(int i, double x[3], double y[3], double t[3]) const {
  const auto& corners = triangles_[static_cast<std::size_t>(i)];
  for (int k = 0; k < 3; ++k) {
    const Vertex& v = vertices_[static_cast<std::size_t>(corners[static_cast<std::size_t>(k)])];
    x[k] = v.x;
    y[k] = v.y;
    // Meaningful only when isParameterized() is true; otherwise component 0 is a plain colour
    // component.
    t[k] = v.color.c[0] / 65536.0;
  }
}

//----- types 6 and 7

namespace {

using Patch = GfxPatchMeshShading::Patch;

// The points of a patch in the order the stream gives them, as (i, j) of the grid: the boundary from p00 up,
// across, down and back, then (tensor patches only) the four inner points.
constexpr int kOrder[16][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 3}, {3, 2},
                               {3, 1}, {3, 0}, {2, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 2}, {2, 1}};

// Copies the previous patch's shared edge into the first four points and two colours of patch.
void shareEdge(const Patch& previous, int flag, Patch& patch) {
  // Indexed by flag. Row 0 is empty because a patch with flag 0 shares nothing and must not come
  // here. Flag 1 takes the edge p03 to p33, flag 2 p33 to p30, flag 3 p30 to p00; it becomes the
  // new patch's row 0.
  static constexpr int kEdge[4][4][2] = {
      {}, {{0, 3}, {1, 3}, {2, 3}, {3, 3}}, {{3, 3}, {3, 2}, {3, 1}, {3, 0}}, {{3, 0}, {2, 0}, {1, 0}, {0, 0}}};
  // The colours at the two ends of the same edge, in the same direction; the rows must stay in
  // step with kEdge.
  static constexpr int kColors[4][2][2] = {{}, {{0, 1}, {1, 1}}, {{1, 1}, {1, 0}}, {{1, 0}, {0, 0}}};
  for (int k = 0; k < 4; ++k) {
    auto [i, j] = std::pair(kEdge[flag][k][0], kEdge[flag][k][1]);
    patch.x[0][k] = previous.x[i][j];
    patch.y[0][k] = previous.y[i][j];
  }
  patch.color[0][0] = previous.color[kColors[flag][0][0]][kColors[flag][0][1]];
  patch.color[0][1] = previous.color[kColors[flag][1][0]][kColors[flag][1][1]];
}

// The inner points of a Coons patch written as a tensor-product patch.
void coonsInterior(double p[4][4]) {
  // Reads boundary points only, so these four lines may run in any order, but only once the
  // boundary is complete. The weights add up to 9, so the division keeps evenly spaced points
  // even: with p[i][j] = j, p[1][1] comes out as 1.
  p[1][1] = (-4 * p[0][0] + 6 * (p[0][1] + p[1][0]) - 2 * (p[0][3] + p[3][0]) + 3 * (p[3][1] + p[1][3]) - p[3][3]) / 9;
  p[1][2] = (-4 * p[0][3] + 6 * (p[0][2] + p[1][3]) - 2 * (p[0][0] + p[3][3]) + 3 * (p[3][2] + p[1][0]) - p[3][0]) / 9;
  p[2][1] = (-4 * p[3][0] + 6 * (p[3][1] + p[2][0]) - 2 * (p[3][3] + p[0][0]) + 3 * (p[0][1] + p[2][3]) - p[0][3]) / 9;
  p[2][2] = (-4 * p[3][3] + 6 * (p[3][2] + p[2][3]) - 2 * (p[3][0] + p[0][3]) + 3 * (p[0][2] + p[2][0]) - p[0][0]) / 9;
}

}  // namespace

std::shared_ptr<GfxShading> GfxPatchMeshShading::parse(int type, const Object& stream, RefResolver* xref,
                                                       GfxCaches* caches) {
  const Dict& dict = *stream.streamGetDict();
  auto shading = std::make_shared<GfxPatchMeshShading>(type);
  Layout layout;
  if (!shading->readLayout(dict, true, layout)) return nullptr;
  if (!shading->readFunctions(dict, xref, caches, true)) return nullptr;
  // The first 12 entries of kOrder are the boundary; type 7 goes on to the four inner points.
  const int nPoints = type == 6 ? 12 : 16;
  GfxShadingBitBuf bits(*stream.getStream());
  Patch previous{};
  for (;;) {
    auto flag = bits.getBits(layout.flagBits);
    if (!flag || *flag > 3) break;  // a flag above 3 is damaged data: what follows cannot be placed
    Patch patch{};
    int first = 0;
    if (*flag != 0) {
      // Without a previous patch the shared edge is the origin, which keeps the read inside the data.
      shareEdge(previous, static_cast<int>(*flag), patch);
      // The shared edge supplies the first four entries of kOrder and, through first / 2, the
      // first two of kCorner. A type 6 patch then reads 8 points and 2 colours instead of 12 and
      // 4.
      first = 4;
    }
    bool complete = true;
    for (int k = first; k < nPoints && complete; ++k) {
      complete = readPoint(bits, layout, patch.x[kOrder[k][0]][kOrder[k][1]], patch.y[kOrder[k][0]][kOrder[k][1]]);
    }
    // Colours are given at p00, p03, p33 and p30, kept as color[0][0], [0][1], [1][1] and [1][0].
    static constexpr int kCorner[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int k = first / 2; k < 4 && complete; ++k) {
      complete = readColor(bits, layout, patch.color[kCorner[k][0]][kCorner[k][1]]);
    }
    if (!complete) break;
    bits.flushBits();
    // The stream holds no inner points for type 6; they are still zero here.
    if (type == 6) {
      coonsInterior(patch.x);
      coonsInterior(patch.y);
    }
    shading->patches_.push_back(patch);
    // Only complete patches get here, so a later flag refers to the last patch stored.
    previous = patch;
  }
  return shading;
}
