#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/core/geometry/rect.h"
#include "engine/graphics/color/gfx_color.h"
#include "engine/graphics/state/gfx_path.h"

class GfxColorSpace;
class GfxPattern;
class Function;
class GfxFont;
struct GfxCaches;

// The graphics state of one content interpreter: transformation, colours, line and text parameters, the current
// path and a conservative device-space bound of the clip region, with the chain of states saved by q. Belongs to
// the interpreter's thread; what it shares (spaces, patterns, functions, fonts, finished paths) is immutable.
class GfxState {
 public:
  using Matrix = std::array<double, 6>;

  // The page box in user space, rotate 0, 90, 180 or 270; upsideDown when the device's y axis points down. The
  // initial DeviceGray spaces come from the document's caches when they are given.
  GfxState(double hDPI, double vDPI, const DRect& pageBox, int rotate, bool upsideDown, GfxCaches* caches);
  // Every field of other; the path is deep-copied when copyPath, else shared. No saved chain.
  GfxState(const GfxState& other, bool copyPath);
  GfxState& operator=(const GfxState&) = delete;
  ~GfxState();

  std::unique_ptr<GfxState> copy(bool copyPath = false) const { return std::make_unique<GfxState>(*this, copyPath); }

  // q: answers the new top state, which holds this one as its saved state.
  static std::unique_ptr<GfxState> save(std::unique_ptr<GfxState> state);
  // Q: the saved state takes over the path, the current point and the text position, and replaces this one;
  // without a saved state nothing changes.
  static std::unique_ptr<GfxState> restore(std::unique_ptr<GfxState> state);
  bool hasSaves() const { return saved_ != nullptr; }

  double getHDPI() const { return hDPI_; }
  double getVDPI() const { return vDPI_; }
  const Matrix& getCTM() const { return ctm_; }
  double getX1() const { return px1_; }
  double getY1() const { return py1_; }
  double getX2() const { return px2_; }
  double getY2() const { return py2_; }
  double getPageWidth() const { return pageWidth_; }
  double getPageHeight() const { return pageHeight_; }
  int getRotate() const { return rotate_; }

  const std::shared_ptr<GfxColorSpace>& getFillColorSpace() const { return fillColorSpace_; }
  const std::shared_ptr<GfxColorSpace>& getStrokeColorSpace() const { return strokeColorSpace_; }
  const GfxColor& getFillColor() const { return fillColor_; }
  const GfxColor& getStrokeColor() const { return strokeColor_; }
  void getFillGray(GfxGray& gray) const;
  void getStrokeGray(GfxGray& gray) const;
  void getFillRGB(GfxRGB& rgb) const;
  void getStrokeRGB(GfxRGB& rgb) const;
  void getFillCMYK(GfxCMYK& cmyk) const;
  void getStrokeCMYK(GfxCMYK& cmyk) const;
  const std::shared_ptr<GfxPattern>& getFillPattern() const { return fillPattern_; }
  const std::shared_ptr<GfxPattern>& getStrokePattern() const { return strokePattern_; }
  int getBlendMode() const { return blendMode_; }
  double getFillOpacity() const { return fillOpacity_; }
  double getStrokeOpacity() const { return strokeOpacity_; }
  bool getFillOverprint() const { return fillOverprint_; }
  bool getStrokeOverprint() const { return strokeOverprint_; }
  int getOverprintMode() const { return overprintMode_; }
  const std::array<std::shared_ptr<Function>, 4>& getTransfer() const { return transfer_; }
  double getLineWidth() const { return lineWidth_; }
  const std::vector<double>& getLineDash() const { return lineDash_; }
  double getLineDashStart() const { return lineDashStart_; }
  int getFlatness() const { return flatness_; }
  int getLineJoin() const { return lineJoin_; }
  int getLineCap() const { return lineCap_; }
  double getMiterLimit() const { return miterLimit_; }
  bool getStrokeAdjust() const { return strokeAdjust_; }
  const std::shared_ptr<GfxFont>& getFont() const { return font_; }
  double getFontSize() const { return fontSize_; }
  const Matrix& getTextMat() const { return textMat_; }
  double getCharSpace() const { return charSpace_; }
  double getWordSpace() const { return wordSpace_; }
  double getHorizScaling() const { return horizScaling_; }
  double getLeading() const { return leading_; }
  double getRise() const { return rise_; }
  int getRender() const { return render_; }
  const std::shared_ptr<GfxPath>& getPath() const { return path_; }
  // The path's current point in user space; the path operators alone move it.
  double getCurX() const { return curX_; }
  double getCurY() const { return curY_; }
  // The text position in user space: the text matrix's image of the text-line start and the shifts since. Only the
  // text operators move it, so a path drawn inside a text object leaves the next string where it was (ISO 32000-1
  // 9.4).
  double getTextX() const { return textX_; }
  double getTextY() const { return textY_; }
  double getLineX() const { return lineX_; }
  double getLineY() const { return lineY_; }
  double getTextShiftX() const { return textShiftX_; }
  double getTextShiftY() const { return textShiftY_; }
  double getClipXMin() const { return clipXMin_; }
  double getClipYMin() const { return clipYMin_; }
  double getClipXMax() const { return clipXMax_; }
  double getClipYMax() const { return clipYMax_; }
  // The clip box in user space: the bounds of its corners through the inverse CTM.
  DRect getUserClipBBox() const;

  void transform(double x, double y, double& tx, double& ty) const;
  void transformDelta(double x, double y, double& tx, double& ty) const;
  void textTransform(double x, double y, double& tx, double& ty) const;
  void textTransformDelta(double x, double y, double& tx, double& ty) const;
  double transformWidth(double w) const;
  double getTransformedLineWidth() const { return transformWidth(lineWidth_); }
  double getTransformedFontSize() const;
  // The font's matrix into device space: m11, m12, m21, m22 (without horizontal scaling and rise).
  std::array<double, 4> getFontTransMat() const;

  // Each entry is clamped to +-1e10 so that later arithmetic stays finite.
  void setCTM(double a, double b, double c, double d, double e, double f);
  // CTM = M x CTM.
  void concatCTM(double a, double b, double c, double d, double e, double f);
  void shiftCTMAndClip(double tx, double ty);
  // Replaces the clip box as given, without ordering or checks (a device drawing into a bitmap of its own).
  void setClipBBox(double xMin, double yMin, double xMax, double yMax) {
    clipXMin_ = xMin, clipYMin_ = yMin, clipXMax_ = xMax, clipYMax_ = yMax;
  }
  void setFillColorSpace(std::shared_ptr<GfxColorSpace> space) { fillColorSpace_ = std::move(space); }
  void setStrokeColorSpace(std::shared_ptr<GfxColorSpace> space) { strokeColorSpace_ = std::move(space); }
  void setFillColor(const GfxColor& color) { fillColor_ = color; }
  void setStrokeColor(const GfxColor& color) { strokeColor_ = color; }
  void setFillPattern(std::shared_ptr<GfxPattern> pattern) { fillPattern_ = std::move(pattern); }
  void setStrokePattern(std::shared_ptr<GfxPattern> pattern) { strokePattern_ = std::move(pattern); }
  void setBlendMode(int mode) { blendMode_ = mode; }
  void setFillOpacity(double opacity) { fillOpacity_ = opacity; }
  void setStrokeOpacity(double opacity) { strokeOpacity_ = opacity; }
  void setFillOverprint(bool op) { fillOverprint_ = op; }
  void setStrokeOverprint(bool op) { strokeOverprint_ = op; }
  void setOverprintMode(int mode) { overprintMode_ = mode; }
  void setTransfer(std::array<std::shared_ptr<Function>, 4> funcs) { transfer_ = std::move(funcs); }
  void setLineWidth(double width) { lineWidth_ = width; }
  void setLineDash(std::vector<double> dash, double start) {
    lineDash_ = std::move(dash);
    lineDashStart_ = start;
  }
  void setFlatness(int flatness) { flatness_ = flatness; }
  void setLineJoin(int join) { lineJoin_ = join; }
  void setLineCap(int cap) { lineCap_ = cap; }
  void setMiterLimit(double limit) { miterLimit_ = limit; }
  void setStrokeAdjust(bool adjust) { strokeAdjust_ = adjust; }
  void setFont(std::shared_ptr<GfxFont> font, double size) {
    font_ = std::move(font);
    fontSize_ = size;
  }
  void setTextMat(double a, double b, double c, double d, double e, double f) { textMat_ = {a, b, c, d, e, f}; }
  void setCharSpace(double space) { charSpace_ = space; }
  void setWordSpace(double space) { wordSpace_ = space; }
  void setHorizScaling(double scale) { horizScaling_ = scale; }
  void setLeading(double leading) { leading_ = leading; }
  void setRise(double rise) { rise_ = rise; }
  void setRender(int render) { render_ = render; }
  void setPath(std::shared_ptr<GfxPath> path) { path_ = std::move(path); }

  // Path building in user space; each also sets the current point.
  void moveTo(double x, double y);
  void lineTo(double x, double y);
  void curveTo(double x1, double y1, double x2, double y2, double x3, double y3);
  void closePath();
  void resetPath();
  bool isPath() const { return !path_->isEmpty(); }
  bool isCurPt() const { return path_->isCurPt(); }

  // Narrow the clip box to the current path, to the stroked path, or to a user-space rectangle. Bounds only move
  // inwards.
  void clip();
  void clipToStrokePath();
  void clipToRect(double xMin, double yMin, double xMax, double yMax);

  // Move the text position, not the path's current point.
  void textMoveTo(double tx, double ty);
  void textShift(double tx, double ty);

 private:
  void intersectClip(double xMin, double yMin, double xMax, double yMax);
  // The device-space box of the current path's points; false for an empty path.
  bool devicePathBox(double& xMin, double& yMin, double& xMax, double& yMax) const;

  double hDPI_, vDPI_;
  Matrix ctm_{};
  double px1_, py1_, px2_, py2_;
  double pageWidth_ = 0, pageHeight_ = 0;
  int rotate_;

  std::shared_ptr<GfxColorSpace> fillColorSpace_, strokeColorSpace_;
  GfxColor fillColor_, strokeColor_;
  std::shared_ptr<GfxPattern> fillPattern_, strokePattern_;
  int blendMode_ = 0;
  double fillOpacity_ = 1, strokeOpacity_ = 1;
  bool fillOverprint_ = false, strokeOverprint_ = false;
  int overprintMode_ = 0;
  std::array<std::shared_ptr<Function>, 4> transfer_;

  double lineWidth_ = 1;
  std::vector<double> lineDash_;
  double lineDashStart_ = 0;
  int flatness_ = 1;
  int lineJoin_ = 0, lineCap_ = 0;
  double miterLimit_ = 10;
  bool strokeAdjust_ = false;

  std::shared_ptr<GfxFont> font_;
  double fontSize_ = 0;
  Matrix textMat_{1, 0, 0, 1, 0, 0};
  double charSpace_ = 0, wordSpace_ = 0, horizScaling_ = 1, leading_ = 0, rise_ = 0;
  int render_ = 0;

  std::shared_ptr<GfxPath> path_;
  double curX_ = 0, curY_ = 0;
  double textX_ = 0, textY_ = 0;
  double lineX_ = 0, lineY_ = 0;
  double textShiftX_ = 0, textShiftY_ = 0;
  double clipXMin_ = 0, clipYMin_ = 0, clipXMax_ = 0, clipYMax_ = 0;

  std::unique_ptr<GfxState> saved_;
};
