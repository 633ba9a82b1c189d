#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/filter/fax/fax_bit_reader.h"

// What went wrong while a row was decoded; each user words the report itself.
enum class FaxFault {
  badWhiteCode,  // value: the bits looked at
  badBlackCode,
  badModeCode,
  rowTooLong,   // value: the changing element past the row's end
  leftOfStart,  // a changing element before the row's start
};

// The rows of bi-level coding as changing elements: the row being decoded and the reference row above it
// (ITU-T T.4, 4.2). Element i ends the span that starts at element i - 1 (at 0 for i = 0); spans alternate white,
// black, white... and the last element is the row width.
class FaxRowCoder {
 public:
  using Report = std::function<void(FaxFault fault, std::int64_t value)>;

  // columns must be at least 1; the caller bounds it so that the element arrays fit in memory.
  FaxRowCoder(int columns, Report report);

  // Starts a new image: the row above the first one is white.
  void restart();
  // Decodes a row of runs (one-dimensional coding).
  void decodeOneDimRow(FaxBitReader& reader);
  // Decodes a row against the previous one (two-dimensional coding). False when the row ended on a bad or missing
  // mode code; it is then completed in white.
  bool decodeTwoDimRow(FaxBitReader& reader);
  // A run length of the given colour: make-up codes summed up to the terminating code. A bad code counts one pixel.
  int readRun(FaxBitReader& reader, bool black);

  // Whether a code error was met in the last row.
  bool rowFailed() const { return failed_; }
  // Writes the row as packed pixels, white as 1 and padding as 0, each byte XORed with mask.
  void packRow(std::uint8_t* out, std::uint8_t mask) const;
  int columns() const { return columns_; }

 private:
  void addPixels(std::int64_t a1, int colour);
  void addPixelsLeft(std::int64_t a1, int colour);
  int readModeCode(FaxBitReader& reader);

  int columns_;
  Report report_;
  std::vector<int> coding_;     // columns + 1 elements
  std::vector<int> reference_;  // columns + 3 elements
  int a0i_ = 0;
  bool failed_ = false;
};
