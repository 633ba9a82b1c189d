// Transparency groups and the soft masks made from them, on the raster device. A group draws into a bitmap of its
// own, cut to the part of its box that can show, over the page's pixels when it is not isolated.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/graphics/color/gfx_color_space.h"
#include "engine/graphics/font/config/global_params.h"
#include "engine/graphics/function/function.h"
#include "engine/graphics/state/gfx_state.h"
#include "engine/render/device/raster_blend_functions.h"
#include "engine/render/device/raster_output_dev.h"
#include "engine/render/rasterizer/image/image_draw.h"

void RasterOutputDev::beginTransparencyGroup(GfxState* state, const BBox& bbox, const GfxColorSpace* blendingColorSpace,
                                             bool isolated, bool knockout, bool forSoftMask) {
  // A group that starts from what lies beneath it, or knocks it out, needs the page's own colours and alphas.
  if (!isolated || knockout) rasterizer_->separatePaper();
  const RasterBitmap& page = *bitmap_;
  double xMin = HUGE_VAL, yMin = HUGE_VAL, xMax = -HUGE_VAL, yMax = -HUGE_VAL;
  for (const double x : {bbox[0], bbox[2]})
    for (const double y : {bbox[1], bbox[3]}) {
      double tx, ty;
      state->transform(x, y, tx, ty);
      xMin = std::min(xMin, tx);
      yMin = std::min(yMin, ty);
      xMax = std::max(xMax, tx);
      yMax = std::max(yMax, ty);
    }
  // Only the part of the box that can show is kept: the box cut to the bitmap and to the clip.
  const RasterClip& clip = rasterizer_->getClip();
  const int left = std::max(0, clip.xMinI), top = std::max(0, clip.yMinI);
  const int right = std::min(page.width - 1, clip.xMaxI), bottom = std::min(page.height - 1, clip.yMaxI);
  RasterTransparencyGroup g;
  g.tx = std::clamp(std::max(rasterFloor(xMin), left), 0, page.width - 1);
  g.ty = std::clamp(std::max(rasterFloor(yMin), top), 0, page.height - 1);
  const int w = std::clamp(std::min(rasterCeil(xMax), right) - g.tx + 1, 1, page.width - g.tx);
  const int h = std::clamp(std::min(rasterCeil(yMax), bottom) - g.ty + 1, 1, page.height - g.ty);
  g.blendingColorSpace = blendingColorSpace ? blendingColorSpace->copy() : nullptr;
  g.isolated = isolated;
  g.knockout = knockout;
  g.savedColorMode = colorMode_;

  // An isolated soft-mask group is drawn in its blending space's own colours.
  if (forSoftMask && isolated && blendingColorSpace) {
    const GfxColorSpaceMode m = blendingColorSpace->getMode();
    const int n = blendingColorSpace->getNComps();
    if (m == GfxColorSpaceMode::DeviceGray || m == GfxColorSpaceMode::CalGray ||
        (m == GfxColorSpaceMode::ICCBased && n == 1))
      colorMode_ = rasterModeMono8;
    else if (m == GfxColorSpaceMode::DeviceRGB || m == GfxColorSpaceMode::CalRGB ||
             (m == GfxColorSpaceMode::ICCBased && n == 3))
      colorMode_ = rasterModeRGB8;
  }
  std::unique_ptr<RasterBitmap> groupBitmap = RasterBitmap::create(w, h, 1, colorMode_, true);
  if (!groupBitmap) groupBitmap = RasterBitmap::create(1, 1, 1, colorMode_, true);
  auto groupRaster = std::make_unique<Rasterizer>(groupBitmap.get(), vectorAntialias_, rasterizer_->getScreen(),
                                                  abortCheck_, abortCheckData_);
  if (globalParams) groupRaster->minLineWidth = globalParams->getMinLineWidth();
  // A box that cannot show keeps a bitmap of one pixel, in which nothing is drawn.
  if (rasterCeil(xMax) < left || rasterFloor(xMin) > right || rasterCeil(yMax) < top || rasterFloor(yMin) > bottom ||
      !(xMax >= xMin) || !(yMax >= yMin))
    (void)groupRaster->getState().clip->clipToRect(0, 0, 0, 0);
  if (isolated || groupBitmap->mode != page.mode) {
    groupRaster->fillBitmap({0, 0, 0});
  } else {
    (void)rasterBlitTransparent(*groupBitmap, page, g.tx, g.ty, w, h);
  }
  groupRaster->groupBackBitmap = nullptr;
  g.savedBitmap = std::move(bitmap_);
  g.savedRasterizer = std::move(rasterizer_);
  groupRaster->groupBackBitmap = g.savedBitmap.get();
  groupRaster->groupBackX = g.tx;
  groupRaster->groupBackY = g.ty;
  groupRaster->getState().inNonIsolatedGroup = !isolated;
  groupRaster->getState().inKnockoutGroup = knockout;
  bitmap_ = std::move(groupBitmap);
  rasterizer_ = std::move(groupRaster);
  groups_.push_back(std::move(g));

  updateAll(state);
  state->shiftCTMAndClip(-groups_.back().tx, -groups_.back().ty);
  updateCTM(state, 0, 0, 0, 0, 0, 0);
}

void RasterOutputDev::endTransparencyGroup(GfxState* state) {
  if (groups_.empty()) return;
  RasterTransparencyGroup& g = groups_.back();
  rasterizer_.reset();
  g.bitmap = std::move(bitmap_);
  bitmap_ = std::move(g.savedBitmap);
  rasterizer_ = std::move(g.savedRasterizer);
  colorMode_ = g.savedColorMode;
  state->shiftCTMAndClip(g.tx, g.ty);
  updateCTM(state, 0, 0, 0, 0, 0, 0);
  needFontUpdate_ = true;
}

void RasterOutputDev::paintTransparencyGroup(GfxState* /*state*/, const BBox& /*bbox*/) {
  if (groups_.empty()) return;
  RasterTransparencyGroup g = std::move(groups_.back());
  groups_.pop_back();
  if (g.bitmap && g.bitmap->mode == bitmap_->mode)
    (void)rasterComposite(*rasterizer_, *g.bitmap, g.tx, g.ty, g.bitmap->width, g.bitmap->height, !g.isolated);
}

void RasterOutputDev::setSoftMask(GfxState* /*state*/, const BBox& /*bbox*/, bool alpha, const Function* transferFunc,
                                  const GfxColor& backdropColor) {
  if (groups_.empty()) return;
  RasterTransparencyGroup g = std::move(groups_.back());
  groups_.pop_back();
  if (!g.bitmap) return;
  RasterBitmap& group = *g.bitmap;
  const RasterTransfer transfer = transferFunc ? transferTable(*transferFunc) : rasterIdentityTransfer();

  // A luminosity mask sees the group over its backdrop; without a blending space the backdrop is black.
  int backdropLuminosity = 0;
  if (!alpha) {
    RasterColor backdrop = {0, 0, 0};
    if (g.blendingColorSpace) {
      if (group.mode == rasterModeMono8 || group.mode == rasterModeMono1) {
        GfxGray gray;
        g.blendingColorSpace->getGray(backdropColor, gray);
        backdrop[0] = colCompToByte(gray);
      } else {
        GfxRGB rgb;
        g.blendingColorSpace->getRGB(backdropColor, rgb);
        backdrop = {colCompToByte(rgb.r), colCompToByte(rgb.g), colCompToByte(rgb.b)};
      }
    }
    rasterCompositeBackground(group, backdrop);
    backdropLuminosity = group.mode == rasterModeMono8 || group.mode == rasterModeMono1
                             ? backdrop[0]
                             : rasterLuminosity(backdrop[0], backdrop[1], backdrop[2]);
  }

  // Every byte of the mask is written below.
  std::unique_ptr<RasterBitmap> mask = RasterBitmap::create(group.width, group.height, 1, rasterModeMono8, false);
  if (!mask) return;
  for (int y = 0; y < group.height; ++y) {
    std::uint8_t* out = mask->row(y);
    const std::uint8_t* in = group.row(y);
    if (alpha) {
      std::memcpy(out, group.alphaRow(y), static_cast<std::size_t>(group.width));
    } else {
      for (int x = 0; x < group.width; ++x) {
        switch (group.mode) {
          case rasterModeMono1:
            out[x] = (in[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            break;
          case rasterModeMono8:
            out[x] = in[x];
            break;
          case rasterModeRGB8:
            out[x] = static_cast<std::uint8_t>(rasterLuminosity(in[3 * x], in[3 * x + 1], in[3 * x + 2]));
            break;
          case rasterModeBGR8:
            out[x] = static_cast<std::uint8_t>(rasterLuminosity(in[3 * x + 2], in[3 * x + 1], in[3 * x]));
            break;
        }
      }
    }
    for (int x = 0; x < group.width; ++x) out[x] = transfer[out[x]];
  }
  // Outside the group's box the mask has the value of the backdrop alone.
  const std::uint8_t outside = transfer[static_cast<std::size_t>(backdropLuminosity)];
  rasterizer_->setSoftMask(std::move(mask), g.tx, g.ty, outside);
}

void RasterOutputDev::resetSoftMask(GfxState* /*state*/) { rasterizer_->setSoftMask(nullptr); }

// Outside a soft-mask group's box the mask has the value of the backdrop through the transfer function, which only
// the group's own rendering knows; so a group that cannot show is still rendered, at next to no cost, since its
// bitmap is empty of visible pixels and its content is culled.
bool RasterOutputDev::setEmptySoftMask(GfxState* /*state*/) { return false; }
