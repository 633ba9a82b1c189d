// Images and image masks of the raster device, with the masks and soft masks they bring along.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/core/filter/dct/dct_stream.h"
#include "engine/core/stream/stream.h"
#include "engine/core/xref/xref.h"
#include "engine/graphics/color/cmyk_to_rgb.h"
#include "engine/graphics/color/gfx_color_space.h"
#include "engine/graphics/color/gfx_image_color_map.h"
#include "engine/graphics/color/icc_based_color_space.h"
#include "engine/graphics/font/config/global_params.h"
#include "engine/graphics/function/function.h"
#include "engine/graphics/resources/gfx_xobject.h"
#include "engine/graphics/state/gfx_state.h"
#include "engine/render/device/raster_blend_functions.h"
#include "engine/render/device/raster_image_keys.h"
#include "engine/render/device/raster_image_rows.h"
#include "engine/render/device/raster_output_dev.h"
#include "engine/render/imagecache/raster_image_cache.h"
#include "engine/render/rasterizer/image/image_draw.h"
#include "engine/render/rasterizer/image/scaled_image.h"

namespace {

// JPEG 2000 images with more samples than this are not decoded at all.
constexpr std::int64_t kMaxJPXSamples = 104857600;
// Images smaller than this in either direction are drawn without the cache.
constexpr int kMinCachedSide = 32;
// The largest image whose matte is taken out by the device at the image's resolution.
constexpr std::int64_t kMaxMatteAlphaPixels = std::int64_t{1} << 26;

// The image's stream, fetched only when it has to be decoded. Before each plainer way of drawing is tried the
// stream starts again, so no way reads rows another has spent.
class ImageData {
 public:
  ImageData(const Object& image, XRef* xref, bool inlineImg) : image_(image), xref_(xref), inline_(inlineImg) {}
  ~ImageData() {
    if (stream_) stream_->close();
  }
  ImageData(const ImageData&) = delete;
  ImageData& operator=(const ImageData&) = delete;

  // The stream reset to its first byte, or null when the object is not a stream.
  Stream* restart() {
    Stream* s = fresh();
    if (s) s->reset();
    return s;
  }

  // The stream closed and not yet reset, for a drawing that resets it itself: a decoder that does its work when
  // reset, as JBIG2 does, then decodes the image once, not twice.
  Stream* fresh() {
    if (!fetched_) {
      fetched_ = true;
      if (inline_) {
        stream_ = image_.getStream();
      } else {
        held_ = image_.fetch(xref_);
        stream_ = held_.getStream();
      }
    } else if (stream_) {
      stream_->close();
    }
    return stream_;
  }

 private:
  const Object& image_;
  XRef* xref_;
  bool inline_;
  bool fetched_ = false;
  Object held_;
  Stream* stream_ = nullptr;
};

// A cache entry looked up and locked for one drawing; released when the drawing ends.
class LockedEntry {
 public:
  LockedEntry(const std::shared_ptr<RasterImageCache>& cache, const RasterImageCacheKey& key, int width, int height,
              int bitsPerPixel)
      : entry_(cache ? cache->lookup(key, width, height, bitsPerPixel) : nullptr) {
    if (entry_) entry_->lockRows();
  }
  ~LockedEntry() {
    if (entry_) entry_->unlock();
  }
  LockedEntry(const LockedEntry&) = delete;
  LockedEntry& operator=(const LockedEntry&) = delete;

  RasterImageCacheEntry* get() const { return entry_.get(); }
  bool filled() const { return entry_ && entry_->filled; }

 private:
  std::shared_ptr<RasterImageCacheEntry> entry_;
};

// The soft mask of a rasterizer state, to be put back after an image replaced it.
struct SavedSoftMask {
  explicit SavedSoftMask(const RasterState& st)
      : mask(st.softMask), x(st.softMaskX), y(st.softMaskY), outside(st.softMaskOutside) {}
  void restore(Rasterizer& r) const { r.setSoftMask(mask, x, y, outside); }

  std::shared_ptr<RasterBitmap> mask;
  int x, y;
  std::uint8_t outside;
};

bool plainState(const RasterState& st) { return st.fillAlpha == 1.0 && !st.blendFunc && !st.softMask; }

bool unitRanges(const GfxImageColorMap& map, double low, double high) {
  for (int i = 0; i < map.getNumPixelComps(); ++i)
    if (map.getDecodeLow(i) != low || map.getDecodeHigh(i) != high) return false;
  return true;
}

GfxColorSpaceMode baseMode(const GfxColorSpace& space) {
  if (space.getMode() == GfxColorSpaceMode::ICCBased)
    return static_cast<const GfxICCBasedColorSpace&>(space).getAlt()->getMode();
  return space.getMode();
}

// The device box of an image or mask, cut to the clip and the bitmap; false when nothing of it shows.
bool visibleBox(const Rasterizer& r, const RasterMatrix& mat, int& x0, int& y0, int& x1, int& y1) {
  const auto [a, b, c, d, e, f] = mat;
  const double xs[4] = {e, a + e, c + e, a + c + e}, ys[4] = {f, b + f, d + f, b + d + f};
  const RasterClip& clip = r.getClip();
  x0 = std::max({rasterFloor(*std::min_element(xs, xs + 4)), clip.xMinI, 0});
  y0 = std::max({rasterFloor(*std::min_element(ys, ys + 4)), clip.yMinI, 0});
  x1 = std::min({rasterCeil(*std::max_element(xs, xs + 4)), clip.xMaxI + 1, r.getBitmap()->width});
  y1 = std::min({rasterCeil(*std::max_element(ys, ys + 4)), clip.yMaxI + 1, r.getBitmap()->height});
  return x1 > x0 && y1 > y0;
}

RasterMatrix shifted(RasterMatrix mat, int dx, int dy) {
  mat[4] -= dx;
  mat[5] -= dy;
  return mat;
}

std::unique_ptr<RasterBitmap> zeroMask(int w, int h) {
  auto mask = RasterBitmap::create(w, h, 1, rasterModeMono8, false);
  if (mask) std::memset(mask->data, 0, mask->dataSize());
  return mask;
}

// Multiplies a mask placed at (x0, y0) by the soft mask already in force, so that both hide what they hide.
void combineWithOuter(RasterBitmap& mask, int x0, int y0, const SavedSoftMask& outer) {
  if (!outer.mask) return;
  for (int y = 0; y < mask.height; ++y) {
    std::uint8_t* row = mask.row(y);
    const int oy = y0 + y - outer.y;
    const std::uint8_t* orow = oy >= 0 && oy < outer.mask->height ? outer.mask->row(oy) : nullptr;
    for (int x = 0; x < mask.width; ++x) {
      const int ox = x0 + x - outer.x;
      const int v = orow && ox >= 0 && ox < outer.mask->width ? orow[ox] : outer.outside;
      row[x] = static_cast<std::uint8_t>(div255(row[x] * v));
    }
  }
}

// CMYK pixels look the same however the image is drawn.
void cmykRowToRGB(const std::uint8_t* cmyk, std::uint8_t* rgb, int n) {
  convertCMYKRowToRGB({cmyk, 4 * static_cast<std::size_t>(n)}, {rgb, 3 * static_cast<std::size_t>(n)}, n);
}

// The alpha bytes of a soft mask at its own resolution, through its colour map (so its Decode array applies at every
// depth), into the rows of a zeroed mono8 bitmap of its size; rows past the end of its data stay 0. False when the
// mask has no stream.
bool readMaskAlpha(const Object& maskImage, XRef* xref, const GfxImageColorMap& maskColorMap, RasterBitmap& alpha) {
  ImageData maskData(maskImage, xref, false);
  Stream* stream = maskData.restart();
  if (!stream) return false;
  ImageStream reader(*stream, alpha.width, maskColorMap.getNumPixelComps(), maskColorMap.getBits());
  for (int y = 0; y < alpha.height; ++y) {
    const std::uint8_t* line = reader.getLine();
    if (!line) break;
    maskColorMap.getGrayLine({line, static_cast<std::size_t>(alpha.width) * maskColorMap.getNumPixelComps()},
                             {alpha.row(y), static_cast<std::size_t>(alpha.width)}, alpha.width);
  }
  return true;
}

// The matte colour of a soft-masked image in the output's colours.
RasterColor matteColorOf(std::span<const double> matte, const GfxColorSpace& space, bool mono) {
  RasterColor matteColor = {0, 0, 0};
  if (matte.empty()) return matteColor;
  GfxColor c;
  const int n = std::min<int>(static_cast<int>(matte.size()), gfxColorMaxComps);
  for (int i = 0; i < n; ++i) c.c[static_cast<std::size_t>(i)] = dblToColComp(matte[static_cast<std::size_t>(i)]);
  if (mono) {
    GfxGray g;
    space.getGray(c, g);
    matteColor[0] = colCompToByte(g);
  } else {
    GfxRGB rgb;
    space.getRGB(c, rgb);
    matteColor = {colCompToByte(rgb.r), colCompToByte(rgb.g), colCompToByte(rgb.b)};
  }
  return matteColor;
}

// A JPEG drawn at half its size or less is decoded at the smallest scale of eighths that still gives every device
// pixel a decoded one (libjpeg's DCT scaling), so that neither the decoding nor the area filter after it work on
// pixels that the page cannot show. The stream is reset with the scale chosen; width and height become the size of
// its rows. A header whose size differs from the image dictionary's keeps the whole size, as before.
void reduceJPEG(Stream& stream, const RasterMatrix& mat, int& width, int& height) {
  if (stream.getKind() != StreamKind::DCT) return;
  auto& dct = static_cast<DCTStream&>(stream);
  // One device pixel more than the image covers, so that rounding never leaves a pixel without a sample.
  const double needW = std::hypot(mat[0], mat[1]) + 1, needH = std::hypot(mat[2], mat[3]) + 1;
  constexpr int kHalf = 4;
  // The blit takes no image under this many pixels on both sides: a scale that gave one would be decoded again at
  // full size.
  constexpr double kBlitMin = 32;
  int eighths = 0;
  for (int m = 1; m <= kHalf && !eighths; ++m) {
    const double w = std::ceil(width * m / 8.0), h = std::ceil(height * m / 8.0);
    if (w >= needW && h >= needH && (w >= kBlitMin || h >= kBlitMin)) eighths = m;
  }
  if (!eighths) return;
  dct.setScale(eighths);
  dct.reset();
  if (dct.getImageWidth() == width && dct.getImageHeight() == height && dct.getOutputWidth() > 0 &&
      dct.getOutputHeight() > 0) {
    width = dct.getOutputWidth();
    height = dct.getOutputHeight();
    return;
  }
  dct.setScale(8);
}

}  // namespace

RasterMatrix RasterOutputDev::imageMatrix(const GfxState& state) {
  const GfxState::Matrix& m = state.getCTM();
  return {m[0], m[1], -m[2], -m[3], m[2] + m[4], m[3] + m[5]};
}

//----- admission

bool RasterOutputDev::acceptImage(GfxState* /*state*/, GfxImageXObject* image) {
  if (!image || image->isInline || image->imageMask) return true;
  auto tooLarge = [](const GfxImageXObject& img) {
    if (img.filterKind != GfxImageXObject::kJPX) return false;
    // Width and height each reach 2^31: their product with the component count is compared by division, so that it
    // cannot overflow.
    const std::int64_t comps = img.colorMap ? std::max(img.colorMap->getNumPixelComps(), 1) : 1;
    const std::int64_t w = img.width, h = img.height;
    if (w <= 0 || h <= 0) return false;
    return comps * w > kMaxJPXSamples / h;
  };
  if (tooLarge(*image)) return false;
  return !(image->hasSMask && image->maskImage && tooLarge(*image->maskImage));
}

//----- image masks

void RasterOutputDev::drawImageMask(GfxState* state, const Object& image, int width, int height, bool invert,
                                    bool inlineImg) {
  Rasterizer& r = *rasterizer_;
  const RasterMatrix mat = imageMatrix(*state);
  const bool nonMarking = state->getFillColorSpace() && state->getFillColorSpace()->isNonMarking();
  if (!inlineImg && (nonMarking || !rasterIsImageVisible(r, mat))) return;
  ImageData data(image, xref_, inlineImg);
  const int objNum = inlineImg ? 0 : rasterImageObjectNumber(image);
  if (imageCache_ && objNum > 0 && !insideType3Glyph() && width >= kMinCachedSide && height >= kMinCachedSide) {
    LockedEntry entry(imageCache_, rasterImageKey(objNum, RasterImageLayout::mask), width, height, 1);
    if (entry.get()) {
      Stream* stream = entry.filled() ? nullptr : data.fresh();
      const RasterScaledCopies copies{imageCache_.get(), rasterImageKey(objNum, RasterImageLayout::scaledCopy)};
      if (entry.filled() || stream) {
        if (rasterFillScaledImageMask(r, stream, mat, width, height, invert, entry.get(), &copies) == rasterOk) return;
      }
    }
  }
  Stream* stream = data.restart();
  if (!stream) return;
  RasterOutImageMaskData rows(*stream, width, height, invert);
  // A mask in a colour space that marks nothing still has its inline data read past.
  if (!nonMarking) r.fillImageMask(&RasterOutImageMaskData::next, &rows, width, height, mat, insideType3Glyph());
  if (inlineImg) rows.skipRest();
}

void RasterOutputDev::setSoftMaskFromImageMask(GfxState* state, const Object& image, int width, int height, bool invert,
                                               bool inlineImg) {
  Rasterizer& r = *rasterizer_;
  const RasterMatrix mat = imageMatrix(*state);
  ImageData data(image, xref_, inlineImg);
  Stream* stream = data.restart();
  if (!stream) return;
  RasterOutImageMaskData rows(*stream, width, height, invert);
  // Only the part of the mask that can show is kept; everything outside it is hidden.
  int x0, y0, x1, y1;
  if (!visibleBox(r, mat, x0, y0, x1, y1)) x0 = y0 = 0, x1 = y1 = 1;
  std::unique_ptr<RasterBitmap> mask = zeroMask(x1 - x0, y1 - y0);
  if (!mask) return;
  {
    Rasterizer maskRaster(mask.get(), true, r.getScreen());
    maskRaster.getState().fillColor = {255, 255, 255};
    maskRaster.fillImageMask(&RasterOutImageMaskData::next, &rows, width, height, shifted(mat, x0, y0), false);
  }
  if (inlineImg) rows.skipRest();
  r.setSoftMask(std::move(mask), x0, y0, 0);
}

//----- images

void RasterOutputDev::drawImage(GfxState* state, const Object& image, int width, int height,
                                const GfxImageColorMap& colorMap, std::span<const int> maskColors, bool inlineImg) {
  Rasterizer& r = *rasterizer_;
  const RasterMatrix mat = imageMatrix(*state);
  if (!inlineImg && !rasterIsImageVisible(r, mat)) return;
  ImageData data(image, xref_, inlineImg);
  const int objNum = inlineImg ? 0 : rasterImageObjectNumber(image);
  const bool cached = imageCache_ && objNum > 0 && width >= kMinCachedSide && height >= kMinCachedSide;
  const RasterState& st = r.getState();
  const RasterColorMode mode = r.getBitmap()->mode;
  const RasterColorMode srcMode = mode == rasterModeMono1 ? rasterModeMono8 : mode;
  const bool mono = srcMode == rasterModeMono8;
  const bool aaClip = r.getVectorAntialias() && r.getClip().getNumPaths() > 0;
  const bool colorKey = !maskColors.empty();
  const int nComps = colorMap.getNumPixelComps(), bits = colorMap.getBits();
  const GfxColorSpaceMode space = baseMode(*colorMap.getColorSpace());
  const std::uint64_t transfer = rasterTransferDigest(st);
  const RasterTransferSet transfers = {&st.rgbTransferR, &st.rgbTransferG, &st.rgbTransferB, &st.grayTransfer};

  // Opaque 8-bit RGB and CMYK samples go straight into the bitmap. The rows are written in R, G, B order, so only
  // RGB8 bitmaps take them.
  if (cached && !colorKey && !aaClip && bits == 8 && mode == rasterModeRGB8 && (nComps == 3 || nComps == 4) &&
      unitRanges(colorMap, 0, 1) && plainState(st) &&
      (space == GfxColorSpaceMode::DeviceGray || space == GfxColorSpaceMode::CalGray ||
       space == GfxColorSpaceMode::DeviceRGB || space == GfxColorSpaceMode::CalRGB ||
       space == GfxColorSpaceMode::DeviceCMYK)) {
    LockedEntry entry(imageCache_, rasterImageKey(objNum, RasterImageLayout::streamRGB, mode, false, false, transfer),
                      width, height, 24);
    if (Stream* stream = data.fresh()) {
      // A filled entry draws without reading the stream.
      int rowsWide = width, rowsHigh = height;
      if (!entry.filled()) reduceJPEG(*stream, mat, rowsWide, rowsHigh);
      if (rasterBlitStreamImage(r, mat, *stream, rowsWide, rowsHigh, nComps, transfer ? &transfers : nullptr,
                                entry.get(), &cmykRowToRGB) == rasterOk)
        return;
      // The drawings below read the rows at the image's own size.
      if (stream->getKind() == StreamKind::DCT) static_cast<DCTStream*>(stream)->setScale(8);
    }
  }

  // Opaque one-component images keep their packed samples and convert through a table.
  const std::vector<std::uint8_t> lookup = rasterImageLookup(colorMap, mono);
  if (cached && !colorKey && !aaClip && nComps == 1 && (bits == 1 || bits == 4 || bits == 8) &&
      (mode == rasterModeMono8 || mode == rasterModeRGB8) && plainState(st) && !lookup.empty() &&
      space != GfxColorSpaceMode::Separation && space != GfxColorSpaceMode::DeviceN &&
      space != GfxColorSpaceMode::Pattern) {
    LockedEntry entry(imageCache_, rasterImageKey(objNum, RasterImageLayout::packedSamples), width, height, bits);
    const RasterScaledCopies copies{imageCache_.get(), rasterImageKey(objNum, RasterImageLayout::scaledCopy)};
    if (Stream* stream = data.fresh()) {
      if (rasterBlitIndexedImage(r, *stream, width, height, mat, srcMode, lookup.data(), bits,
                                 transfer ? &transfers : nullptr, entry.get(), &copies) == rasterOk)
        return;
    }
  }

  std::optional<LockedEntry> entry;
  if (cached && (mode == rasterModeMono8 || mode == rasterModeRGB8))
    entry.emplace(imageCache_, rasterImageKey(objNum, RasterImageLayout::scaledRows, srcMode, colorKey, aaClip), width,
                  height, (mono ? 8 : 24) + (colorKey ? 8 : 0));
  RasterImageCacheEntry* e = entry ? entry->get() : nullptr;
  // A rendering after the first finds the image decoded.
  if (e && e->filled &&
      rasterDrawScaledImage(r, mat, e, nullptr, nullptr, srcMode, colorKey, width, height) == rasterOk)
    return;

  Stream* stream = data.restart();
  if (!stream) return;
  auto rows = std::make_unique<RasterOutImageData>(*stream, width, height, colorMap, mono);
  if (colorKey) rows->setColorKey(maskColors);
  if (e && rasterDrawScaledImage(r, mat, e, &RasterOutImageData::next, rows.get(), srcMode, colorKey, width, height) ==
               rasterOk) {
    if (inlineImg) rows->skipRest();
    return;
  }
  if (e) {
    stream = data.restart();
    rows = std::make_unique<RasterOutImageData>(*stream, width, height, colorMap, mono);
    if (colorKey) rows->setColorKey(maskColors);
  }
  rasterDrawImage(r, &RasterOutImageData::next, rows.get(), srcMode, colorKey, width, height, mat);
  if (inlineImg) rows->skipRest();
}

void RasterOutputDev::drawMaskedImage(GfxState* state, const Object& image, int width, int height,
                                      const GfxImageColorMap& colorMap, const Object& maskImage, int maskWidth,
                                      int maskHeight, bool maskInvert) {
  Rasterizer& r = *rasterizer_;
  const RasterMatrix mat = imageMatrix(*state);
  if (!rasterIsImageVisible(r, mat)) return;
  const RasterBitmap& bm = *r.getBitmap();
  if (width < maskWidth || height < maskHeight || bm.width < width || bm.height < height) {
    // A mask finer than the image, or an image finer than the page, is drawn as a soft mask at its own resolution:
    // mask sample 0 stands for opaque.
    Object decode = Object::array();
    decode.arrayAdd(Object::integer(maskInvert ? 0 : 1));
    decode.arrayAdd(Object::integer(maskInvert ? 1 : 0));
    GfxImageColorMap maskColorMap(1, decode, GfxColorSpace::create(GfxColorSpaceMode::DeviceGray, nullptr));
    drawSoftMaskedImage(state, image, width, height, colorMap, maskImage, maskWidth, maskHeight, maskColorMap, {});
    return;
  }
  const int objNum = rasterImageObjectNumber(image), maskNum = rasterImageObjectNumber(maskImage);
  const bool cached = imageCache_ && objNum > 0 && width >= kMinCachedSide && height >= kMinCachedSide;
  const RasterColorMode srcMode = bm.mode == rasterModeMono1 ? rasterModeMono8 : bm.mode;
  const bool mono = srcMode == rasterModeMono8;
  std::optional<LockedEntry> entry;
  if (cached && (bm.mode == rasterModeMono8 || bm.mode == rasterModeRGB8))
    entry.emplace(imageCache_, rasterImageKey(objNum, RasterImageLayout::scaledRows, srcMode, true), width, height,
                  mono ? 16 : 32);
  RasterImageCacheEntry* e = entry ? entry->get() : nullptr;
  if (e && e->filled && rasterDrawScaledImage(r, mat, e, nullptr, nullptr, srcMode, true, width, height) == rasterOk)
    return;

  // The mask at the image's resolution, one bit a pixel.
  std::unique_ptr<RasterBitmap> mask = RasterBitmap::create(width, height, 1, rasterModeMono1, false);
  if (!mask) return;
  {
    Rasterizer maskRaster(mask.get(), false, r.getScreen(), abortCheck_, abortCheckData_);
    maskRaster.fillBitmap({0, 0, 0});
    maskRaster.getState().fillColor = {255, 255, 255};
    const RasterMatrix maskMat = {static_cast<double>(width), 0, 0, static_cast<double>(height), 0, 0};
    ImageData maskData(maskImage, xref_, false);
    bool done = false;
    if (imageCache_ && maskNum > 0 && maskWidth >= kMinCachedSide && maskHeight >= kMinCachedSide) {
      LockedEntry maskEntry(imageCache_, rasterImageKey(maskNum, RasterImageLayout::mask), maskWidth, maskHeight, 1);
      if (maskEntry.get()) {
        Stream* stream = maskEntry.filled() ? nullptr : maskData.fresh();
        if (maskEntry.filled() || stream)
          done = rasterFillScaledImageMask(maskRaster, stream, maskMat, maskWidth, maskHeight, maskInvert,
                                           maskEntry.get()) == rasterOk;
      }
    }
    if (!done) {
      Stream* stream = maskData.restart();
      if (!stream) return;
      RasterOutImageMaskData rows(*stream, maskWidth, maskHeight, maskInvert);
      maskRaster.fillImageMask(&RasterOutImageMaskData::next, &rows, maskWidth, maskHeight, maskMat, false);
    }
  }

  ImageData data(image, xref_, false);
  Stream* stream = data.restart();
  if (!stream) return;
  auto rows = std::make_unique<RasterOutImageData>(*stream, width, height, colorMap, mono);
  rows->setMask(mask.get());
  if (e &&
      rasterDrawScaledImage(r, mat, e, &RasterOutImageData::next, rows.get(), srcMode, true, width, height) == rasterOk)
    return;
  if (e) {
    stream = data.restart();
    rows = std::make_unique<RasterOutImageData>(*stream, width, height, colorMap, mono);
    rows->setMask(mask.get());
  }
  rasterDrawImage(r, &RasterOutImageData::next, rows.get(), srcMode, true, width, height, mat);
}

void RasterOutputDev::drawSoftMaskedImage(GfxState* state, const Object& image, int width, int height,
                                          const GfxImageColorMap& colorMap, const Object& maskImage, int maskWidth,
                                          int maskHeight, const GfxImageColorMap& maskColorMap,
                                          std::span<const double> matte) {
  Rasterizer& r = *rasterizer_;
  const RasterMatrix mat = imageMatrix(*state);
  if (!rasterIsImageVisible(r, mat)) return;
  const RasterColorMode mode = r.getBitmap()->mode;
  const RasterColorMode srcMode = mode == rasterModeMono1 ? rasterModeMono8 : mode;
  const bool mono = srcMode == rasterModeMono8;
  const int objNum = rasterImageObjectNumber(image);

  if (!matte.empty() || maskWidth != width || maskHeight != height || width >= kMinCachedSide ||
      height >= kMinCachedSide) {
    drawImageThroughSoftMask(state, image, width, height, colorMap, maskImage, maskWidth, maskHeight, maskColorMap,
                             matte);
    return;
  }

  // A small image with a mask of its own size takes its alpha from the mask directly.
  std::unique_ptr<RasterBitmap> alpha = zeroMask(width, height);
  if (!alpha) return;
  {
    LockedEntry entry(imageCache_ && objNum > 0 ? imageCache_ : nullptr,
                      rasterImageKey(objNum, RasterImageLayout::maskAlpha), width, height, 8);
    if (!(entry.filled() && entry.get()->read(alpha->data))) {
      if (!readMaskAlpha(maskImage, xref_, maskColorMap, *alpha)) return;
      if (entry.get()) entry.get()->store(8, width, alpha->data, height);
    }
  }
  ImageData data(image, xref_, false);
  Stream* stream = data.restart();
  if (!stream) return;
  RasterOutImageData rows(*stream, width, height, colorMap, mono);
  rows.setMask(alpha.get());
  rasterDrawImage(r, &RasterOutImageData::next, &rows, srcMode, true, width, height, mat);
}

bool RasterOutputDev::drawSoftMask(RasterBitmap& mask, const RasterMatrix& maskMat, const Object& maskImage,
                                   int maskWidth, int maskHeight, const GfxImageColorMap& maskColorMap) {
  const int maskNum = rasterImageObjectNumber(maskImage);
  const bool maskCached = imageCache_ && maskNum > 0 && maskWidth >= kMinCachedSide && maskHeight >= kMinCachedSide;
  Rasterizer maskRaster(&mask, vectorAntialias_, rasterizer_->getScreen(), abortCheck_, abortCheckData_);
  ImageData maskData(maskImage, xref_, false);
  bool done = false;
  const std::vector<std::uint8_t> grayLookup = rasterImageLookup(maskColorMap, true);
  const int maskBits = maskColorMap.getBits();
  if (maskCached && maskColorMap.getNumPixelComps() == 1 && (maskBits == 1 || maskBits == 8) && !grayLookup.empty()) {
    LockedEntry entry(imageCache_, rasterImageKey(maskNum, RasterImageLayout::packedSamples), maskWidth, maskHeight,
                      maskBits);
    const RasterScaledCopies copies{imageCache_.get(), rasterImageKey(maskNum, RasterImageLayout::scaledCopy)};
    if (Stream* stream = maskData.fresh())
      done = rasterBlitIndexedImage(maskRaster, *stream, maskWidth, maskHeight, maskMat, rasterModeMono8,
                                    grayLookup.data(), maskBits, nullptr, entry.get(), &copies) == rasterOk;
  }
  if (!done) {
    std::optional<LockedEntry> entry;
    if (maskCached)
      entry.emplace(imageCache_, rasterImageKey(maskNum, RasterImageLayout::scaledRows, rasterModeMono8), maskWidth,
                    maskHeight, 8);
    RasterImageCacheEntry* e = entry ? entry->get() : nullptr;
    done = e && e->filled &&
           rasterDrawScaledImage(maskRaster, maskMat, e, nullptr, nullptr, rasterModeMono8, false, maskWidth,
                                 maskHeight) == rasterOk;
    if (!done) {
      Stream* stream = maskData.restart();
      if (!stream) return false;
      auto rows = std::make_unique<RasterOutImageData>(*stream, maskWidth, maskHeight, maskColorMap, true);
      done = e && rasterDrawScaledImage(maskRaster, maskMat, e, &RasterOutImageData::next, rows.get(), rasterModeMono8,
                                        false, maskWidth, maskHeight) == rasterOk;
      if (!done) {
        if (e) {
          stream = maskData.restart();
          rows = std::make_unique<RasterOutImageData>(*stream, maskWidth, maskHeight, maskColorMap, true);
        }
        rasterDrawImage(maskRaster, &RasterOutImageData::next, rows.get(), rasterModeMono8, false, maskWidth,
                        maskHeight, maskMat);
      }
    }
  }
  return true;
}

void RasterOutputDev::drawImageThroughSoftMask(GfxState* state, const Object& image, int width, int height,
                                               const GfxImageColorMap& colorMap, const Object& maskImage, int maskWidth,
                                               int maskHeight, const GfxImageColorMap& maskColorMap,
                                               std::span<const double> matte) {
  Rasterizer& r = *rasterizer_;
  const RasterMatrix mat = imageMatrix(*state);
  const RasterColorMode mode = r.getBitmap()->mode;
  const RasterColorMode srcMode = mode == rasterModeMono1 ? rasterModeMono8 : mode;
  const bool mono = srcMode == rasterModeMono8;
  const int objNum = rasterImageObjectNumber(image);
  const bool cached = imageCache_ && objNum > 0 && width >= kMinCachedSide && height >= kMinCachedSide;
  const SavedSoftMask outer(r.getState());
  const bool hadMatte = r.getState().hasMatte;
  const RasterColor outerMatte = r.getState().matteColor;

  // The mask of the part of the image that can show, at device resolution.
  int x0, y0, x1, y1;
  if (!visibleBox(r, mat, x0, y0, x1, y1)) return;
  std::unique_ptr<RasterBitmap> mask = zeroMask(x1 - x0, y1 - y0);
  if (!mask) return;
  if (!drawSoftMask(*mask, shifted(mat, x0, y0), maskImage, maskWidth, maskHeight, maskColorMap)) return;

  const RasterColor matteColor = matteColorOf(matte, *colorMap.getColorSpace(), mono);
  // The image's colours were blended with the matte colour. The pipe takes the blend out by the mask it applies,
  // which is the image's own mask alone; under a soft mask of the state as well, the rows are un-blended here, at
  // the image's resolution, and both masks apply.
  std::unique_ptr<RasterBitmap> matteAlpha;
  if (!matte.empty() && outer.mask && maskWidth == width && maskHeight == height &&
      std::int64_t{width} * height <= kMaxMatteAlphaPixels) {
    matteAlpha = zeroMask(width, height);
    if (matteAlpha && !readMaskAlpha(maskImage, xref_, maskColorMap, *matteAlpha)) matteAlpha.reset();
  }
  if (!matte.empty() && !matteAlpha) {
    r.setMatteColor(&matteColor);
  } else {
    combineWithOuter(*mask, x0, y0, outer);
  }
  r.setSoftMask(std::move(mask), x0, y0, 0);

  // Rows un-blended here are not the image's plain rows, and are not cached as such.
  std::optional<LockedEntry> entry;
  if (cached && !matteAlpha && (mode == rasterModeMono8 || mode == rasterModeRGB8))
    entry.emplace(imageCache_, rasterImageKey(objNum, RasterImageLayout::scaledRows, srcMode), width, height,
                  mono ? 8 : 24);
  RasterImageCacheEntry* e = entry ? entry->get() : nullptr;
  bool done =
      e && e->filled && rasterDrawScaledImage(r, mat, e, nullptr, nullptr, srcMode, false, width, height) == rasterOk;
  if (!done) {
    ImageData data(image, xref_, false);
    if (Stream* stream = data.restart()) {
      auto rows = std::make_unique<RasterOutImageData>(*stream, width, height, colorMap, mono);
      if (matteAlpha) rows->setMatte(matteAlpha.get(), matteColor);
      done = e && rasterDrawScaledImage(r, mat, e, &RasterOutImageData::next, rows.get(), srcMode, false, width,
                                        height) == rasterOk;
      if (!done) {
        if (e) {
          stream = data.restart();
          rows = std::make_unique<RasterOutImageData>(*stream, width, height, colorMap, mono);
        }
        rasterDrawImage(r, &RasterOutImageData::next, rows.get(), srcMode, false, width, height, mat);
      }
    }
  }
  outer.restore(r);
  r.setMatteColor(hadMatte ? &outerMatte : nullptr);
}
