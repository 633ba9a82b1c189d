#pragma once

#include <zlib.h>

#include <cstdint>
#include <memory>

#include "engine/core/filter/predictor/row_predictor.h"
#include "engine/core/stream/stream.h"

// Decodes zlib-format deflate data (RFC 1950, 1951), optionally followed by a row predictor. Damaged data yields what
// decoded before the damage.
class FlateStream : public FilterStream, private PredictorSource {
 public:
  FlateStream(std::unique_ptr<Stream> source, int predictor, int columns, int colors, int bitsPerComponent);
  ~FlateStream() override;

  std::unique_ptr<Stream> copy() const override;
  StreamKind getKind() const override { return StreamKind::Flate; }
  void reset() override;
  void close() override;
  int getRawChar() override;

 protected:
  bool fillBuffer() override;
  std::size_t readBlock(std::span<std::uint8_t> out) override;

 private:
  static constexpr std::size_t kWindowSize = 32768;
  static constexpr std::size_t kInputSize = 32768;

  std::size_t readRaw(std::span<std::uint8_t> out) override;
  // Inflates into out until it is full or the data ends; the count produced. Ends the data when nothing came.
  std::size_t inflateInto(std::span<std::uint8_t> out);
  void release();
  bool finished() const { return eof_; }

  int predictorKind_, columns_, colors_, bitsPerComponent_;
  std::unique_ptr<RowPredictor> predictor_;
  z_stream zstream_{};
  bool zstreamOpen_ = false;
  bool eof_ = true;
  std::size_t inputSize_ = kInputSize;
  std::unique_ptr<std::uint8_t[]> input_;   // made on first use
  std::unique_ptr<std::uint8_t[]> window_;  // made on first use
  std::size_t rawNext_ = 0, rawEnd_ = 0;    // the window's bytes not yet taken by the predictor
};
