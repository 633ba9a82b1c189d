#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// Where a row predictor reads its decoder's output before prediction.
class PredictorSource {
 public:
  // Up to out.size() bytes before prediction; the count, short only at the end of the data.
  virtual std::size_t readRaw(std::span<std::uint8_t> out) = 0;

 protected:
  ~PredictorSource() = default;
};

// Undoes the TIFF (2) and PNG (10 and up) row predictors of the LZW and Flate decoders, one row at a time.
class RowPredictor {
 public:
  // Null when the parameters are not usable; the decoder then serves its output unpredicted.
  static std::unique_ptr<RowPredictor> make(PredictorSource& source, int predictor, int width, int nComps, int nBits);

  // Starts again from a zero row.
  void reset();
  // The next decoded row, or empty when no further row can be decoded. Valid until the next call.
  std::span<const std::uint8_t> nextRow();

 private:
  RowPredictor(PredictorSource& source, int predictor, int width, int nComps, int nBits);

  // Rebuilds the row at cur from its prediction bytes, given the row before it; count bytes came in.
  void undoPng(int filter, std::uint8_t* cur, const std::uint8_t* prev, std::size_t count) const;
  void undoTiff(std::uint8_t* cur) const;
  void undoTiffPacked(std::uint8_t* cur) const;

  PredictorSource& source_;
  int predictor_;
  int nComps_;
  int nBits_;
  std::int64_t nVals_;
  std::size_t pixBytes_;  // bytes of one pixel, at least 1: the zero pad before each row
  std::size_t rowBytes_;  // one row with its pad
  // The current and the previous row, each rowBytes_ long, made on the first row.
  std::vector<std::uint8_t> rows_;
  bool curIsFirst_ = true;
  bool started_ = false;
};
