#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "engine/core/base/gstring.h"
#include "engine/core/object/object.h"
#include "engine/graphics/color/gfx_color.h"

class Gfx;
class GfxState;
class GfxColorSpace;
class GfxImageColorMap;
class GfxImageXObject;
class GfxFunctionShading;
class GfxAxialShading;
class GfxRadialShading;
class GfxGouraudTriangleShading;
class GfxPatchMeshShading;
class Function;
class Page;

// What the content interpreter draws into. The base answers the capability queries with fixed defaults, keeps the
// default transformation and its inverse, skips the bytes of inline images it does not draw, and ignores every
// other call, so that a device overrides only what it needs. upsideDown, useDrawChar and interpretType3Chars have
// no default. A device belongs to the thread that renders with it.
class OutputDev {
 public:
  using Matrix = std::array<double, 6>;
  using BBox = std::array<double, 4>;

  // What isRectVisible is asked about. The interpreter never asks about a Glyph: a device that culls text itself
  // asks its own test so.
  enum class RectKind : int { Fill = 0, Stroke = 1, Image = 2, Glyph = 3, Form = 4, Annotation = 5 };
  // What beginForm and endForm bracket.
  enum class FormKind : int { XObject = 0, AppearanceOrSoftMask = 1 };

  OutputDev() = default;
  OutputDev(const OutputDev&) = delete;
  OutputDev& operator=(const OutputDev&) = delete;
  virtual ~OutputDev() = default;

  //----- capabilities
  // The device's y axis points down.
  virtual bool upsideDown() = 0;
  // Text arrives glyph by glyph through drawChar (else whole strings through drawString).
  virtual bool useDrawChar() = 0;
  virtual bool useTilingPatternFill() { return false; }
  virtual bool useShadedFills() { return false; }
  // Forms go to drawForm instead of being interpreted.
  virtual bool useDrawForm() { return false; }
  // Image XObjects are handed over whole to drawImageXObject.
  virtual bool useDrawImageXObject() { return false; }
  // Type 3 glyph procedures are run.
  virtual bool interpretType3Chars() = 0;
  // Anything but text is wanted.
  virtual bool needNonText() { return true; }
  // Characters must be counted even where optional content hides them.
  virtual bool needCharCount() { return false; }
  // Content counts as visible whatever the layers' states: the device keeps what any state would show.
  virtual bool showsAllOptionalContent() { return false; }

  //----- page
  virtual void setDefaultCTM(const Matrix& ctm);
  const Matrix& getDefCTM() const { return defCTM_; }
  const Matrix& getDefICTM() const { return defICTM_; }
  // False skips drawing the page.
  virtual bool checkPageSlice(Page* page, double hDPI, double vDPI, int rotate, bool useMediaBox, bool crop, int sliceX,
                              int sliceY, int sliceW, int sliceH, bool printing,
                              const std::function<bool()>& abortCheck) {
    (void)page, (void)hDPI, (void)vDPI, (void)rotate, (void)useMediaBox, (void)crop, (void)sliceX, (void)sliceY;
    (void)sliceW, (void)sliceH, (void)printing, (void)abortCheck;
    return true;
  }
  virtual void startPage(int pageNum, GfxState* state) { (void)pageNum, (void)state; }
  virtual void endPage() {}
  // True, once, when the page just drawn left out what it turned out to need: it is then drawn again, and the
  // device draws it whole the second time.
  virtual bool drawPageAgain() { return false; }
  // Flush output.
  virtual void dump() {}

  //----- coordinates
  virtual void cvtDevToUser(double dx, double dy, double& ux, double& uy);
  // Each device coordinate rounded by adding 0.5 and truncating toward zero.
  virtual void cvtUserToDev(double ux, double uy, int& dx, int& dy);

  //----- graphics state
  virtual void saveState(GfxState* state) { (void)state; }
  virtual void restoreState(GfxState* state) { (void)state; }
  // Sends every update below, the fill colour after its space and both before the stroke colour space.
  virtual void updateAll(GfxState* state);
  // The matrix just concatenated.
  virtual void updateCTM(GfxState* state, double m11, double m12, double m21, double m22, double m31, double m32) {
    (void)state, (void)m11, (void)m12, (void)m21, (void)m22, (void)m31, (void)m32;
  }
  virtual void updateLineDash(GfxState* state) { (void)state; }
  virtual void updateFlatness(GfxState* state) { (void)state; }
  virtual void updateLineJoin(GfxState* state) { (void)state; }
  virtual void updateLineCap(GfxState* state) { (void)state; }
  virtual void updateMiterLimit(GfxState* state) { (void)state; }
  virtual void updateLineWidth(GfxState* state) { (void)state; }
  virtual void updateStrokeAdjust(GfxState* state) { (void)state; }
  virtual void updateFillColorSpace(GfxState* state) { (void)state; }
  virtual void updateStrokeColorSpace(GfxState* state) { (void)state; }
  virtual void updateFillColor(GfxState* state) { (void)state; }
  virtual void updateStrokeColor(GfxState* state) { (void)state; }
  virtual void updateBlendMode(GfxState* state) { (void)state; }
  virtual void updateFillOpacity(GfxState* state) { (void)state; }
  virtual void updateStrokeOpacity(GfxState* state) { (void)state; }
  virtual void updateFillOverprint(GfxState* state) { (void)state; }
  virtual void updateStrokeOverprint(GfxState* state) { (void)state; }
  virtual void updateOverprintMode(GfxState* state) { (void)state; }
  virtual void updateTransfer(GfxState* state) { (void)state; }
  virtual void updateFont(GfxState* state) { (void)state; }

  //----- text state
  virtual void updateTextMat(GfxState* state) { (void)state; }
  virtual void updateCharSpace(GfxState* state) { (void)state; }
  virtual void updateRender(GfxState* state) { (void)state; }
  virtual void updateRise(GfxState* state) { (void)state; }
  virtual void updateWordSpace(GfxState* state) { (void)state; }
  virtual void updateHorizScaling(GfxState* state) { (void)state; }
  virtual void updateTextPos(GfxState* state) { (void)state; }
  // A number in a TJ array moved the text position.
  virtual void updateTextShift(GfxState* state, double shift) { (void)state, (void)shift; }
  virtual void saveTextPos(GfxState* state) { (void)state; }
  virtual void restoreTextPos(GfxState* state) { (void)state; }

  //----- paths
  virtual void stroke(GfxState* state) { (void)state; }
  virtual void fill(GfxState* state) { (void)state; }
  virtual void eoFill(GfxState* state) { (void)state; }
  virtual void tilingPatternFill(GfxState* state, Gfx* gfx, const Object& content, int paintType,
                                 const Object& resources, const Matrix& patternMatrix, const BBox& bbox, int x0, int y0,
                                 int x1, int y1, double xStep, double yStep) {
    (void)state, (void)gfx, (void)content, (void)paintType, (void)resources, (void)patternMatrix, (void)bbox;
    (void)x0, (void)y0, (void)x1, (void)y1, (void)xStep, (void)yStep;
  }
  // Each answers true when the device painted the shading itself.
  virtual bool functionShadedFill(GfxState* state, GfxFunctionShading* shading) {
    return (void)state, (void)shading, false;
  }
  virtual bool axialShadedFill(GfxState* state, GfxAxialShading* shading) { return (void)state, (void)shading, false; }
  virtual bool radialShadedFill(GfxState* state, GfxRadialShading* shading) {
    return (void)state, (void)shading, false;
  }
  virtual bool gouraudTriangleShadedFill(GfxState* state, GfxGouraudTriangleShading* shading) {
    return (void)state, (void)shading, false;
  }
  virtual bool patchMeshShadedFill(GfxState* state, GfxPatchMeshShading* shading) {
    return (void)state, (void)shading, false;
  }

  //----- clipping
  virtual void clip(GfxState* state) { (void)state; }
  virtual void eoClip(GfxState* state) { (void)state; }
  virtual void clipToStrokePath(GfxState* state) { (void)state; }

  //----- text drawing
  virtual void beginStringOp(GfxState* state) { (void)state; }
  virtual void endStringOp(GfxState* state) { (void)state; }
  virtual void beginString(GfxState* state, const GString& s) { (void)state, (void)s; }
  virtual void endString(GfxState* state) { (void)state; }
  virtual void drawChar(GfxState* state, double x, double y, double dx, double dy, double originX, double originY,
                        std::uint32_t code, int nBytes, std::span<const char32_t> u) {
    (void)state, (void)x, (void)y, (void)dx, (void)dy, (void)originX, (void)originY, (void)code, (void)nBytes;
    (void)u;
  }
  // Used when useDrawChar is false.
  virtual void drawString(GfxState* state, const GString& s) { (void)state, (void)s; }
  // True when the device has the glyph already, so its procedure is skipped.
  virtual bool beginType3Char(GfxState* state, double x, double y, double dx, double dy, std::uint32_t code,
                              std::span<const char32_t> u) {
    return (void)state, (void)x, (void)y, (void)dx, (void)dy, (void)code, (void)u, false;
  }
  virtual void endType3Char(GfxState* state) { (void)state; }
  virtual void endTextObject(GfxState* state) { (void)state; }
  virtual void incCharCount(int nChars) { (void)nChars; }
  virtual void beginActualText(GfxState* state, std::span<const char32_t> u) { (void)state, (void)u; }
  virtual void endActualText(GfxState* state) { (void)state; }

  //----- images
  // False drops the image before any of it is decoded.
  virtual bool acceptImage(GfxState* state, GfxImageXObject* image) { return (void)state, (void)image, true; }
  // image is the image XObject as named (normally a reference) or, for an inline image, the stream itself.
  // maskColors holds 2 x components ranges, or is empty. The base skips an inline image's data.
  virtual void drawImage(GfxState* state, const Object& image, int width, int height, const GfxImageColorMap& colorMap,
                         std::span<const int> maskColors, bool inlineImg);
  virtual void drawImageXObject(GfxState* state, GfxImageXObject* image) { (void)state, (void)image; }
  // The base skips an inline mask's data.
  virtual void drawImageMask(GfxState* state, const Object& image, int width, int height, bool invert, bool inlineImg);
  virtual void setSoftMaskFromImageMask(GfxState* state, const Object& image, int width, int height, bool invert,
                                        bool inlineImg) {
    drawImageMask(state, image, width, height, invert, inlineImg);
  }
  virtual void drawMaskedImage(GfxState* state, const Object& image, int width, int height,
                               const GfxImageColorMap& colorMap, const Object& maskImage, int maskWidth, int maskHeight,
                               bool maskInvert) {
    (void)maskImage, (void)maskWidth, (void)maskHeight, (void)maskInvert;
    drawImage(state, image, width, height, colorMap, {}, false);
  }
  virtual void drawSoftMaskedImage(GfxState* state, const Object& image, int width, int height,
                                   const GfxImageColorMap& colorMap, const Object& maskImage, int maskWidth,
                                   int maskHeight, const GfxImageColorMap& maskColorMap,
                                   std::span<const double> matte) {
    (void)maskImage, (void)maskWidth, (void)maskHeight, (void)maskColorMap, (void)matte;
    drawImage(state, image, width, height, colorMap, {}, false);
  }

  //----- Type 3 glyphs
  virtual void type3D0(GfxState* state, double wx, double wy) { (void)state, (void)wx, (void)wy; }
  virtual void type3D1(GfxState* state, double wx, double wy, double llx, double lly, double urx, double ury) {
    (void)state, (void)wx, (void)wy, (void)llx, (void)lly, (void)urx, (void)ury;
  }

  //----- forms and transparency
  virtual void drawForm(Ref id) { (void)id; }
  // form is the form's stream, or null for a soft-mask group.
  virtual void beginForm(GfxState* state, const Object& form, const Matrix& matrix, const BBox& bbox, FormKind kind) {
    (void)state, (void)form, (void)matrix, (void)bbox, (void)kind;
  }
  virtual void endForm(GfxState* state, const Object& form, FormKind kind) { (void)state, (void)form, (void)kind; }
  virtual void psXObject(const Object& psStream, const Object& level1Stream) { (void)psStream, (void)level1Stream; }
  virtual void beginTransparencyGroup(GfxState* state, const BBox& bbox, const GfxColorSpace* blendingColorSpace,
                                      bool isolated, bool knockout, bool forSoftMask) {
    (void)state, (void)bbox, (void)blendingColorSpace, (void)isolated, (void)knockout, (void)forSoftMask;
  }
  virtual void endTransparencyGroup(GfxState* state) { (void)state; }
  virtual void paintTransparencyGroup(GfxState* state, const BBox& bbox) { (void)state, (void)bbox; }
  virtual void setSoftMask(GfxState* state, const BBox& bbox, bool alpha, const Function* transferFunc,
                           const GfxColor& backdropColor) {
    (void)state, (void)bbox, (void)alpha, (void)transferFunc, (void)backdropColor;
  }
  virtual void resetSoftMask(GfxState* state) { (void)state; }
  // Installs a soft mask that hides everything; true when done.
  virtual bool setEmptySoftMask(GfxState* state) { return (void)state, false; }

  //----- shading, culling and operator hooks
  // True when an sh fill or a shading pattern fill starts, false when it ends.
  virtual void setInShading(bool inShading) { (void)inShading; }
  // Culling: false skips the object. matrix is null for a shading or pattern fill.
  virtual bool isRectVisible(double x0, double y0, double x1, double y1, RectKind kind, const Matrix* matrix,
                             GfxState* state) {
    return (void)x0, (void)y0, (void)x1, (void)y1, (void)kind, (void)matrix, (void)state, true;
  }
  virtual bool wantsOperatorHook() { return false; }
  // Every operator before it runs, when wantsOperatorHook is true and nothing is being recorded; also the unknown
  // operators of a compatibility section (BX ... EX), which do not run, with their operands unchecked.
  virtual void operatorHook(GfxState* state, std::string_view op, std::span<const Object> args, bool visible) {
    (void)state, (void)op, (void)args, (void)visible;
  }
  // The interpreter stopped reading a content stream before its end, after too many errors in it: what follows
  // there is not drawn, nor shown to the operator hook.
  virtual void contentAbandoned() {}

 private:
  // Reads and drops rows x bytesPerRow bytes of an inline image, so the content stream goes on behind it.
  static void skipInlineImage(const Object& image, int height, std::int64_t bytesPerRow);

  Matrix defCTM_{1, 0, 0, 1, 0, 0};
  Matrix defICTM_{1, 0, 0, 1, 0, 0};
};
