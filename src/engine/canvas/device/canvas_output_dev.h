#pragma once

#include <QPainter>
#include <QRect>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/canvas/holder/canvas_image_holder.h"
#include "engine/canvas/imagecache/canvas_image_cache.h"
#include "engine/canvas/path/canvas_path.h"
#include "engine/canvas/renderer/canvas_renderer.h"
#include "engine/graphics/device/output_dev.h"
#include "engine/render/device/device_font_loader.h"
#include "engine/render/device/type3_font_cache.h"
#include "engine/render/device/type3_glyph_stack.h"
#include "engine/render/fontengine/engine/raster_font_engine.h"

class XRef;
class GfxPath;
class GfxColorSpace;

// What the canvas device is drawing for. The book picks the mode before each page.
enum class CanvasTargetMode : int {
  pageImages = -1,       // printing through page images: as the screen
  screen = 0,            // page and tile images for the screen
  printer = 1,           // straight onto the printer's painter
  rasterPass = 2,        // the raster pass over a printed page's transparent regions
  vectorPass = 3,        // a vector pass: transparent parts become rectangles in clipRects, drawn again in mode 2
  vectorPassMarked = 4,  // a vector pass that leaves to the caller only what is blended or carries its own alpha
};

// One transparency group being drawn: where its surface sits on the surface below and what was drawing before.
struct CanvasLayer {
  int tx = 0, ty = 0;             // the surface's top-left pixel at the layer's scale; the CTM is shifted by minus this
  int x0 = 0, y0 = 0;             // the same at full scale, where the layer is finally drawn
  int scaleX = 1, scaleY = 1;     // a power of two when the group had to be made at reduced resolution
  bool forShading = false;        // collects the pieces of one shading
  bool startsOnBackdrop = false;  // a non-isolated group that began as a copy of what lay beneath
  int innerBlendMode = 0;         // the first blend mode used inside, which a printer's page imitates when painting it
  std::shared_ptr<GfxColorSpace> blendingColorSpace;  // a copy; soft masks read it after the group has ended
  std::unique_ptr<CanvasImageHolder> bitmap;          // the finished group
  std::unique_ptr<CanvasRenderer> savedRenderer;
};

// What a Type 3 glyph drawing into a bitmap of its own put aside: the renderer of the page, and the CTM's
// translation at the glyph's origin.
struct CanvasType3Saved {
  std::unique_ptr<CanvasRenderer> renderer;
  double x = 0, y = 0;
};

// The output device that draws through QPainter: onto an ARGB bitmap of its own for the screen and for a printed
// page's raster passes, or onto a caller's painter for printing. It shares the raster device's font engine, font
// loading and blend routines, so a page looks the same on both. A device belongs to one thread at a time; its image
// cache guards itself.
class CanvasOutputDev : public OutputDev {
 public:
  static constexpr int kMaxDashEntries = 20;
  using AbortCheck = std::function<bool()>;

  // paperColor: red, green, blue and a fourth byte; all four 255 leaves a new surface unpainted.
  explicit CanvasOutputDev(const std::array<std::uint8_t, 4>& paperColor);
  ~CanvasOutputDev() override;

  //----- set-up by the owner
  // Drops the current surface (a bitmap not yet taken is lost); the next page draws onto target, or onto a bitmap
  // of the device's own when it is null.
  void setTarget(QPainter* target, CanvasTargetMode mode);
  CanvasTargetMode getTargetMode() const { return targetMode_; }
  // Keeps xref; shares fontEngine, or makes one of its own when it is null. Type 3 glyph caches start afresh.
  void startDoc(XRef* xref, std::shared_ptr<RasterFontEngine> fontEngine = nullptr);
  const std::shared_ptr<RasterFontEngine>& getFontEngine() const { return fontEngine_; }
  // The page's own bitmap; null when the device drew onto a caller's painter or has no page. Drops the surface.
  std::unique_ptr<CanvasImageHolder> takeBitmap();
  // A text the book carries from its document's device into each printing device; nothing here reads it.
  void setLabel(std::string_view label);
  const std::string& getLabel() const { return label_; }
  // Smooth edges on the device's surfaces (a switch of this device, not of the program).
  void setAntialias(bool on) { antialias_ = on; }
  // Glyphs taller than this many pixels are drawn as outlines rather than from cached bitmaps.
  void setMaxBitmapGlyphSize(int pixels) { maxBitmapGlyphSize_ = pixels; }
  void setAbortCheck(AbortCheck check) { abortCheck_ = std::move(check); }
  // The rectangles of a vector pass that the caller renders again; the device makes its own list when none is set.
  void setClipRects(std::vector<QRect>* list) { clipRects_ = list; }
  std::vector<QRect>* getClipRects() { return clipRects_ ? clipRects_ : &ownClipRects_; }
  // The current surface, on which the book draws its watermark; null between pages.
  CanvasRenderer* getRenderer() const { return renderer_.get(); }
  CanvasImageCache& getImageCache() { return imageCache_; }
  // Forgets the cached pictures of an object whose stream was replaced.
  void dropCachedImages(int objNum);

  //----- capabilities
  bool upsideDown() override { return true; }
  bool useDrawChar() override { return true; }
  bool useTilingPatternFill() override { return true; }
  bool useShadedFills() override;
  bool interpretType3Chars() override { return true; }
  bool needNonText() override { return true; }

  //----- page
  void startPage(int pageNum, GfxState* state) override;
  void endPage() override;

  //----- graphics state
  void saveState(GfxState* state) override;
  void restoreState(GfxState* state) override;
  void updateAll(GfxState* state) override;
  void updateCTM(GfxState* state, double m11, double m12, double m21, double m22, double m31, double m32) override;
  void updateLineDash(GfxState* state) override;
  void updateFlatness(GfxState* state) override;
  void updateLineJoin(GfxState* state) override;
  void updateLineCap(GfxState* state) override;
  void updateMiterLimit(GfxState* state) override;
  void updateLineWidth(GfxState* state) override;
  void updateFillColorSpace(GfxState* state) override;
  void updateStrokeColorSpace(GfxState* state) override;
  void updateFillColor(GfxState* state) override;
  void updateStrokeColor(GfxState* state) override;
  void updateBlendMode(GfxState* state) override;
  void updateFillOpacity(GfxState* state) override;
  void updateStrokeOpacity(GfxState* state) override;
  void updateTransfer(GfxState* state) override;
  void updateFont(GfxState* state) override;

  //----- paths and clipping
  void stroke(GfxState* state) override;
  void fill(GfxState* state) override;
  void eoFill(GfxState* state) override;
  void clip(GfxState* state) override;
  void eoClip(GfxState* state) override;
  void clipToStrokePath(GfxState* state) override;

  //----- text
  void drawChar(GfxState* state, double x, double y, double dx, double dy, double originX, double originY,
                std::uint32_t code, int nBytes, std::span<const char32_t> u) override;
  void endTextObject(GfxState* state) override;
  bool beginType3Char(GfxState* state, double x, double y, double dx, double dy, std::uint32_t code,
                      std::span<const char32_t> u) override;
  void endType3Char(GfxState* state) override;
  void type3D0(GfxState* state, double wx, double wy) override;
  void type3D1(GfxState* state, double wx, double wy, double llx, double lly, double urx, double ury) override;

  //----- images and masks
  void drawImageMask(GfxState* state, const Object& image, int width, int height, bool invert, bool inlineImg) override;
  void setSoftMaskFromImageMask(GfxState* state, const Object& image, int width, int height, bool invert,
                                bool inlineImg) override;
  void drawImage(GfxState* state, const Object& image, int width, int height, const GfxImageColorMap& colorMap,
                 std::span<const int> maskColors, bool inlineImg) override;
  void drawMaskedImage(GfxState* state, const Object& image, int width, int height, const GfxImageColorMap& colorMap,
                       const Object& maskImage, int maskWidth, int maskHeight, bool maskInvert) override;
  void drawSoftMaskedImage(GfxState* state, const Object& image, int width, int height,
                           const GfxImageColorMap& colorMap, const Object& maskImage, int maskWidth, int maskHeight,
                           const GfxImageColorMap& maskColorMap, std::span<const double> matte) override;

  //----- transparency groups and soft masks
  void beginTransparencyGroup(GfxState* state, const BBox& bbox, const GfxColorSpace* blendingColorSpace, bool isolated,
                              bool knockout, bool forSoftMask) override;
  void endTransparencyGroup(GfxState* state) override;
  void paintTransparencyGroup(GfxState* state, const BBox& bbox) override;
  void setSoftMask(GfxState* state, const BBox& bbox, bool alpha, const Function* transferFunc,
                   const GfxColor& backdropColor) override;
  void resetSoftMask(GfxState* state) override;

  //----- tiling patterns and shaded fills
  void tilingPatternFill(GfxState* state, Gfx* gfx, const Object& content, int paintType, const Object& resources,
                         const Matrix& patternMatrix, const BBox& bbox, int x0, int y0, int x1, int y1, double xStep,
                         double yStep) override;
  bool functionShadedFill(GfxState* state, GfxFunctionShading* shading) override;
  bool axialShadedFill(GfxState* state, GfxAxialShading* shading) override;
  bool radialShadedFill(GfxState* state, GfxRadialShading* shading) override;
  bool gouraudTriangleShadedFill(GfxState* state, GfxGouraudTriangleShading* shading) override;
  bool patchMeshShadedFill(GfxState* state, GfxPatchMeshShading* shading) override;
  // In a vector pass, appends the clip's bounds to clipRects and answers true: the caller draws that area again.
  bool recordClipBounds();
  // A shading that the interpreter breaks into fills is drawn into a group of its own when opacity, a blend mode
  // or a soft mask is in force, so that they apply to the whole shading once rather than to every piece.
  void setInShading(bool inShading) override;
  void beginShadingGroup();
  void endShadingGroup();

  // Runs a pattern cell's content once, with the pattern matrix given.
  using PatternCellDrawer = std::function<void(const Matrix& patternMatrix)>;
  void fillTilingPattern(GfxState* state, const PatternCellDrawer& drawCell, const Matrix& patternMatrix,
                         const BBox& bbox, int x0, int y0, int x1, int y1, double xStep, double yStep);

 private:
  //----- pages, state and paths
  bool vectorPass() const { return static_cast<int>(targetMode_) >= 3; }
  bool printing() const { return static_cast<int>(targetMode_) > 0; }
  // The mode value a renderer gets: the target mode from 2 on, else 0.
  int rendererMode() const { return static_cast<int>(targetMode_) >= 2 ? static_cast<int>(targetMode_) : 0; }
  std::unique_ptr<CanvasRenderer> makeRenderer(std::unique_ptr<CanvasImageHolder> holder) const;
  // Gives a renderer made for a group, a cell or a glyph the colours and line parameters now in force.
  void inheritState(CanvasRenderer& to) const;
  void attachClipRects(CanvasRenderer& r);
  static CanvasColor convertColor(const GfxColorSpace* space, const GfxColor& color);
  // The current path in device pixels; dropEmpty leaves out subpaths of a single point.
  static CanvasPath convertPath(const GfxState& state, const GfxPath& path, bool dropEmpty);
  void fillPath(GfxState* state, bool evenOdd);
  bool aborted() const { return abortCheck_ && abortCheck_(); }
  // Lays the page's own bitmap, transparent where nothing was drawn, over the paper colour, once per page.
  void composePaper();
  // The device position of the page-space origin of the current surface (non-zero inside groups).
  void layerOffset(int& x, int& y, int& sx, int& sy) const;

  //----- text
  void doUpdateFont(GfxState* state);
  // The glyphs of the current font come from bitmaps: the engine caches them and they are not too tall.
  bool useGlyphBitmaps(const RasterFont& font) const;
  void drawType3Glyph(const T3FontCacheTag& tag, double x, double y);
  void unwindType3Glyphs();
  // Ends the groups a broken content stream left open, so the page's own surface is current again.
  void unwindLayers();
  bool coverageOnlyGlyph() const { return type3Glyphs_.coverageOnly(); }

  //----- images
  // The matrix that maps an image's unit square, first row at the top, onto the device.
  static CanvasMatrix imageMatrix(const GfxState& state);
  bool imageVisible(const CanvasMatrix& m) const;
  // The cache key of an image's picture of one kind, or empty for images that are no indirect object.
  static std::string imageKey(const Object& image, const char* kind);
  // Draws a cached entry; false when it is missing or could not be drawn.
  bool drawCached(const std::string& key, int width, int height, const CanvasMatrix& m, bool hasAlpha);
  // Stores a decoded picture under key, cut into tiles when it is large; null when there is no key.
  CanvasImageCacheEntry* storePicture(QImage picture, const std::string& key, bool isMask = false);
  static QImage packedStencil(const QImage& mask, int width, int height);
  void drawPicture(const QImage& picture, const std::string& key, int width, int height, const CanvasMatrix& m,
                   bool hasAlpha);
  // Decodes an image (with its mask or soft mask) into an ARGB picture under the document lock.
  QImage decodeImage(const Object& image, int width, int height, const GfxImageColorMap& colorMap,
                     std::span<const int> maskColors, bool inlineImg);
  // A one-component image of 1, 4 or 8 bits as its samples (1- or 8-bit) with a colour table; null for other images
  // and those above the pixel budget.
  QImage decodeIndexedImage(const Object& image, int width, int height, const GfxImageColorMap& colorMap,
                            bool inlineImg);
  QImage decodeMaskedImage(const Object& image, int width, int height, const GfxImageColorMap& colorMap,
                           const Object& maskImage, int maskWidth, int maskHeight, bool maskInvert,
                           const GfxImageColorMap* maskColorMap, std::span<const double> matte);
  // An image mask as 8-bit coverage (255 paints) under the document lock.
  QImage decodeImageMask(const Object& image, int width, int height, bool invert, bool inlineImg);

  // Interface fields.
  std::array<std::uint8_t, 4> paperColor_;
  bool antialias_ = true;
  int maxBitmapGlyphSize_ = 1 << 30;
  XRef* xref_ = nullptr;
  std::unique_ptr<CanvasRenderer> renderer_;
  bool paperPending_ = false;  // the own page bitmap still waits for its paper
  std::shared_ptr<RasterFontEngine> fontEngine_;
  T3FontCaches type3Caches_;
  T3GlyphStack<CanvasType3Saved> type3Glyphs_;
  std::shared_ptr<RasterFont> font_;
  FittedFonts fittedFonts_;  // font_'s glyphs fitted to the document's widths
  bool needFontUpdate_ = false;
  std::unique_ptr<CanvasPath> textClipPath_;
  std::vector<CanvasLayer> layers_;  // the innermost group last
  CanvasImageCache imageCache_;
  std::string label_;
  QPainter* target_ = nullptr;
  CanvasTargetMode targetMode_ = CanvasTargetMode::screen;
  std::vector<QRect>* clipRects_ = nullptr;
  std::vector<QRect> ownClipRects_;
  AbortCheck abortCheck_;
};
