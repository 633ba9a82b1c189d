/*
 * Decodes a binary bookmark block into tags by walking it once from front to back. A single reader
 * holds the position, and each value is taken from where the last one ended, so the order of the
 * reads is the format itself. The reader answers an empty optional when a value does not fit, and
 * the callers turn that into an early end of the whole walk. There is no way to find the next
 * entry after a failed one, because entries carry no length of their own.
 */
#include "book/layout/bookmarks/tag_archive.h"

#include <QString>
#include <bit>
#include <cstring>
#include <optional>
#include <string_view>

#include "book/core/environment/text_helpers.h"

namespace {

// Reads little-endian values from the block, refusing any that would run past its end.
class ArchiveReader {
 public:
  explicit ArchiveReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::optional<std::uint32_t> U32() { return Unsigned(4); }
  std::optional<std::uint32_t> U16() { return Unsigned(2); }
  std::optional<std::uint32_t> U8() { return Unsigned(1); }
  std::optional<std::int32_t> I32() {
    const auto v = U32();
    return v ? std::optional<std::int32_t>(static_cast<std::int32_t>(*v)) : std::nullopt;
  }
  std::optional<float> F32() {
    const auto v = U32();
    return v ? std::optional<float>(std::bit_cast<float>(*v)) : std::nullopt;
  }
  std::optional<std::span<const std::uint8_t>> Bytes(std::uint64_t count) {
    // Compares with what is left instead of adding to pos_, so a huge count cannot wrap round.
    // pos_ never passes the end, which keeps the subtraction from going below zero.
    if (count > bytes_.size() - pos_) return std::nullopt;
    const auto out = bytes_.subspan(pos_, static_cast<std::size_t>(count));
    pos_ += static_cast<std::size_t>(count);
    return out;
  }
  std::optional<QString> String();

 private:
  std::optional<std::uint32_t> Unsigned(std::size_t size) {
    if (size > bytes_.size() - pos_) return std::nullopt;
    std::uint32_t v = 0;
    // The lowest byte comes first: 34 12 read as two bytes gives 0x1234.
    for (std::size_t i = 0; i < size; ++i) v |= static_cast<std::uint32_t>(bytes_[pos_ + i]) << (8 * i);
    pos_ += size;
    return v;
  }

  // Only a view: the caller's bytes have to outlive the reader.
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

// Each pass of the loop reads one length prefix. FF FE FF 02 41 00 42 00 goes: FF, then the word
// 0xFFFE sets utf16 and restarts, then 02 is the length, and four bytes give "AB".
std::optional<QString> ArchiveReader::String() {
  bool utf16 = false;
  std::optional<std::uint64_t> length;
  for (;;) {
    const auto byte = U8();
    if (!byte) return std::nullopt;
    if (*byte < 0xff) {
      length = *byte;
      break;
    }
    const auto word = U16();
    if (!word) return std::nullopt;
    // The mark counts only once; a second 0xFFFE is taken as a plain length of 65534.
    if (*word == 0xfffe && !utf16) {
      utf16 = true;
      continue;
    }
    if (*word < 0xffff) {
      length = *word;
      break;
    }
    const auto dword = U32();
    if (!dword || *dword == 0xffffffff) return std::nullopt;
    length = *dword;
    break;
  }
  // The length is held in 64 bits, so doubling a 32-bit length for UTF-16 cannot overflow before
  // Bytes checks it.
  const auto bytes = Bytes(*length * (utf16 ? 2 : 1));
  if (!bytes) return std::nullopt;
  if (utf16) {
    QString text(static_cast<qsizetype>(*length), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
      const auto at = static_cast<std::size_t>(2 * i);
      text[i] = QChar(static_cast<char16_t>((*bytes)[at] | (*bytes)[at + 1] << 8));
    }
    return text;
  }
  return AnsiToCString(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

// One entry after its page; false when the bytes end inside it.
bool ReadEntry(ArchiveReader& in, CPageViewInfo& tag) {
  const auto rotation = in.I32(), mode = in.I32(), zoom = in.I32(), zoomMode = in.I32();
  const auto cx = in.F32(), cy = in.F32();
  const auto sx = in.I32(), sy = in.I32(), wx = in.I32(), wy = in.I32();
  if (!rotation || !mode || !zoom || !zoomMode || !cx || !cy || !sx || !sy || !wx || !wy) return false;
  const auto title = in.String();
  const auto color = in.U32();
  if (!title || !color) return false;
  // The tag is filled only after all reads have succeeded, so a failed entry leaves it as it was
  // created.
  tag.rotation = *rotation, tag.viewMode = *mode, tag.zoom = *zoom, tag.zoomMode = *zoomMode;
  tag.centerX = *cx, tag.centerY = *cy;
  tag.scrollX = *sx, tag.scrollY = *sy, tag.windowCx = *wx, tag.windowCy = *wy;
  tag.title = *title;
  tag.color = *color;
  return true;
}

}  // namespace

std::vector<std::unique_ptr<CPageViewInfo>> ReadTagArchive(std::span<const std::uint8_t> bytes) {
  std::vector<std::unique_ptr<CPageViewInfo>> tags;
  ArchiveReader in(bytes);
  const auto count = in.U32();
  if (!count) return tags;
  // The count is only believed as far as the bytes go: every entry takes at least its 4-byte page.
  for (std::uint32_t i = 0; i < *count; ++i) {
    const auto page = in.I32();
    if (!page) break;
    // Such an entry consists of its four page bytes alone, so the next read already starts at the
    // following entry.
    if (*page < 0) continue;
    auto tag = CPageViewInfo::Create();
    tag->page = *page;
    if (!ReadEntry(in, *tag)) break;
    tags.push_back(std::move(tag));
  }
  return tags;
}
