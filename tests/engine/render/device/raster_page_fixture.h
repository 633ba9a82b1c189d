#pragma once

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/document/pdf_doc.h"
#include "engine/core/stream/mem_stream.h"
#include "engine/graphics/color/gfx_color_space.h"
#include "engine/graphics/state/gfx_state.h"
#include "engine/render/device/raster_output_dev.h"
#include "support/pdf_builder.h"

// A document of image streams written with PdfBuilder, opened from memory, so that images reach the device as
// references with object numbers, as the interpreter hands them over.
class ImageDocument {
 public:
  // With invertData, every byte of the streams written is inverted: the same objects with other pictures.
  explicit ImageDocument(bool invertData = false) : invert_(invertData) {}

  int image(const std::string& dictEntries, std::string data) {
    if (invert_)
      for (char& c : data) c = static_cast<char>(~c);
    return pdf_.stream(dictEntries, data);
  }

  // Ends the file and opens it; later images need a new document.
  XRef* open() {
    const int catalog = pdf_.catalogWithPages(1);
    pdf_.xrefTable(catalog);
    bytes_ = std::make_shared<const std::vector<std::uint8_t>>(pdf_.bytes().begin(), pdf_.bytes().end());
    doc_ = std::make_unique<PDFDoc>(
        std::make_unique<MemStream>(bytes_, 0, static_cast<std::int64_t>(bytes_->size()), Object::null()));
    return doc_->isOk() ? doc_->getXRef() : nullptr;
  }

 private:
  bool invert_;
  PdfBuilder pdf_;
  std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
  std::unique_ptr<PDFDoc> doc_;
};

// A raster device drawing one page of width x height points at 72 dpi, so that a point is a pixel, with the
// interpreter's graphics state; user space has y upwards.
struct RasterPage {
  RasterPage(int width, int height, XRef* xref = nullptr, RasterColorMode mode = rasterModeRGB8)
      : dev(mode, {255, 255, 255}, true, true),
        state(72, 72, DRect{0, 0, static_cast<double>(width), static_cast<double>(height)}, 0, true, nullptr) {
    dev.startDoc(xref);
    dev.startPage(1, &state);
    dev.updateAll(&state);
  }

  // The pixel as the page shows it once it ends: composited over the white paper through the alpha plane.
  RasterColor pixel(int x, int y) const {
    RasterColor c = {1, 2, 3};
    const RasterBitmap& bm = *dev.getBitmap();
    bm.getPixel(x, y, c);
    // A page drawn over its paper shows it already.
    if (bm.alpha && !dev.getRasterizer()->isOverPaper()) {
      const int a = bm.alphaRow(y)[x];
      for (auto& v : c) v = static_cast<std::uint8_t>(div255((255 - a) * 255 + v * a));
    }
    return c;
  }
  int alpha(int x, int y) const { return dev.getBitmap()->alphaRow(y)[x]; }

  void concat(const std::array<double, 6>& m) {
    state.concatCTM(m[0], m[1], m[2], m[3], m[4], m[5]);
    dev.updateCTM(&state, m[0], m[1], m[2], m[3], m[4], m[5]);
  }
  void setCTM(const std::array<double, 6>& m) {
    state.setCTM(m[0], m[1], m[2], m[3], m[4], m[5]);
    dev.updateCTM(&state, m[0], m[1], m[2], m[3], m[4], m[5]);
  }
  void setFillRGB(double r, double g, double b) {
    state.setFillColorSpace(GfxColorSpace::create(GfxColorSpaceMode::DeviceRGB, nullptr));
    GfxColor c;
    c.c[0] = dblToColComp(r), c.c[1] = dblToColComp(g), c.c[2] = dblToColComp(b);
    state.setFillColor(c);
    dev.updateFillColor(&state);
  }
  void setFillOpacity(double a) {
    state.setFillOpacity(a);
    dev.updateFillOpacity(&state);
  }
  // Fills a user-space rectangle in the fill colour.
  void fillRect(double x0, double y0, double x1, double y1) {
    state.moveTo(x0, y0);
    state.lineTo(x1, y0);
    state.lineTo(x1, y1);
    state.lineTo(x0, y1);
    state.closePath();
    dev.fill(&state);
    state.resetPath();
  }

  RasterOutputDev dev;
  GfxState state;
};

inline bool near(const RasterColor& a, const RasterColor& b, int tolerance) {
  for (int i = 0; i < 3; ++i)
    if (std::abs(a[static_cast<std::size_t>(i)] - b[static_cast<std::size_t>(i)]) > tolerance) return false;
  return true;
}

inline std::string colorText(const RasterColor& c) {
  return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + ")";
}
