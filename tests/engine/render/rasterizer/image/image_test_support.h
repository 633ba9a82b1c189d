#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/render/rasterizer/image/image_resample.h"

// An image held in memory that hands out its rows one by one, as an image decoder would.
struct TestImage {
  int width = 0, height = 0, comps = 1;
  std::vector<std::uint8_t> pixels;  // rows of width × comps bytes
  std::vector<std::uint8_t> alpha;   // empty, or width × height bytes
  int nextRow = 0;
  int rowsServed = 0;

  static bool source(void* data, std::uint8_t* colorLine, std::uint8_t* alphaLine) {
    auto* img = static_cast<TestImage*>(data);
    if (img->nextRow >= img->height) return false;
    const auto w = static_cast<std::size_t>(img->width);
    std::memcpy(colorLine, img->pixels.data() + w * img->comps * img->nextRow, w * img->comps);
    if (alphaLine) std::memcpy(alphaLine, img->alpha.data() + w * img->nextRow, w);
    ++img->nextRow;
    ++img->rowsServed;
    return true;
  }
  void rewind() { nextRow = 0; }
};

// A grey image with pixel (x, y) = f(x, y).
template <class F>
TestImage greyImage(int w, int h, F f) {
  TestImage img;
  img.width = w;
  img.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.pixels.push_back(static_cast<std::uint8_t>(f(x, y)));
  return img;
}
