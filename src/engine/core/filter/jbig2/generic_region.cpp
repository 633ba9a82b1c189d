#include "engine/core/filter/jbig2/generic_region.h"

#include <algorithm>
#include <array>

#include "engine/core/filter/fax/byte_source.h"
#include "engine/core/filter/fax/fax_bit_reader.h"
#include "engine/core/filter/fax/fax_decoder.h"
#include "engine/core/filter/fax/fax_row_coder.h"

namespace {

// The contexts that code "this row is typical" for each template (T.88, 6.2.5.7).
constexpr std::uint32_t kTypicalContext[4] = {0x9B25, 0x0795, 0x00E5, 0x0195};
// How far ahead of the pixel the fixed template reaches in the two rows above, per template.
constexpr int kAheadTwoUp[4] = {1, 2, 1, 0};
constexpr int kAheadOneUp[4] = {2, 2, 1, 1};

// Pixel x of a packed row; 0 outside the row or for a row outside the bitmap (null).
inline std::uint32_t bitOf(const std::uint8_t* row, int width, std::int64_t x) {
  if (!row || x < 0 || x >= width) return 0;
  return (row[x >> 3] >> (7 - (x & 7))) & 1u;
}

std::uint32_t rowWindow(const std::uint8_t* row, int width, int ahead) {
  std::uint32_t window = 0;
  for (int x = 0; x <= ahead; ++x) window = window << 1 | bitOf(row, width, x);
  return window;
}

// The rows that the template reads for row y, found once per row so that each pixel reads bytes directly.
struct TemplateRows {
  const std::uint8_t* twoUp;
  const std::uint8_t* oneUp;
  std::array<const std::uint8_t*, 4> adaptive;
  std::array<int, 4> adaptiveDx;
  const std::uint8_t* skip;
};

TemplateRows rowsFor(const GenericParams& p, Jbig2Bitmap& bitmap, int y) {
  const auto rowAt = [&](std::int64_t row) -> const std::uint8_t* {
    return row >= 0 && row < bitmap.height() ? bitmap.row(static_cast<int>(row)) : nullptr;
  };
  TemplateRows rows{rowAt(y - 2), rowAt(y - 1), {}, {}, nullptr};
  for (std::size_t i = 0; i < rows.adaptive.size(); ++i) {
    rows.adaptive[i] = rowAt(static_cast<std::int64_t>(y) + p.adaptive[i].dy);
    rows.adaptiveDx[i] = p.adaptive[i].dx;
  }
  if (p.skip && y < p.skip->height()) rows.skip = p.skip->row(y);
  return rows;
}

template <int T>
void decodeRow(const GenericParams& p, Jbig2Bitmap& bitmap, int y, MqDecoder& mq, MqContexts& contexts) {
  const int w = bitmap.width();
  const TemplateRows rows = rowsFor(p, bitmap, y);
  const int skipWidth = p.skip ? p.skip->width() : 0;
  std::uint8_t* out = bitmap.row(y);
  // Windows over the rows above and this one, newest pixel in bit 0.
  std::uint32_t twoUp = rowWindow(rows.twoUp, w, kAheadTwoUp[T]);
  std::uint32_t oneUp = rowWindow(rows.oneUp, w, kAheadOneUp[T]);
  std::uint32_t here = 0;
  for (int x = 0; x < w; ++x) {
    // Data that ran out long ago decodes nothing worth the time of a huge row.
    if ((x & 0xFFFF) == 0xFFFF && mq.exhausted()) return;
    const auto at = [&](int i) { return bitOf(rows.adaptive[i], w, std::int64_t{x} + rows.adaptiveDx[i]); };
    std::uint32_t value = 0;
    if (!bitOf(rows.skip, skipWidth, x)) {
      std::uint32_t context;
      if constexpr (T == 0) {
        context = (here & 0xF) | at(0) << 4 | (oneUp & 0x1F) << 5 | at(1) << 10 | at(2) << 11 | (twoUp & 7) << 12 |
                  at(3) << 15;
      } else if constexpr (T == 1) {
        context = (here & 7) | at(0) << 3 | (oneUp & 0x1F) << 4 | (twoUp & 0xF) << 9;
      } else if constexpr (T == 2) {
        context = (here & 3) | at(0) << 2 | (oneUp & 0xF) << 3 | (twoUp & 7) << 7;
      } else {
        context = (here & 0xF) | at(0) << 4 | (oneUp & 0x1F) << 5;
      }
      value = static_cast<std::uint32_t>(mq.decodeBit(contexts, context));
      if (value) out[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
    }
    here = here << 1 | value;
    twoUp = twoUp << 1 | bitOf(rows.twoUp, w, x + 1 + kAheadTwoUp[T]);
    oneUp = oneUp << 1 | bitOf(rows.oneUp, w, x + 1 + kAheadOneUp[T]);
  }
}

// Template 0 with its adaptive pixels where the standard places them by default (T.88, 6.2.5.3), and no pixels
// to skip: the usual case, where every bit of the context comes from the rows above, read a byte at a time.
bool usesNominalTemplate0(const GenericParams& p) {
  constexpr AdaptivePixel kNominal[4] = {{3, -1}, {-3, -1}, {2, -2}, {-2, -2}};
  if ((p.templateId & 3) != 0 || p.skip) return false;
  for (std::size_t i = 0; i < 4; ++i) {
    if (p.adaptive[i].dx != kNominal[i].dx || p.adaptive[i].dy != kNominal[i].dy) return false;
  }
  return true;
}

// Row y of a nominal template 0 region. The padding bits beyond the width are 0, as the template's pixels outside
// the bitmap are. The context is kept from pixel to pixel as three shift registers: bits 0 to 3 hold the last four
// pixels of this row, bits 4 to 10 the pixels x + 3 down to x − 3 of the row above, bits 11 to 15 the pixels x + 2
// down to x − 2 of the row above that; each step shifts them on and brings in one new pixel of each.
void decodeNominalTemplate0Row(Jbig2Bitmap& bitmap, int y, MqDecoder& mq, MqContexts& contexts) {
  const int w = bitmap.width();
  const auto stride = static_cast<int>(bitmap.stride());
  const std::uint8_t* up1 = y >= 1 ? bitmap.row(y - 1) : nullptr;
  const std::uint8_t* up2 = y >= 2 ? bitmap.row(y - 2) : nullptr;
  std::uint8_t* out = bitmap.row(y);
  const auto byteAt = [stride](const std::uint8_t* row, int i) -> std::uint32_t {
    return row && i >= 0 && i < stride ? row[i] : 0u;
  };
  // Pixel 0: pixels 3 down to 0 of the row above are the top half of its first byte, pixels 2 down to 0 of the one
  // above it the top three bits of its own; those left of the row are 0.
  std::uint32_t context = (byteAt(up1, 0) & 0xF0) | (byteAt(up2, 0) & 0xE0) << 6;
  for (int xb = 0; xb < stride; ++xb) {
    // Data that ran out long ago decodes nothing worth the time of a huge row.
    if ((xb & 0x1FFF) == 0x1FFF && mq.exhausted()) return;
    // This byte's pixels and the next byte's: bit 15 − j is pixel 8·xb + j.
    const std::uint32_t r1 = byteAt(up1, xb) << 8 | byteAt(up1, xb + 1);
    const std::uint32_t r2 = byteAt(up2, xb) << 8 | byteAt(up2, xb + 1);
    std::uint32_t decoded = 0;
    const int n = std::min(8, w - 8 * xb);
    for (int k = 0; k < n; ++k) {
      const auto value = static_cast<std::uint32_t>(mq.decodeBit(contexts, context));
      decoded = decoded << 1 | value;
      // On to pixel x + 1: pixel x + 4 of the row above and x + 3 of the one above it come in.
      context = ((context << 1) & 0xF7EF) | value | ((r1 >> (11 - k)) & 1) << 4 | ((r2 >> (12 - k)) & 1) << 11;
    }
    out[xb] = static_cast<std::uint8_t>(decoded << (8 - n));
  }
}

void decodeArithmetic(const GenericParams& p, Jbig2Bitmap& bitmap, MqDecoder& mq, MqContexts& contexts) {
  const int t = p.templateId & 3;
  const bool nominal = usesNominalTemplate0(p);
  bool typical = false;
  for (int y = 0; y < bitmap.height(); ++y) {
    if (mq.exhausted()) return;
    if (p.typicalPrediction) {
      typical ^= mq.decodeBit(contexts, kTypicalContext[t]) != 0;
      if (typical) {
        if (y > 0) std::copy_n(bitmap.row(y - 1), bitmap.stride(), bitmap.row(y));
        continue;
      }
    }
    if (nominal) {
      decodeNominalTemplate0Row(bitmap, y, mq, contexts);
      continue;
    }
    switch (t) {
      case 0:
        decodeRow<0>(p, bitmap, y, mq, contexts);
        break;
      case 1:
        decodeRow<1>(p, bitmap, y, mq, contexts);
        break;
      case 2:
        decodeRow<2>(p, bitmap, y, mq, contexts);
        break;
      default:
        decodeRow<3>(p, bitmap, y, mq, contexts);
        break;
    }
  }
}

void decodeMmr(const GenericParams& p, Jbig2Bitmap& bitmap, Jbig2Cursor& cursor, const Jbig2Report& report) {
  const std::size_t start = cursor.pos();
  SpanSource source(cursor.rest());
  FaxBitReader reader(source, 4096, true);
  FaxRowCoder coder(bitmap.width(), [&](FaxFault fault, std::int64_t value) {
    switch (fault) {
      case FaxFault::badWhiteCode:
        report("Bad white code in JBIG2 MMR stream");
        break;
      case FaxFault::badBlackCode:
        report("Bad black code in JBIG2 MMR stream");
        break;
      case FaxFault::badModeCode:
        report("Bad two dim code in JBIG2 MMR stream");
        break;
      case FaxFault::rowTooLong:
        report("JBIG2 MMR row is wrong length (" + std::to_string(value) + ")");
        break;
      case FaxFault::leftOfStart:
        report("Invalid JBIG2 MMR code");
        break;
    }
  });
  std::vector<std::uint8_t> packed(bitmap.stride());
  for (int y = 0; y < bitmap.height(); ++y) {
    coder.decodeTwoDimRow(reader);
    // The coder writes white as 1; the bitmap's black is 1.
    coder.packRow(bitmap.row(y), 0xFF);
    if (bitmap.width() % 8)
      bitmap.row(y)[bitmap.stride() - 1] &= static_cast<std::uint8_t>(0xFF << (8 - bitmap.width() % 8));
    if (reader.bytesUsed() > cursor.remaining() + MqDecoder::kMaxOverrun) break;
  }
  if (p.mmrLength >= 0) {
    cursor.seek(start + static_cast<std::size_t>(std::min<std::int64_t>(p.mmrLength, cursor.remaining())));
    return;
  }
  if (reader.look(24) != 0x001001) {
    report("Missing EOFB in JBIG2 MMR bitmap data");
  } else {
    reader.eat(24);
  }
  cursor.skip(std::min(reader.bytesUsed(), cursor.remaining()));
}

}  // namespace

std::size_t genericContextCount(int templateId) {
  return templateId == 0 ? 1u << 16 : templateId == 1 ? 1u << 13 : 1u << 10;
}
std::size_t refinementContextCount(int templateId) { return templateId == 0 ? 1u << 13 : 1u << 10; }

std::optional<Jbig2Bitmap> decodeGenericRegion(const GenericParams& params, Jbig2Cursor& cursor, MqDecoder& mq,
                                               MqContexts& contexts, const Jbig2Report& report) {
  std::optional<Jbig2Bitmap> bitmap = Jbig2Bitmap::make(params.width, params.height);
  if (!bitmap) return bitmap;
  if (params.mmr) {
    if (bitmap->width() > FaxDecoder::kMaxColumns) {
      report("Bad width in JBIG2 generic bitmap");
      return std::nullopt;
    }
    decodeMmr(params, *bitmap, cursor, report);
  } else {
    if (contexts.size() < genericContextCount(params.templateId & 3))
      contexts.resize(genericContextCount(params.templateId & 3));
    decodeArithmetic(params, *bitmap, mq, contexts);
  }
  return bitmap;
}

std::optional<Jbig2Bitmap> decodeRefinementRegion(const RefinementParams& p, MqDecoder& mq, MqContexts& contexts) {
  std::optional<Jbig2Bitmap> result = Jbig2Bitmap::make(p.width, p.height);
  if (!result || !p.reference) return std::nullopt;
  Jbig2Bitmap& bitmap = *result;
  const Jbig2Bitmap& ref = *p.reference;
  const bool t0 = p.templateId == 0;
  if (contexts.size() < refinementContextCount(t0 ? 0 : 1)) contexts.resize(refinementContextCount(t0 ? 0 : 1));
  // "This row is typical" is coded in the context where only the reference pixel under the decoded one is set.
  const std::uint32_t typicalContext = t0 ? 0x0100 : 0x0080;
  bool typical = false;
  for (int y = 0; y < bitmap.height(); ++y) {
    if (mq.exhausted()) break;
    if (p.typicalPrediction) typical ^= mq.decodeBit(contexts, typicalContext) != 0;
    const std::int64_t ry = y - p.referenceDy;
    for (int x = 0; x < bitmap.width(); ++x) {
      if ((x & 0xFFFF) == 0xFFFF && mq.exhausted()) return result;
      const std::int64_t rx = x - p.referenceDx;
      const auto r = [&](int dx, int dy) { return static_cast<std::uint32_t>(ref.pixel(rx + dx, ry + dy)); };
      const auto g = [&](int dx, int dy) { return static_cast<std::uint32_t>(bitmap.pixel(x + dx, y + dy)); };
      if (typical) {
        // A pixel whose reference neighbourhood is uniform takes its value.
        const std::uint32_t sum =
            r(-1, -1) + r(0, -1) + r(1, -1) + r(-1, 0) + r(0, 0) + r(1, 0) + r(-1, 1) + r(0, 1) + r(1, 1);
        if (sum == 0) continue;
        if (sum == 9) {
          bitmap.setPixel(x, y);
          continue;
        }
      }
      std::uint32_t context;
      if (t0) {
        context = g(-1, 0) | g(1, -1) << 1 | g(0, -1) << 2 | g(p.adaptive[0].dx, p.adaptive[0].dy) << 3 | r(1, 1) << 4 |
                  r(0, 1) << 5 | r(-1, 1) << 6 | r(1, 0) << 7 | r(0, 0) << 8 | r(-1, 0) << 9 | r(1, -1) << 10 |
                  r(0, -1) << 11 | r(p.adaptive[1].dx, p.adaptive[1].dy) << 12;
      } else {
        context = g(-1, 0) | g(1, -1) << 1 | g(0, -1) << 2 | g(-1, -1) << 3 | r(1, 1) << 4 | r(0, 1) << 5 |
                  r(1, 0) << 6 | r(0, 0) << 7 | r(-1, 0) << 8 | r(0, -1) << 9;
      }
      if (mq.decodeBit(contexts, context)) bitmap.setPixel(x, y);
    }
  }
  return result;
}
