/*
 * Walks the boxes of a JP2 file, or the markers of a bare codestream, to find the sample depth and
 * colour model. readJpxHeader picks the route by the first byte; readBoxes recurses into the
 * header box, sharing the result, precedence and palette model by reference. One forward-moving
 * Reader serves the whole walk, so a branch has to consume its box's bytes before the next header
 * is read. Truncated data ends the walk and keeps what was found so far.
 */
#include "engine/core/filter/jpx/jpx_image_params.h"

namespace {

constexpr std::uint32_t kBoxHeader = 0x6A703268;       // 'jp2h'
constexpr std::uint32_t kBoxImageHeader = 0x69686472;  // 'ihdr'
constexpr std::uint32_t kBoxColour = 0x636F6C72;       // 'colr'
constexpr std::uint32_t kBoxCodestream = 0x6A703263;   // 'jp2c'
constexpr std::uint32_t kBoxPalette = 0x70636C72;      // 'pclr'

// The model of a palette's entries by their column count: the codestream's single component holds indexes.
JpxColorMode paletteMode(std::uint64_t columns) {
  if (columns == 1) return JpxColorMode::gray;
  if (columns == 3) return JpxColorMode::rgb;
  if (columns == 4) return JpxColorMode::cmyk;
  return JpxColorMode::none;
}

// Big-endian cursor over borrowed bytes; pos_ never exceeds data_.size(), so the subtractions that
// give the remaining length cannot wrap.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> data) : data_(data) {}
  // Fails without moving or touching value when too few bytes remain; otherwise shifts them in one
  // by one, so 00 0C gives 12.
  bool read(int bytes, std::uint64_t& value) {
    if (data_.size() - pos_ < static_cast<std::size_t>(bytes)) return false;
    value = 0;
    for (int i = 0; i < bytes; ++i) value = value << 8 | data_[pos_++];
    return true;
  }
  // Compares with the remainder rather than adding first, so a huge length from the file stops at
  // the end instead of overflowing.
  void skip(std::uint64_t n) { pos_ = n < data_.size() - pos_ ? pos_ + static_cast<std::size_t>(n) : data_.size(); }
  bool atEnd() const { return pos_ >= data_.size(); }
  std::size_t pos() const { return pos_; }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
};

// The SIZ marker of a codestream: bits of the first component and the model by the component count.
void scanCodestream(Reader& in, JpxHeaderInfo& info) {
  for (;;) {
    std::uint64_t byte = 0;
    do {
      if (!in.read(1, byte)) return;
    } while (byte != 0xFF);
    // Repeated FF bytes count as fill before the marker code; FF 00 is no marker, and the search
    // resumes after it.
    do {
      if (!in.read(1, byte)) return;
    } while (byte == 0xFF);
    if (byte == 0x00) continue;
    // These markers carry no length field; reading one would swallow the bytes that follow.
    const bool noLength =
        (byte >= 0x30 && byte <= 0x3F) || byte == 0x4F || byte == 0x92 || byte == 0x93 || byte == 0xD9;
    if (noLength) continue;
    std::uint64_t length = 0;
    if (!in.read(2, length)) return;
    if (byte == 0x51) {
      std::uint64_t skipped, components, ssiz;
      if (!in.read(2, skipped)) return;
      in.skip(32);
      if (!in.read(2, components) || !in.read(1, ssiz)) return;
      // The top bit is the sign flag and the rest is the depth minus one: 0x87 gives 7 + 1 = 8
      // bits.
      info.bitsPerComponent = static_cast<int>((ssiz & 0x7F) + 1);
      if (components == 1) info.colorMode = JpxColorMode::gray;
      if (components == 3) info.colorMode = JpxColorMode::rgb;
      if (components == 4) info.colorMode = JpxColorMode::cmyk;
      return;
    }
    if (length > 2) in.skip(length - 2);
  }
}

void readColour(Reader& in, std::uint64_t dataLength, JpxHeaderInfo& info, int& precedenceTaken) {
  std::uint64_t method, precedence, approximation, space;
  if (!in.read(1, method) || !in.read(1, precedence) || !in.read(1, approximation)) return;
  const int signedPrecedence = static_cast<std::int8_t>(precedence);
  // Only an enumerated colour space is interpreted; for other methods the three bytes already read
  // are deducted and the rest of the box is skipped.
  if (static_cast<std::int8_t>(method) != 1) {
    if (dataLength >= 4) in.skip(dataLength - 3);
    return;
  }
  if (!in.read(4, space)) return;
  JpxColorMode mode = JpxColorMode::none;
  if (space == 0 || space == 17) mode = JpxColorMode::gray;
  if (space == 12) mode = JpxColorMode::cmyk;
  if (space == 16 || space == 20 || space == 21) mode = JpxColorMode::rgb;
  // The first recognised space is taken whatever its precedence; a later one needs a strictly
  // higher value. With precedences 0, 0, 1 the third replaces the first.
  if (mode != JpxColorMode::none && (info.colorMode == JpxColorMode::none || signedPrecedence > precedenceTaken)) {
    info.colorMode = mode;
    precedenceTaken = signedPrecedence;
  }
  if (dataLength >= 8) in.skip(dataLength - 7);
}

// Reads boxes until the codestream; false when the loop must end.
bool readBoxes(Reader& in, std::uint64_t end, JpxHeaderInfo& info, int& precedenceTaken, JpxColorMode& palette,
               const std::function<void(const std::string&)>& report) {
  while (!in.atEnd() && in.pos() < end) {
    std::uint64_t length, type, dataLength;
    if (!in.read(4, length) || !in.read(4, type)) return false;
    if (length == 1) {
      std::uint64_t extended;
      if (!in.read(8, extended)) return false;
      if (extended >> 32) {
        report("JPX stream contains a box larger than 2^32 bytes");
        return false;
      }
      // The extended header takes 4 + 4 + 8 = 16 bytes, so a smaller length leaves no data.
      dataLength = extended >= 16 ? extended - 16 : 0;
    } else {
      dataLength = length == 0 ? 0 : (length >= 8 ? length - 8 : 0);
    }
    const std::uint64_t boxEnd = in.pos() + dataLength;
    if (type == kBoxHeader) {
      // A false from the nested walk ends the outer one too: the codestream was reached or the
      // boxes cannot be followed further. Length zero sets no end.
      if (!readBoxes(in, length == 0 ? UINT64_MAX : boxEnd, info, precedenceTaken, palette, report)) return false;
    } else if (type == kBoxImageHeader) {
      std::uint64_t height, width, components, bits, compression, unknown, ipr;
      if (in.read(4, height) && in.read(4, width) && in.read(2, components) && in.read(1, bits) &&
          in.read(1, compression) && in.read(1, unknown) && in.read(1, ipr)) {
        info.bitsPerComponent = static_cast<int>(bits + 1);
      }
    } else if (type == kBoxColour) {
      readColour(in, dataLength, info, precedenceTaken);
    } else if (type == kBoxPalette) {
      std::uint64_t entries, columns;
      if (in.read(2, entries) && in.read(1, columns)) palette = paletteMode(columns);
      in.skip(dataLength >= 3 ? dataLength - 3 : 0);
    } else if (type == kBoxCodestream) {
      // The decoder serves a palette image through its palette: the entries' model, not the indexes'.
      if (info.colorMode == JpxColorMode::none) info.colorMode = palette;
      if (!info.bitsPerComponent || info.colorMode == JpxColorMode::none) {
        // A separate result keeps the scan, which may overwrite both fields, from replacing what
        // the boxes gave.
        JpxHeaderInfo fromCodestream;
        scanCodestream(in, fromCodestream);
        if (!info.bitsPerComponent) info.bitsPerComponent = fromCodestream.bitsPerComponent;
        if (info.colorMode == JpxColorMode::none) info.colorMode = fromCodestream.colorMode;
      }
      return false;
    } else {
      in.skip(dataLength);
    }
  }
  return true;
}

}  // namespace

JpxHeaderInfo readJpxHeader(std::span<const std::uint8_t> data, const std::function<void(const std::string&)>& report) {
  JpxHeaderInfo info;
  Reader in(data);
  if (!data.empty() && data[0] == 0xFF) {
    scanCodestream(in, info);
    return info;
  }
  int precedenceTaken = -128;
  JpxColorMode palette = JpxColorMode::none;
  readBoxes(in, UINT64_MAX, info, precedenceTaken, palette, report);
  return info;
}
