#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/filter/fax/byte_source.h"
#include "engine/core/filter/fax/fax_bit_reader.h"
#include "engine/core/filter/fax/fax_row_coder.h"

// How bi-level facsimile data was coded, as a stream's decode parameters give it.
struct FaxParams {
  int k = 0;  // < 0: two-dimensional rows only; 0: one-dimensional; > 0: mixed, a tag bit before each row
  bool endOfLine = false;
  bool byteAlign = false;
  int columns = 1728;
  int rows = 0;  // 0: not given
  bool endOfBlock = true;
  bool blackIs1 = false;
};

// Decodes facsimile-coded bi-level data (ITU-T T.4 and T.6) into rows of packed pixels, 8 a byte, most significant
// first, each row padded to a whole byte; white is 1 unless black is 1. Damaged data yields rows as far as they can be
// made out and the reports say what was wrong.
class FaxDecoder {
 public:
  using Report = std::function<void(const std::string& message)>;

  // Wider rows than this are refused: their change lists alone would take hundreds of megabytes.
  static constexpr int kMaxColumns = 1 << 24;

  // chunk: bytes read from the source at once (1 when the source must not be read beyond the data).
  FaxDecoder(const FaxParams& params, ByteSource& source, std::size_t chunk, Report report);

  // False when the rows are too wide to decode; the data then reads as empty.
  bool usable() const { return coder_.has_value(); }
  int columns() const { return columns_; }
  std::size_t rowBytes() const { return row_.size(); }

  // Starts again from the first row; the caller rewinds the source first.
  void restart();
  // Fills out with the next bytes of rows; fewer than asked only at the end of the image.
  std::size_t read(std::span<std::uint8_t> out);

 private:
  bool readRow();
  void endRow(bool& sawEndOfLine);
  bool endBlock(bool sawEndOfLine);
  bool resynchronise();
  void reportFault(FaxFault fault, std::int64_t value);

  FaxParams params_;
  int columns_;
  Report report_;
  FaxBitReader reader_;
  std::optional<FaxRowCoder> coder_;
  std::uint8_t mask_;
  std::vector<std::uint8_t> row_;
  std::size_t rowPos_ = 0;
  bool endOfLine_ = false;
  bool nextTwoDim_ = false;
  bool eof_ = true;
  std::int64_t rowCount_ = 0;
};
