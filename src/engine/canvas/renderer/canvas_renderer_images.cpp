// Images, image masks and finished holders on the canvas renderer.
#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "engine/canvas/renderer/canvas_mask_fill.h"
#include "engine/canvas/renderer/canvas_opaque_rects.h"
#include "engine/canvas/renderer/canvas_pixels.h"
#include "engine/canvas/renderer/canvas_renderer.h"
#include "engine/canvas/renderer/canvas_renderer_settings.h"

namespace {

// Zero counts as positive, so a length multiplied by this sign is never wiped out.
int signOf(double z) { return z < 0 ? -1 : 1; }

// The pixel edge at or beyond z on the image's outer side; a trace of float error does not reach the next pixel.
int coveredEdge(double z, bool low) {
  // A low edge at 10.3 gives 10 and a high edge at 20.2 gives 21, but 20.00005 as a high edge
  // stays 20 instead of claiming a whole further pixel.
  constexpr double kSlack = 1e-4;
  return low ? canvasFloor(z + kSlack) : canvasPixel(std::ceil(z - kSlack));
}

// The image with the colour-key range made transparent.
QImage keyedOut(const QImage& image, const CanvasColorKey& key) {
  // The caller's image stays untouched, which matters because cached bitmaps are passed in. ARGB32
  // is not premultiplied, so the comparison below sees the real colours.
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const QRgb p = row[x];
      const int c[3] = {qRed(p), qGreen(p), qBlue(p)};
      bool inside = true;
      for (int k = 0; k < 3 && inside; ++k)
        inside = c[k] >= key.low[static_cast<std::size_t>(k)] && c[k] <= key.high[static_cast<std::size_t>(k)];
      // Both bounds belong to the range: with 240 to 255 in each component, (250, 240, 255)
      // vanishes and (250, 239, 255) stays with its old alpha.
      if (inside) row[x] = qRgba(c[0], c[1], c[2], 0);
    }
  }
  return out;
}

// The image matrix of every tile of a grid, row by row: each tile covers its share of the unit square, found from
// the tiles' own sizes so that neighbours meet exactly.
std::vector<CanvasMatrix> tileMatrices(const CanvasImageCacheEntry& entry, const CanvasMatrix& m) {
  // Negative counts become 0 before the cast, which would otherwise turn them into huge numbers.
  const std::size_t rows = static_cast<std::size_t>(std::max(entry.tileRows, 0));
  const std::size_t cols = static_cast<std::size_t>(std::max(entry.tileColumns, 0));
  // An incomplete grid gives an empty list, so the callers' loops draw nothing and do not index
  // missing tiles.
  if (rows * cols == 0 || entry.tiles.size() < rows * cols || entry.width <= 0 || entry.height <= 0) return {};
  // Running sums of the tile edges, with widths taken from the first row and heights from the
  // first column. Widths 400, 400 and 200 give 0, 400, 800 and 1000.
  std::vector<double> u(cols + 1, 0), v(rows + 1, 0);
  for (std::size_t j = 0; j < cols; ++j) u[j + 1] = u[j] + entry.tiles[j]->width;
  for (std::size_t i = 0; i < rows; ++i) v[i + 1] = v[i] + entry.tiles[i * cols]->height;
  std::vector<CanvasMatrix> out;
  out.reserve(rows * cols);
  for (std::size_t i = 0; i < rows; ++i)
    for (std::size_t j = 0; j < cols; ++j) {
      const double u0 = u[j] / entry.width, u1 = u[j + 1] / entry.width;
      const double v0 = v[i] / entry.height, v1 = v[i + 1] / entry.height;
      // The tile's origin is the image origin moved along both axes. With a = 1000, e = 10 and the
      // edges 0, 0.4, 0.8 and 1, the first tile runs from 10 to 410 and the second starts at 10 +
      // 1000·0.4 = 410.
      out.push_back({m[0] * (u1 - u0), m[1] * (u1 - u0), m[2] * (v1 - v0), m[3] * (v1 - v0),
                     m[4] + m[0] * u0 + m[2] * v0, m[5] + m[1] * u0 + m[3] * v0});
    }
  return out;
}

}  // namespace

QImage CanvasRenderer::reducedForScreen(QImage image, const std::array<QPoint, 3>& q) const {
  // The painter samples a strongly reduced image sparsely, which turns fine detail into moiré; averaging by area
  // down to the drawn size first keeps every source pixel's share.
  if (printing_ || !antialias_ || !CanvasRendererSettings::global().smoothImages) return image;
  const QPoint u = q[1] - q[0], v = q[2] - q[0];
  // Lengths are measured along the image's own edges, so a rotated image is judged by its drawn
  // size and not by its bounding box.
  const int w = std::max(1, canvasCeil(std::hypot(u.x(), u.y())));
  const int h = std::max(1, canvasCeil(std::hypot(v.x(), v.y())));
  // Reduction starts when either axis shrinks to half or less: a 1000 x 1000 image is averaged at
  // 500 x 900, but left to the painter at 501 x 900.
  if (w * 2 > image.width() && h * 2 > image.height()) return image;
  // The minimum keeps an enlarged axis at its source size: 1000 x 100 drawn at 300 x 200 becomes
  // 300 x 100, and the painter does the stretching.
  return image.scaled(std::min(w, image.width()), std::min(h, image.height()), Qt::IgnoreAspectRatio,
                      Qt::SmoothTransformation);
}

// Splits the matrix into a width, a height and two shears, rounds the lengths, then rebuilds the
// corners from the rounded values. The draw methods also call it with null outputs as a cheap
// visibility test before they read or look up any pixels.
bool CanvasRenderer::placeImage(const CanvasMatrix& m, std::array<QPoint, 3>* corners, QRect* box) const {
  const double a = m[0], b = m[1], c = m[2], d = m[3], e = m[4], f = m[5];
  // A flat matrix has no area. Past this test a and b cannot both be zero, so the larger one can
  // serve as divisor below.
  if (std::abs(a * d - b * c) < 1e-6) return false;
  // Dividing by the larger of a and b keeps the ratio sy within -1 to 1. A quarter turn has a = 0
  // and must take the swapped branch, where the image's width runs along y.
  const bool swapped = std::abs(b) > std::abs(a);
  double w0, h0, sx, sy;
  if (!swapped) {
    w0 = a, h0 = d - b * c / a, sx = c / h0, sy = b / a;
  } else {
    w0 = -b, h0 = c - a * d / b, sx = -d / h0, sy = -a / b;
  }
  int x0 = canvasRoundHalfUp(e), y0 = canvasRoundHalfUp(f);
  // These far ends serve only to measure the lengths W and H; the corners are rebuilt from those
  // lengths.
  int x1 = canvasRoundHalfUp(e + w0), y1 = canvasRoundHalfUp(f + h0);
  if (!swapped && b == 0 && c == 0) {
    // An upright image covers every pixel it touches, as on the raster device: rounded, its edge rows and columns
    // would go to white next to a rule or a box drawn to the same edge.
    x0 = coveredEdge(e, w0 > 0), x1 = coveredEdge(e + w0, w0 < 0);
    // A negative extent makes the start the far edge: f = 100.4 with h0 = -50 gives y0 = 101 and
    // y1 = 50, hence 51 rows.
    y0 = coveredEdge(f, h0 > 0), y1 = coveredEdge(f + h0, h0 < 0);
  }
  // At least one pixel each way, so thin rules drawn as images do not vanish.
  const int W = std::max(1, std::abs(x1 - x0)) * signOf(w0);
  const int H = std::max(1, std::abs(y1 - y0));
  // W carries its sign, while H is kept positive with its sign in s.
  const int s = signOf(h0);
  // The shears are applied to the rounded lengths. With a = 100, b = 0, c = 20, d = 50 and the
  // origin at 0, sx is 0.4, W 100 and H 50, which gives t2 = 20 and t3 = 50: P1 is (100, 0), P2
  // (20, 50) and the opposite corner (120, 50).
  const int t1 = canvasRoundHalfUp(W * sy);
  const double v = s * sx * H;
  const int t2 = canvasRoundHalfUp(v);
  const int t3 = canvasRoundHalfUp(t2 * sy) + s * H;
  const int t4 = canvasRoundHalfUp(v) + W;
  const int t5 = canvasRoundHalfUp(t4 * sy) + s * H;
  QPoint p1, p2, p3;
  if (!swapped) {
    p1 = {x0 + W, y0 + t1}, p2 = {x0 + t2, y0 + t3}, p3 = {x0 + t4, y0 + t5};
  } else {
    // The axes change places here. W was derived from -b, so it is subtracted from y.
    p1 = {x0 + t1, y0 - W}, p2 = {x0 + t3, y0 - t2}, p3 = {x0 + t5, y0 - t4};
  }
  const QPoint p0(x0, y0);
  const int minX = std::min({p0.x(), p1.x(), p2.x(), p3.x()}), maxX = std::max({p0.x(), p1.x(), p2.x(), p3.x()});
  const int minY = std::min({p0.y(), p1.y(), p2.y(), p3.y()}), maxY = std::max({p0.y(), p1.y(), p2.y(), p3.y()});
  // QRect takes its bottom-right point as inclusive, hence the -1.
  const QRect full(QPoint(minX, minY), QPoint(maxX - 1, maxY - 1));
  if (!isVisible(full)) return false;
  // Only the box is cut to the surface. The corners stay whole, because cutting them would squeeze
  // the image instead of cropping it.
  if (box) *box = full.intersected(QRect(0, 0, width_, height_));
  if (corners) *corners = {p0, p1, p2};
  return true;
}

void CanvasRenderer::drawParallelogram(QPainter& p, const QImage& image, const std::array<QPoint, 3>& q,
                                       double opacity) {
  const int w = image.width(), h = image.height();
  if (w <= 0 || h <= 0) return;
  // A printer of the vector pass gets large bitmaps in bands of at most 512 KiB of rows each.
  int columns = 1, rows = 1;
  if (printing_ && targetMode_ > 2) {
    // Bytes of one row, padded to 32 bits: 1000 pixels of 24 bits take 3000. Columns are split
    // only when a single row exceeds the limit. A 2000 x 1000 image of 32 bits has 8,000,000 bytes
    // and goes out in 16 bands of about 500,000.
    const std::int64_t rowBytes = 4 * ((static_cast<std::int64_t>(image.depth()) * w + 31) / 32);
    const std::int64_t limit = 0x80000;
    while (rowBytes / columns > limit) ++columns;
    while ((h * rowBytes / rows) / columns > limit) ++rows;
  }
  const QPoint u = q[1] - q[0], v = q[2] - q[0];
  // Adjoining bands ask for their common corner with the same indices and get the same rounded
  // point, so no gap or overlap arises: 1001 pixels in two columns meet at 500.
  auto corner = [&](int i, int j) {
    return q[0] + QPoint(v.x() * i / rows + u.x() * j / columns, v.y() * i / rows + u.y() * j / columns);
  };
  p.save();
  p.setOpacity(opacity);
  // Each band's transform is built from this saved one, never from the previous band's.
  const QTransform base = p.transform();
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j) {
      // The source is cut at shared integer bounds as well, so each pixel falls into exactly one
      // band.
      const QRect src(QPoint(j * w / columns, i * h / rows), QPoint((j + 1) * w / columns - 1, (i + 1) * h / rows - 1));
      // An empty band would divide by zero in the transform below.
      if (src.isEmpty()) continue;
      const QPoint p0 = corner(i, j), p1 = corner(i, j + 1), p2 = corner(i + 1, j);
      const double sw = src.width(), sh = src.height();
      // Maps the band's pixels onto its three corners: top-left, top-right and bottom-left.
      const QTransform toCorners((p1.x() - p0.x()) / sw, (p1.y() - p0.y()) / sw, (p2.x() - p0.x()) / sh,
                                 (p2.y() - p0.y()) / sh, p0.x(), p0.y());
      p.setTransform(toCorners * base);
      if (rows == 1 && columns == 1) {
        p.drawImage(QPointF(0, 0), image);
      } else {
        // The transform expects the band's first pixel at (0, 0), hence the cut-out copy.
        p.drawImage(QPointF(0, 0), image.copy(src));
      }
    }
  p.restore();
}

// The common end of the image paths here. It decides on deferral, adjusts the opacity, applies the
// colour key, reduces, then draws. The width and height arguments count only for the tiny-image
// rule; the placement comes from the matrix alone.
int CanvasRenderer::drawImageBitmap(const QImage& bitmap, int width, int height, const CanvasMatrix& matrix,
                                    bool hasAlpha, double opacity, const CanvasColorKey* colorKey) {
  std::array<QPoint, 3> corners;
  QRect box;
  if (bitmap.isNull() || !placeImage(matrix, &corners, &box)) return canvasOk;
  const CanvasRenderState& st = *state_;
  const bool printerSurface = printing_ && !hasOwnBitmap();
  // This runs before the opacity is adjusted, so the test sees the caller's value. Mode 3 also
  // defers for a colour key or reduced opacity, mode 4 only for a blend or alpha. Without a list,
  // drawing goes on below.
  if (printerSurface && clipRects_ &&
      ((targetMode_ == 3 && (st.blendFunction || colorKey || opacity < 1 || hasAlpha)) ||
       (targetMode_ == 4 && (st.blendFunction || hasAlpha)))) {
    deferRect(box);
    return canvasOk;
  }
  if (printerSurface && targetMode_ != 2 && opacity < 0.1) opacity = 0.1;
  // A tiny image sent to a printer goes out opaque; an own bitmap keeps its opacity.
  if (printerSurface && (width <= 3 || height <= 3)) opacity = 1;
  opacity = std::min(opacity, 1.0);
  CanvasColorKey key{};
  const CanvasColorKey* useKey = colorKey;
  // Mode 2 and own bitmaps are excluded and go through paintBlended.
  const bool imitated = st.blendFunction && printerSurface && targetMode_ != 2;
  if (imitated) {
    // No backdrop to read on a printer page: a blend is imitated by a lighter image whose near-white vanishes.
    opacity = std::max(opacity * 0.6, 0.1);
    // A caller's colour key takes precedence over the near-white one. The local key lives outside
    // this block because useKey points to it until the keying is done.
    if (!useKey) {
      key.low = {240, 240, 240};
      key.high = {255, 255, 255};
      useKey = &key;
    }
  }
  QImage source = useKey ? keyedOut(bitmap, *useKey) : bitmap;
  // Reduction has to follow keying: averaging first would mix keyed colours with their neighbours
  // and move them out of the range.
  source = reducedForScreen(std::move(source), corners);
  if (imitated) {
    // The imitation stands in for the blend: it is not blended again.
    if (painter_) drawParallelogram(*painter_, source, corners, opacity);
    return canvasOk;
  }
  // The painter handed in may belong to a blend layer, so the callback must draw on p and not on
  // painter_.
  paintBlended(box, [&](QPainter& p) { drawParallelogram(p, source, corners, opacity); });
  return canvasOk;
}

int CanvasRenderer::drawImage(CanvasImageSource& source, int width, int height, const CanvasMatrix& matrix,
                              const CanvasColorKey* colorKey, CanvasImageCache* cache, std::string_view key) {
  // Nothing is read from the source when the image is not visible, and nothing is cached then
  // either.
  if (width <= 0 || height <= 0 || !placeImage(matrix, nullptr, nullptr)) return canvasOk;
  QImage image;
  const int bits = source.bitsPerComponent();
  // One-component images of 1 or 8 bits keep their samples as palette indexes, so the colour
  // lookup runs 2 or 256 times instead of once per pixel.
  if (source.componentsPerPixel() == 1 && source.hasRawSamples() && (bits == 1 || bits == 8)) {
    image = QImage(width, height, bits == 1 ? QImage::Format_Mono : QImage::Format_Indexed8);
    if (image.isNull()) return canvasOk;
    // Only the bytes that hold samples are offered to the source, since QImage may pad its rows:
    // 13 one-bit pixels take 2 bytes.
    const std::size_t rowBytes =
        bits == 1 ? (static_cast<std::size_t>(width) + 7) / 8 : static_cast<std::size_t>(width);
    for (int y = 0; y < height; ++y)
      if (!source.readRawRow(std::span<std::uint8_t>(image.scanLine(y), rowBytes))) break;
    QList<QRgb> palette(1 << bits);
    for (int i = 0; i < palette.size(); ++i) {
      const auto c = source.lookup(i);
      palette[i] = qRgb(c[0], c[1], c[2]);
    }
    image.setColorTable(palette);
  } else {
    image = QImage(width, height, QImage::Format_RGB888);
    if (image.isNull()) return canvasOk;
    for (int y = 0; y < height; ++y)
      if (!source.readRgbRow(std::span<std::uint8_t>(image.scanLine(y), static_cast<std::size_t>(width) * 3))) break;
  }
  drawImageBitmap(image, width, height, matrix, false, state_->fillOpacity, colorKey);
  // One side above 50 is enough: 51 x 10 is cached, 50 x 50 is not. The stored bitmap is unkeyed,
  // because drawImageBitmap keys a copy, so drawCachedImage takes the colour key again.
  if (cache && !key.empty() && (width > 50 || height > 50)) {
    std::lock_guard lock(cache->lock());
    cache->addBitmap(std::move(image), key);
  }
  return canvasOk;
}

int CanvasRenderer::drawMaskedImage(CanvasImageSource& source, int width, int height, const CanvasMatrix& matrix,
                                    CanvasImageCache& cache, std::string_view maskKey, const CanvasColor* matte) {
  if (width <= 0 || height <= 0 || !placeImage(matrix, nullptr, nullptr)) return canvasOk;
  // Held to the end, since entry points into the cache and the joined bitmap is added under the
  // same lock.
  std::lock_guard lock(cache.lock());
  const CanvasImageCacheEntry* entry = cache.lookup(maskKey);
  if (!entry || entry->bitmap.isNull()) return canvasOk;
  // One-bit and 8-bit masks are read by their raw samples, ignoring any colour table; other
  // formats become grey first.
  const QImage mask = entry->bitmap.format() == QImage::Format_Mono || entry->bitmap.depth() == 8
                          ? entry->bitmap
                          : entry->bitmap.convertToFormat(QImage::Format_Grayscale8);
  const int mw = mask.width(), mh = mask.height();
  // The larger size on each axis wins, so neither the image nor the mask loses samples; the
  // smaller one repeats its own.
  const int W = std::max(width, mw), H = std::max(height, mh);
  QImage out(W, H, QImage::Format_ARGB32);
  if (out.isNull()) return canvasOk;
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * 3);
  // Index of the image row now in rgb, -1 before the first read. The wanted row never goes
  // backwards, so the source is read once in order, and a row may serve several output rows.
  int rowRead = -1;
  const bool oneBit = mask.depth() == 1;
  for (int y = 0; y < H; ++y) {
    const int iy = height < H ? std::min(y * height / H, height - 1) : y;
    const int my = mh < H ? std::min(y * mh / H, mh - 1) : y;
    while (rowRead < iy && source.readRgbRow(rgb)) ++rowRead;
    const std::uint8_t* mrow = mask.constScanLine(my);
    auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < W; ++x) {
      // Nearest sample: an image 100 wide under a mask 300 wide uses its column 50 for x = 150.
      const int ix = width < W ? std::min(x * width / W, width - 1) : x;
      const int mx = mw < W ? std::min(x * mw / W, mw - 1) : x;
      int m;
      if (oneBit) {
        // The leftmost pixel sits in the highest bit: column 10 is bit 5 of byte 1.
        m = ((mrow[mx >> 3] >> (7 - (mx & 7))) & 1) ? 255 : 0;
      } else {
        m = mrow[mx];
      }
      int c[3] = {rgb[static_cast<std::size_t>(ix) * 3], rgb[static_cast<std::size_t>(ix) * 3 + 1],
                  rgb[static_cast<std::size_t>(ix) * 3 + 2]};
      // An alpha of 0 is left alone, as the division needs m above 0 and the pixel is invisible
      // anyway. With matte 255, colour 200 and m = 128 the result is 255 - 109 = 146.
      if (matte && m > 0) {
        // The colours were premultiplied towards the matte: take it out again.
        for (int k = 0; k < 3; ++k) {
          const int mt = (*matte)[static_cast<std::size_t>(k)];
          c[k] = std::clamp(mt + (c[k] - mt) * 255 / m, 0, 255);
        }
      }
      dst[x] = qRgba(c[0], c[1], c[2], m);
    }
  }
  drawImageBitmap(out, W, H, matrix, true, state_->fillOpacity, nullptr);
  // Drawing comes first because the bitmap is moved away here. The suffix sets the joined image
  // apart from the mask, and the new key has at most 199 characters.
  cache.addBitmap(std::move(out), std::string(maskKey.substr(0, 198)) + "X");
  return canvasOk;
}

int CanvasRenderer::drawCachedImage(CanvasImageCache& cache, std::string_view key, int width, int height,
                                    const CanvasMatrix& matrix, const CanvasColorKey* colorKey, bool hasAlpha) {
  // An invisible image returns canvasOk without a lookup, so canvasNotCached is reported only for
  // one that would have been drawn.
  if (!placeImage(matrix, nullptr, nullptr)) return canvasOk;
  std::lock_guard lock(cache.lock());
  const CanvasImageCacheEntry* entry = cache.lookup(key);
  if (!entry) return canvasNotCached;
  if (!entry->isTiled())
    return drawImageBitmap(entry->bitmap, width, height, matrix, hasAlpha, state_->fillOpacity, colorKey);
  // Tiles: each covers its share of the unit square.
  const std::vector<CanvasMatrix> cells = tileMatrices(*entry, matrix);
  for (std::size_t k = 0; k < cells.size(); ++k) {
    if (entry->tiles[k]->bitmap.isNull()) continue;
    const CanvasMatrix& tile = cells[k];
    // Each tile is placed on its own, so tiles outside the visible area drop out in
    // drawImageBitmap.
    drawImageBitmap(entry->tiles[k]->bitmap, entry->tiles[k]->width, entry->tiles[k]->height, tile, hasAlpha,
                    state_->fillOpacity, colorKey);
  }
  return canvasOk;
}

int CanvasRenderer::fillImageMask(CanvasMaskSource& source, int width, int height, const CanvasMatrix& matrix) {
  if (width <= 0 || height <= 0 || !placeImage(matrix, nullptr, nullptr)) return canvasOk;
  QImage mask(width, height, QImage::Format_Mono);
  if (mask.isNull()) return canvasOk;
  // Set bits are only ever added below, and rows that the source fails to deliver stay unpainted.
  mask.fill(0);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
  for (int y = 0; y < height; ++y) {
    if (!source.readRow(row)) break;
    std::uint8_t* bits = mask.scanLine(y);
    for (int x = 0; x < width; ++x)
      if (row[static_cast<std::size_t>(x)]) bits[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
  }
  const CanvasRenderState& st = *state_;
  // The palette entry is made with opacity 1 because drawImageBitmap applies the fill opacity
  // itself. The direct fill has no such step, so its colour carries the opacity.
  palettes_->mask[1] = makeArgb(1, st.fillColorSpaceMode, st.fillColor);
  mask.setColorTable(palettes_->mask);
  if (fillMaskDirect(mask, width, height, matrix, makeArgb(st.fillOpacity, st.fillColorSpaceMode, st.fillColor)))
    return canvasOk;
  // Very large stencils and printed ones are scaled without smoothing.
  const bool plain = (width > 800 && height > 800) || printing_;
  const QPainter::RenderHints hints = painter_ ? painter_->renderHints() : QPainter::RenderHints();
  if (plain && painter_) painter_->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform, false);
  const int result = drawImageBitmap(mask, width, height, matrix, true, st.fillOpacity, nullptr);
  // This call only switches hints on, which is enough because the step above only switched some
  // off.
  if (painter_) painter_->setRenderHints(hints);
  return result;
}

int CanvasRenderer::fillCachedImageMask(CanvasImageCache& cache, std::string_view key, int width, int height,
                                        const CanvasMatrix& matrix) {
  if (!placeImage(matrix, nullptr, nullptr)) return canvasOk;
  std::lock_guard lock(cache.lock());
  CanvasImageCacheEntry* entry = cache.lookup(key);
  // A missing entry gives canvasOk here, not canvasNotCached as in drawCachedImage.
  if (!entry) return canvasOk;
  const CanvasRenderState& st = *state_;
  const QRgb color = makeArgb(1, st.fillColorSpaceMode, st.fillColor);
  auto recolour = [&](const QImage& bitmap) {
    // QImage copies on write, so the new colour table does not reach the cached bitmap, which can
    // serve later fills in other colours.
    QImage out = bitmap;
    if (out.depth() == 8) {
      QList<QRgb> table(256);
      // The 8-bit sample becomes the alpha of the fill colour: index 128 paints it at about half
      // strength.
      for (int k = 0; k < 256; ++k) table[k] = qRgba(qRed(color), qGreen(color), qBlue(color), k);
      out = out.convertToFormat(QImage::Format_Indexed8);
      out.setColorTable(table);
    } else {
      palettes_->mask[1] = color;
      out.setColorTable(palettes_->mask);
    }
    return out;
  };
  if (!entry->isTiled())
    return drawImageBitmap(recolour(entry->bitmap), width, height, matrix, true, st.fillOpacity, nullptr);
  // This check has to come first, as fillTiledMaskDirect and fillMaskBytesDirect use the own
  // bitmap without testing for it.
  if (directMaskFillApplies(width, height) &&
      fillTiledMaskDirect(*entry, matrix, makeArgb(st.fillOpacity, st.fillColorSpaceMode, st.fillColor)))
    return canvasOk;
  const std::vector<CanvasMatrix> cells = tileMatrices(*entry, matrix);
  for (std::size_t k = 0; k < cells.size(); ++k) {
    if (entry->tiles[k]->bitmap.isNull()) continue;
    const CanvasMatrix& tile = cells[k];
    drawImageBitmap(recolour(entry->tiles[k]->bitmap), entry->tiles[k]->width, entry->tiles[k]->height, tile, true,
                    st.fillOpacity, nullptr);
  }
  return canvasOk;
}

int CanvasRenderer::drawHolder(const CanvasImageHolder& holder, int x, int y, int width, int height, int sx, int sy) {
  if (!holder.isValid() || sx < 1 || sy < 1 || !painter_) return canvasOk;
  // Destination D in surface pixels and source S in holder pixels times the factors move together.
  QRect s(0, 0, width * sx, height * sy);
  QRect d(x, y, width * sx, height * sy);
  // Moves each edge of the other rectangle by as much as the clipped one's edge moved. With x =
  // -10, cutting 10 pixels off the left of the destination also starts the source 10 further in.
  auto follow = [](QRect& moved, const QRect& before, const QRect& after, QRect& other) {
    other.setLeft(other.left() + after.left() - before.left());
    other.setTop(other.top() + after.top() - before.top());
    other.setRight(other.right() + after.right() - before.right());
    other.setBottom(other.bottom() + after.bottom() - before.bottom());
    // Must stay last: callers pass the same rectangle as moved and before, so an earlier
    // assignment would make every difference zero.
    moved = after;
  };
  const QRect sClipped = s.intersected(QRect(0, 0, holder.width * sx, holder.height * sy));
  if (sClipped.isEmpty()) return canvasOk;
  follow(s, s, sClipped, d);
  const QRect dClipped = d.intersected(QRect(0, 0, width_, height_));
  if (dClipped.isEmpty()) return canvasOk;
  follow(d, d, dClipped, s);
  if (!isVisible(d)) return canvasOk;

  // On a printer only the parts that hold something go out, cut at wide transparent bands.
  std::vector<QRect> parts;
  if (printing_) {
    const QRect inHolder = QRect(s.x() / sx, s.y() / sy, s.width() / sx, s.height() / sy)
                               .intersected(QRect(0, 0, holder.width, holder.height));
    if (inHolder.isEmpty()) return canvasOk;
    const QRect trimmed = canvasTrimTransparent(holder.bitmap, inHolder);
    canvasSplitOpaqueRects(holder.bitmap, 1, parts, trimmed);
    const QRect scaled(sx * trimmed.x(), sy * trimmed.y(), sx * trimmed.width(), sy * trimmed.height());
    // The destination is shifted by the distance between the old and the trimmed source, so it has
    // to be computed before s is replaced.
    d = QRect(d.x() + scaled.x() - s.x(), d.y() + scaled.y() - s.y(), scaled.width(), scaled.height());
    s = scaled;
  }
  auto deviceRect = [&](const QRect& r) {
    // Takes holder pixels to the surface. With sx = 2, s starting at 20 and d at 100, holder
    // column 15 lands at 100 + 30 - 20 = 110. It reads d and s as they stand after trimming.
    return QRect(d.x() + sx * r.x() - s.x(), d.y() + sy * r.y() - s.y(), sx * r.width(), sy * r.height());
  };
  const CanvasRenderState& st = *state_;
  const bool printerSurface = printing_ && !hasOwnBitmap();
  if (printerSurface && clipRects_ &&
      ((sx != 1 && sy != 1) || targetMode_ == 3 || (targetMode_ == 4 && st.blendFunction))) {
    if (parts.empty()) deferRect(d);
    for (const QRect& r : parts) deferRect(deviceRect(r));
    return canvasOk;
  }
  double opacity = st.fillOpacity;
  if (printerSurface && targetMode_ != 2 && opacity < 0.1) opacity = 0.1;
  // Clipping can cut through an enlarged holder pixel, so the source is fractional: s.x = 6 with
  // sx = 4 starts at 1.5.
  const QRectF sourceAll(s.x() / static_cast<double>(sx), s.y() / static_cast<double>(sy),
                         s.width() / static_cast<double>(sx), s.height() / static_cast<double>(sy));
  auto drawPieces = [&](QPainter& p, const QImage& image, double alpha) {
    p.save();
    p.setOpacity(alpha);
    if (parts.empty()) {
      p.drawImage(QRectF(d), image, sourceAll);
    } else {
      for (const QRect& r : parts) p.drawImage(QRectF(deviceRect(r)), image, QRectF(r));
    }
    p.restore();
  };
  if (st.blendFunction && printerSurface && targetMode_ != 2) {
    // No backdrop on a printer page: imitated by a lighter copy whose near-white vanishes.
    const double alpha = std::max(opacity * 0.6, 0.1);
    const QImage keyed = keyedOut(holder.bitmap, CanvasColorKey{{240, 240, 240}, {255, 255, 255}});
    drawPieces(*painter_, keyed, alpha);
    return canvasOk;
  }
  // Under a blend mode the holder is blended in a layer copy, so a stamped tile never accumulates earlier stamps.
  paintBlended(d, [&](QPainter& p) { drawPieces(p, holder.bitmap, opacity); });
  return canvasOk;
}

// A direct fill writes into the holder's bitmap, so it is ruled out while a soft mask's layer is
// the current painter or a blend mode is set. hasOwnBitmap must be tested before holder_ is used.
bool CanvasRenderer::directMaskFillApplies(int width, int height) const {
  return CanvasRendererSettings::global().directMaskFill && !printing_ && hasOwnBitmap() &&
         painter_ == ownPainter_.get() && !state_->blendFunction && holder_->kind == CanvasHolderKind::argb &&
         width > 1 && height > 1;
}

bool CanvasRenderer::fillMaskDirect(const QImage& mask, int width, int height, const CanvasMatrix& matrix, QRgb color) {
  if (!directMaskFillApplies(width, height)) return false;
  return fillMaskBytesDirect(CanvasMaskBytes::fromImage(mask), matrix, color);
}

bool CanvasRenderer::fillMaskBytesDirect(const CanvasMaskBytes& mask, const CanvasMatrix& matrix, QRgb color) {
  QRect box;
  // True means that nothing is left to do, also when nothing is visible; false would send the
  // caller on to draw with the painter.
  if (!placeImage(matrix, nullptr, &box)) return true;
  // The fill receives the matrix itself, not the snapped corners, so the box gets a pixel of
  // margin before it is cut to the surface and the clip.
  box = box.adjusted(-1, -1, 1, 1).intersected(QRect(0, 0, width_, height_)).intersected(state_->clip.bounds);
  if (box.isEmpty()) return true;
  // The clip, drawn aliased, says which pixels may change.
  QImage clip(box.size(), QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels. Transparent means closed, and the black fill below opens
  // the pixels inside the clip.
  clip.fill(Qt::transparent);
  {
    // The inner block ends the painter before the clip image is read.
    QPainter p(&clip);
    // Lets surface coordinates be used on an image only as large as the box: with the box at (100,
    // 50), that pixel becomes (0, 0).
    p.setTransform(QTransform::fromTranslate(-box.x(), -box.y()));
    applyClip(p);
    p.fillRect(box, Qt::black);
  }
  return canvasFillMaskDirect(holder_->bitmap, clip, mask, matrix, color, box);
}

bool CanvasRenderer::fillTiledMaskDirect(const CanvasImageCacheEntry& entry, const CanvasMatrix& matrix, QRgb color) {
  int destW = 0, destH = 0;
  if (!canvasMaskDestinationSize(matrix, destW, destH)) return true;
  const int w = entry.width, h = entry.height, rows = entry.tileRows, cols = entry.tileColumns;
  // Only reductions: a tiled stencil is already larger than most pages.
  if ((destW >= w && destH >= h) || rows < 1 || cols < 1 ||
      entry.tiles.size() < static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols))
    return false;
  for (const auto& tile : entry.tiles)
    if (tile->bitmap.depth() != 1) return false;
  // Rows are found by the tiles' own heights, as tileMatrices places them.
  std::vector<int> rowTop(static_cast<std::size_t>(rows) + 1, 0);
  for (std::size_t i = 0; i < static_cast<std::size_t>(rows); ++i)
    rowTop[i + 1] = rowTop[i] + entry.tiles[i * static_cast<std::size_t>(cols)]->bitmap.height();
  auto readRow = [&](int y, std::span<std::uint8_t> out) {
    // Only set bits are written below, so the buffer must start at zero; places that no tile
    // covers stay unpainted.
    std::fill(out.begin(), out.end(), 0);
    std::size_t i = 0;
    while (i + 1 < static_cast<std::size_t>(rows) && rowTop[i + 1] <= y) ++i;
    const int ty = y - rowTop[i];
    int x0 = 0;
    for (std::size_t j = 0; j < static_cast<std::size_t>(cols); ++j) {
      const QImage& tile = entry.tiles[i * static_cast<std::size_t>(cols) + j]->bitmap;
      if (ty < tile.height()) {
        const std::uint8_t* bits = tile.constScanLine(ty);
        // Cut to the stencil's width, so a tile reaching beyond it does not write past the row.
        const int tw = std::min(tile.width(), w - x0);
        for (int x = 0; x < tw; ++x)
          if ((bits[x >> 3] >> (7 - (x & 7))) & 1)
            out[static_cast<std::size_t>(x0) + static_cast<std::size_t>(x)] = 255;
      }
      // Advances even when this tile is too short for the line, to keep the tiles to its right in
      // place.
      x0 += tile.width();
    }
  };
  // Rows are assembled on demand, so the full stencil is never built in memory. An axis that is
  // not reduced keeps its size: 6000 x 4000 drawn at 1500 x 5000 becomes 1500 x 4000.
  const CanvasMaskBytes reduced = canvasDownsampleRows(w, h, std::min(destW, w), std::min(destH, h), readRow);
  return fillMaskBytesDirect(reduced, matrix, color);
}
