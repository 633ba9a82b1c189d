// Images, image masks, soft masks and transparency groups of the raster device.
#include "engine/graphics/state/gfx_state.h"
#include "engine/render/device/raster_output_dev.h"

RasterMatrix RasterOutputDev::imageMatrix(const GfxState& state) {
  const GfxState::Matrix& m = state.getCTM();
  return {m[0], m[1], -m[2], -m[3], m[2] + m[4], m[3] + m[5]};
}

bool RasterOutputDev::acceptImage(GfxState* state, GfxImageXObject* image) {
  return OutputDev::acceptImage(state, image);
}

void RasterOutputDev::drawImageMask(GfxState* state, const Object& image, int width, int height, bool invert,
                                    bool inlineImg) {
  OutputDev::drawImageMask(state, image, width, height, invert, inlineImg);
}

void RasterOutputDev::setSoftMaskFromImageMask(GfxState* state, const Object& image, int width, int height, bool invert,
                                               bool inlineImg) {
  OutputDev::drawImageMask(state, image, width, height, invert, inlineImg);
}

void RasterOutputDev::drawImage(GfxState* state, const Object& image, int width, int height,
                                const GfxImageColorMap& colorMap, std::span<const int> maskColors, bool inlineImg) {
  OutputDev::drawImage(state, image, width, height, colorMap, maskColors, inlineImg);
}

void RasterOutputDev::drawMaskedImage(GfxState* state, const Object& image, int width, int height,
                                      const GfxImageColorMap& colorMap, const Object& maskImage, int maskWidth,
                                      int maskHeight, bool maskInvert) {
  OutputDev::drawMaskedImage(state, image, width, height, colorMap, maskImage, maskWidth, maskHeight, maskInvert);
}

void RasterOutputDev::drawSoftMaskedImage(GfxState* state, const Object& image, int width, int height,
                                          const GfxImageColorMap& colorMap, const Object& maskImage, int maskWidth,
                                          int maskHeight, const GfxImageColorMap& maskColorMap,
                                          std::span<const double> matte) {
  OutputDev::drawSoftMaskedImage(state, image, width, height, colorMap, maskImage, maskWidth, maskHeight, maskColorMap,
                                 matte);
}

void RasterOutputDev::beginTransparencyGroup(GfxState* state, const BBox& bbox, const GfxColorSpace* blendingColorSpace,
                                             bool isolated, bool knockout, bool forSoftMask) {
  (void)state, (void)bbox, (void)blendingColorSpace, (void)isolated, (void)knockout, (void)forSoftMask;
}

void RasterOutputDev::endTransparencyGroup(GfxState* state) { (void)state; }

void RasterOutputDev::paintTransparencyGroup(GfxState* state, const BBox& bbox) { (void)state, (void)bbox; }

void RasterOutputDev::setSoftMask(GfxState* state, const BBox& bbox, bool alpha, const Function* transferFunc,
                                  const GfxColor& backdropColor) {
  (void)state, (void)bbox, (void)alpha, (void)transferFunc, (void)backdropColor;
}

void RasterOutputDev::resetSoftMask(GfxState* state) { (void)state; }

bool RasterOutputDev::setEmptySoftMask(GfxState* state) { return (void)state, false; }
