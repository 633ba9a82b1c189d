// Image masks drawn in the fill colour through a scaled copy of the mask.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/rasterizer/image/scaled_copy.h"
#include "engine/render/rasterizer/image/scaled_image.h"

namespace scaled_copy {
namespace {

// The part of a mask's scaled copy that a fill draws: its bytes, one a pixel, and where it lies in the copy.
struct MaskPart {
  RasterScaled bytes;
  int copyW = 0, copyH = 0, x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

// A mask beyond the budget is not kept: only the part of it that the clip shows is scaled, straight from its rows,
// so that a huge mask costs what its visible part costs. done: nothing is left to draw.
RasterError scaleUnkeptMaskPart(const Rasterizer& r, Stream* stream, const RasterMatrix& mat, const BoxMap& m, int w,
                                int h, const std::uint8_t* lookup, MaskPart& out, bool& done) {
  if (!stream) return rasterErrSingularMatrix;
  out.copyH = std::min(m.devHeight, h);
  out.copyW = std::min(m.devWidth, w);
  done = !subRectFor(mat, m, out.copyW, out.copyH, out.x0, out.x1, out.y0, out.y1);
  if (done) return rasterOk;
  RasterScaleRequest req = partOfCopy(smoothedAs(r), w, h, out.copyW, out.copyH, out.x0, out.x1, out.y0, out.y1);
  req.abortCheck = r.abortCheck;
  req.abortData = r.abortCheckData;
  stream->reset();
  out.bytes = rasterScaleStreamImage(*stream, req, 1, 1, lookup);
  stream->close();
  done = aborted(r);
  if (done) return rasterOk;
  return out.bytes.empty() ? rasterErrSingularMatrix : rasterOk;
}

// Copies a mask's packed rows into its cache entry. done: the job was cancelled.
RasterError fillMaskEntry(const Rasterizer& r, Stream* stream, int w, int h, RasterImageCacheEntry& entry, bool& done) {
  CachedBlockStream* es = entry.getStream();
  if (!stream || !es) return rasterErrSingularMatrix;
  if (!entry.streamOk()) return rasterErrCacheStream;
  es->setPos(0);
  stream->reset();
  std::vector<std::uint8_t> row(static_cast<std::size_t>((static_cast<std::int64_t>(w) + 7) / 8));
  int copied = 0;
  for (; copied < h && entry.streamOk(); ++copied) {
    if (stream->getBlock(row) != static_cast<int>(row.size())) break;
    es->writeBytes(row);
  }
  stream->close();
  if (!entry.streamOk()) return rasterErrCacheStream;
  done = aborted(r);
  if (done) return rasterOk;
  return copied < h || !entry.store(1, w, nullptr, h) ? rasterErrSingularMatrix : rasterOk;
}

// Scales the part of a filled entry's mask that the clip shows, through the whole copy kept for the next draws
// where there is one. done: nothing is left to draw.
RasterError scaleKeptMaskPart(const Rasterizer& r, const RasterMatrix& mat, const BoxMap& m,
                              RasterImageCacheEntry& entry, const RasterScaledCopies* copies,
                              const std::uint8_t* lookup, MaskPart& out, bool& done) {
  CachedBlockStream* es = entry.getStream();
  out.copyH = std::min(m.devHeight, entry.height);
  out.copyW = std::min(m.devWidth, entry.width);
  done = !subRectFor(mat, m, out.copyW, out.copyH, out.x0, out.x1, out.y0, out.y1);
  if (done) return rasterOk;
  const RasterScaleRequest req =
      partOfCopy(smoothedAs(r), entry.width, entry.height, out.copyW, out.copyH, out.x0, out.x1, out.y0, out.y1);
  const KeptCopy kept(partOfKeptCopy(req) ? copies : nullptr, out.copyW, out.copyH, 1, req.smooth,
                      std::span<const std::uint8_t>(lookup, 2), entry.storedBytes());
  const bool oneBit = entry.bitsPerPixel == 1;
  auto scale = [&](const RasterScaleRequest& q) {
    es->setPos(0);
    return rasterScaleStreamImage(*es, q, 1, oneBit ? 1 : 8, oneBit ? lookup : nullptr);
  };
  RasterScaled whole = kept.read();
  if (whole.empty() && kept.active()) {
    whole = scale(wholeOf(req));
    if (!entry.streamOk()) return rasterErrCacheStream;
    done = aborted(r);
    if (done) return rasterOk;
    kept.keep(whole);
  }
  out.bytes = whole.empty() ? scale(req) : cutPart(whole, req, 1);
  if (!entry.streamOk()) return rasterErrCacheStream;
  done = aborted(r);
  if (done) return rasterOk;
  return out.bytes.empty() ? rasterErrSingularMatrix : rasterOk;
}

// Runs the fill colour through the pipe wherever the scaled mask part covers the box, span by span.
void fillMaskPart(Rasterizer& r, const RasterMatrix& mat, const BoxMap& m, const MaskPart& part) {
  const RasterClip& clip = r.getClip();
  const bool remembered = r.getVectorAntialias();
  const bool aaClip = remembered && (part.copyW < m.devWidth || part.copyH < m.devHeight || clip.getNumPaths() > 0);
  const bool allInside = m.clipRes == rasterClipAllInside;
  RasterPipe pipe;
  r.pipeInit(pipe, &r.getState().fillColor,
             static_cast<std::uint8_t>(std::clamp(rasterRound(r.getState().fillAlpha * 255), 0, 255)), true, false);
  std::uint8_t* line = r.getScanBuf();
  int first = -1, last = -1;
  walkBox(
      r, mat, m, part.copyW, part.copyH, part.bytes.data(), part.x0, part.y0, part.x1 - part.x0, part.y1 - part.y0, 1,
      remembered,
      [&](int x, int, const std::uint8_t* s) {
        line[x] = *s;
        if (first < 0) first = x;
        last = x;
      },
      [&](int y) {
        if (first >= 0) {
          bool any = true;
          if (!allInside) any = aaClip ? r.clipAASpan(line, y, first, last) : clip.clipSpan(line, y, first, last);
          if (any) pipe.run(first, last, y, line + first);
        }
        first = last = -1;
      });
}

RasterError fillScaledMask(Rasterizer& r, Stream* stream, const RasterMatrix& mat, int w, int h, bool invert,
                           RasterImageCacheEntry* entry, const RasterScaledCopies* copies) {
  if ((w < 32 && h < 32) || !entry) return rasterErrSingularMatrix;
  BoxMap m;
  bool done;
  if (const RasterError err = setupBox(r, mat, m, done); err != rasterOk || done) return err;
  const std::uint8_t lookup[2] = {static_cast<std::uint8_t>(invert ? 0 : 255),
                                  static_cast<std::uint8_t>(invert ? 255 : 0)};
  const std::int64_t rawRow = (static_cast<std::int64_t>(w) + 7) / 8;
  const bool keepable = rawRow * h <= (static_cast<std::int64_t>(ImageScaleLimits::scaleBudgetMB) << 20);
  MaskPart part;
  RasterError err = rasterOk;
  done = false;
  if (!entry->filled && !keepable) {
    err = scaleUnkeptMaskPart(r, stream, mat, m, w, h, lookup, part, done);
  } else {
    if (!entry->filled) err = fillMaskEntry(r, stream, w, h, *entry, done);
    if (err == rasterOk && !done) err = scaleKeptMaskPart(r, mat, m, *entry, copies, lookup, part, done);
  }
  if (err != rasterOk || done) return err;
  fillMaskPart(r, mat, m, part);
  return rasterOk;
}

}  // namespace
}  // namespace scaled_copy

RasterError rasterFillScaledImageMask(Rasterizer& r, Stream* stream, const RasterMatrix& mat, int w, int h, bool invert,
                                      RasterImageCacheEntry* entry, const RasterScaledCopies* copies) {
  return scaled_copy::fillScaledMask(r, stream, mat, w, h, invert, entry, copies);
}
