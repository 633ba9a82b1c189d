/*
 * Parses a Compact Font Format program once, at creation, into a name, a charset and an encoding
 * that the getters then hand out. The parse walks four INDEX tables that lie back to back, then
 * follows the offsets found in the Top DICT to the private dictionaries, the CharStrings, the
 * charset and the encoding. Offsets in the program count from base_, so they are added to it
 * before use. The steps depend on one another: the glyph count sizes the charset, and the encoding
 * looks up names through the charset. A failed step makes the whole program unusable, except that
 * an unreadable name stays empty.
 */
#include "engine/graphics/font/fontfile/font_program_type1c.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/graphics/font/builtin/afm_tables.h"
#include "engine/graphics/font/fontfile/cff_tables.h"

namespace {

// Operands beyond 48 for one operator are dropped, which bounds the operand list on damaged input.
constexpr int kMaxDictItems = 49;
constexpr std::size_t kMaxName = 255;

// Two-byte operators (12, x) get numbers above any single byte, so one switch serves both kinds:
// 12 30 becomes 0x0C1E and cannot be confused with operator 30.
constexpr int op2(int x) { return 0x0C00 + x; }
constexpr int kOpCharset = 15, kOpEncoding = 16, kOpCharStrings = 17, kOpPrivate = 18;
constexpr int kOpROS = op2(30), kOpSyntheticBase = op2(20), kOpFDArray = op2(36), kOpFDSelect = op2(37);

// A dictionary operand used as an offset or a size. Numbers no file can hold (huge reals, not-a-number) read as
// 0, which every caller takes as absent, instead of overflowing the conversion.
std::int64_t dictInteger(double value) { return std::fabs(value) < 9.0e15 ? static_cast<std::int64_t>(value) : 0; }

}  // namespace

// The constructor is private, hence the plain new. The object views the caller's bytes, and a
// failed parse discards it.
std::unique_ptr<FontProgramType1C> FontProgramType1C::make(std::span<const std::uint8_t> bytes) {
  std::unique_ptr<FontProgramType1C> font(new FontProgramType1C(bytes));
  return font->parse() ? std::move(font) : nullptr;
}

// Unlike make, this hands the file's bytes over to the object, so the caller has nothing to keep
// alive.
std::unique_ptr<FontProgramType1C> FontProgramType1C::load(const std::string& path) {
  auto bytes = readWholeFile(path);
  if (!bytes) return nullptr;
  std::unique_ptr<FontProgramType1C> font(new FontProgramType1C(std::move(*bytes)));
  return font->parse() ? std::move(font) : nullptr;
}

// Fills index from the table at pos and checks that its end lies within the program. The next
// table starts at index.end, so parse can chain these calls.
bool FontProgramType1C::readIndex(std::int64_t pos, Index& index) const {
  bool ok = true;
  index.pos = pos;
  index.count = getU16BE(pos, ok);
  if (!ok) return false;
  // An empty INDEX is just its two count bytes, with no offset size or offsets after them.
  if (index.count == 0) {
    index.offSize = 0;
    index.dataStart = index.end = pos + 2;
    return true;
  }
  index.offSize = getU8(pos + 2, ok);
  if (!ok || index.offSize < 1 || index.offSize > 4) return false;
  const std::int64_t offsets = pos + 3;
  // There are count + 1 offsets, and they count from 1, hence the - 1. With pos 100, count 3 and
  // offSize 1, the offsets fill 103 to 106 and dataStart is 106; a last offset of 10 puts end at
  // 116.
  index.dataStart = offsets + static_cast<std::int64_t>(index.count + 1) * index.offSize - 1;
  const std::uint32_t last =
      getUVarBE(offsets + static_cast<std::int64_t>(index.count) * index.offSize, index.offSize, ok);
  index.end = index.dataStart + last;
  return ok && index.end <= length() && index.end >= index.dataStart;
}

// Item i runs from its own offset to the next one. Only the last offset was checked by readIndex,
// so the order and bounds of the pair are tested here, before anyone reads through start and end.
bool FontProgramType1C::indexItem(const Index& index, std::uint32_t i, std::int64_t& start, std::int64_t& end) const {
  if (i >= index.count) return false;
  bool ok = true;
  const std::int64_t offsets = index.pos + 3;
  start = index.dataStart + getUVarBE(offsets + static_cast<std::int64_t>(i) * index.offSize, index.offSize, ok);
  end = index.dataStart + getUVarBE(offsets + static_cast<std::int64_t>(i + 1) * index.offSize, index.offSize, ok);
  return ok && start <= end && start > index.dataStart - 1 && end <= index.end;
}

// Operands come before their operator, so numbers collect until an operator byte arrives, are
// passed to handle, and are cleared. A handler that returns false stops the walk and fails it.
// Numbers left at the end without an operator are ignored.
template <typename Handler>
bool FontProgramType1C::readDict(std::int64_t start, std::int64_t end, Handler handle) const {
  if (!checkRegion(start, end - start)) return false;
  std::vector<double> operands;
  bool ok = true;
  std::int64_t pos = start;
  while (pos < end && ok) {
    const int b = getU8(pos++, ok);
    double value;
    if (b == 28) {
      value = getS16BE(pos, ok);
      pos += 2;
    } else if (b == 29) {
      // The cast through int32_t restores the sign: FF FF FF FF is -1, not 4294967295.
      value = static_cast<std::int32_t>(getU32BE(pos, ok));
      pos += 4;
    } else if (b == 30) {
      // A real number in nibbles: digits, ".", "E", "E-", reserved, "-", end.
      std::string text;
      // Two nibbles come from each byte, high one first: 0A 00 1F spells "0.001", and the F ends
      // the number.
      bool done = false;
      while (!done && ok && pos < end) {
        const int byte = getU8(pos++, ok);
        for (int nibble : {byte >> 4, byte & 0x0F}) {
          if (done) break;
          if (nibble <= 9) {
            text += static_cast<char>('0' + nibble);
          } else if (nibble == 0xA) {
            text += '.';
          } else if (nibble == 0xB) {
            text += 'E';
          } else if (nibble == 0xC) {
            text += "E-";
          } else if (nibble == 0xE) {
            text += '-';
          } else if (nibble == 0xF) {
            done = true;
          }
          if (text.size() > 64) done = true;
        }
      }
      value = std::atof(text.c_str());
    } else if (b >= 32 && b <= 246) {
      // One byte covers -107 (32) to 107 (246).
      value = b - 139;
    } else if (b >= 247 && b <= 250) {
      // Two bytes continue from there: 247 0 is 108 and 250 255 is 3 * 256 + 255 + 108 = 1131. The
      // next branch mirrors this for -108 to -1131.
      value = (b - 247) * 256 + getU8(pos++, ok) + 108;
    } else if (b >= 251 && b <= 254) {
      value = -(b - 251) * 256 - getU8(pos++, ok) - 108;
    } else {
      const int op = b == 12 ? op2(getU8(pos++, ok)) : b;
      if (!ok) return false;
      if (!handle(op, operands)) return false;
      operands.clear();
      continue;
    }
    if (static_cast<int>(operands.size()) < kMaxDictItems - 1) operands.push_back(value);
  }
  return ok;
}

bool FontProgramType1C::parse() {
  bool ok = true;
  // A program starts with major version 1. Any other first byte is taken as junk, and everything
  // is then read one byte further on.
  if (getU8(0, ok) != 1) base_ = 1;
  // The header states its own size, so the Name INDEX is found through it rather than at a fixed
  // place.
  const int headerSize = getU8(base_ + 2, ok);
  if (!ok || !readIndex(base_ + headerSize, names_) || !readIndex(names_.end, topDicts_) ||
      !readIndex(topDicts_.end, strings_) || !readIndex(strings_.end, globalSubrs_)) {
    return false;
  }
  std::int64_t start, end;
  if (indexItem(names_, 0, start, end)) {
    name_.assign(reinterpret_cast<const char*>(bytes().data() + start),
                 static_cast<std::size_t>(std::min<std::int64_t>(end - start, kMaxName)));
  }
  if (!readTopDict()) return false;
  // A CID-keyed program is recognised by ROS being the first operator of its Top DICT. This must
  // be settled before the private dictionaries, which are located differently for the two kinds.
  cidKeyed_ = top_.firstOperator == kOpROS;
  if (!readPrivateDicts()) return false;
  // CharStrings has no default, so a missing or zero offset fails. Its item count is the number of
  // glyphs, on which the FDSelect, charset and encoding steps rely.
  if (top_.charStrings <= 0 || !readIndex(base_ + top_.charStrings, charStrings_)) return false;
  numGlyphs_ = static_cast<int>(charStrings_.count);
  if (cidKeyed_ && !readFDSelect()) return false;
  if (!readCharset()) return false;
  // The table has 256 entries even when the encoding is not read, as for CID-keyed and synthetic
  // programs.
  encoding_.assign(256, std::string());
  if (!cidKeyed_ && top_.firstOperator != kOpSyntheticBase) return readEncoding();
  return true;
}

bool FontProgramType1C::readTopDict() {
  std::int64_t start, end;
  if (!indexItem(topDicts_, 0, start, end)) return false;
  return readDict(start, end, [this](int op, const std::vector<double>& v) {
    if (top_.firstOperator < 0) top_.firstOperator = op;
    // A missing operand reads as 0, the same as a missing operator, so later steps need one test
    // for both.
    auto arg = [&v](std::size_t i) { return i < v.size() ? dictInteger(v[i]) : 0; };
    switch (op) {
      case kOpCharset:
        top_.charset = arg(0);
        break;
      case kOpEncoding:
        top_.encoding = arg(0);
        break;
      case kOpCharStrings:
        top_.charStrings = arg(0);
        break;
      case kOpPrivate:
        top_.privateSize = arg(0);
        top_.privateOffset = arg(1);
        break;
      case kOpFDArray:
        top_.fdArray = arg(0);
        break;
      case kOpFDSelect:
        top_.fdSelect = arg(0);
        break;
      default:
        break;
    }
    return true;
  });
}

bool FontProgramType1C::readPrivateDicts() {
  // Their values are of no use here, but a damaged one means a damaged program.
  auto readPrivate = [this](std::int64_t size, std::int64_t offset) {
    // Size 0 means no private dictionary, which is accepted; a negative size or offset is damage.
    if (size == 0) return true;
    return size > 0 && offset >= 0 &&
           readDict(base_ + offset, base_ + offset + size, [](int, const std::vector<double>&) { return true; });
  };
  // A plain program has one private dictionary, named in the Top DICT. A CID-keyed one names them
  // in the font dictionaries of its FDArray, so that INDEX is walked instead.
  if (!cidKeyed_) return readPrivate(top_.privateSize, top_.privateOffset);
  if (top_.fdArray <= 0) return true;
  Index fds;
  if (!readIndex(base_ + top_.fdArray, fds)) return false;
  for (std::uint32_t i = 0; i < fds.count; ++i) {
    std::int64_t start, end, size = 0, offset = 0;
    if (!indexItem(fds, i, start, end)) return false;
    const bool read = readDict(start, end, [&](int op, const std::vector<double>& v) {
      if (op == kOpPrivate && v.size() >= 2) {
        size = dictInteger(v[0]);
        offset = dictInteger(v[1]);
      }
      return true;
    });
    if (!read || !readPrivate(size, offset)) return false;
  }
  return true;
}

bool FontProgramType1C::readFDSelect() {
  // Glyphs belong to font dictionary 0 unless the table says otherwise, also when there is no
  // table.
  fdSelect_.assign(static_cast<std::size_t>(numGlyphs_), 0);
  if (top_.fdSelect <= 0) return true;
  bool ok = true;
  std::int64_t pos = base_ + top_.fdSelect;
  const int format = getU8(pos, ok);
  if (format == 0) {
    for (int g = 0; g < numGlyphs_ && ok; ++g)
      fdSelect_[static_cast<std::size_t>(g)] = static_cast<std::uint8_t>(getU8(pos + 1 + g, ok));
  } else if (format == 3) {
    // Format 3 stores a first glyph and a dictionary number per range, and the next range's first
    // glyph closes the current one. Starting at glyph 0, the pairs (fd 0, next 5) and (fd 1, next
    // 8) give glyphs 0 to 4 dictionary 0 and glyphs 5 to 7 dictionary 1.
    const std::uint32_t ranges = getU16BE(pos + 1, ok);
    std::uint32_t first = getU16BE(pos + 3, ok);
    pos += 5;
    for (std::uint32_t i = 0; i < ranges && ok; ++i, pos += 3) {
      const int fd = getU8(pos, ok);
      const std::uint32_t next = getU16BE(pos + 1, ok);
      // Ranges may not run backwards or past the last glyph; this also keeps the writes below
      // inside fdSelect_.
      if (next < first || next > static_cast<std::uint32_t>(numGlyphs_)) return false;
      for (std::uint32_t g = first; g < next; ++g) fdSelect_[g] = static_cast<std::uint8_t>(fd);
      first = next;
    }
  }
  return ok;
}

// Fills charset_ with one number per glyph: a string identifier (SID), or the CID in a CID-keyed
// program. Offsets 0, 1 and 2 select predefined charsets instead of a place in the program.
bool FontProgramType1C::readCharset() {
  charset_.assign(static_cast<std::size_t>(numGlyphs_), 0);
  // A predefined charset gives glyphs beyond its end no name: they stay .notdef.
  auto predefined = [this](std::span<const std::uint16_t> sids) {
    for (std::size_t g = 0; g < charset_.size() && g < sids.size(); ++g) charset_[g] = sids[g];
    return true;
  };
  if (top_.charset == 0) {
    for (int g = 0; g < numGlyphs_ && g < kCffIsoAdobeGlyphs; ++g)
      charset_[static_cast<std::size_t>(g)] = static_cast<std::uint16_t>(g);
    return true;
  }
  if (top_.charset == 1) return predefined(cffExpertCharset());
  if (top_.charset == 2) return predefined(cffExpertSubsetCharset());
  bool ok = true;
  std::int64_t pos = base_ + top_.charset;
  const int format = getU8(pos++, ok);
  if (format == 0) {
    // Glyph 0 is .notdef and is not stored, so the list starts at glyph 1.
    for (int g = 1; g < numGlyphs_ && ok; ++g, pos += 2)
      charset_[static_cast<std::size_t>(g)] = static_cast<std::uint16_t>(getU16BE(pos, ok));
  } else if (format == 1 || format == 2) {
    int g = 1;
    while (g < numGlyphs_ && ok) {
      // A range is a first SID and the number that follow it: SID 34 with 2 more names glyphs 34,
      // 35 and 36. Ranges are read until the glyphs run out, and one that is too long is cut
      // there.
      std::uint32_t sid = getU16BE(pos, ok);
      const std::uint32_t more = format == 1 ? getU8(pos + 2, ok) : getU16BE(pos + 2, ok);
      pos += format == 1 ? 3 : 4;
      for (std::uint32_t i = 0; i <= more && g < numGlyphs_ && ok; ++i)
        charset_[static_cast<std::size_t>(g++)] = static_cast<std::uint16_t>(sid++);
    }
  } else {
    return false;
  }
  return ok;
}

// Low SIDs index the standard strings and the rest continue in the program's String INDEX, whose
// item 0 is the first SID past the standard table.
std::string FontProgramType1C::sidName(std::uint32_t sid) const {
  if (sid < kCffStandardStrings.size()) return kCffStandardStrings[sid];
  std::int64_t start, end;
  if (!indexItem(strings_, sid - static_cast<std::uint32_t>(kCffStandardStrings.size()), start, end)) {
    return ".notdef";
  }
  return std::string(reinterpret_cast<const char*>(bytes().data() + start),
                     static_cast<std::size_t>(std::min<std::int64_t>(end - start, kMaxName)));
}

bool FontProgramType1C::readEncoding() {
  // Also the case of a Top DICT without an Encoding operator, since 0 is the default.
  if (top_.encoding == 0) {
    for (std::size_t c = 0; c < 256; ++c) {
      if (kStandardEncoding[c]) encoding_[c] = kStandardEncoding[c];
    }
    return true;
  }
  if (top_.encoding == 1) {
    const auto& expert = cffExpertEncoding();
    for (std::size_t c = 0; c < 256; ++c) {
      if (expert[c]) encoding_[c] = sidName(expert[c]);
    }
    return true;
  }
  bool ok = true;
  std::int64_t pos = base_ + top_.encoding;
  const int format = getU8(pos++, ok);
  auto setGlyph = [this](int code, int glyph) {
    // A range can run past code 255: first 250 with 10 more reaches 260. Codes 256 to 260 are
    // dropped here, while the glyph number still advances.
    if (code >= 0 && code < 256 && glyph < numGlyphs_) {
      encoding_[static_cast<std::size_t>(code)] = sidName(charset_[static_cast<std::size_t>(glyph)]);
    }
  };
  // The top bit of the format only announces supplements, so it is masked off. Glyph 0 has no
  // code, which is why code i belongs to glyph i + 1.
  if ((format & 0x7F) == 0) {
    const int codes = std::min(getU8(pos++, ok), numGlyphs_ - 1);
    for (int i = 0; i < codes && ok; ++i) setGlyph(getU8(pos++, ok), i + 1);
  } else if ((format & 0x7F) == 1) {
    const int ranges = getU8(pos++, ok);
    int glyph = 1;
    for (int r = 0; r < ranges && ok; ++r, pos += 2) {
      const int first = getU8(pos, ok), more = getU8(pos + 1, ok);
      for (int i = 0; i <= more && glyph < numGlyphs_; ++i) setGlyph(first + i, glyph++);
    }
  } else {
    return ok;
  }
  if (format & 0x80) {
    // Supplements give further codes a name directly by SID, without going through the charset,
    // and replace what the main table set for the same code.
    const int supplements = getU8(pos++, ok);
    for (int i = 0; i < supplements && ok; ++i, pos += 3) {
      const int code = getU8(pos, ok);
      const std::uint32_t sid = getU16BE(pos + 1, ok);
      if (ok) encoding_[static_cast<std::size_t>(code)] = sidName(sid);
    }
  }
  return ok;
}

// Inverts charset_: {0, 5, 3} becomes {0, 0, 0, 2, 0, 1}. CIDs without a glyph map to glyph 0, and
// when two glyphs share a CID the later one wins.
std::vector<int> FontProgramType1C::getCIDToGIDMap() const {
  if (!cidKeyed_ || charset_.empty()) return {};
  const int largest = *std::max_element(charset_.begin(), charset_.end());
  std::vector<int> map(static_cast<std::size_t>(largest) + 1, 0);
  for (std::size_t g = 0; g < charset_.size(); ++g) map[charset_[g]] = static_cast<int>(g);
  return map;
}
