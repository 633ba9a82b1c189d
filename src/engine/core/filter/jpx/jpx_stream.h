#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/filter/jpx/jpx_decoder.h"
#include "engine/core/stream/stream.h"

// The JPXDecode filter: at reset it decodes the whole JPEG 2000 image and serves its samples, 8 bits each, pixel by
// pixel, with as many components as the image's colour space has.
class JPXStream : public FilterStream {
 public:
  explicit JPXStream(std::unique_ptr<Stream> source);
  ~JPXStream() override;

  std::unique_ptr<Stream> copy() const override;
  StreamKind getKind() const override { return StreamKind::JPX; }
  void reset() override;
  void close() override;
  // The samples are always served as 8 bits; the colour model is the one the headers name.
  void getImageParams(int& bitsPerComponent, StreamColorSpaceMode& colorSpaceMode) override;

 protected:
  bool fillBuffer() override;

 private:
  JpxDecodeOptions optionsFromDict();

  std::optional<JpxImage> image_;
  bool served_ = false;
};
