#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/filter/jbig2/huffman_table.h"
#include "engine/core/filter/jbig2/jbig2_bitmap.h"
#include "engine/core/filter/jbig2/mq_decoder.h"

// A segment kept for later segments to refer to: an intermediate region, a dictionary or a code table.
struct Jbig2Segment {
  enum class Kind { bitmap, symbols, patterns, codeTable };
  explicit Jbig2Segment(std::uint32_t number, Kind kind) : number(number), kind(kind) {}
  virtual ~Jbig2Segment() = default;

  std::uint32_t number;
  Kind kind;
};

struct Jbig2StoredBitmap final : Jbig2Segment {
  Jbig2StoredBitmap(std::uint32_t number, Jbig2Bitmap bitmap)
      : Jbig2Segment(number, Kind::bitmap), bitmap(std::move(bitmap)) {}
  Jbig2Bitmap bitmap;
};

// The exported symbols of a symbol dictionary, with the contexts it retained for the next dictionary.
struct Jbig2SymbolDict final : Jbig2Segment {
  explicit Jbig2SymbolDict(std::uint32_t number) : Jbig2Segment(number, Kind::symbols) {}
  std::vector<std::shared_ptr<const Jbig2Bitmap>> symbols;
  std::unique_ptr<MqContexts> genericContexts;
  std::unique_ptr<MqContexts> refinementContexts;
};

struct Jbig2PatternDict final : Jbig2Segment {
  explicit Jbig2PatternDict(std::uint32_t number) : Jbig2Segment(number, Kind::patterns) {}
  std::vector<Jbig2Bitmap> patterns;
};

struct Jbig2CodeTable final : Jbig2Segment {
  Jbig2CodeTable(std::uint32_t number, HuffmanTable table)
      : Jbig2Segment(number, Kind::codeTable), table(std::move(table)) {}
  HuffmanTable table;
};
