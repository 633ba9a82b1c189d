#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/stream/stream.h"

// Unpacks the rows of an image from a stream it does not own, one byte per component, for the output devices.
class ImageStream {
 public:
  // width pixels a row of nComps components of nBits bits (1 to 16). A row too large to hold gives no rows.
  ImageStream(Stream& source, int width, int nComps, int nBits);

  void reset() { source_.reset(); }
  // The next row unpacked, width * nComps values; null when no whole row is left.
  std::uint8_t* getLine();
  // Copies the next pixel's nComps values to out, reading a row when needed; false at the end of the data.
  bool getPixel(std::uint8_t* out);

  // Whether the rows have a size that can be held.
  bool isOk() const { return ok_; }

 private:
  void unpack();

  Stream& source_;
  int nComps_;
  int nBits_;
  std::int64_t nVals_ = 0;
  std::size_t inputLineSize_ = 0;
  bool ok_ = false;
  std::vector<std::uint8_t> inputLine_;  // made on the first row
  std::vector<std::uint8_t> imgLine_;    // unless nBits is 8, when the input row is the unpacked one
  std::int64_t imgIdx_ = 0;
};
