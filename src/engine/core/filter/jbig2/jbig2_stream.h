#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/filter/jbig2/jbig2_bitmap.h"
#include "engine/core/object/object.h"
#include "engine/core/stream/stream.h"

// The JBIG2Decode filter: at reset it decodes the whole page (after the segments of the JBIG2Globals stream) and
// then serves its rows, black as 0 as PDF image samples have it.
class JBIG2Stream : public FilterStream {
 public:
  // globals: the JBIG2Globals value; only a stream is used.
  JBIG2Stream(std::unique_ptr<Stream> source, Object globals);
  ~JBIG2Stream() override;

  std::unique_ptr<Stream> copy() const override;
  StreamKind getKind() const override { return StreamKind::JBIG2; }
  void reset() override;
  void close() override;

 protected:
  bool fillBuffer() override;

 private:
  Object globals_;
  std::optional<Jbig2Bitmap> page_;
  std::vector<std::uint8_t> output_;  // the page's bytes, inverted
  bool served_ = false;
};
