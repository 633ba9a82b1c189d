#include "engine/render/rasterizer/image/scaled_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/render/rasterizer/image/image_draw.h"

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

struct DrawBuffer {
  RasterScaled bytes;
  int x0 = 0, y0 = 0, width = 0, height = 0;
};

}  // namespace

RasterError rasterDrawScaledImage(Rasterizer& r, const RasterMatrix& mat, RasterImageCacheEntry* entry,
                                  RasterImageSource source, void* sourceData, RasterColorMode srcMode, bool srcAlpha,
                                  int w, int h) {
  const RasterBitmap& bm = *r.getBitmap();
  int nComps;
  if (bm.mode == rasterModeMono8 && srcMode == rasterModeMono8) {
    nComps = 1;
  } else if (bm.mode == rasterModeRGB8 && srcMode == rasterModeRGB8) {
    nComps = 3;
  } else {
    return rasterErrModeMismatch;
  }
  if (w < 1 || h < 1) return rasterOk;
  RasterImageTransform t;
  if (const RasterError err = rasterSetupImageTransform(r, mat, t); err != rasterOk) return err;
  if (t.clipRes == rasterClipAllOutside) return rasterOk;
  const auto [a, b, c, d, e, f] = mat;
  const double det = a * d - b * c;
  if ((t.xShear != 0 || t.yShear != 0) && std::fabs(det) <= 0.01) return rasterErrSingularMatrix;
  const RasterClip& clip = r.getClip();
  const int bx0 = std::max({t.xMin, clip.xMinI, 0}), bx1 = std::min({t.xMax - 1, clip.xMaxI, bm.width - 1});
  const int by0 = std::max({t.yMin, clip.yMinI, 0}), by1 = std::min({t.yMax - 1, clip.yMaxI, bm.height - 1});
  if (bx1 < bx0 || by1 < by0) return rasterOk;
  RasterClipResult clipRes = clip.getNumPaths() == 0 ? rasterClipAllInside : t.clipRes;
  const int devWidth = t.scaledWidth, devHeight = t.scaledHeight;
  const bool smooth = r.getVectorAntialias();

  RasterScaleRequest base;
  base.abortCheck = r.abortCheck;
  base.abortData = r.abortCheckData;
  base.smooth = smooth;

  DrawBuffer buf;
  int copyWidth = 0, copyHeight = 0;
  bool haveBuffer = false;
  auto subRect = [&](int cw, int ch, int& x0, int& x1, int& y0, int& y1) {
    return rasterGetImageSubRect(mat, bx0 - t.tx, bx1 + 1 - t.tx, by0 - t.ty, by1 + 1 - t.ty, devWidth, devHeight, cw,
                                 ch, x0, x1, y0, y1) ||
           false;
  };
  if (entry && (w >= 32 || h >= 32)) {
    copyHeight = std::min(h, devHeight);
    copyWidth = std::min(w, devWidth);
    rasterReduceToBudget(copyWidth, copyHeight, nComps);
    if (entry->filled && (entry->width < copyWidth || entry->height < copyHeight)) {
      if (!source) return rasterErrCacheStream;
      entry->filled = false;
    }
    CachedBlockStream* stream = entry->getStream();
    if (!entry->filled) {
      if (!source || !stream) return rasterErrCacheStream;
      stream->setPos(0);
      if (!entry->streamOk()) return rasterErrCacheStream;
      RasterScaleRequest req = base;
      req.srcWidth = w;
      req.srcHeight = h;
      req.scaledWidth = copyWidth;
      req.scaledHeight = copyHeight;
      req.hasAlpha = srcAlpha;
      req.outStream = stream;
      rasterScaleSourceImage(source, sourceData, req, nComps);
      if (!entry->streamOk()) return rasterErrCacheStream;
      if (r.abortCheck && r.abortCheck(r.abortCheckData)) return rasterOk;
      if (!entry->store((nComps + (srcAlpha ? 1 : 0)) * 8, copyWidth, nullptr, copyHeight)) return rasterErrCacheStream;
    } else {
      copyWidth = entry->width;
      copyHeight = entry->height;
    }
    int x0, x1, y0, y1;
    if (!subRect(copyWidth, copyHeight, x0, x1, y0, y1) || x1 <= x0 || y1 <= y0) return rasterOk;
    stream->setPos(0);
    if (!entry->streamOk()) return rasterErrCacheStream;
    RasterScaleRequest req = base;
    req.srcWidth = entry->width;
    req.srcHeight = entry->height;
    req.scaledWidth = copyWidth;
    req.scaledHeight = copyHeight;
    req.x0 = x0;
    req.x1 = x1;
    req.y0 = y0;
    req.y1 = y1;
    req.hasAlpha = srcAlpha;
    buf.bytes = rasterScaleCachedImage(*stream, req, nComps, nullptr);
    if (!entry->streamOk()) return rasterErrCacheStream;
    if (r.abortCheck && r.abortCheck(r.abortCheckData)) return rasterOk;
    if (!buf.bytes.empty()) {
      buf.x0 = x0;
      buf.y0 = y0;
      buf.width = x1 - x0;
      buf.height = y1 - y0;
      haveBuffer = true;
    }
  }
  if (!haveBuffer) {
    if (!source) return rasterErrSingularMatrix;
    copyHeight = std::min(
        {devHeight, static_cast<int>(std::min<std::uint32_t>(ImageScaleLimits::maxScaledHeight, 0x7fffffff)), h});
    copyWidth = std::min(
        {devWidth, static_cast<int>(std::min<std::uint32_t>(ImageScaleLimits::maxScaledWidth, 0x7fffffff)), w});
    int x0, x1, y0, y1;
    if (!subRect(copyWidth, copyHeight, x0, x1, y0, y1) || x1 <= x0 || y1 <= y0) return rasterOk;
    RasterScaleRequest req = base;
    req.srcWidth = w;
    req.srcHeight = h;
    req.scaledWidth = copyWidth;
    req.scaledHeight = copyHeight;
    req.x0 = x0;
    req.x1 = x1;
    req.y0 = y0;
    req.y1 = y1;
    req.hasAlpha = srcAlpha;
    buf.bytes = rasterScaleSourceImage(source, sourceData, req, nComps);
    if (r.abortCheck && r.abortCheck(r.abortCheckData)) return rasterOk;
    if (buf.bytes.empty()) return rasterErrSingularMatrix;
    buf.x0 = x0;
    buf.y0 = y0;
    buf.width = x1 - x0;
    buf.height = y1 - y0;
  }

  // Drawing: every device pixel of the visible box maps back onto the copy.
  const bool aaClip = smooth && clip.getNumPaths() > 0;
  const bool interpolate = smooth && w > 32 && h > 32;
  const bool allInside = clipRes == rasterClipAllInside;
  const bool usesShape = srcAlpha || (aaClip && !allInside) || !allInside;
  RasterPipe pipe;
  r.pipeInit(pipe, nullptr, static_cast<std::uint8_t>(std::clamp(rasterRound(r.getState().fillAlpha * 255), 0, 255)),
             usesShape, false);
  const std::uint8_t* colour = buf.bytes.data();
  const std::uint8_t* alpha = srcAlpha ? colour + static_cast<std::size_t>(buf.width) * buf.height * nComps : nullptr;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(bx1 - bx0 + 1) * nComps);
  std::uint8_t* line = r.getScanBuf();
  int abortCount = 0;
  for (int y = by0; y <= by1; ++y) {
    int first = -1, last = -1;
    for (int x = bx0; x <= bx1; ++x) {
      const double px = x + 0.5 - e, py = y + 0.5 - f;
      const double pc = copyWidth * (d * px - c * py) / det - buf.x0 - 0.5;
      const double pr = copyHeight * (a * py - b * px) / det - buf.y0 - 0.5;
      // Outside the image (with half a copy pixel of slack at its edges) nothing is drawn.
      const double uc = pc + buf.x0 + 0.5, vr = pr + buf.y0 + 0.5;
      if (uc < -0.5 || vr < -0.5 || uc > copyWidth + 0.5 || vr > copyHeight + 0.5) continue;
      const int cc = std::clamp(rasterFloor(pc), 0, buf.width - 1), rr = std::clamp(rasterFloor(pr), 0, buf.height - 1);
      std::uint8_t* out = row.data() + static_cast<std::size_t>(x - bx0) * nComps;
      const std::uint8_t* p00 = colour + (static_cast<std::size_t>(rr) * buf.width + cc) * nComps;
      if (interpolate && pc >= 0 && pr >= 0 && cc + 1 < buf.width && rr + 1 < buf.height) {
        const auto fx = static_cast<std::uint16_t>((pc - cc) * 256), fy = static_cast<std::uint16_t>((pr - rr) * 256);
        const std::uint16_t w11 = static_cast<std::uint16_t>((fx * fy) >> 8);
        const std::uint16_t w10 = static_cast<std::uint16_t>(fy - w11), w01 = static_cast<std::uint16_t>(fx - w11);
        const std::uint16_t w00 = static_cast<std::uint16_t>(256 - w10 - fx);
        const std::uint8_t* p01 = p00 + nComps;
        const std::uint8_t* p10 = p00 + static_cast<std::size_t>(buf.width) * nComps;
        const std::uint8_t* p11 = p10 + nComps;
        for (int k = 0; k < nComps; ++k)
          out[k] = static_cast<std::uint8_t>((p00[k] * w00 + p01[k] * w01 + p10[k] * w10 + p11[k] * w11) >> 8);
      } else {
        std::memcpy(out, p00, static_cast<std::size_t>(nComps));
      }
      line[x] = alpha ? alpha[static_cast<std::size_t>(rr) * buf.width + cc] : 255;
      if (first < 0) first = x;
      last = x;
    }
    if (first < 0) continue;
    if (!allInside) {
      const bool any = aaClip ? r.clipAASpan(line, y, first, last) : clip.clipSpan(line, y, first, last);
      if (!any) continue;
    }
    pipe.run(first, last, y, usesShape ? line + first : nullptr,
             row.data() + static_cast<std::size_t>(first - bx0) * nComps);
    if (r.abortCheck) {
      abortCount += buf.width;
      if (abortCount > 1000) {
        if (r.abortCheck(r.abortCheckData)) break;
        abortCount = 0;
      }
    }
  }
  return rasterOk;
}
