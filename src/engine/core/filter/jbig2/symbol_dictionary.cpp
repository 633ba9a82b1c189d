// Symbol dictionary segments (ITU-T T.88, 6.5 and 7.4.2).
#include <algorithm>
#include <array>
#include <bit>

#include "engine/core/filter/jbig2/jbig2_decoder.h"
#include "engine/core/filter/jbig2/jbig2_decoder_internal.h"

namespace {

// Symbols are glyphs: one larger than this is damaged data that would take minutes to decode.
constexpr std::int64_t kMaxPixelsPerSymbol = std::int64_t{1} << 24;
// Ceiling for symbol counts, class heights and symbol widths. Two values within it multiply
// without overflow in 64 bits.
constexpr std::int64_t kMaxCount = 0x7FFFFFFF;

constexpr const char* kBadDelta = "Bad delta-height value in JBIG2 symbol dictionary";
constexpr const char* kBadClassWidth = "Invalid height class width in JBIG2 symbol dictionary";
constexpr const char* kTooManyExported = "Too many exported symbols in JBIG2 symbol dictionary";

// The bits needed to number total symbols from 0: five symbols need IDs up to 4 and so 3 bits,
// eight still need 3, nine need 4. A single symbol takes no bits with arithmetic coding but one
// with Huffman coding.
int symbolCodeLength(std::int64_t total, bool huffman) {
  if (total <= 1) return huffman ? 1 : 0;
  return static_cast<int>(std::bit_width(static_cast<std::uint64_t>(total - 1)));
}

}  // namespace

int jbig2SymbolCodeLength(std::int64_t total, bool huffman) { return symbolCodeLength(total, huffman); }

// Reads one symbol dictionary segment: its flags, the input symbols of the dictionaries it refers to, its height
// classes of new symbols, and the run of export flags that makes the stored dictionary. The decoder lends its
// arithmetic and Huffman decoders and contexts for the segment.
class Jbig2Decoder::SymbolDictionaryReader {
 public:
  SymbolDictionaryReader(Jbig2Decoder& decoder, const Segment& header, Jbig2Cursor& cursor)
      : decoder_(decoder), header_(header), cursor_(cursor), reader_(decoder.huffman_), mq_(decoder.mq_) {}

  // The order is fixed. The flags say which fields and tables follow, and gatherInputs sets the
  // total, the code length and the last input dictionary that startDecoders needs. Each step that
  // returns false has already reported its reason.
  bool read() {
    if (!readFlags() || !gatherInputs() || !chooseTables()) return false;
    startDecoders();
    // The input symbols are already in the list, so this runs until the new ones bring it to
    // total_. A height class may add no symbol at all; the exhausted() test in decodeHeightClass
    // ends a run of such classes at the end of the data.
    while (static_cast<std::int64_t>(symbols_.size()) < total_) {
      if (!decodeHeightClass()) return false;
    }
    return storeExports();
  }

 private:
  bool fail(const char* message) {
    decoder_.report_(message);
    return false;
  }

  // The table is used with Huffman coding and the contexts with arithmetic coding, so the table
  // pointers may stay null in the arithmetic case. No value stands for out-of-band, which the
  // callers treat as an end mark or as damage.
  std::optional<std::int32_t> decodeValue(const HuffmanTable* table, MqContexts& contexts) {
    return huffman_ ? reader_.decode(*table) : mq_.decodeInt(contexts);
  }
  bool exhausted() const { return huffman_ ? reader_.exhausted() : mq_.exhausted(); }

  // Both lists grow together, so one index names the same symbol in each. The raw pointer is taken
  // before the move empties the shared one, and it stays good when the vectors grow because the
  // bitmap itself does not move.
  void addSymbol(std::shared_ptr<const Jbig2Bitmap> symbol) {
    pointers_.push_back(symbol.get());
    symbols_.push_back(std::move(symbol));
  }

  // The flags, adaptive pixels and the two counts (7.4.2.1.1 to 7.4.2.1.5).
  bool readFlags() {
    const auto flags = cursor_.readUnsigned(2);
    if (!flags) return fail(kUnexpectedEnd);
    huffman_ = *flags & 1;
    refineAggregate_ = (*flags >> 1) & 1;
    heightSelect_ = (*flags >> 2) & 3;
    widthSelect_ = (*flags >> 4) & 3;
    sizeSelect_ = (*flags >> 6) & 1;
    aggregateSelect_ = (*flags >> 7) & 1;
    contextUsed_ = (*flags >> 8) & 1;
    contextRetained_ = (*flags >> 9) & 1;
    templateId_ = (*flags >> 10) & 3;
    refineTemplate_ = (*flags >> 12) & 1;
    // How many bytes follow depends on the flags, so a wrong test here would shift both counts.
    // Flags 0x0802 mean arithmetic coding, refinement, template 2 and refinement template 0: one
    // adaptive pixel is read, then the two for refinement.
    if ((!huffman_ && !jbig2ReadAdaptivePixels(cursor_, std::span(adaptive_).first(templateId_ == 0 ? 4 : 1))) ||
        (refineAggregate_ && refineTemplate_ == 0 && !jbig2ReadAdaptivePixels(cursor_, refineAdaptive_))) {
      return fail(kUnexpectedEnd);
    }
    const auto exportedCount = cursor_.readUnsigned(4);
    const auto newCount = cursor_.readUnsigned(4);
    if (!exportedCount || !newCount) return fail(kUnexpectedEnd);
    exportedCount_ = *exportedCount;
    newCount_ = *newCount;
    return true;
  }

  // The symbols of the dictionaries referred to, in order, and the code tables for the user-defined choices.
  bool gatherInputs() {
    for (std::uint32_t number : header_.referred) {
      Jbig2Segment* segment = decoder_.findSegment(number);
      // A reference that finds no segment is passed over here, whereas a text region gives up on
      // it.
      if (!segment) continue;
      if (segment->kind == Jbig2Segment::Kind::symbols) {
        // Ends as the last dictionary referred to, which is the one whose retained contexts this
        // segment may take over.
        lastInput_ = static_cast<Jbig2SymbolDict*>(segment);
        if (symbols_.size() + lastInput_->symbols.size() > kMaxCount) {
          return fail("Too many input symbols in JBIG2 symbol dictionary");
        }
        if (static_cast<std::int64_t>(symbols_.size() + lastInput_->symbols.size()) > kMaxSymbols) {
          return fail("Too many symbols in JBIG2 symbol dictionary");
        }
        for (const auto& symbol : lastInput_->symbols) addSymbol(symbol);
      } else if (segment->kind == Jbig2Segment::Kind::codeTable) {
        userTables_.push_back(&static_cast<Jbig2CodeTable*>(segment)->table);
      }
    }
    // Added in 64 bits, since the new count can be any unsigned 32-bit value.
    total_ = static_cast<std::int64_t>(symbols_.size()) + newCount_;
    if (total_ > kMaxCount) return fail("Too many input symbols in JBIG2 symbol dictionary");
    // The count is checked before anything is made for it, so 2^30 declared symbols cost nothing.
    if (total_ > kMaxSymbols) return fail("Too many symbols in JBIG2 symbol dictionary");
    // The length covers the new symbols as well, because a symbol can be built from ones defined
    // earlier in this same segment.
    codeLength_ = symbolCodeLength(total_, huffman_);
    return true;
  }

  // The Huffman tables that the selectors name (7.4.2.1.1); user tables are taken in order.
  bool chooseTables() {
    if (!huffman_) return true;
    std::size_t nextUser = 0;
    // Selector 0 takes the first standard table and 1 the second where there is one; any other
    // choice takes the next user table. Height selector 1 thus gives table 5, while size selector
    // 1 has no second table and gives a user table.
    const auto choose = [&](int select, int first, int second) -> const HuffmanTable* {
      if (select == 0) return &standardHuffmanTable(first);
      if (select == 1 && second > 0) return &standardHuffmanTable(second);
      return nextUser < userTables_.size() ? userTables_[nextUser++] : nullptr;
    };
    // These four calls must keep their order, as each one may use up the next user table.
    heightTable_ = choose(heightSelect_, 4, 5);
    widthTable_ = choose(widthSelect_, 2, 3);
    sizeTable_ = choose(sizeSelect_, 1, 0);
    aggregateTable_ = choose(aggregateSelect_, 1, 0);
    if (!heightTable_ || !widthTable_ || !sizeTable_ || !aggregateTable_) {
      return fail("Missing code table in JBIG2 symbol dictionary");
    }
    return true;
  }

  void startDecoders() {
    reader_.attach(cursor_);
    // Contexts carry over when the flag asks for it and a dictionary was referred to. If that
    // dictionary kept none, its pointer is null and the reset gets null just as without the flag.
    const bool retained = contextUsed_ && lastInput_;
    if (!huffman_) {
      decoder_.resetGenericContexts(templateId_, retained ? lastInput_->genericContexts.get() : nullptr);
      decoder_.resetIntegerContexts(codeLength_);
      // start already takes bytes from the cursor, so the header fields must all have been read by
      // now.
      mq_.start(cursor_);
    }
    // Needed with Huffman coding too, because refinement data is arithmetic-coded in both cases.
    if (refineAggregate_) {
      decoder_.resetRefinementContexts(refineTemplate_, retained ? lastInput_->refinementContexts.get() : nullptr);
    }
  }

  // One height class (6.5.5, steps 4 b and c): its symbols until the out-of-band width difference, and with Huffman
  // coding without refinement the collective bitmap they are cut from.
  bool decodeHeightClass() {
    const auto heightDelta = decodeValue(heightTable_, decoder_.integer_.dh);
    // The height is a difference from the class before and may shrink as long as it stays
    // positive: 20 followed by -3 gives 17. Out-of-band has no meaning for a height and counts as
    // damage.
    if (!heightDelta || classHeight_ + *heightDelta <= 0 || classHeight_ + *heightDelta > kMaxCount || exhausted()) {
      return fail(kBadDelta);
    }
    classHeight_ += *heightDelta;
    // Widths start from zero in each class and add up from symbol to symbol: differences 10, 2 and
    // -1 give widths 10, 12 and 11.
    std::int64_t symbolWidth = 0;
    const std::size_t classStart = symbols_.size();
    classWidths_.clear();
    for (;;) {
      const auto widthDelta = decodeValue(widthTable_, decoder_.integer_.dw);
      if (!widthDelta) break;
      if (exhausted() || symbolWidth + *widthDelta <= 0 || symbolWidth + *widthDelta > kMaxCount) {
        return fail(kBadDelta);
      }
      symbolWidth += *widthDelta;
      // A class ends by its own out-of-band value, not by a count, so it could hold more symbols
      // than the header declared. This keeps the list within total_.
      if (static_cast<std::int64_t>(symbols_.size()) >= total_) {
        return fail("Too many symbols in JBIG2 symbol dictionary");
      }
      // Charged before decoding, so an oversized symbol is refused before any work is done for it.
      if (!chargePixels(symbolWidth * classHeight_)) return fail(kBadDelta);
      if (!decodeSymbol(symbolWidth)) return false;
    }
    if (huffman_ && !refineAggregate_) return cutCollectiveBitmap(classStart);
    return true;
  }

  // Every dictionary of the stream decodes from one budget of pixels, so that a chain of dictionaries cannot take
  // minutes either.
  bool chargePixels(std::int64_t pixels) {
    decoder_.symbolPixels_ += pixels;
    return pixels <= kMaxPixelsPerSymbol && decoder_.symbolPixels_ <= kMaxSymbolPixels;
  }

  // Adds exactly one symbol on success, in one of four ways: a placeholder for the collective
  // bitmap, a refinement of one symbol, a drawing of several, or a plain generic region.
  bool decodeSymbol(std::int64_t width) {
    if (huffman_ && !refineAggregate_) {
      // Cut from the class's collective bitmap once the class is complete.
      classWidths_.push_back(width);
      // The null entry keeps the count and the indexes right until cutCollectiveBitmap replaces
      // it. No symbol is looked up by ID in this mode, so it is not read before that.
      addSymbol(nullptr);
      return true;
    }
    std::optional<Jbig2Bitmap> bitmap;
    if (refineAggregate_) {
      const auto instances = decodeValue(aggregateTable_, decoder_.integer_.ai);
      if (!instances || *instances <= 0) return fail(kBadDelta);
      // A single instance has a short form of its own, with just an ID and an offset; two or more
      // are coded as a text region.
      if (*instances == 1) {
        bitmap = decodeRefinedSymbol(width);
        // The reason was reported inside decodeRefinedSymbol, so this does not go through fail,
        // which would report a second message.
        if (!bitmap) return false;
      } else {
        bitmap = decodeAggregateSymbol(width, *instances);
      }
    } else {
      GenericParams generic;
      generic.width = width;
      generic.height = classHeight_;
      generic.templateId = templateId_;
      generic.adaptive = adaptive_;
      // The symbols share one running decoder and one set of contexts, so they can be decoded only
      // in the order they are stored.
      bitmap = decodeGenericRegion(generic, cursor_, mq_, decoder_.genericContexts_, decoder_.report_);
    }
    if (!bitmap) return fail(kBadDelta);
    newBytes_ += static_cast<std::int64_t>(bitmap->bytes().size());
    addSymbol(std::make_shared<const Jbig2Bitmap>(std::move(*bitmap)));
    return true;
  }

  // A symbol that refines one earlier symbol (6.5.8.2.2).
  std::optional<Jbig2Bitmap> decodeRefinedSymbol(std::int64_t width) {
    std::uint32_t id;
    std::int32_t dx, dy;
    std::size_t dataStart = 0;
    std::int32_t dataSize = 0;
    if (huffman_) {
      id = reader_.readBits(codeLength_);
      const auto rdx = reader_.decode(standardHuffmanTable(15));
      const auto rdy = reader_.decode(standardHuffmanTable(15));
      const auto size = reader_.decode(standardHuffmanTable(1));
      if (!rdx || !rdy || !size) {
        decoder_.report_(kUnexpectedEnd);
        return std::nullopt;
      }
      dx = *rdx, dy = *rdy, dataSize = *size;
      // The refinement data starts on a byte boundary. Its position is noted before mq_ starts,
      // because starting moves the cursor. The arithmetic decoder begins anew for each symbol,
      // while refinementContexts_ is not reset between them.
      reader_.align();
      dataStart = cursor_.pos();
      mq_.start(cursor_);
    } else {
      id = mq_.decodeIaid(codeLength_, decoder_.integer_.id);
      // An out-of-band offset counts as 0.
      dx = mq_.decodeInt(decoder_.integer_.rdx).value_or(0);
      dy = mq_.decodeInt(decoder_.integer_.rdy).value_or(0);
    }
    // The list holds just the symbols finished so far, so a symbol cannot refer to itself or a
    // later one. With 3 inputs and 5 new symbols an ID has 3 bits, but while the second new symbol
    // is decoded only IDs 0 to 3 pass.
    if (id >= symbols_.size()) {
      decoder_.report_("Invalid symbol ID in JBIG2 symbol dictionary");
      return std::nullopt;
    }
    // The result takes the new symbol's width and the class height; the earlier symbol, shifted by
    // dx and dy, is just the reference.
    const RefinementParams refinement{width, classHeight_, refineTemplate_, symbols_[id].get(),
                                      dx,    dy,           false,           refineAdaptive_};
    std::optional<Jbig2Bitmap> bitmap = decodeRefinementRegion(refinement, mq_, decoder_.refinementContexts_);
    if (huffman_) {
      // The refinement data has the size given before it, whatever the decoder took.
      cursor_.seek(dataStart + static_cast<std::size_t>(std::max(dataSize, 0)));
      reader_.align();
    }
    if (!bitmap) decoder_.report_(kBadDelta);
    return bitmap;
  }

  // A symbol drawn as a text region of earlier symbols (6.5.8.2.1).
  std::optional<Jbig2Bitmap> decodeAggregateSymbol(std::int64_t width, std::int32_t instances) {
    // The region is exactly the size of the symbol. With arithmetic coding it goes on with the
    // decoder's running mq_ and integer contexts, so nothing is restarted here or afterwards.
    TextParams text;
    text.huffman = huffman_;
    text.refine = true;
    text.width = width;
    text.height = classHeight_;
    text.instances = static_cast<std::uint32_t>(instances);
    // Holds the inputs and the new symbols finished so far, so an ID beyond them is caught by the
    // bounds test in decodeTextRegion.
    text.symbols = pointers_;
    text.codeLength = codeLength_;
    // Corner 1 is top and left in decodeTextRegion, so the coordinates give the upper left pixel
    // of each instance.
    text.corner = 1;
    // The tables are fixed for aggregates; the segment's own selectors do not apply to them. They
    // are read only with Huffman coding.
    text.firstS = &standardHuffmanTable(6);
    text.deltaS = &standardHuffmanTable(8);
    text.deltaT = &standardHuffmanTable(11);
    text.refineWidth = text.refineHeight = text.refineX = text.refineY = &standardHuffmanTable(15);
    text.refineSize = &standardHuffmanTable(1);
    text.refineTemplate = refineTemplate_;
    text.refineAdaptive = refineAdaptive_;
    return decoder_.decodeTextRegion(text, cursor_);
  }

  // The class's symbols side by side in one bitmap, stored plain or MMR-coded (6.5.9).
  bool cutCollectiveBitmap(std::size_t classStart) {
    std::int64_t classWidth = 0;
    for (const std::int64_t width : classWidths_) classWidth += width;
    // Each width is positive, so a sum of zero means the class had no symbols.
    if (classWidth == 0) return fail(kBadClassWidth);
    const auto size = reader_.decode(*sizeTable_);
    if (!size || *size < 0) return fail(kUnexpectedEnd);
    reader_.align();
    std::optional<Jbig2Bitmap> collective;
    // A size of zero marks plain rows; any other size is the length of the MMR data.
    if (*size == 0) {
      collective = Jbig2Bitmap::make(classWidth, classHeight_);
      if (collective) {
        for (int y = 0; y < collective->height(); ++y) {
          // When the data ends early, the copy takes what remains and does not read past it.
          const std::size_t n = std::min(collective->stride(), cursor_.remaining());
          std::copy_n(cursor_.rest().begin(), n, collective->row(y));
          cursor_.skip(collective->stride());
        }
      }
    } else {
      GenericParams generic;
      generic.mmr = true;
      generic.width = classWidth;
      generic.height = classHeight_;
      generic.mmrLength = *size;
      collective = decodeGenericRegion(generic, cursor_, mq_, decoder_.genericContexts_, decoder_.report_);
    }
    if (!collective) return fail(kBadClassWidth);
    newBytes_ += static_cast<std::int64_t>(collective->bytes().size());
    std::int64_t x = 0;
    // The symbols lie side by side without gaps: widths 10, 12 and 11 make a bitmap 33 wide, cut
    // at x = 0, 10 and 22.
    for (std::size_t i = 0; i < classWidths_.size(); ++i) {
      auto symbol = collective->slice(x, 0, classWidths_[i], classHeight_);
      if (!symbol) return fail(kBadClassWidth);
      // Replaces the placeholder in both lists, which must go on naming the same bitmap.
      symbols_[classStart + i] = std::make_shared<const Jbig2Bitmap>(std::move(*symbol));
      pointers_[classStart + i] = symbols_[classStart + i].get();
      x += classWidths_[i];
    }
    return true;
  }

  // Runs alternate between symbols that are not exported and symbols that are, starting with the former (6.5.10).
  bool storeExports() {
    auto dict = std::make_unique<Jbig2SymbolDict>(header_.number);
    bool exporting = false;
    std::int64_t runs = 0;
    // With 3 inputs and 2 new symbols, runs 3 and 2 export just the new ones, while runs 0 and 5
    // export all five.
    for (std::int64_t i = 0; i < total_; exporting = !exporting) {
      const auto run = huffman_ ? reader_.decode(standardHuffmanTable(1)) : mq_.decodeInt(decoder_.integer_.ex);
      // A run of zero flips the state without moving i, so endless zero runs would loop forever;
      // the cap on the number of runs ends them. The test against total_ keeps the iterators below
      // inside the list.
      if (!run || *run < 0 || i + *run > total_ || ++runs > 2 * total_ + 2 || exhausted()) {
        return fail(kTooManyExported);
      }
      if (exporting) {
        if (static_cast<std::int64_t>(dict->symbols.size()) + *run > exportedCount_) return fail(kTooManyExported);
        // The new dictionary shares the bitmaps with symbols_, so exporting an input symbol again
        // costs one pointer and no pixels. The byte count below follows from that.
        dict->symbols.insert(dict->symbols.end(), symbols_.begin() + i, symbols_.begin() + i + *run);
      }
      i += *run;
    }
    // Together with the check in the loop, this makes the stored count exactly the declared one.
    if (static_cast<std::int64_t>(dict->symbols.size()) < exportedCount_) {
      return fail("Too few symbols in JBIG2 symbol dictionary");
    }
    // Dictionaries that export the symbols of the ones before them again and again would grow without end.
    const std::int64_t bytes = newBytes_ + static_cast<std::int64_t>(dict->symbols.size() * sizeof(dict->symbols[0]));
    if (decoder_.storedSymbolBytes_ + bytes > kMaxStoredSymbolBytes) {
      return fail("JBIG2 symbol dictionaries exceed the memory of one image");
    }
    // Raised only after the limit has passed, so a refused dictionary leaves the total as it was.
    decoder_.storedSymbolBytes_ += bytes;
    if (!huffman_ && contextRetained_) {
      // Kept as copies, because the decoder's own contexts are reset and adapted again by later
      // segments.
      dict->genericContexts = std::make_unique<MqContexts>(decoder_.genericContexts_);
      if (refineAggregate_) dict->refinementContexts = std::make_unique<MqContexts>(decoder_.refinementContexts_);
    }
    decoder_.store(std::move(dict));
    return true;
  }

  Jbig2Decoder& decoder_;
  const Segment& header_;
  Jbig2Cursor& cursor_;
  HuffmanReader& reader_;
  MqDecoder& mq_;

  bool huffman_ = false;
  bool refineAggregate_ = false;
  int heightSelect_ = 0, widthSelect_ = 0, sizeSelect_ = 0, aggregateSelect_ = 0;
  bool contextUsed_ = false, contextRetained_ = false;
  int templateId_ = 0, refineTemplate_ = 0;
  std::array<AdaptivePixel, 4> adaptive_{};
  std::array<AdaptivePixel, 2> refineAdaptive_{};
  // The file stores both as unsigned 32-bit values; the wider signed type lets them be added and
  // compared without wrapping.
  std::int64_t exportedCount_ = 0, newCount_ = 0;

  // Input symbols first, then the new ones; pointers_ lists the same bitmaps for the text regions of aggregates.
  std::vector<std::shared_ptr<const Jbig2Bitmap>> symbols_;
  std::vector<const Jbig2Bitmap*> pointers_;
  std::vector<const HuffmanTable*> userTables_;
  // Null when no dictionary was referred to.
  const Jbig2SymbolDict* lastInput_ = nullptr;
  std::int64_t total_ = 0;
  int codeLength_ = 0;
  // The four tables are set by chooseTables and stay null with arithmetic coding.
  const HuffmanTable* heightTable_ = nullptr;
  const HuffmanTable* widthTable_ = nullptr;
  const HuffmanTable* sizeTable_ = nullptr;
  const HuffmanTable* aggregateTable_ = nullptr;

  std::int64_t classHeight_ = 0;
  // The widths of the current class, filled only while its symbols wait for the collective bitmap.
  std::vector<std::int64_t> classWidths_;
  std::int64_t newBytes_ = 0;  // the bitmaps of the new symbols
};

// The reader lives for this one call. What outlasts it is the stored dictionary and the changes to
// the decoder's contexts and totals.
bool Jbig2Decoder::readSymbolDictionary(const Segment& header, Jbig2Cursor& cursor) {
  return SymbolDictionaryReader(*this, header, cursor).read();
}
