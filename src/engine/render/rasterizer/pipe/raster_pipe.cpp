#include "engine/render/rasterizer/pipe/raster_pipe.h"

#include <algorithm>
#include <cstring>

#include "engine/render/rasterizer/core/raster_state.h"
#include "engine/render/rasterizer/screen/raster_screen.h"

namespace {

// The routines a pipe may run. Each is one template per colour mode, so the compiler drops what a case does not
// need; the special kinds give exactly the general routine's results under their conditions.
enum class PipeKind { simple, opaqueShape, shaped, softMaskOpaque, softMaskTranslucent, general };

constexpr bool isMono(RasterColorMode m) { return m == rasterModeMono1 || m == rasterModeMono8; }

inline int unionAlpha(int a, int b) { return a + b - div255(a * b); }

inline int mixBy(int e, int a, int b) {
  if (e == 0) return a;
  if (e == 255) return b;
  return div255((255 - e) * a + e * b);
}

template <RasterColorMode M>
inline void readDest(const std::uint8_t* row, int x, int* cd) {
  if constexpr (M == rasterModeMono1) {
    cd[0] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
  } else if constexpr (M == rasterModeMono8) {
    cd[0] = row[x];
  } else if constexpr (M == rasterModeRGB8) {
    const std::uint8_t* q = row + 3 * static_cast<std::ptrdiff_t>(x);
    cd[0] = q[0];
    cd[1] = q[1];
    cd[2] = q[2];
  } else {
    const std::uint8_t* q = row + 3 * static_cast<std::ptrdiff_t>(x);
    cd[0] = q[2];
    cd[1] = q[1];
    cd[2] = q[0];
  }
}

template <RasterColorMode M>
inline void transfer(const RasterPipe& p, int* c) {
  if (p.identityTransfer) return;
  const RasterState& st = *p.state;
  if constexpr (isMono(M)) {
    c[0] = st.grayTransfer[static_cast<std::size_t>(c[0])];
  } else {
    c[0] = st.rgbTransferR[static_cast<std::size_t>(c[0])];
    c[1] = st.rgbTransferG[static_cast<std::size_t>(c[1])];
    c[2] = st.rgbTransferB[static_cast<std::size_t>(c[2])];
  }
}

template <RasterColorMode M>
inline void store(const RasterPipe& p, std::uint8_t* row, int x, int y, const int* c) {
  if constexpr (M == rasterModeMono1) {
    const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
    if (p.screen->test(x, y, static_cast<std::uint8_t>(c[0]))) {
      row[x >> 3] |= bit;
    } else {
      row[x >> 3] &= static_cast<std::uint8_t>(~bit);
    }
  } else if constexpr (M == rasterModeMono8) {
    row[x] = static_cast<std::uint8_t>(c[0]);
  } else if constexpr (M == rasterModeRGB8) {
    std::uint8_t* q = row + 3 * static_cast<std::ptrdiff_t>(x);
    q[0] = static_cast<std::uint8_t>(c[0]);
    q[1] = static_cast<std::uint8_t>(c[1]);
    q[2] = static_cast<std::uint8_t>(c[2]);
  } else {
    std::uint8_t* q = row + 3 * static_cast<std::ptrdiff_t>(x);
    q[0] = static_cast<std::uint8_t>(c[2]);
    q[1] = static_cast<std::uint8_t>(c[1]);
    q[2] = static_cast<std::uint8_t>(c[0]);
  }
}

// An opaque run of one colour, written directly.
template <RasterColorMode M>
void fillSolid(const RasterPipe& p, std::uint8_t* row, std::uint8_t* alphaRow, int x0, int x1, int y) {
  int c[3] = {p.cSrcVal[0], p.cSrcVal[1], p.cSrcVal[2]};
  transfer<M>(p, c);
  const auto n = static_cast<std::size_t>(x1 - x0 + 1);
  if constexpr (M == rasterModeMono1) {
    for (int x = x0; x <= x1; ++x) store<M>(p, row, x, y, c);
  } else if constexpr (M == rasterModeMono8) {
    std::memset(row + x0, c[0], n);
  } else {
    std::uint8_t* q = row + 3 * static_cast<std::ptrdiff_t>(x0);
    if (c[0] == c[1] && c[1] == c[2]) {
      std::memset(q, c[0], 3 * n);
    } else {
      const std::uint8_t b0 = static_cast<std::uint8_t>(M == rasterModeRGB8 ? c[0] : c[2]);
      const std::uint8_t b1 = static_cast<std::uint8_t>(c[1]);
      const std::uint8_t b2 = static_cast<std::uint8_t>(M == rasterModeRGB8 ? c[2] : c[0]);
      for (std::size_t i = 0; i < n; ++i, q += 3) {
        q[0] = b0;
        q[1] = b1;
        q[2] = b2;
      }
    }
  }
  if (alphaRow) std::memset(alphaRow + x0, 255, n);
}

// The components of a colour in 16-bit lanes of one word, for mixing all of them at once.
template <int n>
inline std::uint64_t colourLanes(const int* c) {
  std::uint64_t lanes = 0;
  for (int k = 0; k < n; ++k) lanes |= static_cast<std::uint64_t>(c[k]) << (16 * k);
  return lanes;
}

// q[k] = div255((255 − a)·q[k] + a·c[k]) for the n components at once: each lane's sum stays below 65,536, and so
// does the rounding added to it.
template <int n>
inline void mixInto(std::uint8_t* q, std::uint64_t colour, int a) {
  std::uint64_t dest = 0;
  for (int k = 0; k < n; ++k) dest |= static_cast<std::uint64_t>(q[k]) << (16 * k);
  constexpr std::uint64_t kLow = n == 1 ? 0xFF : 0xFF00FF00FFull;
  constexpr std::uint64_t kHalf = n == 1 ? 0x80 : 0x0080008000800080ull;
  std::uint64_t x = dest * static_cast<std::uint64_t>(255 - a) + colour * static_cast<std::uint64_t>(a);
  x = (x + ((x >> 8) & kLow) + kHalf) >> 8;
  for (int k = 0; k < n; ++k) q[k] = static_cast<std::uint8_t>(x >> (16 * k));
}

// A shaped source of one colour, without transfer. Over an opaque pixel (always so without an alpha plane) the
// result alpha is 255 and the pixel is a plain mix of destination and source by the source alpha; over a
// translucent one it is the general routine's union.
template <RasterColorMode M, bool opaque>
void blendShapeOneColour(const RasterPipe& p, std::uint8_t* row, std::uint8_t* alphaRow, int x0, int x1,
                         const std::uint8_t* shape) {
  constexpr int n = isMono(M) ? 1 : 3;
  int c[3];
  if constexpr (M == rasterModeBGR8) {
    c[0] = p.cSrcVal[2];
    c[1] = p.cSrcVal[1];
    c[2] = p.cSrcVal[0];
  } else {
    c[0] = p.cSrcVal[0];
    c[1] = p.cSrcVal[1];
    c[2] = p.cSrcVal[2];
  }
  const std::uint64_t lanes = colourLanes<n>(c);
  std::uint8_t* q = row + n * static_cast<std::ptrdiff_t>(x0);
  for (int x = x0; x <= x1; ++x, q += n, ++shape) {
    const int s = *shape;
    if (s == 0) continue;
    const int a = opaque ? s : div255(p.aInput * s);
    const int ad = alphaRow ? alphaRow[x] : 255;
    if (ad == 255 || p.overPaper) {
      if (ad != 255) alphaRow[x] = static_cast<std::uint8_t>(unionAlpha(a, ad));
      if (a == 255) {
        for (int k = 0; k < n; ++k) q[k] = static_cast<std::uint8_t>(c[k]);
        continue;
      }
      mixInto<n>(q, lanes, a);
      continue;
    }
    const int t = unionAlpha(a, ad);
    for (int k = 0; k < n; ++k) {
      if (a == t) {
        q[k] = static_cast<std::uint8_t>(c[k]);
      } else if (t == 255) {
        q[k] = static_cast<std::uint8_t>(mixBy(a, q[k], c[k]));
      } else {
        q[k] = static_cast<std::uint8_t>((c[k] * a + q[k] * (t - a)) / t);
      }
    }
    alphaRow[x] = static_cast<std::uint8_t>(t);
  }
}

template <RasterColorMode M>
inline void blendInline(const RasterState& st, const int* cs, const int* cd, int* cb) {
  constexpr int n = isMono(M) ? 1 : 3;
  switch (st.blendMode) {
    case RasterBlendMode::multiply:
      for (int i = 0; i < n; ++i) cb[i] = div255(cs[i] * cd[i]);
      return;
    case RasterBlendMode::screen:
      for (int i = 0; i < n; ++i) cb[i] = cs[i] + cd[i] - div255(cs[i] * cd[i]);
      return;
    case RasterBlendMode::overlay:
      for (int i = 0; i < n; ++i) {
        cb[i] = cd[i] >= 128 ? 255 - 2 * div255((255 - cs[i]) * (255 - cd[i])) : div255(2 * cs[i] * cd[i]);
      }
      return;
    default: {
      if (!st.blendFunc) {
        for (int i = 0; i < n; ++i) cb[i] = cs[i];
        return;
      }
      RasterColor src{}, dest{}, out{};
      for (int i = 0; i < n; ++i) {
        src[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(cs[i]);
        dest[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(cd[i]);
      }
      st.blendFunc(src, dest, out, M);
      for (int i = 0; i < n; ++i) cb[i] = out[static_cast<std::size_t>(i)];
    }
  }
}

// The group backdrop beneath one row of a transparency group's bitmap.
struct RowBackdrop {
  const RasterBitmap* bitmap;  // null outside a group
  int y, dx;                   // the row's place in the backdrop, and the column offset
  bool rowOk;                  // the row lies inside the backdrop
  bool haveAlpha0;             // a non-isolated group whose backdrop has alpha
  bool knockout;

  bool columnOk(int x) const { return rowOk && x + dx >= 0 && x + dx < bitmap->width; }
};

// The alphas of one composited pixel: t the result's, written the one stored, alphaI the backdrop's.
struct PixelAlphas {
  int t, written, alphaI;
};

// The source's alpha from the constant alpha, the soft mask and the shape.
template <PipeKind K>
inline int sourceAlpha(const RasterPipe& p, int s, int mask) {
  if constexpr (K == PipeKind::opaqueShape) {
    return s;
  } else if constexpr (K == PipeKind::shaped) {
    return div255(p.aInput * s);
  } else if constexpr (K == PipeKind::softMaskOpaque) {
    return div255(mask * s);
  } else {
    return p.noTransparency ? 255 : div255(div255(p.aInput * mask) * s);
  }
}

// The alphas of a pixel of the general routine, which knows of knockout and non-isolated groups.
inline PixelAlphas groupAlphas(const RasterPipe& p, const RowBackdrop& b, int x, int aSrc, int ad) {
  if (p.noTransparency) return {255, 255, ad};
  if (b.haveAlpha0) {
    const int alpha0 = b.columnOk(x) ? b.bitmap->alphaRow(b.y)[x + b.dx] : 0;
    if (b.knockout) return {unionAlpha(alpha0, aSrc), aSrc, alpha0};
    const int written = unionAlpha(aSrc, ad);
    return {unionAlpha(written, alpha0), written, unionAlpha(ad, alpha0)};
  }
  if (b.knockout) return {aSrc, aSrc, 0};
  const int t = unionAlpha(aSrc, ad);
  return {t, t, ad};
}

// In a knockout group the source composites over the group's backdrop, not over what the group drew before.
inline void readKnockoutBackdrop(const RowBackdrop& b, int x, int* cd) {
  if (!b.columnOk(x)) return;
  const std::uint8_t* row = b.bitmap->row(b.y);
  const int xb = x + b.dx;
  switch (b.bitmap->mode) {
    case rasterModeMono1:
      readDest<rasterModeMono1>(row, xb, cd);
      break;
    case rasterModeMono8:
      readDest<rasterModeMono8>(row, xb, cd);
      break;
    case rasterModeRGB8:
      readDest<rasterModeRGB8>(row, xb, cd);
      break;
    case rasterModeBGR8:
      readDest<rasterModeBGR8>(row, xb, cd);
      break;
  }
}

// The source colour's corrections in the general routine: the matte taken out of a soft-masked image's colours,
// which were premultiplied toward it, and the backdrop taken out of a non-isolated group's partly covered pixels.
template <int nComps>
inline void correctSource(const RasterPipe& p, const RasterState& st, bool masked, int mask, int s, int ad,
                          const int* cd, int* cs) {
  if (st.hasMatte && masked && mask > 0) {
    for (int k = 0; k < nComps; ++k) {
      const int matte = st.matteColor[static_cast<std::size_t>(k)];
      cs[k] = clip255(matte + (cs[k] - matte) * 255 / mask);
    }
  }
  if (p.nonIsolatedGroup && s < 255) {
    const int n = ad * 255 / s - ad;
    for (int k = 0; k < nComps; ++k) cs[k] = clip255(cs[k] + (cs[k] - cd[k]) * n / 255);
  }
}

// The result colour of a pixel; false when it is the transparent black that skips the transfer tables.
template <RasterColorMode M>
inline bool compositeColour(const RasterPipe& p, const RasterState& st, bool blend, const int* cs, const int* cd,
                            int aSrc, const PixelAlphas& a, int* result) {
  constexpr int nComps = isMono(M) ? 1 : 3;
  const int t = a.t;
  if (a.t == 0) {
    for (int k = 0; k < nComps; ++k) result[k] = 0;
    return false;
  }
  if (!blend) {
    for (int k = 0; k < nComps; ++k) {
      if (aSrc == t) {
        result[k] = cs[k];
      } else if (t == 255) {
        result[k] = mixBy(aSrc, cd[k], cs[k]);
      } else {
        result[k] = (cs[k] * aSrc + cd[k] * (t - aSrc)) / t;
      }
    }
    return true;
  }
  int cb[3];
  blendInline<M>(st, cs, cd, cb);
  for (int k = 0; k < nComps; ++k) {
    if (p.noTransparency) {
      result[k] = mixBy(a.alphaI, cs[k], cb[k]);
      continue;
    }
    const int csb = mixBy(a.alphaI, cs[k], cb[k]);
    if (aSrc == t) {
      result[k] = csb;
    } else if (a.alphaI == 255 && t == 255) {
      result[k] = mixBy(aSrc, cd[k], cb[k]);
    } else {
      result[k] = (csb * aSrc + cd[k] * (t - aSrc)) / t;
    }
  }
  return true;
}

// What the pixels of one row share of the soft mask, the blend and the group backdrop.
struct PipeRowState {
  bool masked;
  const std::uint8_t* maskRow;  // null where the row lies outside the mask's box: every pixel takes the outside value
  int maskX0, maskX1;
  bool blend;
  RowBackdrop backdrop;

  int maskAt(const RasterPipe& p, int x) const {
    return maskRow && x >= maskX0 && x < maskX1 ? maskRow[x - maskX0] : p.softMaskOutside;
  }
};

inline PipeRowState rowStateOf(const RasterPipe& p, int y) {
  const RasterState& st = *p.state;
  const bool masked = p.softMask != nullptr;
  const int maskY = y - p.softMaskY;
  const RasterBitmap* back = p.groupBack;
  const int backY = y + p.groupBackY;
  return {masked,
          masked && maskY >= 0 && maskY < p.softMask->height ? p.softMask->row(maskY) : nullptr,
          p.softMaskX,
          masked ? p.softMaskX + p.softMask->width : 0,
          st.blendFunc != nullptr || st.blendMode != RasterBlendMode::normal,
          RowBackdrop{back, backY, p.groupBackX, back && backY >= 0 && backY < back->height,
                      st.inNonIsolatedGroup && back && back->alpha, st.inKnockoutGroup}};
}

// Stores the source colour as it is, fully opaque.
template <RasterColorMode M>
inline void storeOpaque(const RasterPipe& p, std::uint8_t* row, std::uint8_t* alphaRow, int x, int y, int* cs) {
  transfer<M>(p, cs);
  store<M>(p, row, x, y, cs);
  if (alphaRow) alphaRow[x] = 255;
}

// A partly covered pixel of a knockout group. The source knocks out what the group drew there before only as far as
// it covers the pixel: the result is what the source alone makes over the group's backdrop, mixed with the pixel
// before by the shape, both with their alphas. So the edge of a part drawn over another is neither lighter nor
// darker than the two.
template <RasterColorMode M>
void compositeKnockoutEdge(const RasterPipe& p, const PipeRowState& r, std::uint8_t* row, std::uint8_t* alphaRow, int x,
                           int y, int s, int mask, int* cs) {
  constexpr int nComps = isMono(M) ? 1 : 3;
  const RasterState& st = *p.state;
  int before[3] = {0, 0, 0};
  readDest<M>(row, x, before);
  const int adBefore = alphaRow ? alphaRow[x] : 255;
  const int q = sourceAlpha<PipeKind::general>(p, 255, mask);
  const PixelAlphas alone = groupAlphas(p, r.backdrop, x, q, adBefore);
  int cd[3] = {before[0], before[1], before[2]};
  readKnockoutBackdrop(r.backdrop, x, cd);
  correctSource<nComps>(p, st, r.masked, mask, 255, adBefore, cd, cs);
  int made[3];
  if (compositeColour<M>(p, st, r.blend, cs, cd, q, alone, made)) transfer<M>(p, made);
  // The pixel before showed its own alpha over the same backdrop.
  const int tBefore = r.backdrop.haveAlpha0 ? unionAlpha(adBefore, alone.alphaI) : adBefore;
  const int t = mixBy(s, tBefore, alone.t);
  int result[3] = {0, 0, 0};
  if (t > 0) {
    for (int k = 0; k < nComps; ++k) {
      result[k] = std::min(255, ((255 - s) * tBefore * before[k] + s * alone.t * made[k]) / (255 * t));
    }
  }
  store<M>(p, row, x, y, result);
  if (alphaRow) alphaRow[x] = static_cast<std::uint8_t>(mixBy(s, adBefore, alone.written));
}

// Composites the source colour cs, of shape s and soft-mask value mask, over the pixel at x and stores the result.
template <RasterColorMode M, PipeKind K>
[[gnu::always_inline]] inline void compositePixel(const RasterPipe& p, const PipeRowState& r, std::uint8_t* row,
                                                  std::uint8_t* alphaRow, int x, int y, int s, int mask, int* cs) {
  constexpr int nComps = isMono(M) ? 1 : 3;
  const RasterState& st = *p.state;
  if constexpr (K == PipeKind::general) {
    if (p.noTransparency && !r.blend) {
      storeOpaque<M>(p, row, alphaRow, x, y, cs);
      return;
    }
    if (r.backdrop.knockout && s < 255 && !p.nonIsolatedGroup) {
      compositeKnockoutEdge<M>(p, r, row, alphaRow, x, y, s, mask, cs);
      return;
    }
  }

  int cd[3] = {0, 0, 0};
  readDest<M>(row, x, cd);
  const int adStored = alphaRow ? alphaRow[x] : 255;
  const int ad = p.overPaper ? 255 : adStored;
  const int aSrc = sourceAlpha<K>(p, s, mask);

  PixelAlphas alphas;
  if constexpr (K == PipeKind::general) {
    alphas = groupAlphas(p, r.backdrop, x, aSrc, ad);
    if (r.backdrop.knockout) readKnockoutBackdrop(r.backdrop, x, cd);
    correctSource<nComps>(p, st, r.masked, mask, s, ad, cd, cs);
  } else {
    const int t = unionAlpha(aSrc, ad);
    alphas = {t, t, ad};
  }

  int result[3];
  if (compositeColour<M>(p, st, K == PipeKind::general && r.blend, cs, cd, aSrc, alphas, result)) {
    transfer<M>(p, result);
  }
  store<M>(p, row, x, y, result);
  if (alphaRow) alphaRow[x] = static_cast<std::uint8_t>(p.overPaper ? unionAlpha(aSrc, adStored) : alphas.written);
}

template <RasterColorMode M, PipeKind K>
void runPipe(const RasterPipe& p, int x0, int x1, int y, const std::uint8_t* shape, const std::uint8_t* colors) {
  constexpr int nComps = isMono(M) ? 1 : 3;
  // Pixels whose soft-mask value is 0 are passed over in these two modes only.
  constexpr bool skipZeroMask = M == rasterModeMono8 || M == rasterModeRGB8;
  std::uint8_t* row = p.bitmap->row(y);
  std::uint8_t* alphaRow = p.bitmap->alpha ? p.bitmap->alphaRow(y) : nullptr;

  if constexpr (K == PipeKind::simple || K == PipeKind::opaqueShape) {
    if (!shape && !colors) {
      fillSolid<M>(p, row, alphaRow, x0, x1, y);
      return;
    }
  }

  if constexpr ((K == PipeKind::opaqueShape || K == PipeKind::shaped) && M != rasterModeMono1) {
    if (!colors && shape && p.identityTransfer) {
      blendShapeOneColour<M, K == PipeKind::opaqueShape>(p, row, alphaRow, x0, x1, shape);
      return;
    }
  }

  const PipeRowState rowState = rowStateOf(p, y);
  int cConst[3] = {p.cSrcVal[0], p.cSrcVal[1], p.cSrcVal[2]};

  for (int x = x0; x <= x1; ++x) {
    const int i = x - x0;
    const int s = shape ? shape[i] : 255;
    if (s == 0) continue;
    if constexpr (K == PipeKind::opaqueShape) {
      // Fully covered runs of one colour are written directly.
      if (s == 255 && !colors) {
        int end = x;
        while (end < x1 && shape[end + 1 - x0] == 255) ++end;
        fillSolid<M>(p, row, alphaRow, x, end, y);
        x = end;
        continue;
      }
    }
    int cs[3] = {cConst[0], cConst[1], cConst[2]};
    if (colors) {
      for (int k = 0; k < nComps; ++k) cs[k] = colors[nComps * i + k];
    }

    if constexpr (K == PipeKind::simple) {
      storeOpaque<M>(p, row, alphaRow, x, y, cs);
      continue;
    }

    int mask = 255;
    if constexpr (K == PipeKind::softMaskOpaque || K == PipeKind::softMaskTranslucent || K == PipeKind::general) {
      if (rowState.masked) {
        mask = rowState.maskAt(p, x);
        if (mask == 0 && (skipZeroMask || K != PipeKind::general)) continue;
      }
    }
    compositePixel<M, K>(p, rowState, row, alphaRow, x, y, s, mask, cs);
  }
}

template <RasterColorMode M>
RasterPipe::Run routineFor(PipeKind kind) {
  switch (kind) {
    case PipeKind::simple:
      return &runPipe<M, PipeKind::simple>;
    case PipeKind::opaqueShape:
      return &runPipe<M, PipeKind::opaqueShape>;
    case PipeKind::shaped:
      return &runPipe<M, PipeKind::shaped>;
    case PipeKind::softMaskOpaque:
      return &runPipe<M, PipeKind::softMaskOpaque>;
    case PipeKind::softMaskTranslucent:
      return &runPipe<M, PipeKind::softMaskTranslucent>;
    case PipeKind::general:
      break;
  }
  return &runPipe<M, PipeKind::general>;
}

}  // namespace

void rasterPipeSelect(RasterPipe& p, bool usesShape) {
  const RasterState& st = *p.state;
  const RasterBitmap& bm = *p.bitmap;
  const bool inGroup = st.inNonIsolatedGroup || st.inKnockoutGroup;
  const bool blend = st.blendFunc != nullptr || st.blendMode != RasterBlendMode::normal;
  // The special routines serve every bitmap but a one-bit one with an alpha plane; without a plane the destination
  // alpha is 255, which they handle as the general routine does.
  const bool plainTarget = bm.mode != rasterModeMono1 || bm.alpha == nullptr;
  const bool opaqueBase = p.aInput == 255 && !p.softMask && !inGroup && !p.nonIsolatedGroup;
  p.noTransparency = opaqueBase && !usesShape;
  const bool opaqueShape = opaqueBase && usesShape;
  const bool mono = isMono(bm.mode);
  static const RasterTransfer identity = rasterIdentityTransfer();
  p.identityTransfer = st.grayTransfer == identity && st.rgbTransferR == identity && st.rgbTransferG == identity &&
                       st.rgbTransferB == identity;
  p.resultColorCtrl = p.noTransparency ? (mono ? 0 : 1) : !blend ? (mono ? 2 : 3) : (mono ? 4 : 5);

  const bool backHasAlpha = st.inNonIsolatedGroup && p.groupBack && p.groupBack->alpha;
  const bool groupFree = !backHasAlpha && !st.inKnockoutGroup && !blend && !p.nonIsolatedGroup;
  PipeKind kind = PipeKind::general;
  if (p.noTransparency && !blend && plainTarget) {
    kind = PipeKind::simple;
  } else if (opaqueShape && !blend && plainTarget) {
    kind = PipeKind::opaqueShape;
  } else if (!p.noTransparency && !p.softMask && usesShape && groupFree && plainTarget) {
    kind = PipeKind::shaped;
  } else if (!p.noTransparency && p.softMask && !st.hasMatte && usesShape && groupFree &&
             (bm.mode == rasterModeMono8 || bm.mode == rasterModeRGB8)) {
    kind = p.aInput == 255 ? PipeKind::softMaskOpaque : PipeKind::softMaskTranslucent;
  }
  switch (bm.mode) {
    case rasterModeMono1:
      p.runner = routineFor<rasterModeMono1>(kind);
      break;
    case rasterModeMono8:
      p.runner = routineFor<rasterModeMono8>(kind);
      break;
    case rasterModeRGB8:
      p.runner = routineFor<rasterModeRGB8>(kind);
      break;
    case rasterModeBGR8:
      p.runner = routineFor<rasterModeBGR8>(kind);
      break;
  }
}
