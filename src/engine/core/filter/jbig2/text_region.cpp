// Text region segments and text region decoding (ITU-T T.88, 6.4 and 7.4.3).
#include <algorithm>

#include "engine/core/filter/jbig2/jbig2_decoder.h"
#include "engine/core/filter/jbig2/jbig2_decoder_internal.h"

namespace {

// The most pixels one refined instance may have, such as 4096 by 4096.
constexpr std::int64_t kMaxRefinedPixels = std::int64_t{1} << 24;

// Halves rounded toward minus infinity.
std::int64_t floorHalf(std::int64_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

}  // namespace

// Draws the symbol instances strip by strip. The caller must have prepared the coder: huffman_
// attached to this cursor, or mq_ started and the integer contexts reset, and the refinement
// contexts too if p.refine is set. Nothing is returned only when the bitmap cannot be made; data
// that breaks off yields the region as far as it was drawn.
std::optional<Jbig2Bitmap> Jbig2Decoder::decodeTextRegion(const TextParams& p, Jbig2Cursor& cursor) {
  std::optional<Jbig2Bitmap> region = Jbig2Bitmap::make(p.width, p.height);
  if (!region) return region;
  region->fill(p.defaultPixel);
  const std::int64_t strips = std::int64_t{1} << p.logStrips;
  HuffmanReader& reader = huffman_;
  const auto value = [&](const HuffmanTable* table, MqContexts& contexts) {
    return p.huffman ? reader.decode(*table) : mq_.decodeInt(contexts);
  };
  const auto exhausted = [&] { return p.huffman ? reader.exhausted() : mq_.exhausted(); };

  const auto firstT = value(p.deltaT, integer_.dt);
  if (!firstT) return region;
  // The first value is negated, and the later ones add to it. With strips of 4, a first value of 2
  // puts stripT at -8, and a difference of 3 then moves it to 4.
  std::int64_t stripT = -(std::int64_t{*firstT} * strips);
  std::int64_t firstS = 0;
  std::uint32_t placed = 0;
  while (placed < p.instances && !exhausted()) {
    const auto deltaT = value(p.deltaT, integer_.dt);
    if (!deltaT) break;
    stripT += std::int64_t{*deltaT} * strips;
    const auto deltaFirstS = value(p.firstS, integer_.fs);
    if (!deltaFirstS) break;
    // Counted from the start of the strip before, not from where that strip ended, so firstS is
    // kept apart from the running s.
    firstS += *deltaFirstS;
    std::int64_t s = firstS;
    for (;;) {
      std::int64_t t = 0;
      // The row within the strip. A strip one row high has no such value in the data, so nothing
      // may be read for it.
      if (strips > 1) t = p.huffman ? reader.readBits(p.logStrips) : mq_.decodeInt(integer_.it).value_or(0);
      t += stripT;
      std::uint32_t id;
      if (!p.huffman) {
        id = mq_.decodeIaid(p.codeLength, integer_.id);
      } else if (p.symbolIds) {
        // A failed decode becomes -1 and so the largest unsigned ID, which the bounds test below
        // turns away.
        id = static_cast<std::uint32_t>(reader.decode(*p.symbolIds).value_or(-1));
      } else {
        id = reader.readBits(p.codeLength);
      }
      const bool refine = p.refine && (p.huffman ? reader.readBit() : mq_.decodeInt(integer_.ri).value_or(0)) != 0;
      // A bad ID costs just its own instance: nothing is drawn and s stays, but the instance still
      // counts and decoding goes on.
      if (id >= p.symbols.size() || !p.symbols[id]) {
        report_("Invalid symbol number in JBIG2 text region");
      } else {
        const Jbig2Bitmap* symbol = p.symbols[id];
        std::optional<Jbig2Bitmap> refined;
        if (refine) {
          const auto dw = value(p.refineWidth, integer_.rdw).value_or(0);
          const auto dh = value(p.refineHeight, integer_.rdh).value_or(0);
          const auto dx = value(p.refineX, integer_.rdx).value_or(0);
          const auto dy = value(p.refineY, integer_.rdy).value_or(0);
          std::size_t dataStart = 0;
          std::int32_t dataSize = 0;
          if (p.huffman) {
            dataSize = reader.decode(*p.refineSize).value_or(0);
            reader.align();
            dataStart = cursor.pos();
            // The refinement data is a separate arithmetic-coded run from a byte boundary. The
            // position is noted first, since starting the decoder moves the cursor and the seek
            // below counts from dataStart.
            mq_.start(cursor);
          }
          // The size differences are split about the centre, rounded down. A symbol 10 wide with
          // dw = -3 and dx = 1 gives a width of 7 and an offset of -2 + 1 = -1; plain division
          // would give 0.
          RefinementParams refinement{symbol->width() + std::int64_t{dw},
                                      symbol->height() + std::int64_t{dh},
                                      p.refineTemplate,
                                      symbol,
                                      floorHalf(dw) + dx,
                                      floorHalf(dh) + dy,
                                      false,
                                      p.refineAdaptive};
          // A refined glyph is at most a little larger than its symbol; anything else is damaged data.
          if (refinement.width * refinement.height <= kMaxRefinedPixels) {
            refined = decodeRefinementRegion(refinement, mq_, refinementContexts_);
          }
          if (p.huffman) {
            // The refinement data has the size given before it, whatever the decoder took.
            cursor.seek(dataStart + static_cast<std::size_t>(std::max(dataSize, 0)));
            reader.align();
          }
        }
        // If a wanted refinement failed, nothing is drawn; the unrefined symbol does not take its
        // place.
        const Jbig2Bitmap* instance = refined ? &*refined : (refine ? nullptr : symbol);
        if (instance) {
          const std::int64_t w = instance->width();
          const std::int64_t h = instance->height();
          // Corner codes as used here: 0 is bottom left, 1 top left, 2 bottom right and 3 top
          // right.
          const bool top = p.corner == 1 || p.corner == 3;
          const bool left = p.corner == 0 || p.corner == 1;
          if (!p.transposed) {
            // Here s is the left edge whatever the corner, and only t depends on it: a bottom
            // corner with t = 20 and height 8 covers rows 13 to 20.
            region->combine(*instance, s, top ? t : t - h + 1, p.op);
            // Leaves s on the last column drawn, from which the next difference counts. An
            // instance 10 wide at s = 5 ends with s = 14, and a difference of 3 with no offset
            // puts the next at 17.
            s += w - 1;
          } else {
            region->combine(*instance, left ? t : t - w + 1, s, p.op);
            s += h - 1;
          }
        }
      }
      // Instances that could not be drawn count too, so damaged IDs cannot keep the loop running.
      ++placed;
      // The strip's closing out-of-band value is read after the last instance too.
      const auto deltaS = value(p.deltaS, integer_.ds);
      if (placed >= p.instances || !deltaS || exhausted()) break;
      s += p.sOffset + std::int64_t{*deltaS};
    }
  }
  return region;
}

bool Jbig2Decoder::readTextFlags(Jbig2Cursor& cursor, TextParams& p, std::uint32_t& huffmanFlags) {
  const auto flags = cursor.readUnsigned(2);
  if (!flags) return false;
  p.huffman = *flags & 1;
  p.refine = (*flags >> 1) & 1;
  p.logStrips = (*flags >> 2) & 3;
  p.corner = (*flags >> 4) & 3;
  p.transposed = (*flags >> 6) & 1;
  p.op = static_cast<Jbig2Combine>((*flags >> 7) & 3);
  p.defaultPixel = (*flags >> 9) & 1;
  // A signed five-bit number: 0x1F becomes 31 - 32 = -1, and 0x10 becomes -16.
  p.sOffset = static_cast<int>((*flags >> 10) & 0x1F);
  if (p.sOffset & 0x10) p.sOffset -= 0x20;
  p.refineTemplate = (*flags >> 15) & 1;
  huffmanFlags = 0;
  // The second flag word exists only with Huffman coding; with arithmetic coding the selectors
  // stay 0 and are not used.
  if (p.huffman) {
    const auto more = cursor.readUnsigned(2);
    if (!more) return false;
    huffmanFlags = *more;
  }
  if (p.refine && p.refineTemplate == 0 && !jbig2ReadAdaptivePixels(cursor, p.refineAdaptive)) return false;
  const auto instances = cursor.readUnsigned(4);
  if (!instances) return false;
  p.instances = *instances;
  return true;
}

// Symbol IDs count through the dictionaries in the order they are referred to, so that order must
// be kept. The pointers are borrowed: the segments keep the bitmaps and the tables.
bool Jbig2Decoder::gatherTextInputs(const Segment& header, std::vector<const Jbig2Bitmap*>& symbols,
                                    std::vector<const HuffmanTable*>& userTables) {
  for (std::uint32_t number : header.referred) {
    Jbig2Segment* segment = findSegment(number);
    if (!segment) {
      report_("Invalid segment reference in JBIG2 text region");
      return false;
    }
    if (segment->kind == Jbig2Segment::Kind::symbols) {
      const auto& dict = static_cast<Jbig2SymbolDict*>(segment)->symbols;
      // Regions that refer to the same large dictionaries again and again would gather their pointers without end.
      if (symbols.size() + dict.size() > static_cast<std::size_t>(kMaxSymbols)) {
        report_("Too many symbols in JBIG2 text region");
        return false;
      }
      for (const auto& symbol : dict) symbols.push_back(symbol.get());
    } else if (segment->kind == Jbig2Segment::Kind::codeTable) {
      userTables.push_back(&static_cast<Jbig2CodeTable*>(segment)->table);
    }
  }
  return true;
}

bool Jbig2Decoder::pickTextTables(TextParams& p, std::uint32_t huffmanFlags,
                                  std::span<const HuffmanTable* const> userTables) {
  std::size_t nextUser = 0;
  bool missing = false;
  // A selector below the count of standard choices names one of them; the rest take the next table referred to.
  const auto pick = [&](std::uint32_t select, std::initializer_list<int> standard) -> const HuffmanTable* {
    // For deltaS, selector 2 names table 10 and 3 takes a user table. For firstS there are just
    // two standard choices, so 2 takes a user table as well.
    if (select < standard.size()) return &standardHuffmanTable(standard.begin()[select]);
    if (nextUser < userTables.size()) return userTables[nextUser++];
    missing = true;
    return nullptr;
  };
  // The order of these calls decides which user table goes to which field, so it must follow the
  // order of the selectors.
  p.firstS = pick(huffmanFlags & 3, {6, 7});
  p.deltaS = pick((huffmanFlags >> 2) & 3, {8, 9, 10});
  p.deltaT = pick((huffmanFlags >> 4) & 3, {11, 12, 13});
  p.refineWidth = pick((huffmanFlags >> 6) & 3, {14, 15});
  p.refineHeight = pick((huffmanFlags >> 8) & 3, {14, 15});
  p.refineX = pick((huffmanFlags >> 10) & 3, {14, 15});
  p.refineY = pick((huffmanFlags >> 12) & 3, {14, 15});
  p.refineSize = pick((huffmanFlags >> 14) & 1, {1});
  if (missing) report_("Missing code table in JBIG2 text region");
  return !missing;
}

// Returns a table with one line per symbol, the line's value being the symbol ID. Nothing is
// returned when the lengths break off or begin with a repeat.
std::optional<HuffmanTable> Jbig2Decoder::readSymbolIdTable(std::size_t symbolCount) {
  // The symbol-ID code lengths are themselves coded, with a table read first (T.88, 7.4.3.1.7).
  std::vector<HuffmanLine> runLines;
  for (int i = 0; i < 32; ++i) runLines.push_back({i, static_cast<std::uint8_t>(huffman_.readBits(4)), 0});
  // Values up to 31 are code lengths as they stand. These three are runs with extra bits added to
  // the base: 0x103 repeats the last length 3 to 6 times, 0x203 gives 3 to 10 zeros and 0x20B
  // gives 11 to 138 zeros.
  runLines.push_back({0x103, static_cast<std::uint8_t>(huffman_.readBits(4)), 2});
  runLines.push_back({0x203, static_cast<std::uint8_t>(huffman_.readBits(4)), 3});
  runLines.push_back({0x20B, static_cast<std::uint8_t>(huffman_.readBits(4)), 7});
  const HuffmanTable runTable(std::move(runLines));
  std::vector<HuffmanLine> idLines;
  idLines.reserve(symbolCount);
  const auto add = [&](std::int32_t length, std::int32_t times) {
    // A run that goes past the last symbol is cut off there, so the table never has more lines
    // than symbols.
    for (std::int32_t i = 0; i < times && idLines.size() < symbolCount; ++i) {
      idLines.push_back({static_cast<std::int32_t>(idLines.size()), static_cast<std::uint8_t>(length), 0});
    }
  };
  while (idLines.size() < symbolCount) {
    const auto code = huffman_.decode(runTable);
    if (!code || huffman_.exhausted()) return std::nullopt;
    if (*code < 0x100) {
      add(*code, 1);
    } else if (*code <= 0x200) {
      // Repeats the length before: there must be one.
      if (idLines.empty()) return std::nullopt;
      // The value 0x105 repeats the last length five times.
      add(idLines.back().prefixLength, *code - 0x100);
    } else {
      add(0, *code - 0x200);
    }
  }
  // The instance data begins on the next byte boundary.
  huffman_.align();
  return HuffmanTable(std::move(idLines));
}

void Jbig2Decoder::readTextRegion(const Segment& header, Jbig2Cursor& cursor) {
  const auto region = readRegionInfo(cursor);
  if (!region) return;
  TextParams p;
  std::uint32_t huffmanFlags = 0;
  if (!readTextFlags(cursor, p, huffmanFlags)) return report_(kUnexpectedEnd);
  if (region->width == 0 || region->height == 0) return report_("Bad size in JBIG2 text region segment");
  p.width = region->width;
  p.height = region->height;

  std::vector<const HuffmanTable*> userTables;
  std::vector<const Jbig2Bitmap*> symbols;
  if (!gatherTextInputs(header, symbols, userTables)) return;
  p.symbols = symbols;
  p.codeLength = jbig2SymbolCodeLength(static_cast<std::int64_t>(p.symbols.size()), p.huffman);
  // decodeIaid needs 2^(codeLength + 1) contexts, so this limit holds them to 2^25.
  if (p.codeLength > 24) return report_("Invalid segment reference in JBIG2 text region");

  std::optional<HuffmanTable> symbolIds;
  // Must come before readSymbolIdTable, which reads its bits through huffman_.
  huffman_.attach(cursor);
  if (p.huffman) {
    if (!pickTextTables(p, huffmanFlags, userTables)) return;
    symbolIds = readSymbolIdTable(p.symbols.size());
    if (!symbolIds) return report_("Invalid symbol ID table in JBIG2 text region");
    // Points into the local symbolIds, which has to live until decodeTextRegion returns.
    p.symbolIds = &*symbolIds;
  } else {
    resetIntegerContexts(p.codeLength);
    mq_.start(cursor);
  }
  // A text region starts from no retained contexts, hence the null. This applies to both codings,
  // since refinements are arithmetic-coded in either.
  if (p.refine) resetRefinementContexts(p.refineTemplate, nullptr);
  std::optional<Jbig2Bitmap> bitmap = decodeTextRegion(p, cursor);
  if (!bitmap) return report_("Bad size in JBIG2 text region segment");
  placeRegion(header, *region, std::move(*bitmap));
}
