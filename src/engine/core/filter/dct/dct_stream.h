#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/stream/stream.h"

struct DctDecoder;

// Decodes baseline and progressive JPEG data through libjpeg into interleaved 8-bit samples, rows top to bottom:
// grey for one component, RGB for three, CMYK as stored for four.
class DCTStream : public FilterStream {
 public:
  // The error code after the decoder failed to start.
  static constexpr int kStartFailed = 3;

  // colorTransform: 0 none, 1 YCbCr or YCCK, -1 leaves the choice to the data.
  DCTStream(std::unique_ptr<Stream> source, int colorTransform);
  ~DCTStream() override;

  std::unique_ptr<Stream> copy() const override;
  StreamKind getKind() const override { return StreamKind::DCT; }
  void reset() override;
  void close() override;
  int getErrorCode() const override { return errorCode_; }

  // Decodes at eighths/8 of the image's size from the next reset on (1 to 8; 8 is the whole size): libjpeg's DCT
  // scaling, which costs a fraction of decoding the whole image and shrinking it after. A reset before any row was
  // read keeps the decoder it started, so that the size can be looked at before the rows are read.
  void setScale(int eighths);
  // After a reset: the size the header gives, and the size of the rows this stream produces; 0 when it failed.
  int getImageWidth() const;
  int getImageHeight() const;
  int getOutputWidth() const;
  int getOutputHeight() const;

 protected:
  bool fillBuffer() override;
  std::size_t readBlock(std::span<std::uint8_t> out) override;

 private:
  bool rowsRemain() const;
  // Decodes one scan line into row; on failure the decoder is released and the data end.
  bool readRow(std::uint8_t* row);
  void releaseDecoder();

  int colorTransform_;
  int errorCode_ = 0;
  int scaleEighths_ = 8;
  bool untouched_ = false;               // reset, and no row read since
  std::unique_ptr<DctDecoder> decoder_;  // between a successful reset and close
};
