/*
 * Holds the base device's own work: the default matrix and its inverse, the conversions that use
 * them, a resend of the graphics state, and the skipping of inline image data. setDefaultCTM sets
 * both matrices together, so a device that overrides it must call it too, or the base conversions
 * keep using the old pair.
 */
#include "engine/graphics/device/output_dev.h"

#include <cmath>

#include "engine/core/stream/stream.h"
#include "engine/graphics/color/gfx_image_color_map.h"

void OutputDev::setDefaultCTM(const Matrix& ctm) {
  defCTM_ = ctm;
  const auto& [a, b, c, d, e, f] = ctm;
  // det is the reciprocal of the determinant. For {2, 0, 0, -2, 0, 800} it is -0.25 and the
  // inverse is {0.5, 0, 0, -0.5, 0, 400}, so device y 0 maps back to user y 400.
  double det = 1 / (a * d - b * c);
  defICTM_ = {d * det, -b * det, -c * det, a * det, (c * f - d * e) * det, (b * e - a * f) * det};
}

void OutputDev::cvtDevToUser(double dx, double dy, double& ux, double& uy) {
  const Matrix& m = defICTM_;
  ux = m[0] * dx + m[2] * dy + m[4];
  uy = m[1] * dx + m[3] * dy + m[5];
}

void OutputDev::cvtUserToDev(double ux, double uy, int& dx, int& dy) {
  const Matrix& m = defCTM_;
  dx = static_cast<int>(std::trunc(m[0] * ux + m[2] * uy + m[4] + 0.5));
  dy = static_cast<int>(std::trunc(m[1] * ux + m[3] * uy + m[5] + 0.5));
}

void OutputDev::updateAll(GfxState* state) {
  // Neither the transformation nor the text state from updateTextMat on is sent here.
  updateLineDash(state);
  updateFlatness(state);
  updateLineJoin(state);
  updateLineCap(state);
  updateMiterLimit(state);
  updateLineWidth(state);
  updateStrokeAdjust(state);
  updateFillColorSpace(state);
  updateFillColor(state);
  updateStrokeColorSpace(state);
  updateStrokeColor(state);
  updateBlendMode(state);
  updateFillOpacity(state);
  updateStrokeOpacity(state);
  updateFillOverprint(state);
  updateStrokeOverprint(state);
  updateOverprintMode(state);
  updateTransfer(state);
  updateFont(state);
}

void OutputDev::drawImage(GfxState* state, const Object& image, int width, int height, const GfxImageColorMap& colorMap,
                          std::span<const int> maskColors, bool inlineImg) {
  (void)state, (void)maskColors;
  if (!inlineImg) return;
  // Widened before multiplying, to keep the product from overflowing int. Rows are padded to whole
  // bytes: 10 pixels of 3 one-bit components are 30 bits, so 4 bytes.
  std::int64_t bits = static_cast<std::int64_t>(width) * colorMap.getNumPixelComps() * colorMap.getBits();
  skipInlineImage(image, height, (bits + 7) / 8);
}

void OutputDev::drawImageMask(GfxState* state, const Object& image, int width, int height, bool invert,
                              bool inlineImg) {
  (void)state, (void)invert;
  if (!inlineImg) return;
  // A mask has one bit per pixel, so 9 pixels take 2 bytes.
  skipInlineImage(image, height, (static_cast<std::int64_t>(width) + 7) / 8);
}

void OutputDev::skipInlineImage(const Object& image, int height, std::int64_t bytesPerRow) {
  Stream* stream = image.getStream();
  if (!stream || height <= 0 || bytesPerRow <= 0) return;
  stream->reset();
  // Row by row, so that a huge claimed size cannot overflow and stops at the data's end.
  for (int row = 0; row < height; ++row) {
    if (stream->discardChars(bytesPerRow) < bytesPerRow) break;
  }
  stream->close();
}
