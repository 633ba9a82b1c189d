#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/filter/jbig2/jbig2_decoder.h"

// The header of one segment (ITU-T T.88, 7.2).
struct Jbig2Decoder::Segment {
  std::uint32_t number = 0;
  int type = 0;
  std::vector<std::uint32_t> referred;
  std::uint32_t length = 0;
  bool immediate() const { return (type & 2) != 0; }
};

// The region segment information field (T.88, 7.4.1).
struct Jbig2Decoder::Region {
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::int64_t x = 0;
  std::int64_t y = 0;
  Jbig2Combine op = Jbig2Combine::orOp;
};

// What text region decoding needs (T.88, 6.4.2), shared by text region segments and by aggregate symbols.
struct Jbig2Decoder::TextParams {
  bool huffman = false;
  bool refine = false;
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::uint32_t instances = 0;
  int logStrips = 0;
  std::span<const Jbig2Bitmap* const> symbols;  // owned by the caller
  int codeLength = 0;
  const HuffmanTable* symbolIds = nullptr;  // Huffman symbol-ID table; none: IDs are read as codeLength bits
  bool defaultPixel = false;
  Jbig2Combine op = Jbig2Combine::orOp;
  bool transposed = false;
  int corner = 0;  // 0 bottom-left, 1 top-left, 2 bottom-right, 3 top-right
  int sOffset = 0;
  const HuffmanTable* firstS = nullptr;
  const HuffmanTable* deltaS = nullptr;
  const HuffmanTable* deltaT = nullptr;
  const HuffmanTable* refineWidth = nullptr;
  const HuffmanTable* refineHeight = nullptr;
  const HuffmanTable* refineX = nullptr;
  const HuffmanTable* refineY = nullptr;
  const HuffmanTable* refineSize = nullptr;
  int refineTemplate = 0;
  std::array<AdaptivePixel, 2> refineAdaptive{};
};

inline constexpr std::uint32_t kUnknownLength = 0xFFFFFFFF;
inline constexpr const char* kUnexpectedEnd = "Unexpected EOF in JBIG2 stream";

// Bits of a symbol ID among total symbols (T.88, 6.5.8.2.3 and 7.4.3.1.7).
int jbig2SymbolCodeLength(std::int64_t total, bool huffman);

// Reads adaptive template pixels as pairs of signed bytes; false at the end of the data.
inline bool jbig2ReadAdaptivePixels(Jbig2Cursor& cursor, std::span<AdaptivePixel> pixels) {
  for (AdaptivePixel& pixel : pixels) {
    const auto dx = cursor.readSignedByte();
    const auto dy = cursor.readSignedByte();
    if (!dx || !dy) return false;
    pixel = {*dx, *dy};
  }
  return true;
}
