/*
 * Walks a chain of segments, reads each header and hands the segment's bytes to the reader for its
 * type. decode parses the globals first and then the image data, each into its own list, and both
 * lists can be searched for referred segments. Immediate regions are combined onto page_, while
 * intermediate regions and code tables go through store for later segments. A page information
 * segment has to come before any region. The arithmetic decoder and its contexts are members
 * shared by the readers, so each region reader here resets its contexts and restarts the decoder
 * before decoding.
 */
#include "engine/core/filter/jbig2/jbig2_decoder.h"

#include <algorithm>

#include "engine/core/filter/jbig2/jbig2_decoder_internal.h"

namespace {

// Segment types (ITU-T T.88, 7.3).
enum SegmentType {
  kSymbolDictionary = 0,
  kPatternDictionary = 16,
  kPageInformation = 48,
  kEndOfStripe = 50,
  kEndOfFile = 51,
  kProfiles = 52,
  kTables = 53,
  kExtension = 62,
};

// Data of a segment of unknown length ends with a marker (0xFF 0xAC after arithmetic coding, 0x00 0x00 after MMR)
// followed by a 4-byte row count: answers the data's length, marker included.
std::size_t unknownLength(std::span<const std::uint8_t> data) {
  // The region information takes 17 bytes (four 4-byte fields and a flag byte), so byte 17 holds
  // the generic region's own flags, whose lowest bit selects MMR. The search for the marker starts
  // after it.
  const bool mmr = data.size() > 17 && (data[17] & 1);
  const std::uint8_t first = mmr ? 0x00 : 0xFF;
  const std::uint8_t second = mmr ? 0x00 : 0xAC;
  for (std::size_t i = 18; i + 1 < data.size(); ++i) {
    if (data[i] == first && data[i + 1] == second) return i + 2;
  }
  // Without a marker the segment takes all that is left, and the caller then stops when it finds
  // no row count.
  return data.size();
}

}  // namespace

Jbig2Decoder::Jbig2Decoder(Jbig2Report report) : report_(std::move(report)) {}
Jbig2Decoder::~Jbig2Decoder() = default;

std::optional<Jbig2Bitmap> Jbig2Decoder::decode(std::span<const std::uint8_t> globals,
                                                std::span<const std::uint8_t> data) {
  // The move at the end of a previous call leaves page_ holding a moved-from bitmap, so it must be
  // emptied here, or regions could be accepted without a page.
  page_.reset();
  globalSegments_.clear();
  segments_.clear();
  if (!globals.empty()) parseSegments(globals, globalSegments_);
  parseSegments(data, segments_);
  globalSegments_.clear();
  segments_.clear();
  return std::move(page_);
}

void Jbig2Decoder::parseSegments(std::span<const std::uint8_t> bytes,
                                 std::vector<std::unique_ptr<Jbig2Segment>>& into) {
  // store appends to whichever list is being parsed.
  storing_ = &into;
  Jbig2Cursor stream(bytes);
  for (;;) {
    Segment header;
    const auto number = stream.readUnsigned(4);
    // Running out of data between segments is a normal end and is not reported.
    if (!number) return;
    header.number = *number;
    const auto flags = stream.readByte();
    auto countByte = stream.readByte();
    if (!flags || !countByte) return report_(kUnexpectedEnd);
    header.type = *flags & 0x3F;
    std::uint32_t count = *countByte >> 5;
    if (count == 7) {
      const auto rest = stream.readUnsigned(3);
      if (!rest) return report_(kUnexpectedEnd);
      // In the long form the count is the low 29 bits of a 4-byte field. Bytes E0 00 00 09 give 9
      // references, followed by 10 retention bits in (9 + 8) / 8 = 2 bytes.
      count = ((std::uint32_t{*countByte} << 24) | *rest) & 0x1FFFFFFF;
      // One retention bit for this segment and one for each referred segment.
      stream.skip((std::size_t{count} + 8) / 8);
    }
    // The segment's own number sets the width of its references: segment 256 uses 1 byte for each,
    // segment 300 uses 2.
    const int referenceSize = header.number <= 256 ? 1 : header.number <= 65536 ? 2 : 4;
    // This check comes before the reserve, so a false count cannot cause a huge allocation, and it
    // guarantees that the reads in the loop below have a value to dereference.
    if (std::uint64_t{count} * referenceSize > stream.remaining()) return report_(kUnexpectedEnd);
    header.referred.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) header.referred.push_back(*stream.readUnsigned(referenceSize));
    // The page number is read to get past it; its value is not used.
    const auto page = stream.readUnsigned((*flags & 0x40) ? 4 : 1);
    const auto length = stream.readUnsigned(4);
    if (!page || !length) return report_(kUnexpectedEnd);
    header.length = *length;

    const bool needsPage = (header.type >= 4 && header.type <= 7) || (header.type >= 20 && header.type <= 43);
    if (needsPage && !page_) {
      return report_("First JBIG2 segment associated with a page must be a page information segment");
    }
    // For other types the same value is treated as an ordinary length.
    const bool unknown = header.length == kUnknownLength && header.type == 38;
    const std::size_t available =
        unknown ? unknownLength(stream.rest()) : std::min<std::size_t>(header.length, stream.remaining());
    // The reader gets a cursor limited to this segment, so it cannot run into the next header. If
    // the stream is cut short, the bytes that exist are still decoded before the shortage is
    // reported.
    Jbig2Cursor cursor(stream.rest().first(available));
    if (!handleSegment(header, cursor)) return;
    if (unknown) {
      stream.skip(available);
      if (!stream.readUnsigned(4)) return;  // the row count, which the page's growth already accounts for
    } else {
      // used includes filler bytes, so it can exceed the length: a reader that takes 103 bytes of
      // a 100-byte segment ends the parsing. Up to 65536 unread bytes are tolerated, which also
      // lets the loop go on after a reader gave up early in a short segment.
      const std::uint64_t used = cursor.used();
      if (used > header.length || header.length - used > 65536)
        return report_("Invalid segment length in JBIG2 stream");
      if (stream.remaining() < header.length) return report_(kUnexpectedEnd);
      // The stream has not moved while the cursor was read, so the whole length is skipped.
      stream.skip(header.length);
    }
    if (header.type == kEndOfFile) return;
  }
}

// Handles one segment; false stops the segment loop.
bool Jbig2Decoder::handleSegment(const Segment& header, Jbig2Cursor& cursor) {
  switch (header.type) {
    case kSymbolDictionary:
      return readSymbolDictionary(header, cursor);
    // In each group of region types the first number (4, 20, 36, 40) lacks the bit that
    // immediate() tests, so its result is stored instead of drawn. These readers report their own
    // errors and the loop continues.
    case 4:
    case 6:
    case 7:
      readTextRegion(header, cursor);
      return true;
    case kPatternDictionary:
      readPatternDictionary(header, cursor);
      return true;
    case 20:
    case 22:
    case 23:
      readHalftoneRegion(header, cursor);
      return true;
    case 36:
    case 38:
    case 39:
      readGenericRegion(header, cursor);
      return true;
    case 40:
    case 42:
    case 43:
      readRefinementRegion(header, cursor);
      return true;
    case kPageInformation:
      readPageInfo(cursor);
      return true;
    case kEndOfStripe:
    case kEndOfFile:
    case kProfiles:
    case kExtension:
      // Consuming the ignored data keeps a segment longer than 65536 bytes from failing the length
      // check in parseSegments.
      cursor.skip(cursor.remaining());
      return true;
    case kTables:
      readCodeTable(header, cursor);
      return true;
    default:
      report_("Unknown segment type in JBIG2 stream");
      // The cursor is shorter than the header's length just when the stream itself ends early.
      if (cursor.remaining() < header.length) {
        report_(kUnexpectedEnd);
        return false;
      }
      cursor.skip(cursor.remaining());
      return true;
  }
}

Jbig2Segment* Jbig2Decoder::findSegment(std::uint32_t number) {
  // Globals come first, so they win when a number occurs in both lists. The segments are held by
  // pointer, so the result stays valid while the lists grow, until that segment is removed.
  for (auto* list : {&globalSegments_, &segments_}) {
    for (const auto& segment : *list) {
      if (segment->number == number) return segment.get();
    }
  }
  return nullptr;
}

void Jbig2Decoder::removeSegment(std::uint32_t number) {
  // The search order matches findSegment, so the segment erased is the one that a lookup would
  // have returned.
  for (auto* list : {&globalSegments_, &segments_}) {
    const auto found = std::find_if(list->begin(), list->end(), [&](const auto& s) { return s->number == number; });
    if (found != list->end()) {
      list->erase(found);
      return;
    }
  }
}

void Jbig2Decoder::store(std::unique_ptr<Jbig2Segment> segment) { storing_->push_back(std::move(segment)); }

void Jbig2Decoder::readPageInfo(Jbig2Cursor& cursor) {
  const auto width = cursor.readUnsigned(4);
  const auto height = cursor.readUnsigned(4);
  const auto xRes = cursor.readUnsigned(4);
  const auto yRes = cursor.readUnsigned(4);
  const auto flags = cursor.readByte();
  const auto striping = cursor.readUnsigned(2);
  if (!width || !height || !xRes || !yRes || !flags || !striping) return report_(kUnexpectedEnd);
  pageHeight_ = *height;
  pageDefault_ = (*flags >> 2) & 1;
  // With an unknown height the page starts at the maximum stripe height, the low 15 bits of the
  // striping field, and growPageFor extends it as regions arrive.
  const std::int64_t rows = *height == kUnknownLength ? (*striping & 0x7FFF) : std::int64_t{*height};
  // A later page information segment replaces the page. If its size is refused no page remains,
  // and the next region segment ends the parsing.
  page_.reset();
  // Dividing avoids overflow in width * rows: with 1000 rows the widest page is 2147483 pixels.
  // The test for rows > 0 prevents a division by zero when the stripe height is 0.
  if (*width == 0 || *height == 0 || (rows > 0 && *width > 2147483647 / rows)) {
    return report_("Bad page size in JBIG2 stream");
  }
  page_ = Jbig2Bitmap::make(*width, rows);
  if (!page_) return report_("Bad page size in JBIG2 stream");
  page_->fill(pageDefault_);
}

std::optional<Jbig2Decoder::Region> Jbig2Decoder::readRegionInfo(Jbig2Cursor& cursor) {
  const auto w = cursor.readUnsigned(4);
  const auto h = cursor.readUnsigned(4);
  const auto x = cursor.readUnsigned(4);
  const auto y = cursor.readUnsigned(4);
  const auto flags = cursor.readByte();
  if (!w || !h || !x || !y || !flags) {
    report_(kUnexpectedEnd);
    return std::nullopt;
  }
  // A region is drawn on its page: one far larger than the page is damaged data that would take long to decode.
  const std::int64_t pageArea = page_ ? std::int64_t{page_->width()} * page_->height() : 0;
  // A page of 5000 x 7000 pixels allows regions of 140,000,000 pixels; small or missing pages
  // allow 2^26, or 67,108,864.
  if (std::int64_t{*w} * *h > std::max(pageArea * kRegionPerPage, kMinRegionBudget)) {
    report_("JBIG2 region exceeds the size of its page");
    return std::nullopt;
  }
  const int op = *flags & 7;
  // Operator values 5 to 7 have no enumerator and fall back to orOp.
  return Region{*w, *h, *x, *y, static_cast<Jbig2Combine>(op > 4 ? 0 : op)};
}

void Jbig2Decoder::growPageFor(std::int64_t bottom) {
  // A page of known height keeps it, and combine clips what lies below. If grow refuses, the page
  // likewise stays as it is.
  if (page_ && pageHeight_ == kUnknownLength && bottom > page_->height()) page_->grow(bottom, pageDefault_);
}

void Jbig2Decoder::placeRegion(const Segment& header, const Region& region, Jbig2Bitmap bitmap) {
  if (!header.immediate()) {
    store(std::make_unique<Jbig2StoredBitmap>(header.number, std::move(bitmap)));
    return;
  }
  if (!page_) return;
  // Growing must come before combining, or the rows below the current bottom would be clipped
  // away.
  growPageFor(region.y + bitmap.height());
  page_->combine(bitmap, region.x, region.y, region.op);
}

void Jbig2Decoder::resetGenericContexts(int templateId, const MqContexts* retained) {
  const std::size_t n = genericContextCount(templateId);
  // Retained contexts are copied, and just when their number fits the template; otherwise decoding
  // starts from zeroed ones.
  if (retained && retained->size() == n) {
    genericContexts_ = *retained;
  } else {
    genericContexts_.assign(n, 0);
  }
}

void Jbig2Decoder::resetRefinementContexts(int templateId, const MqContexts* retained) {
  const std::size_t n = refinementContextCount(templateId);
  if (retained && retained->size() == n) {
    refinementContexts_ = *retained;
  } else {
    refinementContexts_.assign(n, 0);
  }
}

void Jbig2Decoder::resetIntegerContexts(int codeLength) {
  for (MqContexts* table :
       {&integer_.dh, &integer_.dw, &integer_.ex, &integer_.ai, &integer_.dt, &integer_.it, &integer_.fs, &integer_.ds,
        &integer_.rdx, &integer_.rdy, &integer_.rdw, &integer_.rdh, &integer_.ri}) {
    table->assign(512, 0);
  }
  // The symbol-ID table depends on the code length: 3 bits need 16 entries.
  integer_.id.assign(std::size_t{1} << (codeLength + 1), 0);
}

void Jbig2Decoder::readGenericRegion(const Segment& header, Jbig2Cursor& cursor) {
  const auto region = readRegionInfo(cursor);
  if (!region) return;
  const auto flags = cursor.readByte();
  if (!flags) return report_(kUnexpectedEnd);
  GenericParams params;
  params.mmr = *flags & 1;
  params.templateId = (*flags >> 1) & 3;
  params.typicalPrediction = (*flags >> 3) & 1;
  if (!params.mmr) {
    // Template 0 has four adaptive pixels, the others one. MMR data has none, so nothing may be
    // read for it.
    if (!jbig2ReadAdaptivePixels(cursor, std::span(params.adaptive).first(params.templateId == 0 ? 4 : 1))) {
      return report_(kUnexpectedEnd);
    }
  }
  if (region->width == 0 || region->height == 0) return report_("Bad bitmap size in JBIG2 generic region segment");
  params.width = region->width;
  params.height = region->height;
  // The 18 bytes are the region information and the flags: a segment of 100 bytes leaves 82 of MMR
  // data. -1 stands for an unknown length.
  params.mmrLength = header.length == kUnknownLength ? -1 : std::int64_t{header.length} - 18;
  if (!params.mmr) {
    resetGenericContexts(params.templateId, nullptr);
    // Started after all header fields are read, since the coded data begins at the cursor's
    // present position.
    mq_.start(cursor);
  }
  std::optional<Jbig2Bitmap> bitmap = decodeGenericRegion(params, cursor, mq_, genericContexts_, report_);
  if (!bitmap) return report_("Bad bitmap size in JBIG2 generic region segment");
  placeRegion(header, *region, std::move(*bitmap));
}

void Jbig2Decoder::readRefinementRegion(const Segment& header, Jbig2Cursor& cursor) {
  const auto region = readRegionInfo(cursor);
  if (!region) return;
  const auto flags = cursor.readByte();
  if (!flags) return report_(kUnexpectedEnd);
  RefinementParams params;
  params.templateId = *flags & 1;
  params.typicalPrediction = (*flags >> 1) & 1;
  if (params.templateId == 0 && !jbig2ReadAdaptivePixels(cursor, params.adaptive)) return report_(kUnexpectedEnd);
  if (region->width == 0 || region->height == 0) {
    return report_("Bad size in JBIG2 generic refinement region segment");
  }
  // The page grows before it is sliced, so new rows enter the reference with the page's default
  // pixel and not as 0 from outside the bitmap.
  if (header.referred.empty() || header.immediate()) growPageFor(region->y + region->height);
  if (header.referred.size() > 1) return report_("Bad reference in JBIG2 generic refinement segment");
  std::optional<Jbig2Bitmap> pageSlice;
  const Jbig2Bitmap* reference = nullptr;
  if (header.referred.size() == 1) {
    Jbig2Segment* segment = findSegment(header.referred[0]);
    // The kind must be checked before the static_cast below, as a reference may name a dictionary
    // or a code table.
    if (!segment || segment->kind != Jbig2Segment::Kind::bitmap) {
      return report_("Bad bitmap reference in JBIG2 generic refinement segment");
    }
    reference = &static_cast<Jbig2StoredBitmap*>(segment)->bitmap;
  } else {
    if (!page_) return;
    // The reference is a copy that lives until the function ends, as params keeps just a pointer
    // to it.
    pageSlice = page_->slice(region->x, region->y, region->width, region->height);
    if (!pageSlice) return report_("Bad size in JBIG2 generic refinement region segment");
    reference = &*pageSlice;
  }
  params.width = region->width;
  params.height = region->height;
  params.reference = reference;
  resetRefinementContexts(params.templateId, nullptr);
  mq_.start(cursor);
  std::optional<Jbig2Bitmap> bitmap = decodeRefinementRegion(params, mq_, refinementContexts_);
  // The referred bitmap is used up by this refinement, even a failed one. It must not be removed
  // before decoding, because reference points into it.
  if (!header.referred.empty()) removeSegment(header.referred[0]);
  if (!bitmap) return report_("Bad size in JBIG2 generic refinement region segment");
  placeRegion(header, *region, std::move(*bitmap));
}

void Jbig2Decoder::readCodeTable(const Segment& header, Jbig2Cursor& cursor) {
  const auto flags = cursor.readByte();
  const auto lowest = cursor.readSigned32();
  const auto highest = cursor.readSigned32();
  if (!flags || !lowest || !highest) return report_(kUnexpectedEnd);
  // Both widths are stored less one: flags 0x42 give 2-bit prefix lengths and 5-bit range lengths.
  const int prefixBits = ((*flags >> 1) & 7) + 1;
  const int rangeBits = ((*flags >> 4) & 7) + 1;
  HuffmanReader reader(cursor);
  std::vector<HuffmanLine> lines;
  // value has 64 bits so that the last step can pass the largest 32-bit number. The exhausted test
  // ends the loop when the data runs out before highest is reached.
  for (std::int64_t value = *lowest; value < *highest && !reader.exhausted();) {
    const auto prefixLength = static_cast<std::uint8_t>(reader.readBits(prefixBits));
    const auto rangeLength = static_cast<std::uint8_t>(reader.readBits(rangeBits));
    lines.push_back({static_cast<std::int32_t>(value), prefixLength, rangeLength});
    // Each line starts where the previous one ends: from 0, a range length of 4 covers 0 to 15 and
    // the next line starts at 16. A range length can have up to 8 bits, so the modulo bounds the
    // shift.
    value += std::int64_t{1} << (rangeLength % 32);
  }
  // The subtraction is unsigned because lowest may be the smallest 32-bit integer. The prefix
  // lengths follow in a fixed order, lower, upper, then out-of-band, so these statements cannot be
  // swapped.
  lines.push_back({static_cast<std::int32_t>(static_cast<std::uint32_t>(*lowest) - 1u),
                   static_cast<std::uint8_t>(reader.readBits(prefixBits)), 32, HuffmanLine::lower});
  lines.push_back({*highest, static_cast<std::uint8_t>(reader.readBits(prefixBits)), 32, HuffmanLine::upper});
  if (*flags & 1)
    lines.push_back({0, static_cast<std::uint8_t>(reader.readBits(prefixBits)), 0, HuffmanLine::outOfBand});
  // The lines carry just prefix lengths up to here; HuffmanTable assigns the prefixes themselves.
  store(std::make_unique<Jbig2CodeTable>(header.number, HuffmanTable(std::move(lines))));
}
