// Symbol dictionary segments (ITU-T T.88, 6.5 and 7.4.2).
#include <algorithm>
#include <bit>

#include "engine/core/filter/jbig2/jbig2_decoder.h"
#include "engine/core/filter/jbig2/jbig2_decoder_internal.h"

namespace {

// More symbols than this in one dictionary are refused: their symbol-ID contexts alone would be huge.
constexpr std::int64_t kMaxSymbols = std::int64_t{1} << 20;
// Symbols are glyphs: one larger than this, or a dictionary whose symbols add up to more, is damaged data that would
// take minutes to decode.
constexpr std::int64_t kMaxSymbolPixels = std::int64_t{1} << 24;
constexpr std::int64_t kMaxDictionaryPixels = std::int64_t{1} << 28;

int symbolCodeLength(std::int64_t total, bool huffman) {
  if (total <= 1) return huffman ? 1 : 0;
  return static_cast<int>(std::bit_width(static_cast<std::uint64_t>(total - 1)));
}

}  // namespace

int jbig2SymbolCodeLength(std::int64_t total, bool huffman) { return symbolCodeLength(total, huffman); }

bool Jbig2Decoder::readSymbolDictionary(const Segment& header, Jbig2Cursor& cursor) {
  const auto flags = cursor.readUnsigned(2);
  if (!flags) return report_(kUnexpectedEnd), false;
  const bool huffman = *flags & 1;
  const bool refineAggregate = (*flags >> 1) & 1;
  const int heightSelect = (*flags >> 2) & 3;
  const int widthSelect = (*flags >> 4) & 3;
  const int sizeSelect = (*flags >> 6) & 1;
  const int aggregateSelect = (*flags >> 7) & 1;
  const bool contextUsed = (*flags >> 8) & 1;
  const bool contextRetained = (*flags >> 9) & 1;
  const int templateId = (*flags >> 10) & 3;
  const int refineTemplate = (*flags >> 12) & 1;
  std::array<AdaptivePixel, 4> adaptive{};
  std::array<AdaptivePixel, 2> refineAdaptive{};
  if ((!huffman && !jbig2ReadAdaptivePixels(cursor, std::span(adaptive).first(templateId == 0 ? 4 : 1))) ||
      (refineAggregate && refineTemplate == 0 && !jbig2ReadAdaptivePixels(cursor, refineAdaptive))) {
    return report_(kUnexpectedEnd), false;
  }
  const auto exportedCount = cursor.readUnsigned(4);
  const auto newCount = cursor.readUnsigned(4);
  if (!exportedCount || !newCount) return report_(kUnexpectedEnd), false;

  // The input symbols of the dictionaries referred to, and the code tables for the user-defined choices.
  std::vector<std::shared_ptr<const Jbig2Bitmap>> symbols;
  std::vector<const HuffmanTable*> userTables;
  const Jbig2SymbolDict* lastInput = nullptr;
  for (std::uint32_t number : header.referred) {
    Jbig2Segment* segment = findSegment(number);
    if (!segment) continue;
    if (segment->kind == Jbig2Segment::Kind::symbols) {
      lastInput = static_cast<Jbig2SymbolDict*>(segment);
      if (symbols.size() + lastInput->symbols.size() > 0x7FFFFFFF) {
        return report_("Too many input symbols in JBIG2 symbol dictionary"), false;
      }
      symbols.insert(symbols.end(), lastInput->symbols.begin(), lastInput->symbols.end());
    } else if (segment->kind == Jbig2Segment::Kind::codeTable) {
      userTables.push_back(&static_cast<Jbig2CodeTable*>(segment)->table);
    }
  }
  const std::int64_t inputCount = static_cast<std::int64_t>(symbols.size());
  const std::int64_t total = inputCount + *newCount;
  if (total > 0x7FFFFFFF) return report_("Too many input symbols in JBIG2 symbol dictionary"), false;
  if (total > kMaxSymbols) return report_("Too many symbols in JBIG2 symbol dictionary"), false;
  const int codeLength = symbolCodeLength(total, huffman);

  std::size_t nextUser = 0;
  const auto userTable = [&]() -> const HuffmanTable* {
    return nextUser < userTables.size() ? userTables[nextUser++] : nullptr;
  };
  const HuffmanTable* heightTable = nullptr;
  const HuffmanTable* widthTable = nullptr;
  const HuffmanTable* sizeTable = nullptr;
  const HuffmanTable* aggregateTable = nullptr;
  if (huffman) {
    heightTable = heightSelect == 0   ? &standardHuffmanTable(4)
                  : heightSelect == 1 ? &standardHuffmanTable(5)
                                      : userTable();
    widthTable = widthSelect == 0   ? &standardHuffmanTable(2)
                 : widthSelect == 1 ? &standardHuffmanTable(3)
                                    : userTable();
    sizeTable = sizeSelect == 0 ? &standardHuffmanTable(1) : userTable();
    aggregateTable = aggregateSelect == 0 ? &standardHuffmanTable(1) : userTable();
    if (!heightTable || !widthTable || !sizeTable || !aggregateTable) {
      return report_("Missing code table in JBIG2 symbol dictionary"), false;
    }
  }

  HuffmanReader& reader = huffman_;
  reader.attach(cursor);
  if (!huffman) {
    resetGenericContexts(templateId, contextUsed && lastInput ? lastInput->genericContexts.get() : nullptr);
    resetIntegerContexts(codeLength);
    mq_.start(cursor);
  }
  if (refineAggregate) {
    resetRefinementContexts(refineTemplate, contextUsed && lastInput ? lastInput->refinementContexts.get() : nullptr);
  }
  const auto decodeValue = [&](const HuffmanTable* table, MqContexts& contexts) {
    return huffman ? reader.decode(*table) : mq_.decodeInt(contexts);
  };
  const auto exhausted = [&] { return huffman ? reader.exhausted() : mq_.exhausted(); };

  std::int64_t classHeight = 0;
  std::int64_t decodedPixels = 0;
  std::vector<std::int64_t> classWidths;
  while (static_cast<std::int64_t>(symbols.size()) < total) {
    const auto heightDelta = decodeValue(heightTable, integer_.dh);
    if (!heightDelta || classHeight + *heightDelta <= 0 || classHeight + *heightDelta > 0x7FFFFFFF || exhausted()) {
      return report_("Bad delta-height value in JBIG2 symbol dictionary"), false;
    }
    classHeight += *heightDelta;
    std::int64_t symbolWidth = 0;
    std::int64_t classWidth = 0;
    const std::size_t classStart = symbols.size();
    classWidths.clear();
    for (;;) {
      const auto widthDelta = decodeValue(widthTable, integer_.dw);
      if (!widthDelta) break;
      if (exhausted() || symbolWidth + *widthDelta <= 0 || symbolWidth + *widthDelta > 0x7FFFFFFF) {
        return report_("Bad delta-height value in JBIG2 symbol dictionary"), false;
      }
      symbolWidth += *widthDelta;
      if (static_cast<std::int64_t>(symbols.size()) >= total) {
        return report_("Too many symbols in JBIG2 symbol dictionary"), false;
      }
      decodedPixels += symbolWidth * classHeight;
      if (symbolWidth * classHeight > kMaxSymbolPixels || decodedPixels > kMaxDictionaryPixels) {
        return report_("Bad delta-height value in JBIG2 symbol dictionary"), false;
      }
      std::optional<Jbig2Bitmap> bitmap;
      if (huffman && !refineAggregate) {
        classWidths.push_back(symbolWidth);
        classWidth += symbolWidth;
        symbols.push_back(nullptr);  // cut from the class's collective bitmap below
        continue;
      }
      if (refineAggregate) {
        const auto instances = decodeValue(aggregateTable, integer_.ai);
        if (!instances || *instances <= 0) return report_("Bad delta-height value in JBIG2 symbol dictionary"), false;
        if (*instances == 1) {
          std::uint32_t id;
          std::int32_t dx, dy;
          std::size_t dataStart = 0;
          std::int32_t dataSize = 0;
          if (huffman) {
            id = reader.readBits(codeLength);
            const auto rdx = reader.decode(standardHuffmanTable(15));
            const auto rdy = reader.decode(standardHuffmanTable(15));
            const auto size = reader.decode(standardHuffmanTable(1));
            if (!rdx || !rdy || !size) return report_(kUnexpectedEnd), false;
            dx = *rdx, dy = *rdy, dataSize = *size;
            reader.align();
            dataStart = cursor.pos();
            mq_.start(cursor);
          } else {
            id = mq_.decodeIaid(codeLength, integer_.id);
            dx = mq_.decodeInt(integer_.rdx).value_or(0);
            dy = mq_.decodeInt(integer_.rdy).value_or(0);
          }
          if (id >= symbols.size()) return report_("Invalid symbol ID in JBIG2 symbol dictionary"), false;
          RefinementParams refinement{symbolWidth, classHeight, refineTemplate, symbols[id].get(),
                                      dx,          dy,          false,          refineAdaptive};
          bitmap = decodeRefinementRegion(refinement, mq_, refinementContexts_);
          if (huffman) {
            // The refinement data has the size given before it, whatever the decoder took.
            cursor.seek(dataStart + static_cast<std::size_t>(std::max(dataSize, 0)));
            reader.align();
          }
        } else {
          TextParams text;
          text.huffman = huffman;
          text.refine = true;
          text.width = symbolWidth;
          text.height = classHeight;
          text.instances = static_cast<std::uint32_t>(*instances);
          for (const auto& symbol : symbols) text.symbols.push_back(symbol.get());
          text.codeLength = codeLength;
          text.corner = 1;
          text.firstS = &standardHuffmanTable(6);
          text.deltaS = &standardHuffmanTable(8);
          text.deltaT = &standardHuffmanTable(11);
          text.refineWidth = text.refineHeight = text.refineX = text.refineY = &standardHuffmanTable(15);
          text.refineSize = &standardHuffmanTable(1);
          text.refineTemplate = refineTemplate;
          text.refineAdaptive = refineAdaptive;
          bitmap = decodeTextRegion(text, cursor);
        }
      } else {
        GenericParams generic;
        generic.width = symbolWidth;
        generic.height = classHeight;
        generic.templateId = templateId;
        generic.adaptive = adaptive;
        bitmap = decodeGenericRegion(generic, cursor, mq_, genericContexts_, report_);
      }
      if (!bitmap) return report_("Bad delta-height value in JBIG2 symbol dictionary"), false;
      symbols.push_back(std::make_shared<const Jbig2Bitmap>(std::move(*bitmap)));
    }
    if (huffman && !refineAggregate) {
      if (classWidth == 0) return report_("Invalid height class width in JBIG2 symbol dictionary"), false;
      const auto size = reader.decode(*sizeTable);
      if (!size || *size < 0) return report_(kUnexpectedEnd), false;
      reader.align();
      std::optional<Jbig2Bitmap> collective;
      if (*size == 0) {
        collective = Jbig2Bitmap::make(classWidth, classHeight);
        if (collective) {
          for (int y = 0; y < collective->height(); ++y) {
            const std::size_t n = std::min(collective->stride(), cursor.remaining());
            std::copy_n(cursor.rest().begin(), n, collective->row(y));
            cursor.skip(collective->stride());
          }
        }
      } else {
        GenericParams generic;
        generic.mmr = true;
        generic.width = classWidth;
        generic.height = classHeight;
        generic.mmrLength = *size;
        collective = decodeGenericRegion(generic, cursor, mq_, genericContexts_, report_);
      }
      if (!collective) return report_("Invalid height class width in JBIG2 symbol dictionary"), false;
      std::int64_t x = 0;
      for (std::size_t i = 0; i < classWidths.size(); ++i) {
        auto symbol = collective->slice(x, 0, classWidths[i], classHeight);
        if (!symbol) return report_("Invalid height class width in JBIG2 symbol dictionary"), false;
        symbols[classStart + i] = std::make_shared<const Jbig2Bitmap>(std::move(*symbol));
        x += classWidths[i];
      }
    }
  }

  // Runs alternate between symbols that are not exported and symbols that are, starting with the former.
  auto dict = std::make_unique<Jbig2SymbolDict>(header.number);
  bool exporting = false;
  std::int64_t runs = 0;
  for (std::int64_t i = 0; i < total; exporting = !exporting) {
    const auto run = huffman ? reader.decode(standardHuffmanTable(1)) : mq_.decodeInt(integer_.ex);
    if (!run || *run < 0 || i + *run > total || ++runs > 2 * total + 2 || exhausted()) {
      return report_("Too many exported symbols in JBIG2 symbol dictionary"), false;
    }
    if (exporting) {
      if (static_cast<std::int64_t>(dict->symbols.size()) + *run > *exportedCount) {
        return report_("Too many exported symbols in JBIG2 symbol dictionary"), false;
      }
      dict->symbols.insert(dict->symbols.end(), symbols.begin() + i, symbols.begin() + i + *run);
    }
    i += *run;
  }
  if (static_cast<std::int64_t>(dict->symbols.size()) < *exportedCount) {
    return report_("Too few symbols in JBIG2 symbol dictionary"), false;
  }
  if (!huffman && contextRetained) {
    dict->genericContexts = std::make_unique<MqContexts>(genericContexts_);
    if (refineAggregate) dict->refinementContexts = std::make_unique<MqContexts>(refinementContexts_);
  }
  store(std::move(dict));
  return true;
}
