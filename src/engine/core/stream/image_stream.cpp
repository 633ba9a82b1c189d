/*
 * Turns packed image samples of 1 to 16 bits into one byte each, a row at a time. The constructor
 * fixes the row sizes, getLine reads one packed row and has unpack spread it out, and getPixel
 * walks that row and calls getLine when it is used up. The row buffers are reused, so a pointer
 * from getLine holds its row only until the next one is read.
 */
#include "engine/core/stream/image_stream.h"

#include "engine/core/base/checked_size.h"
#include "engine/core/base/error.h"

ImageStream::ImageStream(Stream& source, int width, int nComps, int nBits)
    : source_(source), nComps_(nComps), nBits_(nBits) {
  if (width < 0 || nComps < 1 || nBits < 1 || nBits > 16) return;
  const auto nVals = checkedMul(width, nComps);
  const auto bits = nVals ? checkedMul(*nVals, nBits) : std::nullopt;
  // The + 7 roundings made here and in getLine must not overflow either. For example, 10 values of
  // 4 bits are 40 bits, or 5 bytes.
  if (!bits || !checkedByteSize((*bits + 7) / 8, 1) || !checkedByteSize(*nVals + 7, 1)) {
    error(errSyntaxError, -1, "Image row too large");
    return;
  }
  nVals_ = *nVals;
  inputLineSize_ = static_cast<std::size_t>((*bits + 7) / 8);
  // Starting at the end of a row makes the first getPixel read one.
  imgIdx_ = nVals_;
  ok_ = true;
}

std::uint8_t* ImageStream::getLine() {
  if (!ok_ || inputLineSize_ == 0) return nullptr;
  if (inputLine_.empty()) {
    inputLine_.resize(inputLineSize_);
    // One byte of 1-bit samples unpacks to 8 values, so that row is rounded up to a multiple of 8.
    if (nBits_ == 1)
      imgLine_.resize(static_cast<std::size_t>((nVals_ + 7) & ~std::int64_t{7}));
    else if (nBits_ != 8)
      imgLine_.resize(static_cast<std::size_t>(nVals_));
  }
  if (static_cast<std::size_t>(source_.getBlock(inputLine_)) < inputLineSize_) return nullptr;
  unpack();
  return nBits_ == 8 ? inputLine_.data() : imgLine_.data();
}

void ImageStream::unpack() {
  const std::uint8_t* in = inputLine_.data();
  std::uint8_t* out = imgLine_.data();
  switch (nBits_) {
    case 8:
      return;
    case 1:
      for (std::size_t i = 0; i < inputLineSize_; ++i) {
        const std::uint8_t c = in[i];
        for (int b = 0; b < 8; ++b) out[i * 8 + b] = (c >> (7 - b)) & 1;
      }
      return;
    case 16:
      // Samples are big-endian, so the even byte is the high one; the low byte is dropped.
      for (std::int64_t i = 0; i < nVals_; ++i) out[i] = in[2 * i];
      return;
    default: {
      const std::uint32_t mask = (1u << nBits_) - 1;
      std::uint32_t buf = 0;
      int bits = 0;
      for (std::int64_t i = 0; i < nVals_; ++i) {
        while (bits < nBits_) {
          buf = (buf << 8) | *in++;
          bits += 8;
        }
        bits -= nBits_;
        out[i] = static_cast<std::uint8_t>((buf >> bits) & mask);
        // Keeps just the unread bits, so buf cannot overflow. With 4-bit samples, 0xA7 gives 0xA,
        // leaves 0x7 in buf, and then gives 0x7.
        buf &= (1u << bits) - 1;
      }
    }
  }
}

bool ImageStream::getPixel(std::uint8_t* out) {
  if (imgIdx_ >= nVals_) {
    if (!getLine()) return false;
    imgIdx_ = 0;
  }
  const std::uint8_t* line = nBits_ == 8 ? inputLine_.data() : imgLine_.data();
  for (int i = 0; i < nComps_; ++i) out[i] = line[imgIdx_ + i];
  imgIdx_ += nComps_;
  return true;
}
