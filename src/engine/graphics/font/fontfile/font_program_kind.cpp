/*
 * Classifies a font program by its leading signature and, for CFF data, by the start of its first
 * Top DICT. identifyFontProgram tries the signatures in turn; an OpenType wrapper is followed to
 * its 'CFF ' table, so bare and wrapped CFF both end in examineCff. The file and memory entry
 * points differ in the reader they supply.
 */
#include "engine/graphics/font/fontfile/font_program_kind.h"

#include "engine/graphics/font/fontfile/font_reader.h"

namespace {

// Skips one CFF INDEX at pos; false when it is malformed.
bool skipCffIndex(FontReader& reader, std::int64_t& pos) {
  std::uint32_t count, offSize, lastOffset;
  if (!reader.getU16BE(pos, count)) return false;
  // An empty INDEX is the two-byte count alone, with no offset size or offsets after it.
  if (count == 0) {
    pos += 2;
    return true;
  }
  if (!reader.getUVarBE(pos + 2, 1, offSize) || offSize < 1 || offSize > 4) return false;
  // There is one more offset than there are objects. At pos 4 with count 1 and offSize 1, the
  // offsets end at 4 + 3 + 2 = 9.
  const std::int64_t offsetsEnd = pos + 3 + static_cast<std::int64_t>(count + 1) * offSize;
  if (!reader.getUVarBE(offsetsEnd - offSize, static_cast<int>(offSize), lastOffset)) return false;
  // Offsets count from the byte before the object data, hence the -1: an offsetsEnd of 9 and a
  // last offset of 6 give 14, just past five data bytes.
  pos = offsetsEnd - 1 + lastOffset;
  return true;
}

// Whether the CFF program at start is CID-keyed: its Top DICT starts with the ROS operator after three operands.
FontProgramKind examineCff(FontReader& reader, std::int64_t start) {
  constexpr auto unknown = FontProgramKind::Unknown;
  std::uint32_t major, minor, headerSize, offSize;
  if (!reader.getUVarBE(start, 1, major) || !reader.getUVarBE(start + 1, 1, minor) || major != 1 || minor != 0 ||
      !reader.getUVarBE(start + 2, 1, headerSize) || !reader.getUVarBE(start + 3, 1, offSize) || offSize < 1 ||
      offSize > 4) {
    return unknown;
  }
  std::int64_t pos = start + headerSize;
  if (!skipCffIndex(reader, pos)) return unknown;  // Name INDEX
  std::uint32_t count, dictOffSize, first, second;
  if (!reader.getU16BE(pos, count) || count < 1 || !reader.getUVarBE(pos + 2, 1, dictOffSize) || dictOffSize < 1 ||
      dictOffSize > 4 || !reader.getUVarBE(pos + 3, static_cast<int>(dictOffSize), first) ||
      !reader.getUVarBE(pos + 3 + dictOffSize, static_cast<int>(dictOffSize), second) || first > second) {
    return unknown;
  }
  const std::int64_t dataStart = pos + 3 + static_cast<std::int64_t>(count + 1) * dictOffSize - 1;
  std::int64_t p = dataStart + first;
  const std::int64_t end = dataStart + second;
  // Steps over three integer operands by their encoded length, which the first byte gives. An
  // operator or a real number here rules out ROS, so the program is 8-bit.
  for (int operand = 0; operand < 3; ++operand) {
    if (p >= end) return FontProgramKind::Cff8Bit;
    const int b = reader.getByte(p);
    if (b == 28) {
      p += 3;
    } else if (b == 29) {
      p += 5;
    } else if (b >= 247 && b <= 254) {
      p += 2;
    } else if (b >= 32 && b <= 246) {
      p += 1;
    } else {
      return FontProgramKind::Cff8Bit;
    }
  }
  return reader.getByte(p) == 12 && reader.getByte(p + 1) == 30 ? FontProgramKind::CffCid : FontProgramKind::Cff8Bit;
}

FontProgramKind identifyOpenType(FontReader& reader) {
  std::uint32_t tables;
  if (!reader.getU16BE(4, tables)) return FontProgramKind::Unknown;
  for (std::uint32_t i = 0; i < tables; ++i) {
    // Table records of 16 bytes follow a 12-byte header; the table's offset is at byte 8 of its
    // record.
    const std::int64_t entry = 12 + 16 * static_cast<std::int64_t>(i);
    std::uint32_t offset;
    if (reader.cmp(entry, "CFF ")) {
      if (!reader.getU32BE(entry + 8, offset)) return FontProgramKind::Unknown;
      switch (examineCff(reader, offset)) {
        case FontProgramKind::Cff8Bit:
          return FontProgramKind::OpenTypeCff8Bit;
        case FontProgramKind::CffCid:
          return FontProgramKind::OpenTypeCffCid;
        default:
          return FontProgramKind::Unknown;
      }
    }
  }
  return FontProgramKind::Unknown;
}

bool isPfb(FontReader& reader) {
  std::uint32_t length;
  if (reader.getByte(0) != 0x80 || reader.getByte(1) != 0x01 || !reader.getU32LE(2, length)) return false;
  // The text starts after the 6-byte segment header. The length tests make sure that the segment
  // holds the whole signature, 16 or 11 characters.
  return (length > 15 && reader.cmp(6, "%!PS-AdobeFont-1")) || (length > 10 && reader.cmp(6, "%!FontType1"));
}

}  // namespace

FontProgramKind identifyFontProgram(FontReader& reader) {
  if (reader.cmp(0, "%!PS-AdobeFont-1") || reader.cmp(0, "%!FontType1")) return FontProgramKind::Type1Pfa;
  if (isPfb(reader)) return FontProgramKind::Type1Pfb;
  // The length is given because the literal starts with a zero byte, which would otherwise end the
  // string at once.
  if (reader.cmp(0, std::string_view("\x00\x01\x00\x00", 4)) || reader.cmp(0, "true")) {
    return FontProgramKind::TrueType;
  }
  if (reader.cmp(0, "ttcf")) {
    std::uint32_t version, faces, offset;
    if (!reader.getU32BE(4, version) || !reader.getU32BE(8, faces) || !reader.getU32BE(12, offset)) {
      return FontProgramKind::Unknown;
    }
    // A collection is judged by its first face alone, and a CFF face is reported as CID-keyed
    // without looking into its Top DICT.
    return reader.cmp(offset, "OTTO") ? FontProgramKind::OpenTypeCffCid : FontProgramKind::TrueTypeCollection;
  }
  if (reader.cmp(0, "OTTO")) return identifyOpenType(reader);
  if (reader.getByte(0) == 1 && reader.getByte(1) == 0) return examineCff(reader, 0);
  // Accepts a CFF header that starts one byte late; examineCff counts all its positions from the
  // start it is given.
  if (reader.getByte(1) == 1 && reader.getByte(2) == 0) return examineCff(reader, 1);
  return FontProgramKind::Unknown;
}

FontProgramKind identifyFontFile(const std::string& path) {
  auto reader = FileFontReader::open(path);
  return reader ? identifyFontProgram(*reader) : FontProgramKind::Error;
}

FontProgramKind identifyFontBytes(std::span<const std::uint8_t> bytes) {
  SpanFontReader reader(bytes);
  return identifyFontProgram(reader);
}
