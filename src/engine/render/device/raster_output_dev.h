#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/graphics/device/output_dev.h"
#include "engine/render/device/device_font_loader.h"
#include "engine/render/device/type3_font_cache.h"
#include "engine/render/device/type3_glyph_stack.h"
#include "engine/render/fontengine/engine/raster_font_engine.h"
#include "engine/render/rasterizer/bitmap/raster_bitmap.h"
#include "engine/render/rasterizer/core/rasterizer.h"
#include "engine/render/rasterizer/screen/raster_screen.h"

class XRef;
class GfxFont;
class GfxPath;
class GfxColorSpace;
class GfxShading;
class Function;
class RasterImageCache;
class RasterImageCacheEntry;
struct RasterImageCacheKey;

// One transparency group being drawn: its bitmap, where it sits on the bitmap below, and what was drawing before.
struct RasterTransparencyGroup {
  int tx = 0, ty = 0;
  std::unique_ptr<RasterBitmap> bitmap;
  std::shared_ptr<GfxColorSpace> blendingColorSpace;  // a copy; soft masks read it after the group has ended
  bool isolated = false;
  bool knockout = false;
  RasterColorMode savedColorMode = rasterModeRGB8;
  std::unique_ptr<RasterBitmap> savedBitmap;
  std::unique_ptr<Rasterizer> savedRasterizer;
};

// What a Type 3 glyph drawing into a bitmap of its own put aside: the page's bitmap and rasterizer, and the CTM's
// translation at the glyph's origin.
struct RasterType3Saved {
  std::unique_ptr<RasterBitmap> bitmap;
  std::unique_ptr<Rasterizer> rasterizer;
  double ctmE = 0, ctmF = 0;
};

// The default output device: turns what the content interpreter draws into the pixels of one RasterBitmap through a
// Rasterizer per page. The book keeps one per document, which owns the document's font engine; every rendering (a
// page, a tile, an appearance) makes a short-lived device that shares that engine and the document's image cache.
// A device belongs to one rendering thread; what it shares with other devices guards itself.
class RasterOutputDev : public OutputDev {
 public:
  using AbortCheck = bool (*)(void* data);
  static constexpr int kMaxDashEntries = 20;

  RasterOutputDev(RasterColorMode colorMode, const RasterColor& paperColor, bool bitmapTopDown, bool allowAntialias);
  ~RasterOutputDev() override;

  //----- set-up by the owner
  // Keeps xref; shares fontEngine, or makes the document's own when it is null. Type 3 glyph caches start afresh.
  void startDoc(XRef* xref, std::shared_ptr<RasterFontEngine> fontEngine = nullptr);
  const std::shared_ptr<RasterFontEngine>& getFontEngine() const { return fontEngine_; }
  // The document's decoded images, shared with its other renderings; null renders without them.
  void setImageCache(std::shared_ptr<RasterImageCache> cache) { imageCache_ = std::move(cache); }
  const std::shared_ptr<RasterImageCache>& getImageCache() const { return imageCache_; }
  void setAbortCheck(AbortCheck check, void* data);
  void setKeepTransparency(bool keep) { keepTransparency_ = keep; }
  bool checkPageSlice(Page* page, double hDPI, double vDPI, int rotate, bool useMediaBox, bool crop, int sliceX,
                      int sliceY, int sliceW, int sliceH, bool printing,
                      const std::function<bool()>& abortCheck) override;
  bool drawPageAgain() override;
  bool getKeepTransparency() const { return keepTransparency_; }
  // The next page draws over bitmap, which has that page's size.
  void setBackdropBitmap(std::unique_ptr<RasterBitmap> bitmap);
  // mode 0 replaces every glyph colour, mode 1 only black.
  void setTextColor(const RasterColor& rgb, int mode);
  // The page; the device starts a 1 x 1 bitmap of its own.
  std::unique_ptr<RasterBitmap> takeBitmap();
  RasterBitmap* getBitmap() const { return bitmap_.get(); }
  Rasterizer* getRasterizer() const { return rasterizer_.get(); }
  RasterColorMode getColorMode() const { return colorMode_; }

  //----- capabilities
  bool upsideDown() override { return bitmapTopDown_; }
  bool useDrawChar() override { return true; }
  bool useTilingPatternFill() override { return true; }
  bool useShadedFills() override { return true; }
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
  void updateLineJoin(GfxState* state) override;
  void updateLineCap(GfxState* state) override;
  void updateMiterLimit(GfxState* state) override;
  void updateLineWidth(GfxState* state) override;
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
  void setInShading(bool inShading) override;
  bool isRectVisible(double x0, double y0, double x1, double y1, RectKind kind, const Matrix* matrix,
                     GfxState* state) override;

  //----- text
  void drawChar(GfxState* state, double x, double y, double dx, double dy, double originX, double originY,
                std::uint32_t code, int nBytes, std::span<const char32_t> u) override;
  void endTextObject(GfxState* state) override;
  bool beginType3Char(GfxState* state, double x, double y, double dx, double dy, std::uint32_t code,
                      std::span<const char32_t> u) override;
  void endType3Char(GfxState* state) override;
  void type3D0(GfxState* state, double wx, double wy) override;
  void type3D1(GfxState* state, double wx, double wy, double llx, double lly, double urx, double ury) override;

  //----- images, masks, soft masks and transparency groups
  bool acceptImage(GfxState* state, GfxImageXObject* image) override;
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
  void beginTransparencyGroup(GfxState* state, const BBox& bbox, const GfxColorSpace* blendingColorSpace, bool isolated,
                              bool knockout, bool forSoftMask) override;
  void endTransparencyGroup(GfxState* state) override;
  void paintTransparencyGroup(GfxState* state, const BBox& bbox) override;
  void setSoftMask(GfxState* state, const BBox& bbox, bool alpha, const Function* transferFunc,
                   const GfxColor& backdropColor) override;
  void resetSoftMask(GfxState* state) override;
  bool setEmptySoftMask(GfxState* state) override;

  //----- tiling patterns and shaded fills
  void tilingPatternFill(GfxState* state, Gfx* gfx, const Object& content, int paintType, const Object& resources,
                         const Matrix& patternMatrix, const BBox& bbox, int x0, int y0, int x1, int y1, double xStep,
                         double yStep) override;
  bool functionShadedFill(GfxState* state, GfxFunctionShading* shading) override;
  bool axialShadedFill(GfxState* state, GfxAxialShading* shading) override;
  bool radialShadedFill(GfxState* state, GfxRadialShading* shading) override;
  bool gouraudTriangleShadedFill(GfxState* state, GfxGouraudTriangleShading* shading) override;
  bool patchMeshShadedFill(GfxState* state, GfxPatchMeshShading* shading) override;
  // Runs a pattern cell's content once, with the pattern matrix given.
  using PatternCellDrawer = std::function<void(const Matrix& patternMatrix)>;
  // The tiling fill of tilingPatternFill, with the cell's content drawn by drawCell.
  void fillTilingPattern(GfxState* state, const PatternCellDrawer& drawCell, const Matrix& patternMatrix,
                         const BBox& bbox, int x0, int y0, int x1, int y1, double xStep, double yStep);

  // The rasterizer's blend routine of each blend-mode number; null for Normal.
  static RasterBlendFunc blendFunction(int mode);

 private:
  //----- pages, state and paths
  void readScreenParams();
  RasterColor convertColor(const GfxColorSpace& space, const GfxColor& color) const;
  // The current path as a rasterizer path; dropEmpty leaves out subpaths of a single point.
  static RasterPath convertPath(const GfxPath& path, bool dropEmpty);
  void fillPath(GfxState* state, bool eo);
  std::unique_ptr<Rasterizer> makeRasterizer(RasterBitmap* bitmap, bool vectorAntialias) const;
  // A transfer table of one function: entry i is f(i / 255) in bytes, out-of-range and NaN outputs saturated.
  static RasterTransfer transferTable(const Function& func);

  //----- text
  void doUpdateFont(GfxState* state);
  std::shared_ptr<RasterFont> getFallbackFont(GfxState* state);
  // One character in the fill and stroke colours, or the text colour that overrides them.
  void drawGlyph(RasterFont& font, int code, double x, double y, const RasterPath* outline, bool doFill, bool doStroke);
  // The Type 3 glyph bitmap in the current fill colour, its origin at the rasterizer's image of (0, 0).
  void drawType3Glyph(const T3FontCacheTag& tag);
  // Ends the glyphs a broken content stream left open, so the page's own bitmap and rasterizer are current again.
  void unwindType3Glyphs();
  bool coverageOnlyGlyph() const { return type3Glyphs_.coverageOnly(); }

  //----- images, masks, soft masks and transparency groups (their bodies live in raster_images.cpp)
  // The matrix that maps an image's unit square, first row at the top, onto the device.
  static RasterMatrix imageMatrix(const GfxState& state);
  // An image mask or glyph content is drawing into a Type 3 glyph's own bitmap.
  bool insideType3Glyph() const { return type3Glyphs_.drawingIntoBitmap(); }

  // Draws an image through a soft mask of its visible part, made from the mask image at device resolution.
  void drawImageThroughSoftMask(GfxState* state, const Object& image, int width, int height,
                                const GfxImageColorMap& colorMap, const Object& maskImage, int maskWidth,
                                int maskHeight, const GfxImageColorMap& maskColorMap, std::span<const double> matte);
  // Draws the soft mask's image into mask, which covers the visible part of the image; false when the mask's data
  // cannot be read.
  bool drawSoftMask(RasterBitmap& mask, const RasterMatrix& maskMat, const Object& maskImage, int maskWidth,
                    int maskHeight, const GfxImageColorMap& maskColorMap);

  //----- tiling patterns and shaded fills (their bodies live in raster_patterns.cpp)
  // Runs fill inside an isolated group over the clip when the fill's opacity, blend mode or soft mask would
  // otherwise apply to every triangle on its own. False when nothing of the clip box shows.
  bool shadedFill(GfxState* state, const GfxShading& shading, const std::function<void()>& fill);

  // Interface fields.
  RasterColorMode colorMode_;
  int bitmapRowPad_ = 1;
  bool bitmapTopDown_;
  bool allowAntialias_;
  bool vectorAntialias_;
  RasterColor paperColor_;
  RasterScreenParams screenParams_;

  // Page state.
  XRef* xref_ = nullptr;  // the document's cross-reference table
  std::unique_ptr<RasterBitmap> bitmap_;
  std::unique_ptr<Rasterizer> rasterizer_;
  std::shared_ptr<RasterFontEngine> fontEngine_;
  T3FontCaches type3Caches_;
  T3GlyphStack<RasterType3Saved> type3Glyphs_;
  std::shared_ptr<RasterFont> font_;
  FittedFonts fittedFonts_;  // font_'s glyphs fitted to the document's widths
  bool needFontUpdate_ = false;
  std::unique_ptr<RasterPath> textClipPath_;
  std::vector<RasterTransparencyGroup> groups_;  // the innermost group last
  std::shared_ptr<RasterImageCache> imageCache_;
  bool hasTextColor_ = false;
  RasterColor textColor_ = {0, 0, 0};
  int textColorMode_ = 1;
  AbortCheck abortCheck_ = nullptr;
  void* abortCheckData_ = nullptr;
  bool eraseOnStart_ = true;
  bool alphaPlane_ = true;
  // A page that the document's page display draws on fresh paper, whose alpha ends all opaque, gets its alpha plane
  // only when it may need one: when it declares a transparency group, or when, drawn without one, it met what needs
  // the page's own alphas (a blend mode, a group over the page) and is drawn again. Other drawings keep the plane.
  bool alphaOnDemand_ = false;
  bool drawAgain_ = false;
  bool keepTransparency_ = false;
};
