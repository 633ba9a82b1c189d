#pragma once

#include <QList>
#include <QPainter>
#include <QRect>
#include <QRgb>
#include <QTransform>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/canvas/holder/canvas_image_holder.h"
#include "engine/canvas/imagecache/canvas_image_cache.h"
#include "engine/canvas/path/canvas_path.h"
#include "engine/canvas/renderer/canvas_blend_layer.h"
#include "engine/canvas/renderer/canvas_mask_fill.h"
#include "engine/canvas/renderer/canvas_palettes.h"
#include "engine/canvas/renderer/canvas_render_state.h"

class RasterFont;
struct RasterGlyphBitmap;

// Results of the renderer's drawing operations.
enum CanvasResult : int {
  canvasOk = 0,  // done, also when nothing was visible
  canvasEmptyPath = 2,
  canvasNothingToRestore = 4,
  canvasNoGlyph = 6,
  canvasMaskLockFailed = 8,
  canvasNotCached = 11,
};

// The unit square of an image to device pixels: x = a·u + c·v + e, y = b·u + d·v + f, (0, 0) the first pixel.
using CanvasMatrix = std::array<double, 6>;

// Pixels whose colour lies within [low, high] in every component are not drawn.
struct CanvasColorKey {
  CanvasColor low{}, high{};
};

// The drawing surface of the canvas device: an ARGB bitmap of its own, or a caller's painter (a printer page), with a
// state stack, a clip kept here, blend layers and soft masks. Belongs to one rendering thread at a time.
class CanvasRenderer {
 public:
  // A page surface: an own bitmap of colorMode's kind (1 grey, 2 ARGB) when target is null. printing selects print
  // quality; targetMode is the device's mode when it is 2 or more, else 0. antialias is the device's switch.
  CanvasRenderer(int width, int height, int colorMode, QPainter* target, bool printing, int targetMode, bool antialias);
  // A renderer over an existing holder (a group, a pattern cell), which it takes over; printing = targetMode != 0.
  CanvasRenderer(int targetMode, std::unique_ptr<CanvasImageHolder> holder, bool antialias);
  ~CanvasRenderer();
  CanvasRenderer(const CanvasRenderer&) = delete;
  CanvasRenderer& operator=(const CanvasRenderer&) = delete;

  // --- surface and set-up
  int width() const { return width_; }
  int height() const { return height_; }
  int colorMode() const { return colorMode_; }
  bool printing() const { return printing_; }
  int targetMode() const { return targetMode_; }
  bool antialias() const { return antialias_; }
  // The own surface, null when drawing onto a caller's painter.
  CanvasImageHolder* holder() { return holder_.get(); }
  // Takes the own surface out (ends any pending soft mask first); the renderer then draws nowhere.
  std::unique_ptr<CanvasImageHolder> takeHolder();
  // Where drawing goes now: the surface's painter, or a soft mask's layer while one is active.
  QPainter* graphics() { return painter_; }

  // The device's list of deferred rectangles (printing modes 3 and above), not owned. toPage maps this surface's
  // pixels to the page's (a group's surface is shifted and may be scaled).
  void setClipRects(std::vector<QRect>* list, const QTransform& toPage = QTransform());
  std::vector<QRect>* clipRects() { return clipRects_; }
  // Appends the clip's bounds to the deferred rectangles; false when there is no list.
  bool recordClipBounds();

  // --- state
  CanvasRenderState& state() { return *state_; }
  void setStrokeColor(const CanvasColor& color) { state_->strokeColor = color; }
  void setFillColor(const CanvasColor& color) { state_->fillColor = color; }
  void setStrokeOpacity(double opacity) { state_->strokeOpacity = opacity; }
  void setFillOpacity(double opacity) { state_->fillOpacity = opacity; }
  void setFlatness(double value);
  void setLineDash(std::span<const double> dash, double phase);
  CanvasRenderState& saveState();
  int restoreState();

  // The clip's integer bounds on this surface, and whether nothing is visible.
  QRect clipBounds() const { return state_->clip.bounds; }
  bool clipIsEmpty() const { return state_->clip.isEmpty(); }
  // Whether any pixel of r (device pixels) may be painted.
  bool isVisible(const QRect& r) const;

  // Fills the whole surface; alpha 0 on an own bitmap makes it transparent in that colour.
  void fillSurface(std::uint8_t alpha, const CanvasColor& color);
  // The colour as ARGB: alpha from the opacity, RGB through the transfer tables for RGB spaces.
  QRgb makeArgb(double opacity, int colorSpaceMode, const CanvasColor& color) const;

  // --- clips, fills, strokes and glyphs
  int clipToPath(const CanvasPath& path, bool evenOdd);
  int clipToStrokePath(const CanvasPath& path);
  int stroke(const CanvasPath& path);
  int fill(const CanvasColor& color, const CanvasPath& path, bool evenOdd);
  int fillChar(int code, double x, double y, RasterFont& font);
  int fillGlyph(const RasterGlyphBitmap& glyph, double x, double y);
  int drawGlyphOutline(RasterFont& font, int code, int renderMode, double x, double y);
  int strokeGlyphOutline(RasterFont& font, int code, int alpha, double x, double y);
  bool fillAndStrokeColorsMatch() const;
  // While on, fills are the pieces of a shading, which meet edge to edge and are never drawn as thin rules.
  void setFillingShading(bool on) { fillingShading_ = on; }

  // --- soft masks: a mask holder at a surface position, or null to end the mask
  void setSoftMask(std::unique_ptr<CanvasImageHolder> mask, int x, int y);
  // What the current painter draws over within area, for blending: under soft masks, their layers over the surface;
  // no image on a surface that cannot be read.
  CanvasBackdrop backdrop(const QRect& area) const;

  // --- images
  int drawImage(CanvasImageSource& source, int width, int height, const CanvasMatrix& matrix,
                const CanvasColorKey* colorKey, CanvasImageCache* cache, std::string_view key);
  int drawMaskedImage(CanvasImageSource& source, int width, int height, const CanvasMatrix& matrix,
                      CanvasImageCache& cache, std::string_view maskKey, const CanvasColor* matte);
  int drawCachedImage(CanvasImageCache& cache, std::string_view key, int width, int height, const CanvasMatrix& matrix,
                      const CanvasColorKey* colorKey, bool hasAlpha);
  int drawImageBitmap(const QImage& bitmap, int width, int height, const CanvasMatrix& matrix, bool hasAlpha,
                      double opacity, const CanvasColorKey* colorKey);

  // --- image masks, painted in the fill colour
  int fillImageMask(CanvasMaskSource& source, int width, int height, const CanvasMatrix& matrix);
  int fillCachedImageMask(CanvasImageCache& cache, std::string_view key, int width, int height,
                          const CanvasMatrix& matrix);

  // --- a finished group or pattern cell: width x height holder pixels at (x, y), each sx x sy device pixels
  int drawHolder(const CanvasImageHolder& holder, int x, int y, int width, int height, int sx, int sy);

 private:
  void setUpPainter(QPainter& painter) const;
  bool hasOwnBitmap() const;
  // The pixels behind painter p when it draws straight onto the surface: the own bitmap or a readable caller image.
  CanvasBackdrop surfaceBackdrop(const QPainter* p) const;
  // Appends r, in page pixels, to the deferred rectangles.
  void deferRect(const QRect& r);
  // Runs draw for the pixels of box on the current painter, through a blend layer under a blend mode; on a printer
  // that defers transparency the box is deferred instead.
  void paintBlended(const QRect& box, const std::function<void(QPainter&)>& draw);
  QPen makePen(QRgb color) const;
  void applyDashes(QPen& pen) const;
  bool visibleBox(const QRectF& box, QRect* out = nullptr) const;
  // The image's corners P0, P1, P2 snapped to whole pixels and its box on the surface; false when degenerate or
  // not visible.
  bool placeImage(const CanvasMatrix& m, std::array<QPoint, 3>* corners, QRect* box) const;
  // Writes a stencil into the own bitmap pixel by pixel; false when that way does not apply here.
  bool fillMaskDirect(const QImage& mask, int width, int height, const CanvasMatrix& matrix, QRgb color);
  bool directMaskFillApplies(int width, int height) const;
  bool fillMaskBytesDirect(const CanvasMaskBytes& mask, const CanvasMatrix& matrix, QRgb color);
  bool fillTiledMaskDirect(const CanvasImageCacheEntry& entry, const CanvasMatrix& matrix, QRgb color);
  QImage reducedForScreen(QImage image, const std::array<QPoint, 3>& corners) const;
  void drawParallelogram(QPainter& p, const QImage& image, const std::array<QPoint, 3>& corners, double opacity);
  void applyClip(QPainter& painter) const;
  void endOwnedSoftMask(CanvasRenderState& entry);

  std::unique_ptr<CanvasImageHolder> holder_;
  std::unique_ptr<QPainter> ownPainter_;
  QPainter* surfacePainter_ = nullptr;  // the own painter or the caller's
  QPainter* painter_ = nullptr;         // current: the surface's or a soft-mask layer's
  QTransform targetBase_;               // the caller's transform at construction
  std::unique_ptr<CanvasRenderState> state_;
  int width_ = 0, height_ = 0;
  int colorMode_ = 2;
  bool printing_ = false;
  int targetMode_ = 0;
  bool antialias_ = true;
  bool fillingShading_ = false;
  std::unique_ptr<CanvasPalettes> palettes_;
  std::vector<QRect>* clipRects_ = nullptr;
  QTransform clipRectsToPage_;
};
