#pragma once

#include <openjpeg.h>

#include <cstdint>
#include <functional>
#include <vector>

// JPEG 2000 test images, coded losslessly by the library's encoder.

using Bytes = std::vector<std::uint8_t>;

// An image to encode: its components' precision, subsampling and whether the last one is alpha; sample(c, x, y)
// gives component c's value at (x, y) of that component's grid.
struct JpxTestImage {
  int width;
  int height;
  int components;
  int precision;
  OPJ_COLOR_SPACE space = OPJ_CLRSPC_GRAY;
  bool alpha = false;
  int chromaStep = 1;  // subsampling of components 1 and 2
  std::function<int(int, int, int)> sample;
};

// Codes the image losslessly with the library's encoder, as a JP2 file or a bare codestream.
Bytes encodeJpx(const JpxTestImage& s, OPJ_CODEC_FORMAT format);
