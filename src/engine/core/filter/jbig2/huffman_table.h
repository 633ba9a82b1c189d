#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/filter/jbig2/jbig2_cursor.h"

// One line of a Huffman code table (ITU-T T.88, annex B): values from `value` on, coded as a prefix followed by
// rangeLength bits.
struct HuffmanLine {
  enum Kind : std::uint8_t { range, outOfBand, lower, upper };
  std::int32_t value;
  std::uint8_t prefixLength;
  std::uint8_t rangeLength;
  Kind kind = range;
  std::uint32_t prefix = 0;
};

// A table with canonical prefixes assigned (annex B.3): lines of prefix length 0 are never used.
class HuffmanTable {
 public:
  HuffmanTable() = default;
  explicit HuffmanTable(std::vector<HuffmanLine> lines);
  const std::vector<HuffmanLine>& lines() const { return lines_; }

 private:
  std::vector<HuffmanLine> lines_;
};

// The standard tables B.1 to B.15; n from 1 to 15.
const HuffmanTable& standardHuffmanTable(int n);

// Reads the bits of Huffman-coded data most significant first; past the data it sees 1 bits.
class HuffmanReader {
 public:
  HuffmanReader() = default;
  explicit HuffmanReader(Jbig2Cursor& cursor) : cursor_(&cursor) {}
  // Reads from the start of the cursor's next byte on.
  void attach(Jbig2Cursor& cursor) {
    cursor_ = &cursor;
    held_ = 0;
  }

  int readBit();
  std::uint32_t readBits(int n);  // 1 to 32 bits
  // Drops what is left of the current byte.
  void align() { held_ = 0; }
  // A value of the table; nothing for the out-of-band value or when no line matches.
  std::optional<std::int32_t> decode(const HuffmanTable& table);
  bool exhausted() const;

 private:
  Jbig2Cursor* cursor_ = nullptr;
  std::uint8_t byte_ = 0;
  int held_ = 0;
};
