/*
 * Produces JBIG2 test data: segment headers and fields as big-endian bytes, and arithmetic-coded
 * bitmaps and integers. The coder narrows an interval held in a_ and c_ for each bit, and
 * renormalise moves finished bits out through byteOut. The adaptive state lives in context arrays
 * owned by the caller, so encoder and contexts must stay together for as long as one coded run
 * lasts. finish closes the run and is called once, after the last bit.
 */
#include "engine/core/filter/jbig2/jbig2_test_writer.h"

namespace jbig2test {

namespace {

// T.88, table E.1, as the encoder needs it.
struct QeState {
  std::uint32_t qe;
  int nextMps;
  int nextLps;
  int swap;
};
constexpr QeState kStates[47] = {
    {0x5601, 1, 1, 1},   {0x3401, 2, 6, 0},   {0x1801, 3, 9, 0},   {0x0AC1, 4, 12, 0},  {0x0521, 5, 29, 0},
    {0x0221, 38, 33, 0}, {0x5601, 7, 6, 1},   {0x5401, 8, 14, 0},  {0x4801, 9, 14, 0},  {0x3801, 10, 14, 0},
    {0x3001, 11, 17, 0}, {0x2401, 12, 18, 0}, {0x1C01, 13, 20, 0}, {0x1601, 29, 21, 0}, {0x5601, 15, 14, 1},
    {0x5401, 16, 14, 0}, {0x5101, 17, 15, 0}, {0x4801, 18, 16, 0}, {0x3801, 19, 17, 0}, {0x3401, 20, 18, 0},
    {0x3001, 21, 19, 0}, {0x2801, 22, 19, 0}, {0x2401, 23, 20, 0}, {0x2201, 24, 21, 0}, {0x1C01, 25, 22, 0},
    {0x1801, 26, 23, 0}, {0x1601, 27, 24, 0}, {0x1401, 28, 25, 0}, {0x1201, 29, 26, 0}, {0x1101, 30, 27, 0},
    {0x0AC1, 31, 28, 0}, {0x09C1, 32, 29, 0}, {0x08A1, 33, 30, 0}, {0x0521, 34, 31, 0}, {0x0441, 35, 32, 0},
    {0x02A1, 36, 33, 0}, {0x0221, 37, 34, 0}, {0x0141, 38, 35, 0}, {0x0111, 39, 36, 0}, {0x0085, 40, 37, 0},
    {0x0049, 41, 38, 0}, {0x0025, 42, 39, 0}, {0x0015, 43, 40, 0}, {0x0009, 44, 41, 0}, {0x0005, 45, 42, 0},
    {0x0001, 45, 43, 0}, {0x5601, 46, 46, 0},
};

// Pixels outside the bitmap read as 0, which lets the templates reach over the edges. Bits are
// packed from the high end: x = 10 is byte 1, shifted right by 5.
int pixel(const TestBitmap& image, int x, int y) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0;
  return (image.bits[static_cast<std::size_t>(y) * image.rowBytes() + x / 8] >> (7 - x % 8)) & 1;
}

// The template pixels (T.88, figures 3 to 6) from the lowest context bit up, adaptive pixels at their defaults.
struct Offset {
  int dx, dy;
};
// The position in a list is the bit number in the context, so reordering entries changes the coded
// data. templateId must be 0 to 3.
const std::vector<Offset>& templatePixels(int templateId) {
  static const std::vector<Offset> templates[4] = {
      {{-1, 0},
       {-2, 0},
       {-3, 0},
       {-4, 0},
       {3, -1},
       {2, -1},
       {1, -1},
       {0, -1},
       {-1, -1},
       {-2, -1},
       {-3, -1},
       {2, -2},
       {1, -2},
       {0, -2},
       {-1, -2},
       {-2, -2}},
      {{-1, 0},
       {-2, 0},
       {-3, 0},
       {3, -1},
       {2, -1},
       {1, -1},
       {0, -1},
       {-1, -1},
       {-2, -1},
       {2, -2},
       {1, -2},
       {0, -2},
       {-1, -2}},
      {{-1, 0}, {-2, 0}, {2, -1}, {1, -1}, {0, -1}, {-1, -1}, {-2, -1}, {1, -2}, {0, -2}, {-1, -2}},
      {{-1, 0}, {-2, 0}, {-3, 0}, {-4, 0}, {2, -1}, {1, -1}, {0, -1}, {-1, -1}, {-2, -1}, {-3, -1}},
  };
  return templates[templateId];
}

}  // namespace

// Writes the low bytes of value, highest first: 0x1234 in 2 bytes gives 0x12, 0x34. Anything above
// the given width is dropped.
void putUnsigned(Bytes& out, std::uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

Bytes segment(std::uint32_t number, int type, const std::vector<std::uint32_t>& referred, const Bytes& data,
              std::optional<std::uint32_t> length) {
  Bytes out;
  putUnsigned(out, number, 4);
  out.push_back(static_cast<std::uint8_t>(type));
  const auto count = static_cast<std::uint32_t>(referred.size());
  if (count <= 4) {
    // The count sits in the top three bits, so 3 gives 0x60; the retention bits below stay 0.
    out.push_back(static_cast<std::uint8_t>(count << 5));
  } else {
    putUnsigned(out, 0xE0000000u | count, 4);
    // One bit for each referred segment and one for this segment, rounded up to bytes: 5
    // references take 1 byte, 8 take 2.
    out.insert(out.end(), (count + 8) / 8, 0);  // retention bits
  }
  // The width of the references follows from this segment's own number, not from theirs.
  const int size = number <= 256 ? 1 : number <= 65536 ? 2 : 4;
  for (std::uint32_t r : referred) putUnsigned(out, r, size);
  out.push_back(1);  // page 1
  // A length passed in is written as it stands, even where it differs from the size of the data.
  putUnsigned(out, length.value_or(static_cast<std::uint32_t>(data.size())), 4);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

Bytes pageInfo(std::uint32_t width, std::uint32_t height, bool defaultPixel, std::uint16_t striping) {
  Bytes out;
  putUnsigned(out, width, 4);
  putUnsigned(out, height, 4);
  // Horizontal and vertical resolution, 4 bytes each, left at 0 for unknown.
  putUnsigned(out, 0, 8);
  out.push_back(defaultPixel ? 4 : 0);
  putUnsigned(out, striping, 2);
  return out;
}

Bytes regionInfo(std::uint32_t width, std::uint32_t height, std::uint32_t x, std::uint32_t y, int op) {
  Bytes out;
  putUnsigned(out, width, 4);
  putUnsigned(out, height, 4);
  putUnsigned(out, x, 4);
  putUnsigned(out, y, 4);
  out.push_back(static_cast<std::uint8_t>(op));
  return out;
}

// The leading 0 gives byteOut a previous byte to look at from the start; finish leaves it out of
// the result.
MqEncoder::MqEncoder() : bytes_{0} {}

// A context byte holds the state index above the likelier bit value (mps) in bit 0. From a fresh
// context, bit 1 makes a_ 0x29FF and adds 0x5601 to c_; state 0 has swap set, so the context
// becomes state 1 with mps 1, stored as 3.
void MqEncoder::encode(std::vector<std::uint8_t>& contexts, std::uint32_t context, int bit) {
  std::uint8_t& cx = contexts[context];
  const QeState& s = kStates[cx >> 1];
  int mps = cx & 1;
  a_ -= s.qe;
  if (bit == mps) {
    // While a_ keeps its top bit, no shift is due and the context stays as it is.
    if (a_ & 0x8000) {
      c_ += s.qe;
      return;
    }
    // The likelier bit must get the larger part, so the two parts trade places when the remainder
    // is below qe.
    if (a_ < s.qe) {
      a_ = s.qe;
    } else {
      c_ += s.qe;
    }
    cx = static_cast<std::uint8_t>(s.nextMps << 1 | mps);
  } else {
    if (a_ < s.qe) {
      c_ += s.qe;
    } else {
      a_ = s.qe;
    }
    if (s.swap) mps = 1 - mps;
    cx = static_cast<std::uint8_t>(s.nextLps << 1 | mps);
  }
  renormalise();
}

void MqEncoder::renormalise() {
  // Shifts at least once: encode comes here only with a_ below 0x8000.
  do {
    a_ <<= 1;
    c_ <<= 1;
    if (--ct_ == 0) byteOut();
  } while (!(a_ & 0x8000));
}

void MqEncoder::byteOut() {
  // This reference dies with the next push_back, so b is changed and tested before a byte is
  // appended.
  std::uint8_t& b = bytes_.back();
  // After 0xFF only 7 new bits go out, leaving the top bit free to take a carry. Data therefore
  // can't imitate a marker.
  if (b == 0xFF) {
    bytes_.push_back(static_cast<std::uint8_t>(c_ >> 20));
    c_ &= 0xFFFFF;
    ct_ = 7;
  } else if (c_ < 0x8000000) {
    bytes_.push_back(static_cast<std::uint8_t>(c_ >> 19));
    c_ &= 0x7FFFF;
    ct_ = 8;
  } else {
    // A carry goes into the byte already written. If that makes it 0xFF, the 7-bit rule applies to
    // the next byte.
    ++b;
    if (b == 0xFF) {
      c_ &= 0x7FFFFFF;
      bytes_.push_back(static_cast<std::uint8_t>(c_ >> 20));
      c_ &= 0xFFFFF;
      ct_ = 7;
    } else {
      bytes_.push_back(static_cast<std::uint8_t>(c_ >> 19));
      c_ &= 0x7FFFF;
      ct_ = 8;
    }
  }
}

Bytes MqEncoder::finish() {
  // Picks a value inside the final interval with as many low 1 bits as fit: c_ = 0 and a_ = 0x8000
  // end as 0x7FFF.
  const std::uint32_t temp = c_ + a_;
  c_ |= 0xFFFF;
  if (c_ >= temp) c_ -= 0x8000;
  c_ <<= ct_;
  byteOut();
  c_ <<= ct_;
  byteOut();
  if (bytes_.back() != 0xFF) bytes_.push_back(0xFF);
  bytes_.push_back(0xAC);
  return Bytes(bytes_.begin() + 1, bytes_.end());
}

void MqEncoder::encodeInt(std::vector<std::uint8_t>& contexts, std::optional<std::int32_t> value) {
  // prev is the path of bits coded so far behind a leading 1, and serves as the context. From 256
  // on it keeps the latest 8 bits with bit 8 set, so it stays below 512.
  std::uint32_t prev = 1;
  const auto bit = [&](int d) {
    encode(contexts, prev, d);
    prev = prev < 256 ? (prev << 1 | static_cast<std::uint32_t>(d))
                      : (((prev << 1 | static_cast<std::uint32_t>(d)) & 511) | 256);
  };
  const std::int64_t v = value.value_or(0);
  const std::int64_t magnitude = v < 0 ? -v : v;
  // A missing value is coded as minus zero, a pattern no real number yields.
  bit(!value || v < 0 ? 1 : 0);
  struct Range {
    int prefix, bits;
    std::int64_t offset;
  };
  // Each range has a prefix of 1 bits, a field width and the first magnitude it covers. For 5 the
  // second range fits: sign 0, prefix 1 0, then 5 - 4 = 1 as 0001.
  static const Range ranges[] = {{0, 2, 0}, {1, 4, 4}, {2, 6, 20}, {3, 8, 84}, {4, 12, 340}, {5, 32, 4436}};
  const Range* range = &ranges[5];
  for (const Range& r : ranges) {
    if (magnitude < r.offset + (std::int64_t{1} << r.bits)) {
      range = &r;
      break;
    }
  }
  for (int i = 0; i < range->prefix; ++i) bit(1);
  // The longest prefix needs no closing 0, as no further range could follow.
  if (range->prefix < 5) bit(0);
  for (int i = range->bits - 1; i >= 0; --i) bit(static_cast<int>(((magnitude - range->offset) >> i) & 1));
}

// The context is the full path of bits, never cut, so contexts needs 2^codeLength entries. Value 5
// in 3 bits uses contexts 1, 3 and 6.
void MqEncoder::encodeIaid(std::vector<std::uint8_t>& contexts, int codeLength, std::uint32_t value) {
  std::uint32_t prev = 1;
  for (int i = codeLength - 1; i >= 0; --i) {
    const int d = static_cast<int>((value >> i) & 1);
    encode(contexts, prev, d);
    prev = prev << 1 | static_cast<std::uint32_t>(d);
  }
}

Bytes encodeGenericRegion(const TestBitmap& image, int templateId, bool typicalPrediction) {
  // Template 0 has 16 pixels, so this size covers the contexts of the smaller templates too.
  std::vector<std::uint8_t> contexts(1 << 16);
  MqEncoder encoder;
  encodeGenericInto(encoder, contexts, image, templateId, typicalPrediction);
  return encoder.finish();
}

void encodeGenericInto(MqEncoder& encoder, std::vector<std::uint8_t>& contexts, const TestBitmap& image, int templateId,
                       bool typicalPrediction) {
  static const std::uint32_t typicalContexts[4] = {0x9B25, 0x0795, 0x00E5, 0x0195};
  const auto& pixels = templatePixels(templateId);
  bool typical = false;
  for (int y = 0; y < image.height; ++y) {
    if (typicalPrediction) {
      bool same = true;
      for (int x = 0; x < image.width; ++x) same = same && pixel(image, x, y) == pixel(image, x, y - 1);
      // What is coded is whether the flag changed since the last row, not the flag itself. Rows A,
      // A, B with A not blank give flags 0, 1, 0 and coded bits 0, 1, 1. Row 0 is compared with
      // the zeros above the bitmap, so a blank first row counts as typical.
      encoder.encode(contexts, typicalContexts[templateId], same != typical);
      typical = same;
      if (typical) continue;
    }
    for (int x = 0; x < image.width; ++x) {
      std::uint32_t context = 0;
      for (std::size_t i = 0; i < pixels.size(); ++i) {
        // In template 0 the left neighbour sets bit 0 and the pixel straight above sets bit 7, or
        // 0x80.
        context |= static_cast<std::uint32_t>(pixel(image, x + pixels[i].dx, y + pixels[i].dy)) << i;
      }
      encoder.encode(contexts, context, pixel(image, x, y));
    }
  }
}

}  // namespace jbig2test
