/*
 * Supplies the canvas renderer tests with white pages, rectangle paths, pixel reads and in-memory
 * image and stencil sources. A test usually makes a page, draws on it from a path or a source,
 * then reads single pixels back. The sources are read forwards only, so each draw needs a fresh
 * one.
 */
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "engine/canvas/renderer/canvas_renderer.h"

// A rectangle path in device pixels.
inline CanvasPath rectPath(double x, double y, double w, double h) {
  CanvasPath p;
  p.moveTo(x, y);
  p.lineTo(x + w, y);
  p.lineTo(x + w, y + h);
  p.lineTo(x, y + h);
  p.close();
  return p;
}

// Coordinates are those of the bitmap, with row 0 at the top.
inline QRgb pixelAt(CanvasRenderer& r, int x, int y) { return r.holder()->bitmap.pixel(x, y); }

// An RGB image given as rows of red, green, blue bytes.
class RgbRows : public CanvasImageSource {
 public:
  RgbRows(int width, std::vector<std::uint8_t> rgb) : width_(width), rgb_(std::move(rgb)) {}
  int componentsPerPixel() const override { return 3; }
  int bitsPerComponent() const override { return 8; }
  bool hasRawSamples() const override { return false; }
  bool readRawRow(std::span<std::uint8_t>) override { return false; }
  std::array<std::uint8_t, 3> lookup(int) const override { return {}; }
  bool readRgbRow(std::span<std::uint8_t> out) override {
    const std::size_t n = static_cast<std::size_t>(width_) * 3;
    // Refuses when less than a full row is left or the buffer is too short, and then leaves the
    // position unchanged.
    if ((row_ + 1) * n > rgb_.size() || out.size() < n) return false;
    std::memcpy(out.data(), rgb_.data() + row_ * n, n);
    ++row_;
    return true;
  }

 private:
  int width_;
  std::vector<std::uint8_t> rgb_;
  std::size_t row_ = 0;
};

// A stencil given as one byte per pixel.
class MaskRows : public CanvasMaskSource {
 public:
  MaskRows(int width, std::vector<std::uint8_t> bytes) : width_(width), bytes_(std::move(bytes)) {}
  // The buffer must hold at least one byte per pixel of the width. Returns false once no full row
  // is left.
  bool readRow(std::span<std::uint8_t> out) override {
    const std::size_t n = static_cast<std::size_t>(width_);
    if ((row_ + 1) * n > bytes_.size()) return false;
    std::memcpy(out.data(), bytes_.data() + row_ * n, n);
    ++row_;
    return true;
  }

 private:
  int width_;
  std::vector<std::uint8_t> bytes_;
  std::size_t row_ = 0;
};

// A white, opaque page of its own.
inline std::unique_ptr<CanvasRenderer> whitePage(int w, int h, bool antialias = true) {
  // With no painter given, the renderer draws on a bitmap of its own, which pixelAt() reads.
  auto r = std::make_unique<CanvasRenderer>(w, h, 2, nullptr, false, 0, antialias);
  r->fillSurface(255, {255, 255, 255});
  return r;
}
