#pragma once

// A page of a raster device driven as the content interpreter drives it, for the device's tests: 72 dpi, so that a
// user-space unit is one pixel, with y pointing up from the page's bottom edge.

#include <memory>

#include "engine/graphics/color/gfx_color_space.h"
#include "engine/graphics/state/gfx_state.h"
#include "engine/render/device/raster_output_dev.h"

namespace devtest {

struct DevicePage {
  explicit DevicePage(double width = 100, double height = 100, RasterColorMode mode = rasterModeRGB8,
                      XRef* xref = nullptr)
      : height(height),
        state(std::make_unique<GfxState>(72, 72, DRect{0, 0, width, height}, 0, true, nullptr)),
        dev(mode, {255, 255, 255}, true, true) {
    dev.startDoc(xref);
    dev.startPage(1, state.get());
    dev.updateAll(state.get());
  }

  // A rectangle in device pixels (top-left origin) as the current path.
  void rect(double x0, double y0, double x1, double y1) {
    state->resetPath();
    state->moveTo(x0, height - y0);
    state->lineTo(x1, height - y0);
    state->lineTo(x1, height - y1);
    state->lineTo(x0, height - y1);
    state->closePath();
  }
  void fillRect(double x0, double y0, double x1, double y1) {
    rect(x0, y0, x1, y1);
    dev.fill(state.get());
    state->resetPath();
  }
  void setFillRGB(double r, double g, double b) {
    state->setFillColorSpace(GfxColorSpace::create(GfxColorSpaceMode::DeviceRGB, nullptr));
    GfxColor c;
    c.c[0] = dblToColComp(r);
    c.c[1] = dblToColComp(g);
    c.c[2] = dblToColComp(b);
    state->setFillColor(c);
    dev.updateFillColor(state.get());
  }
  void setStrokeRGB(double r, double g, double b) {
    state->setStrokeColorSpace(GfxColorSpace::create(GfxColorSpaceMode::DeviceRGB, nullptr));
    GfxColor c;
    c.c[0] = dblToColComp(r);
    c.c[1] = dblToColComp(g);
    c.c[2] = dblToColComp(b);
    state->setStrokeColor(c);
    dev.updateStrokeColor(state.get());
  }

  RasterColor pixel(int x, int y) const {
    RasterColor c = {1, 2, 3};
    dev.getBitmap()->getPixel(x, y, c);
    return c;
  }
  int grey(int x, int y) const { return pixel(x, y)[0]; }
  // Pixels darker than white inside the device rectangle x0 <= x < x1, y0 <= y < y1.
  int ink(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) n += pixel(x, y) != RasterColor{255, 255, 255};
    }
    return n;
  }
  int inkTotal() const { return ink(0, 0, dev.getBitmap()->getWidth(), dev.getBitmap()->getHeight()); }

  double height;
  std::unique_ptr<GfxState> state;
  RasterOutputDev dev;
};

}  // namespace devtest
