#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace velto::toolkit {

// The little-endian byte stream in which the toolkit stores command usage and icons. Texts are UTF-16 with a length
// prefix that grows with the length.
class ArchiveWriter {
 public:
  void u8(std::uint8_t v) { bytes_.append(static_cast<char>(v)); }
  void u16(std::uint16_t v);
  void u32(std::uint32_t v);
  void u64(std::uint64_t v);
  void raw(const QByteArray& bytes) { bytes_.append(bytes); }
  void wideString(const QString& text);
  // Writes over the bytes from the position on, growing the buffer where they pass its end.
  void writeAt(qsizetype position, const QByteArray& bytes);

  const QByteArray& bytes() const { return bytes_; }
  qsizetype size() const { return bytes_.size(); }

 private:
  QByteArray bytes_;
};

// Reads what `ArchiveWriter` wrote. Reading past the end fails the reader for good: every later read answers 0 and
// `ok` answers false.
class ArchiveReader {
 public:
  explicit ArchiveReader(QByteArray bytes) : bytes_(std::move(bytes)) {}

  std::uint8_t u8();
  std::uint16_t u16();
  std::uint32_t u32();
  std::uint64_t u64();
  QByteArray raw(qsizetype size);
  QByteArray peek(qsizetype size) const { return bytes_.mid(pos_, size); }
  QString wideString();

  bool ok() const { return ok_; }
  bool atEnd() const { return pos_ >= bytes_.size(); }
  qsizetype position() const { return pos_; }
  qsizetype size() const { return bytes_.size(); }
  qsizetype remaining() const { return bytes_.size() - pos_; }
  // Moves the read position within the buffer; false, leaving it, for a position outside.
  bool seek(qsizetype position);

 private:
  bool take(qsizetype size);

  QByteArray bytes_;
  qsizetype pos_ = 0;
  bool ok_ = true;
};

}  // namespace velto::toolkit
