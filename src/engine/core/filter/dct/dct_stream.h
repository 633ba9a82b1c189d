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
  std::unique_ptr<DctDecoder> decoder_;  // between a successful reset and close
};
