#include "engine/render/rasterizer/image/scaled_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <vector>

#include "engine/render/rasterizer/image/image_draw.h"
#include "engine/render/rasterizer/image/scaled_copy.h"

void ImageScaleLimits::raiseForDesktop() {
  // A viewer may spend 200 MiB on one scaled image; at 3 bytes a pixel that is a square of 8360 pixels a side.
  constexpr std::uint32_t kBudgetMB = 200;
  constexpr std::uint32_t kSide = 8360;
  scaleBudgetMB = kBudgetMB;
  maxScaledWidth = kSide;
  maxScaledHeight = kSide;
}

void rasterReduceToBudget(int& w, int& h, int bpp) {
  const std::uint64_t budget = static_cast<std::uint64_t>(ImageScaleLimits::scaleBudgetMB) << 20;
  while ((static_cast<std::uint32_t>(h) > ImageScaleLimits::maxScaledHeight ||
          static_cast<std::uint32_t>(w) > ImageScaleLimits::maxScaledWidth) &&
         static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) * static_cast<std::uint64_t>(bpp) > budget) {
    const int nh = h - h / 40, nw = w - w / 40;
    if (nh == h && nw == w) break;  // below 40 pixels nothing shrinks any more
    h = nh;
    w = nw;
  }
}

namespace {

using scaled_copy::aborted;
using scaled_copy::abortedAfter;
using scaled_copy::blendBilinear;
using scaled_copy::blendsUpright;
using scaled_copy::BoxColumn;
using scaled_copy::BoxMap;
using scaled_copy::BoxRow;
using scaled_copy::cutPart;
using scaled_copy::KeptCopy;
using scaled_copy::partOfCopy;
using scaled_copy::partOfKeptCopy;
using scaled_copy::setupBox;
using scaled_copy::smoothedAs;
using scaled_copy::subRectFor;
using scaled_copy::uprightColumns;
using scaled_copy::uprightRow;
using scaled_copy::walkBox;
using scaled_copy::wholeOf;

int limitAsInt(std::uint32_t limit) {
  return static_cast<int>(std::min<std::uint32_t>(limit, std::numeric_limits<int>::max()));
}

// A copy of an RGB stream image under this size is scaled in memory, drawn from there and then kept; a larger one
// goes through the entry's stream.
constexpr std::int64_t kCopyBuiltInMemoryBytes = std::int64_t(4) << 20;

// A produced part of a copy and where it lies in the whole copy.
struct DrawBuffer {
  RasterScaled bytes;
  int x0 = 0, y0 = 0, width = 0, height = 0;
};

// What one scaled drawing works with: the source, the box and the size of the whole copy.
struct ScaledDraw {
  const RasterMatrix& mat;
  RasterImageSource source;
  void* sourceData;
  bool srcAlpha;
  int w, h, nComps;
  BoxMap box;
  RasterScaleRequest base;  // the abort check and the smoothing, shared by every scaling
  int copyWidth = 0, copyHeight = 0;

  // The scaling of the part of a copy that covers the box, from a source of srcW × srcH.
  bool partRequest(int srcW, int srcH, RasterScaleRequest& req) const {
    req = base;
    req.srcWidth = srcW;
    req.srcHeight = srcH;
    req.scaledWidth = copyWidth;
    req.scaledHeight = copyHeight;
    req.hasAlpha = srcAlpha;
    return subRectFor(mat, box, copyWidth, copyHeight, req.x0, req.x1, req.y0, req.y1);
  }
};

// The copy's pixel bytes per pixel for a bitmap and a source mode; 0 when they do not go together.
int scaledDrawComps(RasterColorMode bitmapMode, RasterColorMode srcMode) {
  if (bitmapMode == rasterModeMono8 && srcMode == rasterModeMono8) return 1;
  if (bitmapMode == rasterModeRGB8 && srcMode == rasterModeRGB8) return 3;
  return 0;
}

DrawBuffer bufferOf(RasterScaled bytes, const RasterScaleRequest& part) {
  return {std::move(bytes), part.x0, part.y0, part.x1 - part.x0, part.y1 - part.y0};
}

// Scales the whole image into the entry, which then holds a copy of the size the draw needs.
RasterError fillEntry(const Rasterizer& r, const ScaledDraw& sd, RasterImageCacheEntry& entry,
                      CachedBlockStream& stream, bool& done) {
  stream.setPos(0);
  if (!entry.streamOk()) return rasterErrCacheStream;
  RasterScaleRequest req = sd.base;
  req.srcWidth = sd.w;
  req.srcHeight = sd.h;
  req.scaledWidth = sd.copyWidth;
  req.scaledHeight = sd.copyHeight;
  req.hasAlpha = sd.srcAlpha;
  req.outStream = &stream;
  rasterScaleSourceImage(sd.source, sd.sourceData, req, sd.nComps);
  if (!entry.streamOk()) return rasterErrCacheStream;
  done = aborted(r);
  if (done) return rasterOk;
  const int bitsPerPixel = (sd.nComps + (sd.srcAlpha ? 1 : 0)) * 8;
  if (!entry.store(bitsPerPixel, sd.copyWidth, nullptr, sd.copyHeight)) return rasterErrCacheStream;
  return rasterOk;
}

// The part of the copy kept in the entry, which is (re)filled from the source when it holds no copy large enough.
// done: nothing is to be drawn, with the answer given.
RasterError partFromEntry(const Rasterizer& r, ScaledDraw& sd, RasterImageCacheEntry& entry, DrawBuffer& buf,
                          bool& done) {
  done = false;
  sd.copyHeight = std::min(sd.h, sd.box.devHeight);
  sd.copyWidth = std::min(sd.w, sd.box.devWidth);
  rasterReduceToBudget(sd.copyWidth, sd.copyHeight, sd.nComps);
  if (entry.filled && (entry.width < sd.copyWidth || entry.height < sd.copyHeight)) {
    if (!sd.source) return rasterErrCacheStream;
    entry.filled = false;
  }
  CachedBlockStream* stream = entry.getStream();
  if (!entry.filled) {
    if (!sd.source || !stream) return rasterErrCacheStream;
    if (const RasterError err = fillEntry(r, sd, entry, *stream, done); err != rasterOk || done) return err;
  }
  RasterScaleRequest req;
  done = !sd.partRequest(entry.width, entry.height, req);
  if (done) return rasterOk;
  stream->setPos(0);
  if (!entry.streamOk()) return rasterErrCacheStream;
  RasterScaled bytes = rasterScaleCachedImage(*stream, req, sd.nComps, nullptr);
  if (!entry.streamOk()) return rasterErrCacheStream;
  done = aborted(r);
  if (!done && !bytes.empty()) buf = bufferOf(std::move(bytes), req);
  return rasterOk;
}

// The part of the copy scaled straight from the source.
RasterError partFromSource(const Rasterizer& r, ScaledDraw& sd, DrawBuffer& buf, bool& done) {
  done = false;
  if (!sd.source) return rasterErrSingularMatrix;
  sd.copyHeight = std::min({sd.box.devHeight, limitAsInt(ImageScaleLimits::maxScaledHeight), sd.h});
  sd.copyWidth = std::min({sd.box.devWidth, limitAsInt(ImageScaleLimits::maxScaledWidth), sd.w});
  RasterScaleRequest req;
  done = !sd.partRequest(sd.w, sd.h, req);
  if (done) return rasterOk;
  RasterScaled bytes = rasterScaleSourceImage(sd.source, sd.sourceData, req, sd.nComps);
  done = aborted(r);
  if (done) return rasterOk;
  if (bytes.empty()) return rasterErrSingularMatrix;
  buf = bufferOf(std::move(bytes), req);
  return rasterOk;
}

// Where each device column of an upright box lies in the buffer: its column, or -1 outside the image, and the
// fraction towards the next column, or -1 when it is not blended.
struct UprightColumns {
  std::vector<int> col, frac;
};

UprightColumns uprightColumns(const ScaledDraw& sd, const DrawBuffer& buf, bool interpolate) {
  const double a = sd.mat[0], e = sd.mat[4];
  const BoxMap& m = sd.box;
  UprightColumns cols;
  cols.col.assign(static_cast<std::size_t>(m.bx1 - m.bx0) + 1, -1);
  cols.frac.assign(cols.col.size(), -1);
  for (int x = m.bx0; x <= m.bx1; ++x) {
    const double u = sd.copyWidth * (x + 0.5 - e) / a;
    if (u < -0.5 || u > sd.copyWidth + 0.5) continue;
    const double pc = u - buf.x0 - 0.5;
    const int cc = std::clamp(rasterFloor(pc), 0, buf.width - 1);
    cols.col[static_cast<std::size_t>(x - m.bx0)] = cc;
    if (interpolate && pc >= 0 && cc + 1 < buf.width)
      cols.frac[static_cast<std::size_t>(x - m.bx0)] = static_cast<int>((pc - cc) * 256);
  }
  return cols;
}

// One row's samples in colour and shape: the covered columns, first .. last, or first −1 when none is.
struct SampledRow {
  std::uint8_t* colour;  // indexed from the box's first column
  std::uint8_t* shape;   // indexed by device column
  int first = -1, last = -1;

  void covered(int x) {
    if (first < 0) first = x;
    last = x;
  }
};

void sampleUprightRow(const ScaledDraw& sd, const DrawBuffer& buf, const UprightColumns& cols, bool interpolate, int y,
                      SampledRow& out) {
  const int n = sd.nComps;
  const double v = sd.copyHeight * (y + 0.5 - sd.mat[5]) / sd.mat[3];
  if (v < -0.5 || v > sd.copyHeight + 0.5) return;
  const double pr = v - buf.y0 - 0.5;
  const int rr = std::clamp(rasterFloor(pr), 0, buf.height - 1);
  const bool rowInterp = interpolate && pr >= 0 && rr + 1 < buf.height;
  const auto fy = static_cast<std::uint16_t>(rowInterp ? (pr - rr) * 256 : 0);
  const std::uint8_t* colour = buf.bytes.data();
  const std::uint8_t* r0 = colour + static_cast<std::size_t>(rr) * buf.width * n;
  const std::uint8_t* r1 = rowInterp ? r0 + static_cast<std::size_t>(buf.width) * n : r0;
  const std::uint8_t* alpha = sd.srcAlpha ? colour + static_cast<std::size_t>(buf.width) * buf.height * n +
                                                static_cast<std::size_t>(rr) * buf.width
                                          : nullptr;
  for (int x = sd.box.bx0; x <= sd.box.bx1; ++x) {
    const auto i = static_cast<std::size_t>(x - sd.box.bx0);
    const int cc = cols.col[i];
    if (cc < 0) continue;
    std::uint8_t* o = out.colour + i * n;
    const int fxi = cols.frac[i];
    const std::uint8_t* p00 = r0 + static_cast<std::size_t>(cc) * n;
    if (fxi >= 0 || rowInterp) {
      const int dx = fxi >= 0 ? n : 0;
      blendBilinear(p00, r1 + static_cast<std::size_t>(cc) * n, dx, n, static_cast<std::uint16_t>(fxi >= 0 ? fxi : 0),
                    fy, o);
    } else {
      for (int k = 0; k < n; ++k) o[k] = p00[k];
    }
    out.shape[x] = alpha ? alpha[cc] : 255;
    out.covered(x);
  }
}

void sampleShearedRow(const ScaledDraw& sd, const DrawBuffer& buf, bool interpolate, int y, SampledRow& out) {
  const auto [a, b, c, d, e, f] = sd.mat;
  const int n = sd.nComps;
  const double det = a * d - b * c;
  const double py = y + 0.5 - f, px0 = sd.box.bx0 + 0.5 - e;
  const double du = sd.copyWidth * d / det, dv = -sd.copyHeight * b / det;
  const double pc0 = sd.copyWidth * (d * px0 - c * py) / det - buf.x0 - 0.5;
  const double pr0 = sd.copyHeight * (a * py - b * px0) / det - buf.y0 - 0.5;
  const std::uint8_t* colour = buf.bytes.data();
  const std::uint8_t* alpha = sd.srcAlpha ? colour + static_cast<std::size_t>(buf.width) * buf.height * n : nullptr;
  for (int x = sd.box.bx0; x <= sd.box.bx1; ++x) {
    const double pc = pc0 + du * (x - sd.box.bx0), pr = pr0 + dv * (x - sd.box.bx0);
    // Outside the image (with half a copy pixel of slack at its edges) nothing is drawn.
    const double uc = pc + buf.x0 + 0.5, vr = pr + buf.y0 + 0.5;
    if (uc < -0.5 || vr < -0.5 || uc > sd.copyWidth + 0.5 || vr > sd.copyHeight + 0.5) continue;
    const int cc = std::clamp(rasterFloor(pc), 0, buf.width - 1), rr = std::clamp(rasterFloor(pr), 0, buf.height - 1);
    std::uint8_t* o = out.colour + static_cast<std::size_t>(x - sd.box.bx0) * n;
    const std::uint8_t* p00 = colour + (static_cast<std::size_t>(rr) * buf.width + cc) * n;
    if (interpolate && pc >= 0 && pr >= 0 && cc + 1 < buf.width && rr + 1 < buf.height) {
      const auto fx = static_cast<std::uint16_t>((pc - cc) * 256), fy = static_cast<std::uint16_t>((pr - rr) * 256);
      blendBilinear(p00, p00 + static_cast<std::size_t>(buf.width) * n, n, n, fx, fy, o);
    } else {
      std::memcpy(o, p00, static_cast<std::size_t>(n));
    }
    out.shape[x] = alpha ? alpha[static_cast<std::size_t>(rr) * buf.width + cc] : 255;
    out.covered(x);
  }
}

// Every device pixel of the visible box maps back onto the buffer, and each row runs through the pipe.
void drawBuffer(Rasterizer& r, const ScaledDraw& sd, const DrawBuffer& buf) {
  const RasterClip& clip = r.getClip();
  const BoxMap& m = sd.box;
  const bool smooth = r.getVectorAntialias();
  const bool aaClip = smooth && clip.getNumPaths() > 0;
  const bool upright = sd.mat[1] == 0 && sd.mat[2] == 0;
  // Upright, a copy of the device box's own size maps each device pixel onto one of its pixels: nothing to blend.
  const bool sameSize = sd.copyWidth == m.devWidth && sd.copyHeight == m.devHeight;
  const bool interpolate = smooth && sd.w > 32 && sd.h > 32 && !(upright && sameSize);
  const bool allInside = m.clipRes == rasterClipAllInside;
  // A partly visible box always has its rows clipped, so nothing lands outside a clip path.
  const bool usesShape = sd.srcAlpha || !allInside;
  RasterPipe pipe;
  r.pipeInit(pipe, nullptr, static_cast<std::uint8_t>(std::clamp(rasterRound(r.getState().fillAlpha * 255), 0, 255)),
             usesShape, false);
  std::vector<std::uint8_t> colours(static_cast<std::size_t>(m.bx1 - m.bx0 + 1) * sd.nComps);
  const UprightColumns cols = upright ? uprightColumns(sd, buf, interpolate) : UprightColumns{};
  int abortCount = 0;
  for (int y = m.by0; y <= m.by1; ++y) {
    SampledRow row{colours.data(), r.getScanBuf()};
    if (upright) {
      sampleUprightRow(sd, buf, cols, interpolate, y, row);
    } else {
      sampleShearedRow(sd, buf, interpolate, y, row);
    }
    if (row.first < 0) continue;
    if (!allInside) {
      const bool any =
          aaClip ? r.clipAASpan(row.shape, y, row.first, row.last) : clip.clipSpan(row.shape, y, row.first, row.last);
      if (!any) continue;
    }
    pipe.run(row.first, row.last, y, usesShape ? row.shape + row.first : nullptr,
             colours.data() + static_cast<std::size_t>(row.first - m.bx0) * sd.nComps);
    if (abortedAfter(r, buf.width, abortCount)) break;
  }
}

}  // namespace

RasterError rasterDrawScaledImage(Rasterizer& r, const RasterMatrix& mat, RasterImageCacheEntry* entry,
                                  RasterImageSource source, void* sourceData, RasterColorMode srcMode, bool srcAlpha,
                                  int w, int h) {
  const int nComps = scaledDrawComps(r.getBitmap()->mode, srcMode);
  if (nComps == 0) return rasterErrModeMismatch;
  if (w < 1 || h < 1) return rasterOk;
  ScaledDraw sd{mat, source, sourceData, srcAlpha, w, h, nComps, {}, {}};
  bool done = false;
  if (const RasterError err = setupBox(r, mat, sd.box, done); err != rasterOk || done) return err;
  sd.base.abortCheck = r.abortCheck;
  sd.base.abortData = r.abortCheckData;
  sd.base.smooth = r.getVectorAntialias();
  DrawBuffer buf;
  if (entry && (w >= 32 || h >= 32)) {
    if (const RasterError err = partFromEntry(r, sd, *entry, buf, done); err != rasterOk || done) return err;
  }
  if (buf.bytes.empty()) {
    if (const RasterError err = partFromSource(r, sd, buf, done); err != rasterOk || done) return err;
  }
  drawBuffer(r, sd, buf);
  return rasterOk;
}

namespace {

// Copies the image's packed rows into the entry. False when the draw ends here, with err rasterOk after an abort or
// for a short image.
bool storePackedRows(const Rasterizer& r, Stream& stream, RasterImageCacheEntry& entry, int w, int h, int bitsPerComp,
                     std::int64_t rawRow, RasterError& err) {
  CachedBlockStream* es = entry.getStream();
  err = rasterErrCacheStream;
  if (!es || !entry.streamOk()) return false;
  es->setPos(0);
  stream.reset();
  std::vector<std::uint8_t> row(static_cast<std::size_t>(rawRow));
  int copied = 0;
  for (; copied < h; ++copied) {
    if (stream.getBlock(row) != static_cast<int>(row.size())) break;
    if (es->writeBytes(row) != rawRow || !entry.streamOk()) break;
  }
  stream.close();
  if (!entry.streamOk()) return false;
  err = rasterOk;
  if (aborted(r) || copied < h) return false;
  if (entry.store(bitsPerComp, w, nullptr, h)) return true;
  err = rasterErrCacheStream;
  return false;
}

bool plainState(const Rasterizer& r) {
  const RasterState& st = r.getState();
  return st.fillAlpha == 1.0 && !st.blendFunc && !st.softMask;
}

// One device row of an upright box that blends between the buffer's pixels, n bytes each, written as walkBox would
// sample it: blended where the row and the column both have a next pixel, else the nearest pixel taken as it is.
template <int n>
void blendUprightRow(const std::vector<BoxColumn>& columns, const BoxMap& m, const BoxRow& br, const std::uint8_t* row0,
                     int bufW, std::uint8_t* dest, std::uint8_t* alpha) {
  const std::uint8_t* row1 = row0 + static_cast<std::size_t>(bufW) * n;
  for (int x = m.bx0; x <= m.bx1; ++x) {
    const BoxColumn& col = columns[static_cast<std::size_t>(x - m.bx0)];
    if (col.cc < 0) continue;
    const std::size_t at = static_cast<std::size_t>(col.cc) * n;
    std::uint8_t* o = dest + static_cast<std::size_t>(x) * n;
    if (br.next && col.next) {
      blendBilinear(row0 + at, row1 + at, n, n, col.fx, br.fy, o);
    } else {
      for (int k = 0; k < n; ++k) o[k] = row0[at + static_cast<std::size_t>(k)];
    }
    if (alpha) alpha[x] = 255;
  }
}

// One device row of an upright box that does not blend: runs of consecutive buffer columns are copied at once.
void copyUprightRow(const std::vector<BoxColumn>& columns, const BoxMap& m, const std::uint8_t* src, std::size_t n,
                    std::uint8_t* dest, std::uint8_t* alpha) {
  for (int x = m.bx0; x <= m.bx1;) {
    const int cc = columns[static_cast<std::size_t>(x - m.bx0)].cc;
    int end = x + 1;
    if (cc < 0) {
      x = end;
      continue;
    }
    while (end <= m.bx1 && columns[static_cast<std::size_t>(end - m.bx0)].cc == cc + (end - x)) ++end;
    const auto count = static_cast<std::size_t>(end - x);
    std::memcpy(dest + static_cast<std::size_t>(x) * n, src + static_cast<std::size_t>(cc) * n, count * n);
    if (alpha) std::memset(alpha + x, 255, count);
    x = end;
  }
}

// Whether a picture of nComps bytes a pixel goes into the bitmap a row at a time: upright, inside the clip and of the
// bitmap's own pixel size.
bool blitsUpright(const Rasterizer& r, const RasterMatrix& mat, const BoxMap& m, int nComps) {
  const int step = r.getBitmap()->mode == rasterModeMono8 ? 1 : 3;
  return mat[1] == 0 && mat[2] == 0 && m.clipRes == rasterClipAllInside && nComps == step;
}

// Copies an upright picture of bufW x bufH pixels into the bitmap, a row at a time. rowAt(br) gives the picture's row
// br.rr, with row br.rr + 1 right after it when br.next, or null when it cannot be read; false then.
template <class RowAt>
bool blitUprightRows(Rasterizer& r, const RasterMatrix& mat, const BoxMap& m, int copyW, int copyH, int x0, int y0,
                     int bufW, int bufH, int nComps, RowAt rowAt) {
  RasterBitmap& bm = *r.getBitmap();
  const bool blend = blendsUpright(m, copyW, copyH, r.getVectorAntialias());
  const std::vector<BoxColumn> columns = uprightColumns(mat, m, copyW, x0, bufW, blend);
  const auto n = static_cast<std::size_t>(nComps);
  int abortCount = 0;
  for (int y = m.by0; y <= m.by1; ++y) {
    BoxRow br;
    if (uprightRow(mat, copyH, y0, bufH, blend, y, br)) {
      const std::uint8_t* src = rowAt(br);
      if (!src) return false;
      std::uint8_t* dest = bm.row(y);
      std::uint8_t* alpha = bm.alpha ? bm.alphaRow(y) : nullptr;
      if (!blend) {
        copyUprightRow(columns, m, src, n, dest, alpha);
      } else if (nComps == 3) {
        blendUprightRow<3>(columns, m, br, src, bufW, dest, alpha);
      } else {
        blendUprightRow<1>(columns, m, br, src, bufW, dest, alpha);
      }
    }
    if (abortedAfter(r, bufW, abortCount)) return true;
  }
  return true;
}

// Copies an upright buffer into the bitmap inside the clip, a row at a time. False when the box is not of that kind.
bool blitUpright(Rasterizer& r, const RasterMatrix& mat, const BoxMap& m, int copyW, int copyH, const std::uint8_t* buf,
                 int x0, int y0, int bufW, int bufH, int nComps) {
  if (!blitsUpright(r, mat, m, nComps)) return false;
  const std::size_t rowBytes = static_cast<std::size_t>(bufW) * static_cast<std::size_t>(nComps);
  blitUprightRows(r, mat, m, copyW, copyH, x0, y0, bufW, bufH, nComps,
                  [&](const BoxRow& br) { return buf + static_cast<std::size_t>(br.rr) * rowBytes; });
  return true;
}

// The rows of a part of an entry's RGB copy, read a band at a time: a picture drawn from the entry needs no second
// buffer of the part's size beside the entry's own rows.
class EntryRowBand {
 public:
  EntryRowBand(RasterImageCacheEntry& entry, int x0, int y0, int width, int height)
      : entry_(entry),
        x0_(x0),
        y0_(y0),
        height_(height),
        rowBytes_(static_cast<std::size_t>(width) * 3),
        bandRows_(std::clamp(static_cast<int>(kBandBytes / std::max<std::size_t>(rowBytes_, 1)), 2, height)) {}

  // Row `row` of the part, with the next row after it when withNext; the band moves in the direction the rows are
  // asked for. Null when the entry cannot be read.
  const std::uint8_t* rows(int row, bool withNext, bool descending) {
    const int last = row + (withNext ? 1 : 0);
    if (row < first_ || last >= first_ + count_) {
      const int first = descending ? last + 1 - bandRows_ : row;
      if (!load(std::clamp(first, 0, height_ - bandRows_))) return nullptr;
    }
    return bytes_.data() + static_cast<std::size_t>(row - first_) * rowBytes_;
  }

 private:
  static constexpr std::size_t kBandBytes = std::size_t{64} << 10;

  bool load(int first) {
    CachedBlockStream* es = entry_.getStream();
    bytes_.resize(rowBytes_ * static_cast<std::size_t>(bandRows_));
    const std::int64_t entryRowBytes = std::int64_t{entry_.width} * 3;
    for (int i = 0; i < bandRows_; ++i) {
      es->setPos((y0_ + first + i) * entryRowBytes + std::int64_t{x0_} * 3);
      const std::span<std::uint8_t> out(bytes_.data() + static_cast<std::size_t>(i) * rowBytes_, rowBytes_);
      if (es->getBlock(out) != static_cast<int>(rowBytes_) || !entry_.streamOk()) return false;
    }
    first_ = first;
    count_ = bandRows_;
    return true;
  }

  RasterImageCacheEntry& entry_;
  int x0_, y0_, height_;
  std::size_t rowBytes_;
  int bandRows_;
  std::vector<std::uint8_t> bytes_;
  int first_ = 0, count_ = 0;
};

// Writes opaque samples of a produced buffer into the bitmap.
void blitBuffer(Rasterizer& r, const RasterMatrix& mat, const BoxMap& m, int copyW, int copyH, const std::uint8_t* buf,
                int x0, int y0, int bufW, int bufH, int nComps) {
  if (blitUpright(r, mat, m, copyW, copyH, buf, x0, y0, bufW, bufH, nComps)) return;
  RasterBitmap& bm = *r.getBitmap();
  const RasterClip& clip = r.getClip();
  const bool allInside = m.clipRes == rasterClipAllInside;
  const int step = bm.mode == rasterModeMono8 ? 1 : 3;
  walkBox(
      r, mat, m, copyW, copyH, buf, x0, y0, bufW, bufH, nComps, r.getVectorAntialias(),
      [&](int x, int y, const std::uint8_t* s) {
        if (!allInside && !clip.test(x, y)) return;
        std::uint8_t* d = bm.row(y) + static_cast<std::size_t>(x) * step;
        // Spelled out: a copy of a length known only at run time would be a library call per pixel.
        d[0] = s[0];
        if (nComps == 3) {
          d[1] = s[1];
          d[2] = s[2];
        }
        if (bm.alpha) bm.alphaRow(y)[x] = 255;
      },
      [](int) {});
}

}  // namespace

RasterError rasterBlitStreamImage(Rasterizer& r, const RasterMatrix& mat, Stream& stream, int w, int h, int nComps,
                                  const RasterTransferSet* transfer, RasterImageCacheEntry* entry,
                                  RasterCMYKToRGB cmykToRGB) {
  if (!plainState(r) || (w < 32 && h < 32) || (nComps != 3 && nComps != 4)) return rasterErrSingularMatrix;
  const RasterColorMode mode = r.getBitmap()->mode;
  if (mode == rasterModeMono1 || mode == rasterModeMono8) return rasterErrModeMismatch;
  BoxMap m;
  bool done;
  if (const RasterError err = setupBox(r, mat, m, done); err != rasterOk || done) return err;
  int copyH = std::min(h, m.devHeight), copyW = std::min(w, m.devWidth);
  rasterReduceToBudget(copyW, copyH, 3);
  RasterScaleRequest base;
  base.abortCheck = r.abortCheck;
  base.abortData = r.abortCheckData;
  base.smooth = r.getVectorAntialias();
  base.srcWidth = w;
  base.srcHeight = h;
  if (entry) {
    if (entry->filled && (entry->width < copyW || entry->height < copyH)) entry->filled = false;
    CachedBlockStream* es = entry->getStream();
    if (!entry->filled) {
      if (!es || !entry->streamOk()) return rasterErrCacheStream;
      RasterScaleRequest req = base;
      req.scaledWidth = copyW;
      req.scaledHeight = copyH;
      stream.reset();
      if (static_cast<std::int64_t>(copyW) * copyH * 3 < kCopyBuiltInMemoryBytes) {
        RasterScaled whole = rasterScaleCachedImage(stream, req, nComps, transfer, cmykToRGB);
        stream.close();
        if (whole.empty() || aborted(r)) return rasterOk;
        if (!entry->store(24, copyW, whole.data(), copyH)) return rasterErrCacheStream;
        blitBuffer(r, mat, m, copyW, copyH, whole.data(), 0, 0, copyW, copyH, 3);
        return rasterOk;
      }
      es->setPos(0);
      req.outStream = es;
      rasterScaleCachedImage(stream, req, nComps, transfer, cmykToRGB);
      stream.close();
      if (!entry->streamOk()) return rasterErrCacheStream;
      if (aborted(r)) return rasterOk;
      if (!entry->store(24, copyW, nullptr, copyH)) return rasterErrCacheStream;
    }
    int x0, x1, y0, y1;
    if (!subRectFor(mat, m, copyW, copyH, x0, x1, y0, y1)) return rasterOk;
    // A copy of the size needed now is drawn straight from the entry's rows.
    if (entry->width == copyW && entry->height == copyH && blitsUpright(r, mat, m, 3)) {
      EntryRowBand band(*entry, x0, y0, x1 - x0, y1 - y0);
      const bool descending = mat[3] < 0;
      const bool read = blitUprightRows(r, mat, m, copyW, copyH, x0, y0, x1 - x0, y1 - y0, 3,
                                        [&](const BoxRow& br) { return band.rows(br.rr, br.next, descending); });
      return read ? rasterOk : rasterErrCacheStream;
    }
    // A larger copy is scaled down to the size needed now.
    es->setPos(0);
    const RasterScaleRequest req = partOfCopy(base, entry->width, entry->height, copyW, copyH, x0, x1, y0, y1);
    RasterScaled part = rasterScaleCachedImage(*es, req, 3, nullptr);
    if (!entry->streamOk()) return rasterErrCacheStream;
    if (aborted(r)) return rasterOk;
    if (!part.empty()) {
      blitBuffer(r, mat, m, copyW, copyH, part.data(), x0, y0, x1 - x0, y1 - y0, 3);
      return rasterOk;
    }
  }
  int x0, x1, y0, y1;
  if (!subRectFor(mat, m, copyW, copyH, x0, x1, y0, y1)) return rasterOk;
  const RasterScaleRequest req = partOfCopy(base, w, h, copyW, copyH, x0, x1, y0, y1);
  stream.reset();
  RasterScaled part = rasterScaleCachedImage(stream, req, nComps, transfer, cmykToRGB);
  stream.close();
  if (aborted(r)) return rasterOk;
  if (part.empty()) return rasterErrSingularMatrix;
  blitBuffer(r, mat, m, copyW, copyH, part.data(), x0, y0, x1 - x0, y1 - y0, 3);
  return rasterOk;
}

RasterError rasterBlitIndexedImage(Rasterizer& r, Stream& stream, int w, int h, const RasterMatrix& mat,
                                   RasterColorMode srcMode, const std::uint8_t* lookup, int bitsPerComp,
                                   const RasterTransferSet* transfer, RasterImageCacheEntry* entry,
                                   const RasterScaledCopies* copies) {
  const RasterColorMode mode = r.getBitmap()->mode;
  int nComps;
  if (mode == rasterModeMono8 && srcMode == rasterModeMono8) {
    nComps = 1;
  } else if (mode == rasterModeRGB8 && srcMode == rasterModeRGB8) {
    nComps = 3;
  } else {
    return rasterErrModeMismatch;
  }
  if (!plainState(r)) return rasterErrModeMismatch;
  if (bitsPerComp != 1 && bitsPerComp != 2 && bitsPerComp != 4 && bitsPerComp != 8) return rasterErrSingularMatrix;
  const std::int64_t rawRow = (static_cast<std::int64_t>(w) * bitsPerComp + 7) / 8;
  if ((w < 32 && h < 32) || rawRow * h > (static_cast<std::int64_t>(ImageScaleLimits::scaleBudgetMB) << 20))
    return rasterErrSingularMatrix;
  BoxMap m;
  bool done;
  if (const RasterError err = setupBox(r, mat, m, done); err != rasterOk || done) return err;
  // The transfer tables act on the colours the samples stand for.
  const int nValues = 1 << bitsPerComp;
  std::vector<std::uint8_t> table(lookup, lookup + static_cast<std::size_t>(nValues) * nComps);
  if (transfer) {
    for (int v = 0; v < nValues; ++v)
      for (int k = 0; k < nComps; ++k) {
        const RasterTransfer* t = (*transfer)[static_cast<std::size_t>(nComps == 1 ? 3 : k)];
        if (!t && nComps == 1) t = (*transfer)[0];
        std::uint8_t& b = table[static_cast<std::size_t>(v) * nComps + k];
        if (t) b = (*t)[b];
      }
  }
  // The entry holds the image's own samples, so the copy's size follows from the image's.
  const int copyH = std::min(h, m.devHeight), copyW = std::min(w, m.devWidth);
  int x0, x1, y0, y1;
  if (!subRectFor(mat, m, copyW, copyH, x0, x1, y0, y1)) return rasterOk;
  RasterScaleRequest req = partOfCopy(smoothedAs(r), w, h, copyW, copyH, x0, x1, y0, y1);
  if (!entry) {
    req.abortCheck = r.abortCheck;
    req.abortData = r.abortCheckData;
  }
  const KeptCopy kept(entry && partOfKeptCopy(req) ? copies : nullptr, copyW, copyH, nComps, req.smooth, table,
                      rawRow * h);
  RasterScaled whole = kept.read();
  if (whole.empty() && entry && !entry->filled) {
    RasterError err = rasterOk;
    if (!storePackedRows(r, stream, *entry, w, h, bitsPerComp, rawRow, err)) return err;
  }
  // Rows come from the entry's packed samples, or from the image's stream when there is no entry.
  auto scale = [&](const RasterScaleRequest& q) {
    Stream* rows = &stream;
    if (entry) {
      entry->getStream()->setPos(0);
      rows = entry->getStream();
    } else {
      stream.reset();
    }
    RasterScaled out = rasterScaleStreamImage(*rows, q, nComps, bitsPerComp, table.data());
    if (!entry) stream.close();
    return out;
  };
  if (whole.empty() && kept.active()) {
    whole = scale(wholeOf(req));
    if (!entry->streamOk()) return rasterErrCacheStream;
    if (aborted(r)) return rasterOk;
    kept.keep(whole);
  }
  RasterScaled part = whole.empty() ? scale(req) : cutPart(whole, req, nComps);
  if (entry && !entry->streamOk()) return rasterErrCacheStream;
  if (aborted(r)) return rasterOk;
  if (part.empty()) return rasterErrSingularMatrix;
  blitBuffer(r, mat, m, copyW, copyH, part.data(), x0, y0, x1 - x0, y1 - y0, nComps);
  return rasterOk;
}
