#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/cache/cached_block_stream.h"
#include "engine/core/stream/stream.h"
#include "engine/render/rasterizer/core/raster_state.h"

// Fills the next row of an image, top to bottom: width pixels of the source's components into colorLine and, when
// alphaLine is not null, width alpha bytes. Answers false when no more rows can be had.
using RasterImageSource = bool (*)(void* data, std::uint8_t* colorLine, std::uint8_t* alphaLine);

// Polled while scaling; answers true to stop.
using RasterScaleAbort = bool (*)(void* data);

// Converts n CMYK pixels to n RGB pixels.
using RasterCMYKToRGB = void (*)(const std::uint8_t* cmyk, std::uint8_t* rgb, int n);
void rasterPlainCMYKToRGB(const std::uint8_t* cmyk, std::uint8_t* rgb, int n);

// Transfer tables indexed by component; null entries, or a null set, change nothing.
using RasterTransferSet = std::array<const RasterTransfer*, 4>;

// Position i of n mapped onto a run of m positions: floor(i·m/n), or rounded and clamped; the last is m − 1.
std::vector<int> rasterMakeIndexMap(int n, int m, bool rounded);
std::vector<double> rasterMakeCoordMap(int n, int m);

// Reads one packed row of rawRowBytes bytes and unpacks nSamples samples of bitsPerComp bits, one byte each.
// samples must hold nSamples rounded up to a multiple of 8. Null, with samples untouched, on a short read.
std::uint8_t* rasterReadImageRow(Stream& stream, std::uint8_t* rawRow, int rawRowBytes, int bitsPerComp, int nSamples,
                                 std::uint8_t* samples);

// What part of which scaled copy to produce, and where it goes.
struct RasterScaleRequest {
  int srcWidth = 1, srcHeight = 1;
  int scaledWidth = 1, scaledHeight = 1;  // never above the source size
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;     // x0 == x1 or y0 == y1: the whole copy
  bool hasAlpha = false;
  CachedBlockStream* outStream = nullptr;  // when given, rows are appended and nothing is returned
  RasterScaleAbort abortCheck = nullptr;
  void* abortData = nullptr;
  bool smooth = false;  // allow the area-weighted filter
};

// True when every pixel of the copy is made from its own box of source pixels alone, so that a part equals the
// same part cut from the whole copy.
bool rasterScaleCutsFromWhole(const RasterScaleRequest& req);

// The produced part in memory: outHeight colour rows of outWidth × outComps bytes, then (with alpha) outHeight rows
// of outWidth alpha bytes. Empty in stream mode, after an abort, or for an empty part.
using RasterScaled = std::vector<std::uint8_t>;

// Packed 1- to 8-bit one-component samples; lookup maps a sample value to outComps bytes (required for 3).
RasterScaled rasterScaleStreamImage(Stream& stream, const RasterScaleRequest& req, int outComps, int bitsPerComp,
                                    const std::uint8_t* lookup);
// Rows from an image source, nComps 1 or 3.
RasterScaled rasterScaleSourceImage(RasterImageSource source, void* sourceData, const RasterScaleRequest& req,
                                    int nComps);
// Raw 8-bit rows of nComps 1, 3 or 4 (CMYK, converted to RGB), each followed by its alpha bytes when hasAlpha.
RasterScaled rasterScaleCachedImage(Stream& stream, const RasterScaleRequest& req, int nComps,
                                    const RasterTransferSet* transfer, RasterCMYKToRGB cmykToRGB = nullptr);
