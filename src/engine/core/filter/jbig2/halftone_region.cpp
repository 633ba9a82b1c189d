// Pattern dictionary and halftone region segments (ITU-T T.88, 6.6, 6.7, 7.4.4 and 7.4.5).
#include <bit>

#include "engine/core/filter/jbig2/jbig2_decoder.h"
#include "engine/core/filter/jbig2/jbig2_decoder_internal.h"

namespace {

// Limits that keep a damaged dictionary or grid from taking the memory of a whole page per cell.
constexpr std::int64_t kMaxPatterns = std::int64_t{1} << 16;
// readHalftoneRegion keeps a 32-bit gray value for each cell, so the largest grid let through
// needs 64 MiB for them.
constexpr std::int64_t kMaxGridCells = std::int64_t{1} << 24;

}  // namespace

// All patterns are coded as one wide bitmap, side by side. It is decoded whole and then cut into
// grayMax + 1 pieces of equal size.
void Jbig2Decoder::readPatternDictionary(const Segment& header, Jbig2Cursor& cursor) {
  const auto flags = cursor.readByte();
  const auto width = cursor.readByte();
  const auto height = cursor.readByte();
  const auto grayMax = cursor.readUnsigned(4);
  if (!flags || !width || !height || !grayMax) return report_(kUnexpectedEnd);
  // grayMax is the highest pattern index, so the count is one more. Widening before the addition
  // makes 0xFFFFFFFF count as 4294967296 and be refused, where 32 bits would wrap to 0.
  if (*width == 0 || *height == 0 || std::int64_t{*grayMax} + 1 > kMaxPatterns) {
    return report_("Bad size in JBIG2 pattern dictionary segment");
  }
  GenericParams params;
  params.mmr = *flags & 1;
  params.templateId = (*flags >> 1) & 3;
  params.width = (std::int64_t{*grayMax} + 1) * *width;
  params.height = *height;
  // The first adaptive pixel lies one pattern width to the left, at the same spot in the previous
  // pattern. Its dx is negative, so template 0 takes the general row decoder here, not the nominal
  // one.
  params.adaptive = {{{-static_cast<int>(*width), 0}, {-3, -1}, {2, -2}, {-2, -2}}};
  // The fields read above take 1 + 1 + 1 + 4 = 7 bytes; the rest of the segment is bitmap data.
  params.mmrLength = std::int64_t{header.length} - 7;
  if (!params.mmr) {
    resetGenericContexts(params.templateId, nullptr);
    mq_.start(cursor);
  }
  std::optional<Jbig2Bitmap> collective = decodeGenericRegion(params, cursor, mq_, genericContexts_, report_);
  if (!collective) return report_("Bad size in JBIG2 pattern dictionary segment");
  auto dict = std::make_unique<Jbig2PatternDict>(header.number);
  for (std::int64_t i = 0; i <= *grayMax; ++i) {
    // With patterns 8 wide, pattern 3 is columns 24 to 31 of the collective bitmap.
    dict->patterns.push_back(*collective->slice(i * *width, 0, *width, *height));
  }
  store(std::move(dict));
}

// Decodes one pattern index per grid cell, then paints the chosen patterns onto a bitmap filled
// with the default pixel, which goes to placeRegion.
void Jbig2Decoder::readHalftoneRegion(const Segment& header, Jbig2Cursor& cursor) {
  const auto region = readRegionInfo(cursor);
  if (!region) return;
  const auto flags = cursor.readByte();
  const auto gridWidth = cursor.readUnsigned(4);
  const auto gridHeight = cursor.readUnsigned(4);
  const auto gridX = cursor.readSigned32();
  const auto gridY = cursor.readSigned32();
  const auto stepX = cursor.readUnsigned(2);
  const auto stepY = cursor.readUnsigned(2);
  if (!flags || !gridWidth || !gridHeight || !gridX || !gridY || !stepX || !stepY) return report_(kUnexpectedEnd);
  const bool mmr = *flags & 1;
  const int templateId = (*flags >> 1) & 3;
  const bool skipEnabled = (*flags >> 3) & 1;
  // The three-bit field can hold 5 to 7; these are taken as 4.
  const auto op = static_cast<Jbig2Combine>(std::min((*flags >> 4) & 7, 4));
  const bool defaultPixel = (*flags >> 7) & 1;
  // Dividing avoids overflow in the product, and the zero tests must come first to protect the
  // division. A height of 32768 gives a limit of 65535, so a width of 65534 is the largest
  // accepted.
  if (region->width == 0 || region->height == 0 || region->width >= 2147483647 / region->height) {
    return report_("Bad bitmap size in JBIG2 halftone segment");
  }
  const std::int64_t gw = *gridWidth;
  const std::int64_t gh = *gridHeight;
  if (gw == 0 || gh == 0 || gw >= 2147483647 / gh || gw * gh > kMaxGridCells) {
    return report_("Bad grid size in JBIG2 halftone segment");
  }
  Jbig2Segment* segment = header.referred.size() == 1 ? findSegment(header.referred[0]) : nullptr;
  // The kind has to be checked before the cast, and an empty dictionary would make patterns.size()
  // - 1 wrap below.
  if (!segment || segment->kind != Jbig2Segment::Kind::patterns ||
      static_cast<Jbig2PatternDict*>(segment)->patterns.empty()) {
    return report_("Bad symbol dictionary reference in JBIG2 halftone segment");
  }
  const auto& patterns = static_cast<Jbig2PatternDict*>(segment)->patterns;
  // Enough bits for the highest index: 16 patterns need 4, 17 need 5. A single pattern needs 0, so
  // no plane is read and each cell uses pattern 0.
  const int bitsPerValue = static_cast<int>(std::bit_width(patterns.size() - 1));
  const std::int64_t patternWidth = patterns[0].width();
  const std::int64_t patternHeight = patterns[0].height();
  std::optional<Jbig2Bitmap> bitmap = Jbig2Bitmap::make(region->width, region->height);
  if (!bitmap) return report_("Bad bitmap size in JBIG2 halftone segment");
  bitmap->fill(defaultPixel);
  // Done once, ahead of all planes: each plane goes on with the decoder state and contexts that
  // the one before it left.
  if (!mmr) {
    resetGenericContexts(templateId, nullptr);
    mq_.start(cursor);
  }

  // Cell (m, n) sits at these 1/256-pixel coordinates (T.88, 6.6.5.2).
  const auto cellX = [&](std::int64_t m, std::int64_t n) { return *gridX + m * *stepY + n * *stepX; };
  const auto cellY = [&](std::int64_t m, std::int64_t n) { return *gridY + m * *stepX - n * *stepY; };
  std::optional<Jbig2Bitmap> skip;
  if (skipEnabled) {
    skip = Jbig2Bitmap::make(gw, gh);
    for (std::int64_t m = 0; m < gh; ++m) {
      for (std::int64_t n = 0; n < gw; ++n) {
        // The shift drops the 8 fraction bits and rounds down: 384 becomes 1 and -128 becomes -1.
        const std::int64_t x = cellX(m, n) >> 8;
        const std::int64_t y = cellY(m, n) >> 8;
        // Marks cells whose pattern falls wholly outside the region. A pattern 8 wide at x = -8 is
        // skipped; at x = -7 its last column still shows.
        if (x + patternWidth <= 0 || x >= region->width || y + patternHeight <= 0 || y >= region->height) {
          skip->setPixel(static_cast<int>(n), static_cast<int>(m));
        }
      }
    }
  }

  // The gray values come as Gray-coded bit planes, most significant first.
  std::vector<std::uint32_t> gray(static_cast<std::size_t>(gw * gh), 0);
  GenericParams params;
  params.mmr = mmr;
  params.width = gw;
  params.height = gh;
  params.templateId = templateId;
  params.skip = skip ? &*skip : nullptr;
  // With template 0 and no skip bitmap these are the nominal positions, which selects the faster
  // row decoder.
  params.adaptive = {{{templateId <= 1 ? 3 : 2, -1}, {-3, -1}, {2, -2}, {-2, -2}}};
  // The planes' lengths are not given, so each MMR plane runs to its end-of-block code and leaves
  // the cursor where the next begins.
  params.mmrLength = -1;
  for (int plane = bitsPerValue - 1; plane >= 0; --plane) {
    std::optional<Jbig2Bitmap> bits = decodeGenericRegion(params, cursor, mq_, genericContexts_, report_);
    if (!bits) return report_("Bad grid size in JBIG2 halftone segment");
    for (std::int64_t m = 0; m < gh; ++m) {
      for (std::int64_t n = 0; n < gw; ++n) {
        std::uint32_t& value = gray[static_cast<std::size_t>(m * gw + n)];
        // The low bit of value is the previous plane's decoded bit, and XOR with it undoes the
        // Gray code. Plane bits 1, 1, 0 give 1, then 10, then 100, so index 4.
        value = value << 1 | (static_cast<std::uint32_t>(bits->pixel(n, m)) ^ (value & 1));
      }
    }
  }
  for (std::int64_t m = 0; m < gh; ++m) {
    for (std::int64_t n = 0; n < gw; ++n) {
      if (skip && skip->pixel(n, m)) continue;
      // A gray value beyond the dictionary takes its last pattern.
      const std::size_t value = std::min<std::size_t>(gray[static_cast<std::size_t>(m * gw + n)], patterns.size() - 1);
      // Cells are painted in row order, so where patterns overlap, a later one is combined with
      // what the earlier ones left.
      bitmap->combine(patterns[value], cellX(m, n) >> 8, cellY(m, n) >> 8, op);
    }
  }
  placeRegion(header, *region, std::move(*bitmap));
}
