/*
 * Keeps the drawing parameters of a content stream and maps between text, user and device space.
 * Path operators feed the shared GfxPath in user space and track the current point; the clip
 * methods carry points through the CTM and shrink a device-space box. Text operators keep a
 * separate position, derived from the text matrix. save and restore pass ownership of a linked
 * chain of states, so the caller must go on with the pointer they return.
 */
#include "engine/graphics/state/gfx_state.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/color/gfx_color_space.h"

namespace {

// The product of two clamped entries is at most 1e20, far below the overflow limit of a double.
double clampMatrixEntry(double x) { return std::clamp(x, -1e10, 1e10); }

}  // namespace

// Builds the CTM so that the rotated page box lands with its corner at the device origin. For a
// 612 x 792 box at 144 dpi, unrotated and upsideDown, kx = ky = 2: user y 792 maps to -1584 + 1584
// = 0 and y 0 to 1584, on a page of 1224 x 1584. At 90 and 270 user y runs along device x, so
// width and height trade places. A rotate value not tested for is handled as 0.
GfxState::GfxState(double hDPI, double vDPI, const DRect& pageBox, int rotate, bool upsideDown, GfxCaches* caches)
    : hDPI_(hDPI),
      vDPI_(vDPI),
      px1_(pageBox.x1),
      py1_(pageBox.y1),
      px2_(pageBox.x2),
      py2_(pageBox.y2),
      rotate_(rotate),
      path_(std::make_shared<GfxPath>()) {
  double kx = hDPI / 72.0;
  double ky = vDPI / 72.0;
  double s = upsideDown ? 1 : -1;
  if (rotate == 90) {
    ctm_ = {0, s * ky, kx, 0, -kx * py1_, ky * (upsideDown ? -px1_ : px2_)};
    pageWidth_ = kx * (py2_ - py1_);
    pageHeight_ = ky * (px2_ - px1_);
  } else if (rotate == 180) {
    ctm_ = {-kx, 0, 0, s * ky, kx * px2_, ky * (upsideDown ? -py1_ : py2_)};
    pageWidth_ = kx * (px2_ - px1_);
    pageHeight_ = ky * (py2_ - py1_);
  } else if (rotate == 270) {
    ctm_ = {0, -s * ky, -kx, 0, kx * py2_, ky * (upsideDown ? px2_ : -px1_)};
    pageWidth_ = kx * (py2_ - py1_);
    pageHeight_ = ky * (px2_ - px1_);
  } else {
    ctm_ = {kx, 0, 0, -s * ky, -kx * px1_, ky * (upsideDown ? py2_ : -py1_)};
    pageWidth_ = kx * (px2_ - px1_);
    pageHeight_ = ky * (py2_ - py1_);
  }
  fillColorSpace_ = GfxColorSpace::create(GfxColorSpaceMode::DeviceGray, caches);
  strokeColorSpace_ = fillColorSpace_;
  // The clip starts as the whole page; its minimums are already 0.
  clipXMax_ = pageWidth_;
  clipYMax_ = pageHeight_;
}

// Written out by hand, so a new field must be added here too, or save and copy would silently
// reset it to its default. saved_ is left out on purpose: the copy starts without a chain.
GfxState::GfxState(const GfxState& other, bool copyPath)
    : hDPI_(other.hDPI_),
      vDPI_(other.vDPI_),
      ctm_(other.ctm_),
      px1_(other.px1_),
      py1_(other.py1_),
      px2_(other.px2_),
      py2_(other.py2_),
      pageWidth_(other.pageWidth_),
      pageHeight_(other.pageHeight_),
      rotate_(other.rotate_),
      fillColorSpace_(other.fillColorSpace_),
      strokeColorSpace_(other.strokeColorSpace_),
      fillColor_(other.fillColor_),
      strokeColor_(other.strokeColor_),
      fillPattern_(other.fillPattern_),
      strokePattern_(other.strokePattern_),
      blendMode_(other.blendMode_),
      fillOpacity_(other.fillOpacity_),
      strokeOpacity_(other.strokeOpacity_),
      fillOverprint_(other.fillOverprint_),
      strokeOverprint_(other.strokeOverprint_),
      overprintMode_(other.overprintMode_),
      transfer_(other.transfer_),
      lineWidth_(other.lineWidth_),
      lineDash_(other.lineDash_),
      lineDashStart_(other.lineDashStart_),
      flatness_(other.flatness_),
      lineJoin_(other.lineJoin_),
      lineCap_(other.lineCap_),
      miterLimit_(other.miterLimit_),
      strokeAdjust_(other.strokeAdjust_),
      font_(other.font_),
      fontSize_(other.fontSize_),
      textMat_(other.textMat_),
      charSpace_(other.charSpace_),
      wordSpace_(other.wordSpace_),
      horizScaling_(other.horizScaling_),
      leading_(other.leading_),
      rise_(other.rise_),
      render_(other.render_),
      path_(copyPath ? other.path_->copy() : other.path_),
      curX_(other.curX_),
      curY_(other.curY_),
      textX_(other.textX_),
      textY_(other.textY_),
      lineX_(other.lineX_),
      lineY_(other.lineY_),
      textShiftX_(other.textShiftX_),
      textShiftY_(other.textShiftY_),
      clipXMin_(other.clipXMin_),
      clipYMin_(other.clipYMin_),
      clipXMax_(other.clipXMax_),
      clipYMax_(other.clipYMax_) {}

// Each step takes saved_ out of a state before that state is deleted, so its own destructor finds
// nothing left to unwind.
GfxState::~GfxState() {
  // Unwind the chain iteratively: deep q nesting must not recurse through destructors.
  std::unique_ptr<GfxState> next = std::move(saved_);
  while (next) next = std::move(next->saved_);
}

// The path is shared, not copied, so segments added after the save reach the same object; restore
// hands it back anyway. state must not be null.
std::unique_ptr<GfxState> GfxState::save(std::unique_ptr<GfxState> state) {
  auto top = std::make_unique<GfxState>(*state, false);
  top->saved_ = std::move(state);
  return top;
}

// What is not moved or copied here, such as the CTM, clip, colours and text matrix, returns to its
// saved value. The outgoing state is destroyed on return, with its chain already detached.
std::unique_ptr<GfxState> GfxState::restore(std::unique_ptr<GfxState> state) {
  if (!state->saved_) return state;
  std::unique_ptr<GfxState> saved = std::move(state->saved_);
  saved->path_ = std::move(state->path_);
  saved->curX_ = state->curX_;
  saved->curY_ = state->curY_;
  saved->textX_ = state->textX_;
  saved->textY_ = state->textY_;
  saved->lineX_ = state->lineX_;
  saved->lineY_ = state->lineY_;
  saved->textShiftX_ = state->textShiftX_;
  saved->textShiftY_ = state->textShiftY_;
  return saved;
}

// These read the colour through the space set beside it. Setting a space leaves the colour
// untouched, so a caller that changes one must see that the other fits.
void GfxState::getFillGray(GfxGray& gray) const { fillColorSpace_->getGray(fillColor_, gray); }
void GfxState::getStrokeGray(GfxGray& gray) const { strokeColorSpace_->getGray(strokeColor_, gray); }
void GfxState::getFillRGB(GfxRGB& rgb) const { fillColorSpace_->getRGB(fillColor_, rgb); }
void GfxState::getStrokeRGB(GfxRGB& rgb) const { strokeColorSpace_->getRGB(strokeColor_, rgb); }
void GfxState::getFillCMYK(GfxCMYK& cmyk) const { fillColorSpace_->getCMYK(fillColor_, cmyk); }
void GfxState::getStrokeCMYK(GfxCMYK& cmyk) const { strokeColorSpace_->getCMYK(strokeColor_, cmyk); }

void GfxState::transform(double x, double y, double& tx, double& ty) const {
  tx = ctm_[0] * x + ctm_[2] * y + ctm_[4];
  ty = ctm_[1] * x + ctm_[3] * y + ctm_[5];
}

// For distances and directions: the translation is left out.
void GfxState::transformDelta(double x, double y, double& tx, double& ty) const {
  tx = ctm_[0] * x + ctm_[2] * y;
  ty = ctm_[1] * x + ctm_[3] * y;
}

void GfxState::textTransform(double x, double y, double& tx, double& ty) const {
  tx = textMat_[0] * x + textMat_[2] * y + textMat_[4];
  ty = textMat_[1] * x + textMat_[3] * y + textMat_[5];
}

void GfxState::textTransformDelta(double x, double y, double& tx, double& ty) const {
  tx = textMat_[0] * x + textMat_[2] * y;
  ty = textMat_[1] * x + textMat_[3] * y;
}

// Measures how the diagonal (1, 1) is stretched, divided by its own length, the root of 2. A
// uniform scale of 2 gives sqrt(0.5 * (4 + 4)) = 2, and a pure rotation leaves w unchanged; under
// unequal scales the result is a compromise, about 3.16 for 2 and 4.
double GfxState::transformWidth(double w) const {
  double x = ctm_[0] + ctm_[2];
  double y = ctm_[1] + ctm_[3];
  return w * std::sqrt(0.5 * (x * x + y * y));
}

// Follows the vertical vector (0, fontSize) through the text matrix and the CTM and takes its
// length, so the result is never negative even for a flipped matrix.
double GfxState::getTransformedFontSize() const {
  double x1 = textMat_[2] * fontSize_;
  double y1 = textMat_[3] * fontSize_;
  double x2 = ctm_[0] * x1 + ctm_[2] * y1;
  double y2 = ctm_[1] * x1 + ctm_[3] * y1;
  return std::sqrt(x2 * x2 + y2 * y2);
}

// The linear parts of text matrix and CTM multiplied in that order, times the font size. Size 10
// with an identity text matrix and a CTM of {2, 0, 0, -2, e, f} gives {20, 0, 0, -20}.
std::array<double, 4> GfxState::getFontTransMat() const {
  const Matrix& t = textMat_;
  return {(t[0] * ctm_[0] + t[1] * ctm_[2]) * fontSize_, (t[0] * ctm_[1] + t[1] * ctm_[3]) * fontSize_,
          (t[2] * ctm_[0] + t[3] * ctm_[2]) * fontSize_, (t[2] * ctm_[1] + t[3] * ctm_[3]) * fontSize_};
}

DRect GfxState::getUserClipBBox() const {
  double det = ctm_[0] * ctm_[3] - ctm_[1] * ctm_[2];
  // A singular CTM has no inverse, so a default DRect is returned instead.
  if (det == 0) return {};
  det = 1 / det;
  const std::array<double, 6> ictm = {ctm_[3] * det,
                                      -ctm_[1] * det,
                                      -ctm_[2] * det,
                                      ctm_[0] * det,
                                      (ctm_[2] * ctm_[5] - ctm_[3] * ctm_[4]) * det,
                                      (ctm_[1] * ctm_[4] - ctm_[0] * ctm_[5]) * det};
  // Rotation or a flip can make any corner the extreme one, so all four are mapped; the first
  // seeds the box.
  const double xs[4] = {clipXMin_, clipXMin_, clipXMax_, clipXMax_};
  const double ys[4] = {clipYMin_, clipYMax_, clipYMin_, clipYMax_};
  DRect box;
  for (int i = 0; i < 4; ++i) {
    double x = ictm[0] * xs[i] + ictm[2] * ys[i] + ictm[4];
    double y = ictm[1] * xs[i] + ictm[3] * ys[i] + ictm[5];
    if (i == 0 || x < box.x1) box.x1 = x;
    if (i == 0 || x > box.x2) box.x2 = x;
    if (i == 0 || y < box.y1) box.y1 = y;
    if (i == 0 || y > box.y2) box.y2 = y;
  }
  return box;
}

void GfxState::setCTM(double a, double b, double c, double d, double e, double f) {
  ctm_ = {a, b, c, d, e, f};
  for (double& v : ctm_) v = clampMatrixEntry(v);
}

// The new matrix applies first, then the old one. With a CTM of {2, 0, 0, 2, 10, 0}, a translation
// by 5 in x gives e = 5 * 2 + 10 = 20: the offset counts in the old user units.
void GfxState::concatCTM(double a, double b, double c, double d, double e, double f) {
  const Matrix m = ctm_;
  setCTM(a * m[0] + b * m[2], a * m[1] + b * m[3], c * m[0] + d * m[2], c * m[1] + d * m[3], e * m[0] + f * m[2] + m[4],
         e * m[1] + f * m[3] + m[5]);
}

// tx and ty are device units. CTM and clip box move together, so the clip covers the same
// user-space area as before.
void GfxState::shiftCTMAndClip(double tx, double ty) {
  ctm_[4] += tx;
  clipXMin_ += tx;
  clipXMax_ += tx;
  ctm_[5] += ty;
  clipYMin_ += ty;
  clipYMax_ += ty;
}

void GfxState::moveTo(double x, double y) {
  path_->moveTo(x, y);
  curX_ = x;
  curY_ = y;
}

void GfxState::lineTo(double x, double y) {
  path_->lineTo(x, y);
  curX_ = x;
  curY_ = y;
}

void GfxState::curveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
  path_->curveTo(x1, y1, x2, y2, x3, y3);
  curX_ = x3;
  curY_ = y3;
}

void GfxState::closePath() {
  path_->close();
  // After close the last point coincides with the subpath's start, which becomes the current
  // point. An empty path leaves it as it was.
  if (!path_->isEmpty()) {
    int last = path_->getNumPoints() - 1;
    curX_ = path_->getX(last);
    curY_ = path_->getY(last);
  }
}

// A fresh object instead of clearing the old one, so whoever still holds the previous path keeps
// its points.
void GfxState::resetPath() { path_ = std::make_shared<GfxPath>(); }

// Takes device coordinates. A box that misses the clip leaves a minimum above its maximum: 0 to
// 100 cut with 150 to 200 becomes 150 to 100.
void GfxState::intersectClip(double xMin, double yMin, double xMax, double yMax) {
  if (xMin > clipXMin_) clipXMin_ = xMin;
  if (yMin > clipYMin_) clipYMin_ = yMin;
  if (xMax < clipXMax_) clipXMax_ = xMax;
  if (yMax < clipYMax_) clipYMax_ = yMax;
}

bool GfxState::devicePathBox(double& xMin, double& yMin, double& xMax, double& yMax) const {
  const GfxPath& path = *path_;
  if (path.isEmpty()) return false;
  // Control points count too. A Bezier curve stays within the hull of its points, so the box
  // encloses the curve but may be larger.
  for (int i = 0; i < path.getNumPoints(); ++i) {
    double x, y;
    transform(path.getX(i), path.getY(i), x, y);
    if (i == 0 || x < xMin) xMin = x;
    if (i == 0 || x > xMax) xMax = x;
    if (i == 0 || y < yMin) yMin = y;
    if (i == 0 || y > yMax) yMax = y;
  }
  return true;
}

void GfxState::clip() {
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  if (!devicePathBox(xMin, yMin, xMax, yMax)) return;
  intersectClip(xMin, yMin, xMax, yMax);
}

void GfxState::clipToStrokePath() {
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  if (!devicePathBox(xMin, yMin, xMax, yMax)) return;
  double halfWidth = 0.5 * lineWidth_;
  // The line width is in user units, so each device axis takes its larger CTM coefficient. Width 4
  // under scales 3 and 2 widens the box by 6 in x and 4 in y.
  double wx = halfWidth * std::max(std::fabs(ctm_[0]), std::fabs(ctm_[2]));
  double wy = halfWidth * std::max(std::fabs(ctm_[1]), std::fabs(ctm_[3]));
  intersectClip(xMin - wx, yMin - wy, xMax + wx, yMax + wy);
}

// The corners may come in any order, since the extremes are taken after the transform.
void GfxState::clipToRect(double xMin, double yMin, double xMax, double yMax) {
  const double xs[4] = {xMin, xMin, xMax, xMax};
  const double ys[4] = {yMin, yMax, yMin, yMax};
  double bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
  for (int i = 0; i < 4; ++i) {
    double x, y;
    transform(xs[i], ys[i], x, y);
    if (i == 0 || x < bx0) bx0 = x;
    if (i == 0 || x > bx1) bx1 = x;
    if (i == 0 || y < by0) by0 = y;
    if (i == 0 || y > by1) by1 = y;
  }
  intersectClip(bx0, by0, bx1, by1);
}

// Uses the text matrix as it is now; setTextMat does not move the position, so it has to be called
// first.
void GfxState::textMoveTo(double tx, double ty) {
  lineX_ = tx;
  lineY_ = ty;
  textTransform(tx, ty, textX_, textY_);
  textShiftX_ = textShiftY_ = 0;
}

// Moves the position by the text-space offset but leaves the line start alone. With a text matrix
// of {2, 0, 0, 2, 100, 50}, textMoveTo(5, 0) gives x = 110; a shift of 3 then makes it 116, with
// textShiftX_ = 3 and lineX_ still 5.
void GfxState::textShift(double tx, double ty) {
  double dx, dy;
  textTransformDelta(tx, ty, dx, dy);
  textX_ += dx;
  textY_ += dy;
  textShiftX_ += tx;
  textShiftY_ += ty;
}
