#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/filter/predictor/row_predictor.h"
#include "engine/core/stream/stream.h"

// Decodes LZW data with 9- to 12-bit codes, optionally followed by a row predictor.
class LZWStream : public FilterStream, private PredictorSource {
 public:
  LZWStream(std::unique_ptr<Stream> source, int predictor, int columns, int colors, int bitsPerComponent,
            int earlyChange);

  std::unique_ptr<Stream> copy() const override;
  StreamKind getKind() const override { return StreamKind::LZW; }
  void reset() override;
  int getRawChar() override;

 protected:
  bool fillBuffer() override;

 private:
  static constexpr int kClearTable = 256;
  static constexpr int kEndOfData = 257;
  static constexpr int kTableSize = 4097;
  static constexpr std::size_t kOutputSize = 4096;

  struct Entry {
    int length;
    int head;  // the code of the string without its last byte
    std::uint8_t tail;
  };
  struct Decoder {
    std::array<Entry, kTableSize> table;
    std::array<std::uint8_t, kTableSize> seq;  // the string of the current code
    // Decoded bytes waiting: [0, fill) of which [taken, fill) are not yet served.
    std::array<std::uint8_t, kOutputSize + kTableSize> output;
    std::size_t fill = 0, taken = 0;
  };

  std::size_t readRaw(std::span<std::uint8_t> out) override;
  // Decodes more codes into the decoder's output; false when nothing more comes.
  bool decodeMore();
  bool processNextCode();
  int getCode();
  void clearTable();

  int predictorKind_, columns_, colors_, bitsPerComponent_;
  int early_;
  std::unique_ptr<RowPredictor> predictor_;
  std::unique_ptr<Decoder> decoder_;  // made on the first read
  bool eof_ = false;
  std::uint32_t inputBuf_ = 0;
  int inputBits_ = 0;
  int nextCode_ = 258;
  int nextBits_ = 9;
  int prevCode_ = 0;
  int newChar_ = 0;
  int seqLength_ = 0;
  bool first_ = true;
};
