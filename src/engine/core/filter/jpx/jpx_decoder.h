#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

// How a buffer of decoded samples goes: the library's own plane, in which they were interleaved, or one of ours.
struct JpxSampleRelease {
  void (*release)(std::uint8_t*) = nullptr;
  void operator()(std::uint8_t* p) const { release(p); }
};

// A decoded JPEG 2000 image: every component at the full image size, 8 bits a sample, interleaved pixel by pixel.
struct JpxImage {
  int width = 0;
  int height = 0;
  int components = 0;
  std::span<std::uint8_t> samples;  // width × height × components bytes, at the start of storage
  std::unique_ptr<std::uint8_t, JpxSampleRelease> storage;
};

// How the decoded samples are to be served.
struct JpxDecodeOptions {
  // Components wanted, as the image's colour space has them; 0 serves the image's colour components (alpha left out).
  int components = 0;
  // Samples are palette indexes: they keep their values instead of being scaled to 0-255.
  bool indexed = false;
};

// Decodes a JP2 file or a bare codestream (told apart by their signatures) into 8-bit samples: subsampled
// components are brought to the full size, sYCC becomes RGB, shallower samples are scaled to 0-255 and deeper ones
// keep their high bits. Nothing when the data cannot be decoded; the library's messages are not reported.
std::optional<JpxImage> decodeJpx(std::span<const std::uint8_t> data, const JpxDecodeOptions& options);
