// Images, image masks, stencil-masked and soft-masked images of the canvas device. Every picture is decoded once
// into a QImage under the document lock, kept in the device's image cache (cut into tiles when large) and drawn
// through the image matrix by the renderer.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include "engine/canvas/device/canvas_output_dev.h"
#include "engine/canvas/imagecache/canvas_tile_grid.h"
#include "engine/core/object/editable_value.h"
#include "engine/core/stream/image_stream.h"
#include "engine/core/stream/stream.h"
#include "engine/core/xref/xref.h"
#include "engine/graphics/color/gfx_color_space.h"
#include "engine/graphics/color/gfx_image_color_map.h"
#include "engine/graphics/state/gfx_state.h"
#include "engine/render/device/raster_image_rows.h"

namespace {

// Image masks smaller than this on both sides are drawn without the cache.
constexpr int kMinCachedMaskSide = 320;
// A picture holds at most this many pixels; larger images are sampled down while they are read.
constexpr std::int64_t kMaxPicturePixels = std::int64_t{4096} * 4096;

// Holds the document lock while an image's bytes are read, and lets go as soon as they are.
class DocumentLock {
 public:
  explicit DocumentLock(XRef* xref) : xref_(xref) {
    if (xref_) xref_->lock();
  }
  ~DocumentLock() { release(); }
  DocumentLock(const DocumentLock&) = delete;
  DocumentLock& operator=(const DocumentLock&) = delete;
  void release() {
    if (xref_) xref_->unlock();
    xref_ = nullptr;
  }

 private:
  XRef* xref_;
};

// An image's stream, fetched and reset, closed when done.
class ImageStreamData {
 public:
  ImageStreamData(const Object& image, XRef* xref, bool inlineImg) {
    if (inlineImg) {
      stream_ = image.getStream();
    } else {
      held_ = image.fetch(xref);
      stream_ = held_.getStream();
    }
    if (stream_) stream_->reset();
  }
  ~ImageStreamData() {
    if (stream_) stream_->close();
  }
  ImageStreamData(const ImageStreamData&) = delete;
  ImageStreamData& operator=(const ImageStreamData&) = delete;
  Stream* get() const { return stream_; }

 private:
  Object held_;
  Stream* stream_ = nullptr;
};

// The reduction that keeps a picture of width x height within the pixel budget: every step-th row and column.
int reductionStep(std::int64_t width, std::int64_t height) {
  int step = 1;
  while ((width + step - 1) / step * ((height + step - 1) / step) > kMaxPicturePixels) ++step;
  return step;
}

// Decoded samples of one image or mask at (possibly reduced) size: bytesPerPixel bytes a pixel, rows top down.
struct Plane {
  int width = 0, height = 0, bytesPerPixel = 0;
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint8_t> alpha;  // from colour-key ranges, or empty

  const std::uint8_t* at(int x, int y) const {
    return bytes.data() + (static_cast<std::size_t>(y) * width + x) * bytesPerPixel;
  }
};

// Reads width x height pixels through read (which fills one full row of colour bytes and optional alpha) into a
// plane reduced by the pixel budget, each reduced pixel the average of the block it stands for, so that thin lines
// of a large stencil survive. Rows missing from damaged data stay 0.
template <typename ReadRow>
Plane readPlane(int width, int height, int bytesPerPixel, bool withAlpha, ReadRow read) {
  Plane plane;
  const int step = reductionStep(width, height);
  plane.width = (width + step - 1) / step;
  plane.height = (height + step - 1) / step;
  plane.bytesPerPixel = bytesPerPixel;
  plane.bytes.assign(static_cast<std::size_t>(plane.width) * plane.height * bytesPerPixel, 0);
  if (withAlpha) plane.alpha.assign(static_cast<std::size_t>(plane.width) * plane.height, 255);
  const std::size_t outRow = static_cast<std::size_t>(plane.width) * bytesPerPixel;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * bytesPerPixel), alphaRow;
  if (withAlpha) alphaRow.resize(static_cast<std::size_t>(width));
  std::vector<std::uint32_t> sums(step > 1 ? outRow : 0), alphaSums(step > 1 && withAlpha ? plane.width : 0);
  std::vector<std::uint32_t> counts(step > 1 ? plane.width : 0);
  auto flush = [&](int oy) {
    std::uint8_t* out = plane.bytes.data() + static_cast<std::size_t>(oy) * outRow;
    for (int ox = 0; ox < plane.width; ++ox) {
      const std::uint32_t n = std::max<std::uint32_t>(counts[static_cast<std::size_t>(ox)], 1);
      for (int k = 0; k < bytesPerPixel; ++k) {
        const std::size_t i = static_cast<std::size_t>(ox) * bytesPerPixel + k;
        out[i] = static_cast<std::uint8_t>((sums[i] + n / 2) / n);
      }
      if (withAlpha) {
        plane.alpha[static_cast<std::size_t>(oy) * plane.width + ox] =
            static_cast<std::uint8_t>((alphaSums[static_cast<std::size_t>(ox)] + n / 2) / n);
      }
    }
    std::fill(sums.begin(), sums.end(), 0);
    std::fill(alphaSums.begin(), alphaSums.end(), 0);
    std::fill(counts.begin(), counts.end(), 0);
  };
  int y = 0;
  for (; y < height; ++y) {
    if (!read(row.data(), withAlpha ? alphaRow.data() : nullptr)) break;
    if (step == 1) {
      std::memcpy(plane.bytes.data() + static_cast<std::size_t>(y) * outRow, row.data(), outRow);
      if (withAlpha)
        std::memcpy(plane.alpha.data() + static_cast<std::size_t>(y) * plane.width, alphaRow.data(), alphaRow.size());
      continue;
    }
    for (int x = 0; x < width; ++x) {
      const std::size_t ox = static_cast<std::size_t>(x / step);
      for (int k = 0; k < bytesPerPixel; ++k)
        sums[ox * bytesPerPixel + k] += row[static_cast<std::size_t>(x) * bytesPerPixel + k];
      if (withAlpha) alphaSums[ox] += alphaRow[static_cast<std::size_t>(x)];
      ++counts[ox];
    }
    if (y % step == step - 1) flush(y / step);
  }
  if (step > 1 && y % step != 0) flush(y / step);
  return plane;
}

// Colour rows (red, green, blue) of an image through its colour map; colour keys test the raw samples.
Plane readColorPlane(Stream& stream, int width, int height, const GfxImageColorMap& colorMap,
                     std::span<const int> maskColors) {
  RasterOutImageData rows(stream, width, height, colorMap, false);
  if (!rows.isOk()) return {};
  const bool keyed = !maskColors.empty();
  if (keyed) rows.setColorKey(maskColors);
  return readPlane(width, height, 3, keyed, [&](std::uint8_t* color, std::uint8_t* alpha) {
    return RasterOutImageData::next(&rows, color, alpha);
  });
}

// Grey rows of a soft mask through its colour map, so that Decode applies at every depth.
Plane readGrayPlane(Stream& stream, int width, int height, const GfxImageColorMap& colorMap) {
  RasterOutImageData rows(stream, width, height, colorMap, true);
  if (!rows.isOk()) return {};
  return readPlane(width, height, 1, false,
                   [&](std::uint8_t* gray, std::uint8_t*) { return RasterOutImageData::next(&rows, gray, nullptr); });
}

// A stencil as 255 where it paints and 0 where it leaves.
Plane readStencilPlane(Stream& stream, int width, int height, bool invert) {
  RasterOutImageMaskData rows(stream, width, height, invert);
  return readPlane(width, height, 1, false, [&](std::uint8_t* row, std::uint8_t*) {
    if (!RasterOutImageMaskData::next(&rows, row)) return false;
    for (int x = 0; x < width; ++x) row[x] = row[x] ? 255 : 0;
    return true;
  });
}

// Nearest-neighbour index maps from an output of n pixels onto a source of size pixels.
std::vector<int> indexMap(int n, int size) {
  std::vector<int> map(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    map[static_cast<std::size_t>(i)] =
        std::min(static_cast<int>(static_cast<std::int64_t>(i) * size / n), std::max(size - 1, 0));
  return map;
}

// Undoes a Matte pre-blend (ISO 32000-1, 11.6.5.3): c = m + (c' - m) / alpha.
std::uint8_t unmatte(int c, int m, int a) {
  if (a == 0) return static_cast<std::uint8_t>(c);
  return static_cast<std::uint8_t>(std::clamp(m + (c - m) * 255 / a, 0, 255));
}

}  // namespace

CanvasMatrix CanvasOutputDev::imageMatrix(const GfxState& state) {
  const GfxState::Matrix& c = state.getCTM();
  return {c[0], c[1], -c[2], -c[3], c[2] + c[4], c[3] + c[5]};
}

bool CanvasOutputDev::imageVisible(const CanvasMatrix& m) const {
  double xMin = HUGE_VAL, yMin = HUGE_VAL, xMax = -HUGE_VAL, yMax = -HUGE_VAL;
  for (const double u : {0.0, 1.0})
    for (const double v : {0.0, 1.0}) {
      const double x = m[0] * u + m[2] * v + m[4], y = m[1] * u + m[3] * v + m[5];
      xMin = std::min(xMin, x);
      yMin = std::min(yMin, y);
      xMax = std::max(xMax, x);
      yMax = std::max(yMax, y);
    }
  if (!std::isfinite(xMin) || !std::isfinite(yMin) || !std::isfinite(xMax) || !std::isfinite(yMax)) return false;
  const QRect clip = renderer_->clipBounds();
  if (clip.isEmpty()) return false;
  if (xMax < clip.left() || yMax < clip.top() || xMin > clip.right() + 1 || yMin > clip.bottom() + 1) return false;
  const int x0 = static_cast<int>(std::max(std::floor(xMin), double(clip.left())));
  const int y0 = static_cast<int>(std::max(std::floor(yMin), double(clip.top())));
  const int x1 = static_cast<int>(std::min(std::ceil(xMax), double(clip.right() + 1)));
  const int y1 = static_cast<int>(std::min(std::ceil(yMax), double(clip.bottom() + 1)));
  return renderer_->isVisible(QRect(x0, y0, std::max(x1 - x0, 1), std::max(y1 - y0, 1)));
}

std::string CanvasOutputDev::imageKey(const Object& image, const char* kind) {
  // Only indirect objects have a lasting identity; an image without one is decoded each time it is drawn.
  int id = 0;
  if (image.isRef()) {
    id = image.getRefNum();
  } else if (image.isEditObj() && image.getEditObj()) {
    id = image.getEditObj()->getRef().num;
  } else if (image.isStream()) {
    const Object num = image.dictLookup("_RefNum_");
    if (num.isInt()) id = num.getInt();
  }
  if (id <= 0) return {};
  return std::string(kind) + "-" + std::to_string(id);
}

bool CanvasOutputDev::drawCached(const std::string& key, int width, int height, const CanvasMatrix& m, bool hasAlpha) {
  if (key.empty()) return false;
  std::lock_guard lock(imageCache_.lock());
  if (!imageCache_.lookup(key)) return false;
  return renderer_->drawCachedImage(imageCache_, key, width, height, m, nullptr, hasAlpha) == canvasOk;
}

CanvasImageCacheEntry* CanvasOutputDev::storePicture(QImage picture, const std::string& key, bool isMask) {
  if (key.empty() || picture.isNull()) return nullptr;
  std::lock_guard lock(imageCache_.lock());
  // The tile budget counts three bytes a pixel for opaque pictures, four for those with alpha and one for masks;
  // 1-bit pictures are cut on whole bytes.
  const int budgetBytesPerPixel = isMask ? 1 : picture.hasAlphaChannel() ? 4 : 3;
  const int bitsPerPixel = picture.depth() == 1 ? 1 : 0;
  const CanvasTileGrid grid = canvasTileGrid(picture.width(), picture.height(), budgetBytesPerPixel, bitsPerPixel);
  if (grid.rows == 1 && grid.columns == 1) return imageCache_.addBitmap(std::move(picture), key);
  auto entry = std::make_unique<CanvasImageCacheEntry>();
  entry->width = picture.width();
  entry->height = picture.height();
  entry->bitsPerPixel = picture.depth();
  entry->tileRows = grid.rows;
  entry->tileColumns = grid.columns;
  for (int i = 0; i < grid.rows; ++i) {
    for (int j = 0; j < grid.columns; ++j) {
      const QRect r = canvasTileRect(grid, picture.width(), picture.height(), i, j, bitsPerPixel);
      auto tile = std::make_unique<CanvasImageCacheEntry>();
      tile->bitmap = picture.copy(r);
      tile->width = r.width();
      tile->height = r.height();
      tile->bitsPerPixel = picture.depth();
      entry->tiles.push_back(std::move(tile));
    }
  }
  return imageCache_.addEntry(std::move(entry), key);
}

void CanvasOutputDev::drawPicture(const QImage& picture, const std::string& key, int width, int height,
                                  const CanvasMatrix& m, bool hasAlpha) {
  if (picture.isNull()) return;
  if (storePicture(picture, key) && drawCached(key, width, height, m, hasAlpha)) return;
  (void)renderer_->drawImageBitmap(picture, width, height, m, hasAlpha, renderer_->state().fillOpacity, nullptr);
}

//----- decoding

QImage CanvasOutputDev::decodeImage(const Object& image, int width, int height, const GfxImageColorMap& colorMap,
                                    std::span<const int> maskColors, bool inlineImg) {
  Plane plane;
  {
    DocumentLock lock(xref_);
    ImageStreamData data(image, xref_, inlineImg);
    if (!data.get()) return {};
    plane = readColorPlane(*data.get(), width, height, colorMap, maskColors);
  }
  if (plane.bytes.empty()) return {};
  const bool keyed = !plane.alpha.empty();
  QImage out(plane.width, plane.height, keyed ? QImage::Format_ARGB32 : QImage::Format_RGB888);
  if (out.isNull()) return {};
  for (int y = 0; y < plane.height; ++y) {
    const std::uint8_t* src = plane.at(0, y);
    if (!keyed) {
      std::memcpy(out.scanLine(y), src, static_cast<std::size_t>(plane.width) * 3);
      continue;
    }
    auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
    const std::uint8_t* a = plane.alpha.data() + static_cast<std::size_t>(y) * plane.width;
    for (int x = 0; x < plane.width; ++x) dst[x] = qRgba(src[3 * x], src[3 * x + 1], src[3 * x + 2], a[x]);
  }
  return out;
}

QImage CanvasOutputDev::decodeIndexedImage(const Object& image, int width, int height, const GfxImageColorMap& colorMap,
                                           bool inlineImg) {
  const int bits = colorMap.getBits();
  if (colorMap.getNumPixelComps() != 1 || (bits != 1 && bits != 4 && bits != 8)) return {};
  if (std::int64_t{width} * height > kMaxPicturePixels) return {};
  QImage out(width, height, bits == 1 ? QImage::Format_Mono : QImage::Format_Indexed8);
  if (out.isNull()) return {};
  // The colour of every sample value, Decode included, converted as the raster device converts rows.
  const int values = 1 << bits;
  std::vector<std::uint8_t> samples(static_cast<std::size_t>(values)), rgb(static_cast<std::size_t>(values) * 3);
  std::iota(samples.begin(), samples.end(), std::uint8_t{0});
  colorMap.getRGBLine(samples, rgb, values);
  QList<QRgb> table(values);
  for (int v = 0; v < values; ++v) {
    const std::size_t i = static_cast<std::size_t>(v) * 3;
    table[v] = qRgb(rgb[i], rgb[i + 1], rgb[i + 2]);
  }
  out.setColorTable(table);
  out.fill(0);
  DocumentLock lock(xref_);
  ImageStreamData data(image, xref_, inlineImg);
  if (!data.get()) return {};
  ImageStream rows(*data.get(), width, 1, bits);
  if (!rows.isOk()) return {};
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* line = rows.getLine();
    if (!line) break;
    std::uint8_t* dst = out.scanLine(y);
    if (bits != 1) {
      std::memcpy(dst, line, static_cast<std::size_t>(width));
      continue;
    }
    for (int x = 0; x < width; ++x)
      if (line[x]) dst[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
  }
  return out;
}

QImage CanvasOutputDev::decodeMaskedImage(const Object& image, int width, int height, const GfxImageColorMap& colorMap,
                                          const Object& maskImage, int maskWidth, int maskHeight, bool maskInvert,
                                          const GfxImageColorMap* maskColorMap, std::span<const double> matte) {
  Plane color, mask;
  {
    DocumentLock lock(xref_);
    ImageStreamData data(image, xref_, false);
    ImageStreamData maskData(maskImage, xref_, false);
    if (!data.get() || !maskData.get()) return {};
    color = readColorPlane(*data.get(), width, height, colorMap, {});
    mask = maskColorMap ? readGrayPlane(*maskData.get(), maskWidth, maskHeight, *maskColorMap)
                        : readStencilPlane(*maskData.get(), maskWidth, maskHeight, maskInvert);
  }
  if (color.bytes.empty() || mask.bytes.empty()) return {};
  // The finer of image and mask sets the picture's size; the other is stretched to it.
  const std::int64_t w = std::max(width, maskWidth), h = std::max(height, maskHeight);
  const int step = reductionStep(w, h);
  const int ow = static_cast<int>((w + step - 1) / step), oh = static_cast<int>((h + step - 1) / step);
  QImage out(ow, oh, QImage::Format_ARGB32);
  if (out.isNull()) return {};
  const std::vector<int> cx = indexMap(ow, color.width), cy = indexMap(oh, color.height);
  const std::vector<int> mx = indexMap(ow, mask.width), my = indexMap(oh, mask.height);
  std::array<int, 3> matteRGB{};
  const bool hasMatte = !matte.empty() && colorMap.getColorSpace();
  if (hasMatte) {
    GfxColor c{};
    for (std::size_t i = 0; i < matte.size() && i < c.c.size(); ++i) c.c[i] = dblToColComp(matte[i]);
    GfxRGB rgb;
    colorMap.getColorSpace()->getRGB(c, rgb);
    matteRGB = {colCompToByte(rgb.r), colCompToByte(rgb.g), colCompToByte(rgb.b)};
  }
  for (int y = 0; y < oh; ++y) {
    auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < ow; ++x) {
      const std::uint8_t* c = color.at(cx[static_cast<std::size_t>(x)], cy[static_cast<std::size_t>(y)]);
      const int a = *mask.at(mx[static_cast<std::size_t>(x)], my[static_cast<std::size_t>(y)]);
      if (hasMatte) {
        dst[x] = qRgba(unmatte(c[0], matteRGB[0], a), unmatte(c[1], matteRGB[1], a), unmatte(c[2], matteRGB[2], a), a);
      } else {
        dst[x] = qRgba(c[0], c[1], c[2], a);
      }
    }
  }
  return out;
}

QImage CanvasOutputDev::decodeImageMask(const Object& image, int width, int height, bool invert, bool inlineImg) {
  Plane plane;
  {
    DocumentLock lock(xref_);
    ImageStreamData data(image, xref_, inlineImg);
    if (!data.get()) return {};
    plane = readStencilPlane(*data.get(), width, height, invert);
  }
  if (plane.bytes.empty()) return {};
  QImage out(plane.width, plane.height, QImage::Format_Grayscale8);
  if (out.isNull()) return {};
  for (int y = 0; y < plane.height; ++y) {
    std::memcpy(out.scanLine(y), plane.at(0, y), static_cast<std::size_t>(plane.width));
  }
  return out;
}

// A stencil at its full size kept as bits, an eighth of its bytes; one that had to be reduced keeps its grey levels.
QImage CanvasOutputDev::packedStencil(const QImage& mask, int width, int height) {
  if (mask.width() != width || mask.height() != height || mask.format() != QImage::Format_Grayscale8) return mask;
  QImage bits(width, height, QImage::Format_Mono);
  if (bits.isNull()) return mask;
  bits.setColorTable({0x00FFFFFF, 0xFF000000});
  bits.fill(0);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* src = mask.constScanLine(y);
    std::uint8_t* dst = bits.scanLine(y);
    for (int x = 0; x < width; ++x)
      if (src[x]) dst[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
  }
  return bits;
}

//----- drawing

void CanvasOutputDev::drawImage(GfxState* state, const Object& image, int width, int height,
                                const GfxImageColorMap& colorMap, std::span<const int> maskColors, bool inlineImg) {
  const CanvasMatrix m = imageMatrix(*state);
  if (width < 1 || height < 1 || !imageVisible(m)) {
    if (inlineImg) OutputDev::drawImage(state, image, width, height, colorMap, maskColors, inlineImg);
    return;
  }
  const bool keyed = !maskColors.empty();
  const std::string key = inlineImg ? std::string() : imageKey(image, "img");
  if (drawCached(key, width, height, m, keyed)) return;
  // Plain one-component images keep their samples and a colour table; keyed ones need alpha.
  QImage picture = keyed ? QImage() : decodeIndexedImage(image, width, height, colorMap, inlineImg);
  if (picture.isNull()) picture = decodeImage(image, width, height, colorMap, maskColors, inlineImg);
  drawPicture(picture, key, width, height, m, keyed);
}

void CanvasOutputDev::drawMaskedImage(GfxState* state, const Object& image, int width, int height,
                                      const GfxImageColorMap& colorMap, const Object& maskImage, int maskWidth,
                                      int maskHeight, bool maskInvert) {
  const CanvasMatrix m = imageMatrix(*state);
  if (width < 1 || height < 1 || maskWidth < 1 || maskHeight < 1 || !imageVisible(m)) return;
  const std::string key = imageKey(image, "imgm");
  const std::string combined = key.empty() ? key : key + "X";
  if (drawCached(combined, width, height, m, true)) return;
  drawPicture(
      decodeMaskedImage(image, width, height, colorMap, maskImage, maskWidth, maskHeight, maskInvert, nullptr, {}),
      combined, width, height, m, true);
}

void CanvasOutputDev::drawSoftMaskedImage(GfxState* state, const Object& image, int width, int height,
                                          const GfxImageColorMap& colorMap, const Object& maskImage, int maskWidth,
                                          int maskHeight, const GfxImageColorMap& maskColorMap,
                                          std::span<const double> matte) {
  const CanvasMatrix m = imageMatrix(*state);
  if (width < 1 || height < 1 || maskWidth < 1 || maskHeight < 1 || !imageVisible(m)) return;
  const std::string key = imageKey(image, "imgm");
  const std::string combined = key.empty() ? key : key + "X";
  if (drawCached(combined, width, height, m, true)) return;
  drawPicture(
      decodeMaskedImage(image, width, height, colorMap, maskImage, maskWidth, maskHeight, false, &maskColorMap, matte),
      combined, width, height, m, true);
}

void CanvasOutputDev::drawImageMask(GfxState* state, const Object& image, int width, int height, bool invert,
                                    bool inlineImg) {
  const auto& space = state->getFillColorSpace();
  const CanvasMatrix m = imageMatrix(*state);
  if ((space && space->isNonMarking()) || width < 1 || height < 1 || !imageVisible(m)) {
    if (inlineImg) OutputDev::drawImageMask(state, image, width, height, invert, inlineImg);
    return;
  }
  const bool cacheable = !inlineImg && width >= kMinCachedMaskSide && height >= kMinCachedMaskSide;
  const std::string key = cacheable ? imageKey(image, "imgm") : std::string();
  if (!key.empty()) {
    std::lock_guard lock(imageCache_.lock());
    if (imageCache_.lookup(key) && renderer_->fillCachedImageMask(imageCache_, key, width, height, m) == canvasOk) {
      return;
    }
  }
  QImage mask = decodeImageMask(image, width, height, invert, inlineImg);
  if (mask.isNull()) return;
  if (!key.empty() && storePicture(packedStencil(mask, width, height), key, true)) {
    std::lock_guard lock(imageCache_.lock());
    if (imageCache_.lookup(key) && renderer_->fillCachedImageMask(imageCache_, key, width, height, m) == canvasOk) {
      return;
    }
  }
  // Drawn from the decoded rows: a source over the picture.
  class PictureRows final : public CanvasMaskSource {
   public:
    explicit PictureRows(const QImage& picture) : picture_(picture) {}
    bool readRow(std::span<std::uint8_t> row) override {
      if (y_ >= picture_.height()) return false;
      std::memcpy(row.data(), picture_.constScanLine(y_++),
                  std::min<std::size_t>(row.size(), static_cast<std::size_t>(picture_.width())));
      return true;
    }

   private:
    const QImage& picture_;
    int y_ = 0;
  };
  PictureRows rows(mask);
  (void)renderer_->fillImageMask(rows, mask.width(), mask.height(), m);
}
