#pragma once

#include <memory>
#include <vector>

#include "engine/core/edit/xbuffer.h"
#include "engine/core/encode/encoder.h"

// CCITT Group 4 (ITU-T T.6) of 1-bit rows, built as a one-strip TIFF in memory; the next link receives the strip
// (and the directory after it). The caller describes the stream as /CCITTFaxDecode with K -1 and its Columns.
class CCITT4Encoder : public CEncoder {
 public:
  // photometric 0: a zero bit is white.
  CCITT4Encoder(int height, std::unique_ptr<CEncoder> next, int width, int photometric = 0);
  ~CCITT4Encoder() override;

  int begin() override;
  std::int64_t put(std::span<const std::uint8_t> data) override;
  int finish() override;

  int rowLength() const { return rowLength_; }
  XBuffer& file() { return file_; }

 private:
  bool writeRow();
  void closeTiff();

  int width_;
  int height_;
  int photometric_;
  int rowLength_;
  std::vector<std::uint8_t> row_;
  std::size_t rowFill_ = 0;
  int rowIndex_ = 0;
  void* tiff_ = nullptr;
  XBuffer file_;
};
