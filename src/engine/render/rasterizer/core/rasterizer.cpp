/*
 * Keeps the stack of graphics states and the row-level drawing that fills, glyphs and masks can
 * share. Drawing code sets up a pipe with pipeInit, which gathers the current state, soft mask,
 * group backdrop and paper mode, then sends rows to it through drawAALine, drawSpan or its own
 * spans. Clip changes go through writableClip, so saved states keep theirs. The row buffer and the
 * anti-aliasing buffer are scratch space shared by these methods: what one leaves there, the next
 * overwrites. The visibility queries only test boxes, so a positive answer does not promise
 * painted pixels.
 */
#include "engine/render/rasterizer/core/rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/rasterizer/glyph/glyph_memo.h"

namespace {
constexpr RasterCoord matrixLimit = 1e10;

// Applies m first and s second: a shift by 5 in x followed by a scale of 2 gives m[4] = 5 * 2 =
// 10. Entries are held within the limit so that extreme matrices do not grow without bound.
RasterMatrix concatLimited(const RasterMatrix& m, const RasterMatrix& s) {
  RasterMatrix r = {m[0] * s[0] + m[1] * s[2], m[0] * s[1] + m[1] * s[3],        m[2] * s[0] + m[3] * s[2],
                    m[2] * s[1] + m[3] * s[3], m[4] * s[0] + m[5] * s[2] + s[4], m[4] * s[1] + m[5] * s[3] + s[5]};
  for (RasterCoord& v : r) v = std::clamp(v, -matrixLimit, matrixLimit);
  return r;
}
}  // namespace

Rasterizer::Rasterizer(RasterBitmap* bitmap, bool vectorAntialias, const RasterScreenParams* screenParams,
                       RasterAbortCheck abortCheck, void* abortCheckData)
    : abortCheck(abortCheck), abortCheckData(abortCheckData), bitmap_(bitmap), vectorAntialias_(vectorAntialias) {
  init(std::make_shared<const RasterScreen>(screenParams));
}

Rasterizer::Rasterizer(RasterBitmap* bitmap, bool vectorAntialias, std::shared_ptr<const RasterScreen> screen,
                       RasterAbortCheck abortCheck, void* abortCheckData)
    : abortCheck(abortCheck), abortCheckData(abortCheckData), bitmap_(bitmap), vectorAntialias_(vectorAntialias) {
  // A null screen is replaced by a default one.
  init(screen ? std::move(screen) : std::make_shared<const RasterScreen>(nullptr));
}

void Rasterizer::init(std::shared_ptr<const RasterScreen> screen) {
  bitmapComps_ = rasterModeComps[static_cast<std::size_t>(bitmap_->mode)];
  state_ = std::make_unique<RasterState>(bitmap_->width, bitmap_->height, vectorAntialias_, std::move(screen));
  scanBuf_.assign(static_cast<std::size_t>(bitmap_->width), 0);
  if (vectorAntialias_) {
    aaBuf_ = std::make_unique<RasterAABuffer>(bitmap_->width);
    for (int i = 0; i <= 16; ++i) {
      // Maps the 0 to 16 covered sub-samples of a pixel to a coverage byte, with a curve that
      // thins partial coverage: 8 of 16 gives 255 * 0.5^1.5, about 90, while 0 and 16 stay 0 and
      // 255.
      aaGamma_[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(rasterRound(255.0 * std::pow(i / 16.0, 1.5)));
    }
  }
}

Rasterizer::~Rasterizer() {
  // Unwinds the chain iteratively, so a deep stack of saves cannot exhaust the call stack.
  while (state_ && state_->next) state_ = std::move(state_->next);
}

void Rasterizer::saveState() {
  auto copy = std::make_unique<RasterState>(*state_);
  // The old state must be linked in before state_ is replaced, or the replacement would destroy
  // it.
  copy->next = std::move(state_);
  state_ = std::move(copy);
}

RasterError Rasterizer::restoreState() {
  // The bottom state is not popped, so state_ still points to a state after a failed restore.
  if (!state_->next) return rasterErrNoSave;
  state_ = std::move(state_->next);
  return rasterOk;
}

void Rasterizer::setLineDash(std::span<const RasterCoord> dash, RasterCoord phase) {
  state_->lineDash.assign(dash.begin(), dash.end());
  state_->lineDashPhase = phase;
}

void Rasterizer::setSoftMask(std::unique_ptr<RasterBitmap> softMask, int x, int y, std::uint8_t outside) {
  setSoftMask(std::shared_ptr<RasterBitmap>(std::move(softMask)), x, y, outside);
}

void Rasterizer::setSoftMask(std::shared_ptr<RasterBitmap> softMask, int x, int y, std::uint8_t outside) {
  state_->softMask = std::move(softMask);
  // Without a mask the placement and outside value return to zero, so no stale values reach a
  // later pipe.
  state_->softMaskX = state_->softMask ? x : 0;
  state_->softMaskY = state_->softMask ? y : 0;
  state_->softMaskOutside = state_->softMask ? outside : 0;
}

void Rasterizer::setMatteColor(const RasterColor* color) {
  if (color) {
    state_->matteColor = *color;
    state_->hasMatte = true;
  } else {
    state_->hasMatte = false;
  }
}

// Call this before any change to the clip. The duplicate belongs to the top state alone, and a
// restore brings back the clip of the state below unchanged.
RasterClip& Rasterizer::writableClip() {
  if (state_->clipShared) {
    state_->clip = std::make_shared<RasterClip>(*state_->clip);
    state_->clipShared = false;
  }
  return *state_->clip;
}

RasterError Rasterizer::clipToPath(const RasterPath& path, bool eo) {
  return writableClip().clipToPath(path, state_->matrix, state_->flatness, eo);
}

void Rasterizer::fillBitmap(const RasterColor& color) { bitmap_->fill(color, 0); }

void Rasterizer::drawOverPaper(const RasterColor& paper) {
  // At most one of the two flags is set, by whether there is an alpha plane; a mono1 bitmap gets
  // neither.
  overPaper_ = bitmap_->alpha != nullptr && bitmap_->mode != rasterModeMono1;
  paperWithoutAlpha_ = bitmap_->alpha == nullptr && bitmap_->mode != rasterModeMono1;
  paper_ = paper;
}

void Rasterizer::separatePaper() {
  if (paperWithoutAlpha_) lostPageAlpha_ = true;
  if (!overPaper_) return;
  // Cleared before the pass because the pass must run only once: a second one would take the paper
  // out of colours that no longer hold it.
  overPaper_ = false;
  // A pixel painted to a coverage of a shows f = paper·(1 − a) + c·a; its own colour c comes back from f. An
  // unpainted one shows the paper, as its own colour must.
  const int n = bitmapComps_;
  RasterColor paper = paper_;
  // The paper colour is turned round to match the byte order of the pixels it is compared with.
  if (bitmap_->mode == rasterModeBGR8) paper = {paper_[2], paper_[1], paper_[0]};
  for (int y = 0; y < bitmap_->height; ++y) {
    // A row not drawn on yet holds the paper, unpainted, and stays so.
    if (bitmap_->isRowUnused(y)) continue;
    std::uint8_t* p = bitmap_->row(y);
    const std::uint8_t* al = bitmap_->alphaRow(y);
    for (int x = 0; x < bitmap_->width; ++x, p += n) {
      // Unpainted pixels show the paper and fully painted ones their own colour: runs of either are passed over.
      if (x + 8 <= bitmap_->width) {
        std::uint64_t eight;
        std::memcpy(&eight, al + x, sizeof eight);
        if (eight == 0 || eight == ~std::uint64_t{0}) {
          // Moves by 7 because the loop itself adds the eighth, for x and for p alike.
          x += 7;
          p += 7 * n;
          continue;
        }
      }
      const int a = al[x];
      if (a == 255 || a == 0) continue;
      for (int k = 0; k < n; ++k) {
        const int bg = paper[static_cast<std::size_t>(k)];
        // With paper 255, alpha 128 and a stored 127, this gives 255 - 128 * 255 / 128 = 0, a
        // black painted at about half. The clamp is needed because rounding grows at low alpha: at
        // alpha 1, a difference of 2 gives 255 - 510.
        p[k] = static_cast<std::uint8_t>(clip255(bg - (bg - p[k]) * 255 / a));
      }
    }
  }
}

void Rasterizer::transform(RasterCoord x, RasterCoord y, RasterCoord& tx, RasterCoord& ty) const {
  rasterTransform(state_->matrix, x, y, tx, ty);
}

bool Rasterizer::isRectVisible(bool forStroke, RasterCoord x0, RasterCoord y0, RasterCoord x1, RasterCoord y1,
                               const RasterMatrix* matrix) const {
  const RasterState& st = *state_;
  if (st.clip->isEmpty()) return false;
  // The box grows in user space, before the transform, by the farthest reach of a cap or join. A
  // width of 2 with miter joins and a limit of 10 gives e = 5 and a growth of 11.
  if (forStroke && st.lineWidth != 0) {
    RasterCoord e = st.lineCap == 2 ? 0.707 : 0.5;
    if (st.lineJoin == 0) e = std::max(e, st.miterLimit * 0.5);
    const RasterCoord grow = st.lineWidth * e + 1;
    const RasterCoord left = std::min(x0, x1), right = std::max(x0, x1);
    const RasterCoord top = std::min(y0, y1), bottom = std::max(y0, y1);
    x0 = left - grow;
    x1 = right + grow;
    y0 = top - grow;
    y1 = bottom + grow;
  }
  const RasterMatrix m = matrix ? concatLimited(*matrix, st.matrix) : st.matrix;
  RasterCoord xs[4], ys[4];
  rasterTransform(m, x0, y0, xs[0], ys[0]);
  rasterTransform(m, x1, y0, xs[1], ys[1]);
  rasterTransform(m, x0, y1, xs[2], ys[2]);
  rasterTransform(m, x1, y1, xs[3], ys[3]);
  const RasterCoord xMin = std::min({xs[0], xs[1], xs[2], xs[3]}), xMax = std::max({xs[0], xs[1], xs[2], xs[3]});
  const RasterCoord yMin = std::min({ys[0], ys[1], ys[2], ys[3]}), yMax = std::max({ys[0], ys[1], ys[2], ys[3]});
  // Corners that are not finite cannot be placed, so the box counts as invisible.
  if (!rasterIsFinite(xMin) || !rasterIsFinite(xMax) || !rasterIsFinite(yMin) || !rasterIsFinite(yMax)) {
    return false;
  }
  if (st.clip->testRect(rasterFloor(xMin), rasterFloor(yMin), rasterFloor(xMax), rasterFloor(yMax)) ==
      rasterClipAllOutside) {
    return false;
  }
  return !(xMax < 0 || yMax < 0 || xMin > bitmap_->width || yMin > bitmap_->height);
}

bool Rasterizer::isCharVisible(RasterCoord x, RasterCoord y, int glyphWidth, int glyphHeight) const {
  RasterCoord tx, ty;
  transform(x, y, tx, ty);
  if (!rasterIsFinite(tx) || !rasterIsFinite(ty)) return false;
  const int xt = rasterFloor(tx), yt = rasterFloor(ty);
  // The glyph's position inside its box is not known here, so the full size plus 3 pixels is
  // allowed on every side.
  const int hw = std::clamp(glyphWidth, 0, rasterIntLimit) + 3, hh = std::clamp(glyphHeight, 0, rasterIntLimit) + 3;
  return state_->clip->testRect(xt - hw, yt - hh, xt + hw, yt + hh) != rasterClipAllOutside;
}

bool Rasterizer::isDeviceRectVisible(int x, int y, int w, int h) const {
  const RasterClip& clip = *state_->clip;
  if (clip.isEmpty()) return false;
  // Only the translation of the matrix is used, since the size is already in pixels. Sums are made
  // in 64 bits and then limited, so large offsets cannot overflow int. The last column is
  // inclusive: x = 10 and w = 5 cover 10 to 14.
  const std::int64_t ox = rasterFloor(state_->matrix[4]), oy = rasterFloor(state_->matrix[5]);
  auto sat = [](std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, -rasterIntLimit, rasterIntLimit));
  };
  return clip.testRect(sat(x + ox), sat(y + oy), sat(x + ox + w - 1), sat(y + oy + h - 1)) != rasterClipAllOutside;
}

// The pipe borrows plain pointers to the state, screen and soft mask, so it must be set up again
// after a restore or a change of mask. A null color leaves cSrcVal as it was.
void Rasterizer::pipeInit(RasterPipe& pipe, const RasterColor* color, std::uint8_t aInput, bool usesShape,
                          bool nonIsolatedGroup) {
  if (color) pipe.cSrcVal = *color;
  pipe.aInput = aInput;
  pipe.nonIsolatedGroup = nonIsolatedGroup;
  pipe.bitmap = bitmap_;
  pipe.state = state_.get();
  pipe.screen = state_->screen.get();
  pipe.softMask = state_->softMask.get();
  pipe.softMaskX = state_->softMaskX;
  pipe.softMaskY = state_->softMaskY;
  pipe.softMaskOutside = state_->softMaskOutside;
  pipe.groupBack = groupBackBitmap;
  pipe.groupBackX = groupBackX;
  pipe.groupBackY = groupBackY;
  const RasterState& st = *state_;
  if ((overPaper_ || paperWithoutAlpha_) && (st.blendFunc || st.blendMode != RasterBlendMode::normal ||
                                             st.inNonIsolatedGroup || st.inKnockoutGroup || nonIsolatedGroup)) {
    // Must come before overPaper is copied and the pipe is selected, because it rewrites the
    // bitmap and clears overPaper_.
    separatePaper();
  }
  pipe.overPaper = overPaper_;
  rasterPipeSelect(pipe, usesShape);
}

namespace {
// Per half-byte bit counts of the four sub-sample rows of two pixels (bytes of word a, b, c, d): the even pixel's
// count in the high, the odd pixel's in the low result.
inline void countPair(std::uint32_t word, int& even, int& odd) {
  if (word == 0) {
    even = odd = 0;
    return;
  }
  if (word == 0xffffffffu) {
    even = odd = 16;
    return;
  }
  // Adds bits in pairs, then in half-bytes; the multiplication sums the four bytes into the top
  // one. For 0xF3 the half-byte counts are 4 and 2, so even is 4 and odd is 2.
  std::uint32_t x = word - ((word >> 1) & 0x55555555u);
  x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
  even = static_cast<int>((((x >> 4) & 0x0f0f0f0fu) * 0x01010101u) >> 24);
  odd = static_cast<int>(((x & 0x0f0f0f0fu) * 0x01010101u) >> 24);
}
}  // namespace

int Rasterizer::coverage(int x) const {
  // One byte holds two pixels, four sub-samples each, in every one of the four sub-rows.
  const int b = x >> 1;
  const std::uint32_t word =
      static_cast<std::uint32_t>(aaBuf_->row(0)[b]) | static_cast<std::uint32_t>(aaBuf_->row(1)[b]) << 8 |
      static_cast<std::uint32_t>(aaBuf_->row(2)[b]) << 16 | static_cast<std::uint32_t>(aaBuf_->row(3)[b]) << 24;
  int even, odd;
  countPair(word, even, odd);
  return (x & 1) ? odd : even;
}

void Rasterizer::drawAALine(const RasterPipe& pipe, int x0, int x1, int y) {
  if (x0 > x1) return;
  std::uint8_t* line = scanBuf_.data();
  const std::uint8_t* r0 = aaBuf_->row(0);
  const std::uint8_t* r1 = aaBuf_->row(1);
  const std::uint8_t* r2 = aaBuf_->row(2);
  const std::uint8_t* r3 = aaBuf_->row(3);
  // Works by whole bytes, so it may also write the pixel before x0 or after x1: x0 = 3 starts at
  // line[2]. The pipe reads from x0 on. The width test below stops the write past the buffer when
  // the width is odd.
  for (int b = x0 >> 1; b <= x1 >> 1; ++b) {
    const std::uint32_t word = static_cast<std::uint32_t>(r0[b]) | static_cast<std::uint32_t>(r1[b]) << 8 |
                               static_cast<std::uint32_t>(r2[b]) << 16 | static_cast<std::uint32_t>(r3[b]) << 24;
    int even, odd;
    countPair(word, even, odd);
    line[2 * b] = aaGamma_[static_cast<std::size_t>(even)];
    if (2 * b + 1 < bitmap_->width) line[2 * b + 1] = aaGamma_[static_cast<std::size_t>(odd)];
  }
  pipe.run(x0, x1, y, line + x0);
}

// Scales the coverage already in line by the clip's coverage, in place. line is indexed by bitmap
// x, and aaBuf_ is overwritten. The result tells whether any pixel of the span has clip coverage,
// not whether line still holds anything above zero.
bool Rasterizer::clipAASpan(std::uint8_t* line, int y, int x0, int x1) {
  if (x1 < x0) return false;
  const RasterClip& clip = *state_->clip;
  if (y < clip.yMinI || y > clip.yMaxI || x1 < clip.xMinI || x0 > clip.xMaxI || !aaBuf_) {
    std::memset(line + x0, 0, static_cast<std::size_t>(x1 - x0 + 1));
    return false;
  }
  aaBuf_->clearTouched();
  // Starts from full coverage, four sub-samples per pixel, so what clipAALine leaves is the
  // coverage of the clip alone.
  aaBuf_->setAll(4 * x0, 4 * x1 + 4);
  int cx0 = x0, cx1 = x1;
  clip.clipAALine(*aaBuf_, cx0, cx1, y);
  cx0 = std::max(cx0, x0);
  cx1 = std::min(cx1, x1);
  // The clip may narrow the range; pixels it cut off are zeroed here, and the limits keep this
  // within x0 to x1 even when nothing is left.
  if (cx0 > x0) std::memset(line + x0, 0, static_cast<std::size_t>(std::min(cx0, x1 + 1) - x0));
  if (cx1 < x1) {
    const int from = std::max(cx1 + 1, x0);
    std::memset(line + from, 0, static_cast<std::size_t>(x1 - from + 1));
  }
  bool any = false;
  for (int x = cx0; x <= cx1; ++x) {
    const int t = coverage(x);
    if (t == 0) {
      line[x] = 0;
      continue;
    }
    const int g = aaGamma_[static_cast<std::size_t>(t)];
    // Full clip coverage leaves the value alone; otherwise 128 under a clip of 90 becomes 128 * 90
    // / 255, about 45.
    if (g != 255) line[x] = static_cast<std::uint8_t>(line[x] == 255 ? g : div255(line[x] * g));
    any = true;
  }
  return any;
}

// noClip skips the clip paths but not the left and right limits of the clip box. y is then passed
// on unchecked, so the caller must know that the row lies inside the clip.
void Rasterizer::drawSpan(const RasterPipe& pipe, int x0, int x1, int y, bool noClip) {
  const RasterClip& clip = *state_->clip;
  x0 = std::max(x0, clip.xMinI);
  x1 = std::min(x1, clip.xMaxI);
  if (x0 > x1) return;
  std::memset(scanBuf_.data() + x0, 255, static_cast<std::size_t>(x1 - x0 + 1));
  if (noClip || clip.clipSpan(scanBuf_.data(), y, x0, x1)) pipe.run(x0, x1, y, scanBuf_.data() + x0);
}
