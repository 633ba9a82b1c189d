#pragma once

#include <memory>
#include <vector>

#include "engine/core/encode/encoder.h"

// Baseline JPEG (ITU-T T.81) of 8-bit rows: 1 component is grey, 4 CMYK, anything else RGB. Rows may arrive in any
// pieces. After a library error the image is abandoned and every later call answers 0.
class CDCTEncoder : public CEncoder {
 public:
  static constexpr int kQuality = 75;

  CDCTEncoder(int components, std::unique_ptr<CEncoder> next, int width, int height);
  ~CDCTEncoder() override;

  int begin() override;
  std::int64_t put(std::span<const std::uint8_t> data) override;
  int finish() override;

  int rowLength() const { return rowLength_; }
  // The compressor's output on its way to the next link; a short acceptance abandons the image.
  void deliver(std::span<const std::uint8_t> data);

  static constexpr int kErrShortWrite = -1;

  struct Compressor;  // the library's state, with its error handling and destination

 private:
  bool writeRow();
  void destroy();

  int width_;
  int height_;
  int components_;
  int rowLength_;
  std::vector<std::uint8_t> row_;
  std::size_t rowFill_ = 0;
  std::unique_ptr<Compressor> compressor_;
};
