#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/filter/jbig2/generic_region.h"
#include "engine/core/filter/jbig2/jbig2_segments.h"
#include "engine/core/filter/jbig2/mq_decoder.h"

// Decodes bi-level images in the embedded organisation of ITU-T T.88 (segments without a file header, after the
// segments of shared global data) into one page bitmap. Damaged data is reported and yields the page as far as it
// was decoded.
class Jbig2Decoder {
 public:
  // More symbols than this in one dictionary or text region are refused: their symbol-ID contexts alone would be
  // huge.
  static constexpr std::int64_t kMaxSymbols = std::int64_t{1} << 20;
  // What the stored symbol dictionaries of one stream may hold (their bitmaps and the references to them), and the
  // pixels that all its dictionaries may decode: a damaged stream fails its image instead of taking the machine.
  static constexpr std::int64_t kMaxStoredSymbolBytes = std::int64_t{64} << 20;
  static constexpr std::int64_t kMaxSymbolPixels = std::int64_t{1} << 28;
  // A region may be this many times its page's area, or this many pixels, whichever is more.
  static constexpr std::int64_t kRegionPerPage = 4;
  static constexpr std::int64_t kMinRegionBudget = std::int64_t{1} << 26;

  explicit Jbig2Decoder(Jbig2Report report);
  ~Jbig2Decoder();

  // Reads every segment of the globals and then of the data; answers the page, or nothing when none was made.
  std::optional<Jbig2Bitmap> decode(std::span<const std::uint8_t> globals, std::span<const std::uint8_t> data);

 private:
  struct Segment;
  struct Region;
  class SymbolDictionaryReader;

  void parseSegments(std::span<const std::uint8_t> bytes, std::vector<std::unique_ptr<Jbig2Segment>>& into);
  bool handleSegment(const Segment& header, Jbig2Cursor& cursor);
  Jbig2Segment* findSegment(std::uint32_t number);
  void removeSegment(std::uint32_t number);
  void store(std::unique_ptr<Jbig2Segment> segment);

  std::optional<Region> readRegionInfo(Jbig2Cursor& cursor);
  void placeRegion(const Segment& header, const Region& region, Jbig2Bitmap bitmap);
  void growPageFor(std::int64_t bottom);

  void readPageInfo(Jbig2Cursor& cursor);
  void readGenericRegion(const Segment& header, Jbig2Cursor& cursor);
  void readRefinementRegion(const Segment& header, Jbig2Cursor& cursor);
  bool readSymbolDictionary(const Segment& header, Jbig2Cursor& cursor);
  void readTextRegion(const Segment& header, Jbig2Cursor& cursor);
  void readPatternDictionary(const Segment& header, Jbig2Cursor& cursor);
  void readHalftoneRegion(const Segment& header, Jbig2Cursor& cursor);
  void readCodeTable(const Segment& header, Jbig2Cursor& cursor);

  struct TextParams;
  // The steps of a text region segment: its flags and instance count (false at the end of the data), the symbols
  // and code tables of the segments it refers to, the Huffman tables its selectors choose, and the coded table of
  // symbol-ID lengths. The symbols and the tables report what they refuse.
  bool readTextFlags(Jbig2Cursor& cursor, TextParams& params, std::uint32_t& huffmanFlags);
  bool gatherTextInputs(const Segment& header, std::vector<const Jbig2Bitmap*>& symbols,
                        std::vector<const HuffmanTable*>& userTables);
  bool pickTextTables(TextParams& params, std::uint32_t huffmanFlags, std::span<const HuffmanTable* const> userTables);
  std::optional<HuffmanTable> readSymbolIdTable(std::size_t symbolCount);
  std::optional<Jbig2Bitmap> decodeTextRegion(const TextParams& params, Jbig2Cursor& cursor);

  void resetGenericContexts(int templateId, const MqContexts* retained);
  void resetRefinementContexts(int templateId, const MqContexts* retained);
  void resetIntegerContexts(int codeLength);

  Jbig2Report report_;
  std::int64_t storedSymbolBytes_ = 0;
  std::int64_t symbolPixels_ = 0;
  std::optional<Jbig2Bitmap> page_;
  std::uint32_t pageHeight_ = 0;  // as stored: 0xFFFFFFFF when stripes give the height
  bool pageDefault_ = false;
  std::vector<std::unique_ptr<Jbig2Segment>> globalSegments_;
  std::vector<std::unique_ptr<Jbig2Segment>> segments_;
  std::vector<std::unique_ptr<Jbig2Segment>>* storing_ = nullptr;

  MqDecoder mq_;
  HuffmanReader huffman_;
  MqContexts genericContexts_;
  MqContexts refinementContexts_;
  struct IntegerContexts {
    MqContexts dh, dw, ex, ai, dt, it, fs, ds, rdx, rdy, rdw, rdh, ri, id;
  } integer_;
};
