/*
 * Turns character codes into glyph bitmaps and vector paths at one fixed transformation. A bitmap
 * request runs from makeGlyph to outlineFor, which takes a kept outline or loads one through a
 * borrowed face; the result is then shifted and rasterised. A path request loads its own glyph and
 * feeds the outline through the callbacks into a RasterPath. The constructor derives the matrices,
 * text scale and glyph box that later calls read unchanged, while the outline store changes from
 * request to request and is guarded by outlinesMutex_.
 */
#include "engine/render/fontengine/freetype/ft_font.h"

#include <ft2build.h>
#include FT_GLYPH_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/fontengine/freetype/ft_font_engine.h"
#include "engine/render/rasterizer/bitmap/raster_types.h"

namespace {

// FreeType's 16.16 matrix entries; values beyond 32 bits would overflow inside the library.
FT_Fixed toFixed(double v) {
  // NaN would pass through the clamp, and casting it to an integer is undefined, so non-finite
  // values become 0 first.
  if (!std::isfinite(v)) return 0;
  return static_cast<FT_Fixed>(std::clamp(v, -2147483647.0, 2147483647.0));
}

// Glyph-box corners toward zero, saturating.
int toBoxInt(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::clamp(v, -static_cast<double>(rasterIntLimit), static_cast<double>(rasterIntLimit)));
}

// Turns an outline in 26.6 units into a path, scaled back to text space.
struct OutlineSink {
  RasterPath* path;
  double scale;
  bool needClose = false;

  double x(const FT_Vector* v) const { return static_cast<double>(v->x) * scale; }
  double y(const FT_Vector* v) const { return static_cast<double>(v->y) * scale; }
};

// FreeType reports no end of contour, so the start of the next one closes the previous, and
// getGlyphPath closes the last. The callbacks return 0 because another value stops the
// decomposition.
int moveTo(const FT_Vector* pt, void* user) {
  auto& s = *static_cast<OutlineSink*>(user);
  if (s.needClose) {
    s.path->close();
    s.needClose = false;
  }
  s.path->moveTo(s.x(pt), s.y(pt));
  return 0;
}

int lineTo(const FT_Vector* pt, void* user) {
  auto& s = *static_cast<OutlineSink*>(user);
  s.path->lineTo(s.x(pt), s.y(pt));
  s.needClose = true;
  return 0;
}

// A quadratic piece becomes the cubic with control points two thirds of the way toward its control point.
int conicTo(const FT_Vector* ctrl, const FT_Vector* pt, void* user) {
  auto& s = *static_cast<OutlineSink*>(user);
  if (!s.path->hasCurrentPoint()) return 0;
  const RasterPathPoint& p0 = s.path->pts.back();
  // Copied out before curveTo, which may grow pts and leave p0 dangling.
  const double x0 = p0.x, y0 = p0.y;
  const double xc = s.x(ctrl), yc = s.y(ctrl), x3 = s.x(pt), y3 = s.y(pt);
  const double third = 1.0 / 3.0;
  // With x running from 0 to 6 and the control point at 3, the new controls are (0 + 6) / 3 = 2
  // and (6 + 6) / 3 = 4.
  s.path->curveTo((x0 + 2 * xc) * third, (y0 + 2 * yc) * third, (x3 + 2 * xc) * third, (y3 + 2 * yc) * third, x3, y3);
  s.needClose = true;
  return 0;
}

// Frees a FreeType glyph image when it goes out of scope.
struct GlyphFree {
  void operator()(FT_GlyphRec_* glyph) const { FT_Done_Glyph(glyph); }
};
using GlyphHandle = std::unique_ptr<FT_GlyphRec_, GlyphFree>;

// The quarter-pixel positions of a glyph, one bit each.
constexpr std::uint8_t kAllPositions = 0xf;

// The memory an outline glyph holds, near enough for the store's budget.
std::size_t outlineSize(FT_Glyph glyph) {
  // The cast is unchecked: the glyph must be in outline format, which outlineFor tests before
  // storing.
  const FT_Outline& o = reinterpret_cast<FT_OutlineGlyph>(glyph)->outline;
  return sizeof(FT_OutlineGlyphRec) + static_cast<std::size_t>(o.n_points) * (sizeof(FT_Vector) + 1) +
         static_cast<std::size_t>(o.n_contours) * sizeof(short);
}

int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* pt, void* user) {
  auto& s = *static_cast<OutlineSink*>(user);
  s.path->curveTo(s.x(c1), s.y(c1), s.x(c2), s.y(c2), s.x(pt), s.y(pt));
  s.needClose = true;
  return 0;
}

}  // namespace

RasterFTFont::RasterFTFont(std::shared_ptr<RasterFTFontFile> file, const std::array<double, 4>& mat,
                           const std::array<double, 4>& textMat)
    : RasterFont(file, mat, textMat, file->getEngine().isAntialiased()), file_(*file) {
  size_ = std::max(rasterRound(rasterDist(0, 0, mat[2], mat[3])), 1);
  textScale_ = rasterDist(0, 0, textMat[2], textMat[3]) / size_;
  FT_Face face = file_.getFace();
  // The negated comparison also catches NaN. Returning early leaves both matrices zero, so
  // makeGlyph and getGlyphPath test degenerate_ before they use them.
  degenerate_ = !(textScale_ > 0) || !std::isfinite(textScale_) || face->units_per_EM == 0;
  if (degenerate_) return;
  computeGlyphBox(face);
  // At 1024 pixels per em an entry is mat / 1024 in 16.16, that is mat * 64: for 12 pixels, 768 /
  // 65536 * 1024 = 12. FT_Matrix is ordered xx, xy, yx, yy, hence the swapped middle entries.
  matrix_ = {toFixed(mat[0] * 64), toFixed(mat[2] * 64), toFixed(mat[1] * 64), toFixed(mat[3] * 64)};
  // Here the scale is divided out, and getGlyphPath multiplies it back. With size_ 24 and a text
  // matrix of 12, textScale_ is 0.5 and the entry 1536, which loads the em at 24 pixels, or 12
  // text units.
  textMatrix_ = {toFixed(textMat[0] / textScale_ * 64), toFixed(textMat[2] / textScale_ * 64),
                 toFixed(textMat[1] / textScale_ * 64), toFixed(textMat[3] / textScale_ * 64)};
}

void RasterFTFont::computeGlyphBox(FT_Face face) {
  // Some faces report their box in 16.16 units.
  double div = face->units_per_EM;
  if (face->bbox.xMax > 20000) div *= 65536;
  const double bx[2] = {static_cast<double>(face->bbox.xMin), static_cast<double>(face->bbox.xMax)};
  const double by[2] = {static_cast<double>(face->bbox.yMin), static_cast<double>(face->bbox.yMax)};
  bool first = true;
  for (double cx : bx) {
    for (double cy : by) {
      const int x = toBoxInt((cx * mat_[0] + cy * mat_[2]) / div);
      const int y = toBoxInt((cx * mat_[1] + cy * mat_[3]) / div);
      if (first) {
        xMin_ = xMax_ = x;
        yMin_ = yMax_ = y;
        first = false;
        continue;
      }
      if (x < xMin_) {
        xMin_ = x;
      } else if (x > xMax_) {
        xMax_ = x;
      }
      if (y < yMin_) {
        yMin_ = y;
      } else if (y > yMax_) {
        yMax_ = y;
      }
    }
  }
  // A box that collapses to zero width or height gets a nominal extent: for size_ 10, 0 to 10
  // across or 0 to 12 up.
  if (xMax_ == xMin_) {
    xMin_ = 0;
    xMax_ = size_;
  }
  if (yMax_ == yMin_) {
    yMin_ = 0;
    yMax_ = static_cast<int>(size_ * 1.2);
  }
}

void RasterFTFont::normalisePosition(int& xFrac, int& yFrac) const {
  RasterFont::normalisePosition(xFrac, yFrac);
  yFrac = 0;  // only horizontal sub-pixel positions are rendered
}

// Two requests with equal keys must have equal pixels, so a new setting that affects rendering
// belongs here too. toFixed has limited the matrix entries to 32 bits, so word loses nothing.
RasterGlyphCacheKey RasterFTFont::getGlyphKey(int code, int xFrac, int yFrac) const {
  const RasterFontFileID& id = file_.getID();
  auto word = [](FT_Fixed v) { return static_cast<std::int32_t>(v); };
  return {id.getRefNum(),
          id.getRefGen(),
          id.getSubstIdx(),
          size_,
          word(matrix_.xx),
          word(matrix_.yx),
          word(matrix_.xy),
          word(matrix_.yy),
          word(textMatrix_.xx),
          word(textMatrix_.yx),
          word(textMatrix_.xy),
          word(textMatrix_.yy),
          aa_ ? 1 : 0,
          code,
          static_cast<std::int32_t>((xFrac & 0xffff) | (static_cast<std::uint32_t>(yFrac) << 16))};
}

FT_Int32 RasterFTFont::loadFlags(FT_Face face) const {
  FT_Int32 flags = FT_LOAD_NO_BITMAP;
  if (!file_.isType1Family()) return flags | FT_LOAD_TARGET_LIGHT;
  // Programs whose metrics are upside down, and embedded programs, carry hints the auto-hinter would spoil.
  if (std::abs(static_cast<int>(face->descender)) > face->ascender || file_.isFromMemory()) {
    return flags | FT_LOAD_NO_AUTOHINT;
  }
  return flags | FT_LOAD_TARGET_LIGHT;
}

RasterFTFont::~RasterFTFont() { clearStore(); }

void RasterFTFont::clearStore() {
  for (auto& entry : outlines_) FT_Done_Glyph(entry.second.glyph);
  outlines_.clear();
  outlineBytes_ = 0;
}

// Returns a glyph the caller owns, or null on a miss or a failed copy. xFrac must be 0 to 3. With
// positions 0, 1 and 2 done the mask is 0111; position 3 makes it 1111 and takes the stored
// outline without a copy. Repeating a position changes no bit.
FT_Glyph RasterFTFont::takeStored(int code, int xFrac) {
  std::lock_guard lock(outlinesMutex_);
  const auto it = outlines_.find(code);
  if (it == outlines_.end()) return nullptr;
  StoredOutline& stored = it->second;
  stored.rendered = static_cast<std::uint8_t>(stored.rendered | (1u << xFrac));
  if (stored.rendered == kAllPositions) {
    // Every position has now been asked for: the stored outline itself goes to the caller.
    FT_Glyph glyph = stored.glyph;
    outlineBytes_ -= stored.bytes;
    outlines_.erase(it);
    return glyph;
  }
  FT_Glyph copy = nullptr;
  return FT_Glyph_Copy(stored.glyph, &copy) == 0 ? copy : nullptr;
}

void RasterFTFont::store(int code, int xFrac, FT_Glyph glyph) {
  FT_Glyph copy = nullptr;
  if (FT_Glyph_Copy(glyph, &copy) != 0) return;
  GlyphHandle owned(copy);
  const std::size_t bytes = outlineSize(copy);
  // An outline that alone exceeds the budget is refused, so after clearStore the new one is sure
  // to fit. With 120 KiB held, 10 KiB more would pass 128 KiB, and the store restarts with just
  // those 10.
  if (bytes > kOutlineBudget) return;
  std::lock_guard lock(outlinesMutex_);
  if (outlineBytes_ + bytes > kOutlineBudget) clearStore();
  const auto rendered = static_cast<std::uint8_t>(1u << xFrac);
  // The entry goes in with a null glyph and receives the copy if it is new; otherwise owned still
  // holds the copy and frees it.
  const auto [it, added] = outlines_.try_emplace(code, StoredOutline{nullptr, bytes, rendered});
  if (!added) {
    // Another thread loaded the glyph at the same time and stored it first.
    it->second.rendered = static_cast<std::uint8_t>(it->second.rendered | rendered);
    return;
  }
  it->second.glyph = owned.release();
  outlineBytes_ += bytes;
}

FT_Glyph RasterFTFont::outlineFor(int code, int xFrac) {
  // Only a font that renders quarter-pixel positions apart asks for a glyph more than once.
  int otherX = 1, otherY = 0;
  // A probe: if position 1 comes back as 0, the font does not keep positions apart and the store
  // is bypassed.
  normalisePosition(otherX, otherY);
  const bool keep = otherX != 0;
  if (keep) {
    if (FT_Glyph stored = takeStored(code, xFrac)) return stored;
  }
  FT_Glyph glyph = nullptr;
  {
    const RasterFTFaceLease lease = file_.borrowFace();
    FT_Face face = lease.get();
    FT_Matrix matrix = matrix_;
    // A face keeps the last transform set on it, perhaps by another font of the file, so each load
    // sets it again.
    FT_Set_Transform(face, &matrix, nullptr);
    if (FT_Load_Glyph(face, static_cast<FT_UInt>(file_.glyphIndex(code)), loadFlags(face)) != 0) return nullptr;
    // FT_Get_Glyph detaches the glyph from the face's slot, which the next load on that face
    // overwrites.
    if (FT_Get_Glyph(face->glyph, &glyph) != 0) return nullptr;
  }
  if (keep && glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
    GlyphHandle owned(glyph);
    store(code, xFrac, glyph);
    glyph = owned.release();
  }
  return glyph;
}

std::shared_ptr<const RasterGlyphBitmap> RasterFTFont::makeGlyph(int code, int xFrac, int /*yFrac*/) {
  if (degenerate_ || file_.skipsCode(code)) return nullptr;
  FT_Glyph image = outlineFor(code, xFrac);
  if (!image) return nullptr;
  // The shift is that of a load at the position: a quarter pixel is 16 units of 1/64.
  FT_Vector delta = {static_cast<FT_Pos>(xFrac) * 16, 0};
  const FT_Error rendered = FT_Glyph_To_Bitmap(&image, aa_ ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO, &delta, 1);
  const GlyphHandle owned(image);  // the bitmap, or the outline when rendering failed
  if (rendered != 0 || image->format != FT_GLYPH_FORMAT_BITMAP) return nullptr;
  const auto* bitmapGlyph = reinterpret_cast<const FT_BitmapGlyphRec*>(image);
  const FT_Bitmap& bm = bitmapGlyph->bitmap;
  if (bm.rows == 0 || bm.width == 0) return nullptr;
  auto glyph = std::make_shared<RasterGlyphBitmap>();
  glyph->x = -bitmapGlyph->left;
  glyph->y = bitmapGlyph->top;
  glyph->w = static_cast<int>(bm.width);
  glyph->h = static_cast<int>(bm.rows);
  glyph->aa = aa_;
  const std::size_t rowBytes = static_cast<std::size_t>(glyph->rowBytes());
  glyph->data.resize(rowBytes * bm.rows);
  const std::ptrdiff_t pitch = bm.pitch;
  // With a negative pitch the buffer begins with the bottom row. For pitch -4 and 3 rows, src
  // starts at buffer + 8 and steps to + 4 and + 0, so rows are still copied top to bottom.
  const unsigned char* src = pitch < 0 ? bm.buffer - pitch * static_cast<std::ptrdiff_t>(bm.rows - 1) : bm.buffer;
  for (unsigned r = 0; r < bm.rows; ++r) {
    std::memcpy(glyph->data.data() + r * rowBytes, src + static_cast<std::ptrdiff_t>(r) * pitch, rowBytes);
  }
  return glyph;
}

// Null means the code is skipped or its glyph cannot be loaded; a glyph that is not an outline
// gives an empty path instead.
std::unique_ptr<RasterPath> RasterFTFont::getGlyphPath(int code) {
  if (degenerate_ || file_.skipsCode(code)) return nullptr;
  const RasterFTFaceLease lease = file_.borrowFace();
  FT_Face face = lease.get();
  FT_Matrix matrix = textMatrix_;
  FT_Set_Transform(face, &matrix, nullptr);
  if (FT_Load_Glyph(face, static_cast<FT_UInt>(file_.glyphIndex(code)), FT_LOAD_NO_BITMAP) != 0) return nullptr;
  FT_Glyph glyph = nullptr;
  if (FT_Get_Glyph(face->glyph, &glyph) != 0) return nullptr;
  auto path = std::make_unique<RasterPath>();
  if (glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
    OutlineSink sink{path.get(), textScale_ / 64.0};
    FT_Outline_Funcs funcs{&moveTo, &lineTo, &conicTo, &cubicTo, 0, 0};
    FT_Outline_Decompose(&reinterpret_cast<FT_OutlineGlyph>(glyph)->outline, &funcs, &sink);
    if (sink.needClose) path->close();
  }
  FT_Done_Glyph(glyph);
  return path;
}

bool RasterFTFont::hasGlyph(int code) const { return !file_.skipsCode(code); }
