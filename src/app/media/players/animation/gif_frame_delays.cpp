/*
 * Collects the delay of each GIF image by walking the file's blocks without decoding pixels. A
 * graphic control block sets a pending delay, which the next image takes and clears, so an image
 * without one reports 0. Each read is checked against the end of the data, and a cut or unknown
 * block ends the walk with the delays found so far. The result can therefore be shorter than the
 * number of frames a decoder yields.
 */
#include "app/media/players/animation/gif_frame_delays.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace {

constexpr std::uint8_t kExtension = 0x21;
constexpr std::uint8_t kImage = 0x2C;
constexpr std::uint8_t kTrailer = 0x3B;
constexpr std::uint8_t kGraphicControl = 0xF9;
constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kScreenDescriptorSize = 7;
constexpr std::size_t kImageDescriptorSize = 9;

// A bounded walk over the bytes.
class Reader {
 public:
  explicit Reader(const QByteArray& bytes) : bytes_(bytes) {}

  std::optional<std::uint8_t> Byte() {
    if (at_ >= static_cast<std::size_t>(bytes_.size())) return std::nullopt;
    return static_cast<std::uint8_t>(bytes_[static_cast<qsizetype>(at_++)]);
  }
  bool Skip(std::size_t count) {
    // Comparing with the bytes left avoids an overflowing sum and keeps at_ within the array,
    // which the subtraction in Peek relies on.
    if (count > static_cast<std::size_t>(bytes_.size()) - at_) return false;
    at_ += count;
    return true;
  }
  // Skips a colour table announced by a packed field.
  bool SkipColourTable(std::uint8_t packed) { return (packed & 0x80) == 0 || Skip(3u << ((packed & 0x07) + 1)); }
  // Skips data sub-blocks up to and with their terminator.
  bool SkipSubBlocks() {
    for (;;) {
      const std::optional<std::uint8_t> size = Byte();
      if (!size) return false;
      if (*size == 0) return true;
      if (!Skip(*size)) return false;
    }
  }
  // The packed field at an offset from here.
  std::optional<std::uint8_t> Peek(std::size_t offset) const {
    if (offset >= static_cast<std::size_t>(bytes_.size()) - at_) return std::nullopt;
    return static_cast<std::uint8_t>(bytes_[static_cast<qsizetype>(at_ + offset)]);
  }

 private:
  // Held by reference, so the array must outlive the reader.
  const QByteArray& bytes_;
  std::size_t at_ = 0;
};

}  // namespace

std::vector<int> GifFrameDelays(const QByteArray& bytes) {
  std::vector<int> delays;
  if (!bytes.startsWith("GIF87a") && !bytes.startsWith("GIF89a")) return delays;
  Reader in(bytes);
  const std::optional<std::uint8_t> screenPacked = in.Peek(kHeaderSize + 4);
  // The low three bits of the packed field size the table: 0x87 gives 3 << 8, or 768 bytes.
  if (!screenPacked || !in.Skip(kHeaderSize + kScreenDescriptorSize) || !in.SkipColourTable(*screenPacked))
    return delays;
  int pending = 0;
  for (;;) {
    const std::optional<std::uint8_t> introducer = in.Byte();
    if (!introducer || *introducer == kTrailer) return delays;
    if (*introducer == kExtension) {
      const std::optional<std::uint8_t> label = in.Byte();
      if (!label) return delays;
      if (*label == kGraphicControl) {
        // Block size, packed field, then the delay in hundredths of a second, low byte first.
        const std::optional<std::uint8_t> low = in.Peek(2), high = in.Peek(3);
        if (!low || !high) return delays;
        // Bytes 0x2C 0x01 make 300 hundredths, stored as 3000 milliseconds.
        pending = (*low | (*high << 8)) * 10;
      }
      // Peek did not advance, so a control block is skipped from its size byte like other
      // extensions.
      if (!in.SkipSubBlocks()) return delays;
    } else if (*introducer == kImage) {
      const std::optional<std::uint8_t> packed = in.Peek(kImageDescriptorSize - 1);
      // The single byte between the colour table and the sub-blocks is the LZW minimum code size.
      if (!packed || !in.Skip(kImageDescriptorSize) || !in.SkipColourTable(*packed) || !in.Skip(1) ||
          !in.SkipSubBlocks())
        return delays;
      // Added only once the image data has been passed whole, so a truncated image gets no entry.
      delays.push_back(pending);
      pending = 0;
    } else {
      return delays;
    }
  }
}
