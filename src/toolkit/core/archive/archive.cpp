/*
 * Turns numbers, raw bytes and texts into one byte buffer and back. Wider numbers are built from
 * narrower ones, low half first, on both sides. Every consuming read passes through `take`, whose
 * failure is sticky, so a caller can read a run of fields and test `ok` once at the end.
 */
#include "toolkit/core/archive/archive.h"

#include <algorithm>

namespace velto::toolkit {

void ArchiveWriter::u16(std::uint16_t v) {
  u8(v & 0xFF);
  u8(v >> 8);
}

void ArchiveWriter::u32(std::uint32_t v) {
  u16(v & 0xFFFF);
  u16(v >> 16);
}

void ArchiveWriter::u64(std::uint64_t v) {
  u32(static_cast<std::uint32_t>(v));
  u32(static_cast<std::uint32_t>(v >> 32));
}

void ArchiveWriter::wideString(const QString& text) {
  // The Unicode mark, then the length in as few bytes as it needs.
  u8(0xFF);
  u16(0xFFFE);
  const auto length = static_cast<std::uint64_t>(text.size());
  // An escape value announces a wider length, so a length equal to one must use the next form: 254
  // is stored as FE, 255 as FF FF 00, and 65534, the value of the Unicode mark, as FF FF FF FE FF
  // 00 00.
  if (length < 0xFF) {
    u8(static_cast<std::uint8_t>(length));
  } else if (length < 0xFFFE) {
    u8(0xFF);
    u16(static_cast<std::uint16_t>(length));
  } else if (length < 0xFFFFFFFF) {
    u8(0xFF);
    u16(0xFFFF);
    u32(static_cast<std::uint32_t>(length));
  } else {
    u8(0xFF);
    u16(0xFFFF);
    u32(0xFFFFFFFF);
    u64(length);
  }
  for (const QChar c : text) u16(c.unicode());
}

void ArchiveWriter::writeAt(qsizetype position, const QByteArray& bytes) {
  if (position < 0) return;
  // A position past the end fills the gap with zero bytes first. Writing 4 bytes at position 8 of
  // a 10-byte buffer replaces 2 and appends 2.
  if (position > bytes_.size()) bytes_.resize(position, '\0');
  const qsizetype overlap = std::min(bytes.size(), bytes_.size() - position);
  bytes_.replace(position, overlap, bytes.left(overlap));
  bytes_.append(bytes.mid(overlap));
}

bool ArchiveReader::seek(qsizetype position) {
  if (position < 0 || position > bytes_.size()) return false;
  pos_ = position;
  return true;
}

bool ArchiveReader::take(qsizetype size) {
  if (!ok_ || size < 0 || bytes_.size() - pos_ < size) {
    ok_ = false;
    return false;
  }
  return true;
}

std::uint8_t ArchiveReader::u8() {
  if (!take(1)) return 0;
  return static_cast<std::uint8_t>(bytes_[pos_++]);
}

std::uint16_t ArchiveReader::u16() {
  const std::uint16_t low = u8();
  return static_cast<std::uint16_t>(low | (u8() << 8));
}

std::uint32_t ArchiveReader::u32() {
  const std::uint32_t low = u16();
  return low | (static_cast<std::uint32_t>(u16()) << 16);
}

std::uint64_t ArchiveReader::u64() {
  const std::uint64_t low = u32();
  return low | (static_cast<std::uint64_t>(u32()) << 32);
}

QByteArray ArchiveReader::raw(qsizetype size) {
  if (!take(size)) return {};
  QByteArray out = bytes_.mid(pos_, size);
  pos_ += size;
  return out;
}

QString ArchiveReader::wideString() {
  std::uint64_t length = 0;
  bool wide = false;
  length = u8();
  if (length == 0xFF) {
    length = u16();
    // Behind the Unicode mark the real length starts afresh; without the mark the characters are
    // single bytes.
    if (length == 0xFFFE) {
      wide = true;
      length = u8();
      if (length == 0xFF) length = u16();
    }
    if (length == 0xFFFF) {
      length = u32();
      if (length == 0xFFFFFFFF) length = u64();
    }
  }
  // Every character needs at least one byte: a length beyond the data is damage, not a reason to allocate.
  if (length > static_cast<std::uint64_t>(bytes_.size())) {
    ok_ = false;
    return {};
  }
  QString text;
  text.reserve(static_cast<qsizetype>(length));
  for (std::uint64_t i = 0; i < length && ok_; ++i) text.append(wide ? QChar(u16()) : QChar(u8()));
  return ok_ ? text : QString();
}

}  // namespace velto::toolkit
